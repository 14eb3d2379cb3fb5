# SPDX-License-Identifier: MIT
list(APPEND TALLYWICK_QML_FILES
    ${CMAKE_CURRENT_LIST_DIR}/Main.qml
    ${CMAKE_CURRENT_LIST_DIR}/MyHomePage.qml
    ${CMAKE_CURRENT_LIST_DIR}/MainActions.qml
    ${CMAKE_CURRENT_LIST_DIR}/SearchBox.qml
    ${CMAKE_CURRENT_LIST_DIR}/ActionButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/DarkModeSwitch.qml
    ${CMAKE_CURRENT_LIST_DIR}/InPlaceSwitch.qml
    ${CMAKE_CURRENT_LIST_DIR}/BottomBar.qml
    ${CMAKE_CURRENT_LIST_DIR}/FloatingPlus.qml
    ${CMAKE_CURRENT_LIST_DIR}/MessageBar.qml
    ${CMAKE_CURRENT_LIST_DIR}/MessageGuard.qml
    ${CMAKE_CURRENT_LIST_DIR}/MessageLayer.qml
    ${CMAKE_CURRENT_LIST_DIR}/StartHint.qml
    ${CMAKE_CURRENT_LIST_DIR}/LoadingIndicator.qml
    ${CMAKE_CURRENT_LIST_DIR}/ThumbScrollBar.qml
    ${CMAKE_CURRENT_LIST_DIR}/Icon.qml
    ${CMAKE_CURRENT_LIST_DIR}/BodyView.qml
    ${CMAKE_CURRENT_LIST_DIR}/LanguageHeader.qml
    ${CMAKE_CURRENT_LIST_DIR}/MainKeyContent.qml
    ${CMAKE_CURRENT_LIST_DIR}/StringRow.qml
    ${CMAKE_CURRENT_LIST_DIR}/DeleteQuestion.qml
    ${CMAKE_CURRENT_LIST_DIR}/RowMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/NamespaceButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/RecentButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/LanguageMenu.qml
    ${CMAKE_CURRENT_LIST_DIR}/RecoveryOffer.qml

    ${CMAKE_CURRENT_LIST_DIR}/CellToolTip.qml
    ${CMAKE_CURRENT_LIST_DIR}/KeyColumnHandle.qml)
list(APPEND TALLYWICK_QML_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qml_types.h
    ${CMAKE_CURRENT_LIST_DIR}/before_frame.h)
