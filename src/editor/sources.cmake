# SPDX-License-Identifier: MIT
target_sources(tallywick_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/text_editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/my_home_page_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/edit_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/set_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/set_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_view.h
    ${CMAKE_CURRENT_LIST_DIR}/group_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_sheet_backend.h
    ${CMAKE_CURRENT_LIST_DIR}/edit_sheet_backend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/look.h
    ${CMAKE_CURRENT_LIST_DIR}/look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/column_widths.h
    ${CMAKE_CURRENT_LIST_DIR}/column_widths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_editors.h
    ${CMAKE_CURRENT_LIST_DIR}/sheet_editors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session.h
    ${CMAKE_CURRENT_LIST_DIR}/session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group_list_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/row_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/row_actions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/current_row.h
    ${CMAKE_CURRENT_LIST_DIR}/current_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_keys.h
    ${CMAKE_CURRENT_LIST_DIR}/list_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scroll_keeper.h
    ${CMAKE_CURRENT_LIST_DIR}/scroll_keeper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/completeness.h
    ${CMAKE_CURRENT_LIST_DIR}/completeness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search.h
    ${CMAKE_CURRENT_LIST_DIR}/search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search_hits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/missing_rows.h
    ${CMAKE_CURRENT_LIST_DIR}/missing_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transient_message.h
    ${CMAKE_CURRENT_LIST_DIR}/transient_message.cpp)
# The parts of the editor folder that the document is made of: loading and
# checking a set, its status, the places an edit changed.
target_sources(tallywick_document PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/load_set.h
    ${CMAKE_CURRENT_LIST_DIR}/load_set.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_lines.h
    ${CMAKE_CURRENT_LIST_DIR}/console_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nested_rows.h
    ${CMAKE_CURRENT_LIST_DIR}/nested_rows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/placeholders.h
    ${CMAKE_CURRENT_LIST_DIR}/placeholders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/translation_status.h
    ${CMAKE_CURRENT_LIST_DIR}/translation_status.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_history.h
    ${CMAKE_CURRENT_LIST_DIR}/edit_history.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_entries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sheet_entries.h)
