# SPDX-License-Identifier: MIT
# The document: the open set and every change to it.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/key_ref.h
    ${CMAKE_CURRENT_LIST_DIR}/key_path.h
    ${CMAKE_CURRENT_LIST_DIR}/key_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/row_place.h
    ${CMAKE_CURRENT_LIST_DIR}/language_set.h
    ${CMAKE_CURRENT_LIST_DIR}/language_set.cpp
    ${CMAKE_CURRENT_LIST_DIR}/contents_reader.h
    ${CMAKE_CURRENT_LIST_DIR}/contents_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/one_heap.h
    ${CMAKE_CURRENT_LIST_DIR}/one_heap.cpp)
