// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Layouts

// "+ lang": adds language files that exist to the open set (through the
// file dialog, checked against the reference file as "open" checks a set),
// or starts a new language file beside the reference file. A refused new
// name keeps the sheet up with the reason shown.
BottomSheet {
    id: sheet
    objectName: "addLanguageSheet"

    required property AddLanguageSheetBackend backend
    /// Why the last "Create" added nothing; empty otherwise.
    property string problem

    function openSheet() {
        problem = ""
        keyHolder.focus = true
        open()
    }

    function create() {
        problem = backend.save()
        if (problem === "")
            close()
    }

    title: "ADD LANGUAGE"

    Item {
        id: keyHolder
        focus: true
    }

    ColumnLayout {
        anchors { fill: parent; margins: 16 }
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: "Language files you have: they join the set when they hold the reference file's groups in its order."
            wrapMode: Text.Wrap
        }
        PillButton {
            objectName: "addFilesButton"
            Layout.alignment: Qt.AlignHCenter
            height: 30
            text: "Add files"
            focusPolicy: Qt.StrongFocus
            onClicked: {
                sheet.close()
                sheet.backend.addFiles()
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: "A new language: a file beside the reference file, with its groups and no texts yet."
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: "File name:"; Layout.preferredWidth: 90 }
            KeyField {
                objectName: "languageNameField"
                Layout.fillWidth: true
                keyEditor: sheet.backend.nameText
                onTextEdited: sheet.problem = ""
                onAccepted: sheet.create()
            }
        }
        Label {
            objectName: "languageProblem"
            Layout.fillWidth: true
            visible: sheet.problem !== ""
            text: sheet.problem
            color: sheet.look.editedDark
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            PillButton {
                objectName: "createLanguageButton"
                height: 30
                text: "Create"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.create()
            }
            PillButton {
                objectName: "closeLanguageButton"
                height: 30
                text: "close"
                focusPolicy: Qt.StrongFocus
                onClicked: sheet.close()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
