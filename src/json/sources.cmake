# SPDX-License-Identifier: MIT
# Reading and writing language files: a JSON reader that refuses what would
# be lost, and the indented writer of saved files.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/text.h
    ${CMAKE_CURRENT_LIST_DIR}/reader.h
    ${CMAKE_CURRENT_LIST_DIR}/reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout.h
    ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/writer.h
    ${CMAKE_CURRENT_LIST_DIR}/writer.cpp)
