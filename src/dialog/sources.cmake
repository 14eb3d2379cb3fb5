# SPDX-License-Identifier: MIT
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/file_dialog_service.cpp)
