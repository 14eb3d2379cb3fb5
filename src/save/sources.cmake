# SPDX-License-Identifier: MIT
# Saving: the indented text of each content, written beside its opened file
# with an atomic replace, one file after another.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/file_stamp.h
    ${CMAKE_CURRENT_LIST_DIR}/file_stamp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_all.h
    ${CMAKE_CURRENT_LIST_DIR}/save_all.cpp)
