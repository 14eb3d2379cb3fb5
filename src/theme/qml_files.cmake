# SPDX-License-Identifier: MIT
list(APPEND TALLYWICK_QML_FILES
    ${CMAKE_CURRENT_LIST_DIR}/PillButton.qml
    ${CMAKE_CURRENT_LIST_DIR}/OutlinedTextField.qml
    ${CMAKE_CURRENT_LIST_DIR}/SchemeCheckBox.qml)
