// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Layouts

// Edits the texts of one string key in every language file. Its backend
// holds the key, whose texts the value editors hold when the sheet comes
// up; "Save changes" hands them back to it, and every other way of closing
// writes nothing. A text below the group's own keys has its path as the
// sheet's title.
BottomSheet {
    id: sheet
    objectName: "editSheet"

    required property EditSheetBackend backend

    /// Raises the sheet for the text the backend holds.
    function openFor() {
        rows.positionViewAtBeginning()
        // Nothing keeps the focus from the last time: no field takes it.
        keyHolder.focus = true
        open()
    }

    /// Puts the cursor in the first language's field.
    function focusFirstField() {
        rows.focusRow(0)
    }

    function saveChanges() {
        close()
        backend.save()
    }

    title: backend.title

    // Holds the keyboard focus while no field has it, so that the sheet's
    // keys work from the start.
    Item {
        id: keyHolder
        focus: true
    }

    ColumnLayout {
        anchors { fill: parent; topMargin: 10; bottomMargin: 10 }
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Label { text: "Group key:" }
            Label {
                objectName: "groupKeyLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheet.backend.groupKey
                font.bold: true
                font.pixelSize: 20
                elide: Text.ElideRight
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Label { text: "String key:" }
            Label {
                objectName: "stringKeyLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: sheet.backend.stringKey
                elide: Text.ElideRight
            }
        }

        ValueFieldList {
            id: rows
            objectName: "valueRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            editors: sheet.backend.editors
            fileNames: sheet.backend.fileNames
            lockedValues: sheet.backend.lockedValues
            onTabbedOut: step => (step > 0 ? saveButton : cancelButton).forceActiveFocus(Qt.TabFocusReason)
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 30
            spacing: 16

            PillButton {
                id: saveButton
                objectName: "saveChangesButton"
                height: 30
                text: "Save changes"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.saveChanges()
                Keys.onBacktabPressed: rows.focusRow(rows.count - 1)
            }
            PillButton {
                id: cancelButton
                objectName: "cancelButton"
                height: 30
                text: "Cancel"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.close()
                Keys.onTabPressed: rows.focusRow(0)
            }
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: sheet.opened
        onActivated: sheet.saveChanges()
    }
}
