# SPDX-License-Identifier: MIT
# Views of the document that follow its changes.
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/missing_places.cpp
    ${CMAKE_CURRENT_LIST_DIR}/missing_places.h
    ${CMAKE_CURRENT_LIST_DIR}/text_tally.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_tally.h
    ${CMAKE_CURRENT_LIST_DIR}/text_walk.h)
