// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Layouts

// "Rename…", "Move to…" and "Duplicate…" of a row's menu: one field, filled
// for the key, and the button that changes it in every language at once. A
// refused change keeps the sheet up with the reason shown, and changes
// nothing.
BottomSheet {
    id: sheet
    objectName: "keySheet"

    required property KeySheetBackend backend

    function openSheet() {
        open()
        field.forceActiveFocus(Qt.OtherFocusReason)
        field.selectAll()
    }

    function accept() {
        if (backend.accept())
            close()
    }

    title: backend.title

    ColumnLayout {
        anchors { fill: parent; margins: 16 }
        spacing: 12

        Label {
            objectName: "keySheetPrompt"
            Layout.fillWidth: true
            text: sheet.backend.prompt
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        KeyField {
            id: field
            objectName: "keySheetField"
            Layout.fillWidth: true
            keyEditor: sheet.backend.field
            onTextEdited: sheet.backend.clearProblem()
            onAccepted: sheet.accept()
        }
        Label {
            objectName: "keySheetProblem"
            Layout.fillWidth: true
            visible: sheet.backend.problem !== ""
            text: sheet.backend.problem
            textFormat: Text.PlainText
            color: sheet.look.editedDark
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            PillButton {
                objectName: "keySheetButton"
                height: 30
                text: sheet.backend.action
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.accept()
            }
            PillButton {
                objectName: "closeKeySheetButton"
                height: 30
                text: "close"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.close()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
