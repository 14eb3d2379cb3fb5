// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Layouts

// Edits the texts of one string key in every language file. The editor
// state fills the value editors before the sheet comes up; "Save changes"
// hands them back to it, and every other way of closing writes nothing. A
// text below the group's own keys has its path as the sheet's title.
BottomSheet {
    id: sheet
    objectName: "editSheet"

    required property MyHomePageState editor
    property string groupKey
    property string stringKey
    /// The keys from the group down to the text; its last one is stringKey.
    property var keyPath: []

    /// Raises the sheet for `stringKey` of group `groupKey`, reached through
    /// `keyPath` (just the string key when left out).
    function openFor(groupKey, stringKey, keyPath) {
        sheet.groupKey = groupKey
        sheet.stringKey = stringKey
        sheet.keyPath = keyPath && keyPath.length > 0 ? keyPath : [stringKey]
        rows.lockedValues = editor.lockedValuesAt(groupKey, sheet.keyPath)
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
        editor.saveItemChangesAt(groupKey, keyPath)
    }

    title: keyPath.length > 1 ? editor.pathTitle(groupKey, keyPath) : "EDIT STRING"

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
                text: sheet.groupKey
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
                text: sheet.stringKey
                elide: Text.ElideRight
            }
        }

        ValueFieldList {
            id: rows
            objectName: "valueRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            editor: sheet.editor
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
