# SPDX-License-Identifier: MIT
# Colour schemes for the theme: HCT colour maths and Material 3 tonal-spot
# schemes from a seed colour. Plain C++, no Qt.
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/hct.h
    ${CMAKE_CURRENT_LIST_DIR}/hct.cpp
    ${CMAKE_CURRENT_LIST_DIR}/color_scheme.h
    ${CMAKE_CURRENT_LIST_DIR}/color_scheme.cpp
)
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/theme.h
    ${CMAKE_CURRENT_LIST_DIR}/theme.cpp)
