# SPDX-License-Identifier: MIT
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/text_editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_home_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_entries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_data.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_set.h
    ${CMAKE_CURRENT_LIST_DIR}/load_set.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_lines.h
    ${CMAKE_CURRENT_LIST_DIR}/console_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_handler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_list_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nested_rows.h
    ${CMAKE_CURRENT_LIST_DIR}/nested_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_hits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation_status.h
    ${CMAKE_CURRENT_LIST_DIR}/translation_status.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transient_message.h
    ${CMAKE_CURRENT_LIST_DIR}/transient_message.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_history.h
    ${CMAKE_CURRENT_LIST_DIR}/edit_history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/undo_actions.cpp)
