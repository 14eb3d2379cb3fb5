# SPDX-License-Identifier: MIT
# The counts that the views of the document keep: the texts each file
# holds, and the rows that miss one. Pure functions of the contents, in the
# document library, which the status of the command line shares.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/missing_places.cpp
    ${CMAKE_CURRENT_LIST_DIR}/missing_places.h
    ${CMAKE_CURRENT_LIST_DIR}/text_tally.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_tally.h
    ${CMAKE_CURRENT_LIST_DIR}/text_walk.h)
