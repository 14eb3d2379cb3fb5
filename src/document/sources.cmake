# SPDX-License-Identifier: MIT
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/key_ref.h)
