// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// The language header: one cell for the edited mark and "+ lang", then one
// cell per language file with its display name, each `cellWidth` wide so
// that every language's texts stand under its name.
Rectangle {
    id: header

    required property MyHomePageState editor
    /// Width of every cell: the body's width over the languages plus one.
    required property real cellWidth

    height: 50
    color: editor.headerFill

    Row {
        objectName: "headerCells"
        anchors.fill: parent

        Repeater {
            // No cells while no set is open (a rejected set has no languages).
            model: header.editor.hasFiles ? header.editor.languageCount + 1 : 0

            delegate: Item {
                id: cell

                required property int index

                objectName: "headerCell" + index
                width: header.cellWidth
                height: header.height

                // Cell 0: the edited mark and "+ lang".
                Row {
                    visible: cell.index === 0
                    anchors.centerIn: parent
                    spacing: 8

                    Text {
                        objectName: "editedMark"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: header.editor.isEdited
                        text: "(*)"
                        color: "white"
                        font.pixelSize: 14
                    }
                    ActionButton {
                        objectName: "addLanguageButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: cell.index === 0
                        height: 32
                        editor: header.editor
                        text: "+ lang"
                        labelColor: header.editor.accent
                        // Adding a language is not offered yet: the button is
                        // there and enabled, and changes nothing.
                    }
                }

                // Cells 1 to n: a bar, then the language's name.
                Rectangle {
                    visible: cell.index > 0
                    x: 10
                    width: 5
                    height: parent.height
                    color: header.editor.separatorColor
                }
                Text {
                    objectName: "languageName"
                    visible: cell.index > 0
                    anchors { left: parent.left; leftMargin: 15; right: parent.right; verticalCenter: parent.verticalCenter }
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: cell.index > 0 ? header.editor.fileNames[cell.index - 1] ?? "" : ""
                    color: "white"
                    font.bold: true
                    font.pixelSize: 14
                }
            }
        }
    }
}
