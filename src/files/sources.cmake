# SPDX-License-Identifier: MIT
# Paths as the system spells them: file names that are not valid UTF-8 kept
# byte for byte, and the few file-system questions the editor asks.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/native_path.h
    ${CMAKE_CURRENT_LIST_DIR}/native_path.cpp)
