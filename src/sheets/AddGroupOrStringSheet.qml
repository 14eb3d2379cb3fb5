// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Layouts

// Collects a new group key (group mode) or a new string key of a group
// (string mode) with one text per language file, and asks its backend to
// add them. A refused add keeps the sheet up with the reason shown.
BottomSheet {
    id: sheet
    objectName: "addSheet"

    required property AddSheetBackend backend
    /// Group mode (true) or string mode, as the backend was raised.
    readonly property bool groupMode: backend.groupMode
    /// Why the last "Add" added nothing; empty otherwise.
    property string problem

    /// Raises the sheet in the backend's mode. The edits have filled the key
    /// fields and emptied the rest.
    function openSheet() {
        problem = ""
        rows.positionViewAtBeginning()
        // Nothing keeps the focus from the last time: no field takes it.
        keyHolder.focus = true
        open()
    }

    function add() {
        problem = backend.save()
        if (problem === "")
            close()
    }

    title: groupMode ? "ADD GROUP" : "ADD STRING"

    /// Where string mode adds the key: the group, or an object below it.
    readonly property bool nested: !groupMode && backend.addPath.length > 0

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
            Layout.rightMargin: 16
            Label { text: "Group key:"; Layout.preferredWidth: 90 }
            KeyField {
                id: groupKeyField
                objectName: "groupKeyField"
                Layout.fillWidth: true
                keyEditor: sheet.backend.groupKeyText
                enabled: sheet.groupMode
                strong: !sheet.groupMode
                onTextEdited: sheet.problem = ""
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 16
            visible: sheet.nested
            Label { text: "Inside:"; Layout.preferredWidth: 90 }
            Label {
                objectName: "addPathLabel"
                Layout.fillWidth: true
                text: sheet.nested ? sheet.backend.pathTitle(sheet.backend.groupKeyText.text, sheet.backend.addPath) : ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font.bold: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 16
            Label { text: "String key:"; Layout.preferredWidth: 90 }
            KeyField {
                id: stringKeyField
                objectName: "stringKeyField"
                Layout.fillWidth: true
                keyEditor: sheet.backend.stringKeyText
                strong: !sheet.groupMode
                onTextEdited: sheet.problem = ""
                Keys.onTabPressed: rows.focusRow(0)
            }
        }

        Label {
            objectName: "addProblem"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            visible: sheet.problem !== ""
            text: sheet.problem
            color: sheet.look.editedDark
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ValueFieldList {
            id: rows
            objectName: "valueRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            editors: sheet.backend.editors
            fileNames: sheet.backend.fileNames
            onTabbedOut: step => (step > 0 ? addButton : stringKeyField).forceActiveFocus(
                             step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 30
            spacing: 16

            PillButton {
                id: addButton
                objectName: "addButton"
                height: 30
                text: "Add"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.add()
                Keys.onBacktabPressed: rows.focusRow(rows.count - 1)
            }
            PillButton {
                id: closeButton
                objectName: "closeButton"
                height: 30
                text: "close"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.close()
            }
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: sheet.opened
        onActivated: sheet.add()
    }
}
