# SPDX-License-Identifier: MIT
list(APPEND TALLYWICK_QML_FILES
    ${CMAKE_CURRENT_LIST_DIR}/BottomSheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/DownloadSheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/EditStringSheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/AddGroupOrStringSheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/AddLanguageSheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/KeySheet.qml
    ${CMAKE_CURRENT_LIST_DIR}/ValueFieldRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/ValueFieldList.qml
    ${CMAKE_CURRENT_LIST_DIR}/KeyField.qml)
