// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// One string key of an expanded group: the key cell (delete button and key)
// and one value cell per language file, under the language's name. A cell
// whose file holds no text under the key says so, dimmed, so that every
// language keeps its column.
Item {
    id: row

    required property MyHomePageState editor
    required property real cellWidth
    required property int groupIndex
    required property string groupKey
    required property string stringKey
    /// One text per language file; empty where the file holds no text.
    required property var texts
    /// One GroupListModel cell kind per language file.
    required property var cellKinds
    required property color rowColor
    /// The search hit that Enter last stepped to: drawn with a frame.
    required property bool currentHit

    readonly property var kindMarks: ["", "missing", "number", "boolean", "null", "object", "array"]
    // The separators are drawn a hair short of opaque (alpha 254). The
    // software renderer gathers every opaque node into the region it culls
    // against; ten thin strips per row make that region hundreds of
    // rectangles, and a search keystroke that recolours every row in view
    // paid about 1.5 ms for it. The difference in colour cannot be seen.
    readonly property color separatorFill: Qt.rgba(editor.separatorColor.r, editor.separatorColor.g,
                                                   editor.separatorColor.b, 254 / 255)

    Rectangle {
        objectName: "rowFill"
        anchors { fill: parent; topMargin: 2.5; bottomMargin: 2.5 }
        color: row.rowColor
        clip: true

        MouseArea {
            objectName: "rowTapArea"
            anchors.fill: parent
            onClicked: row.editor.editItemPressed(row.groupIndex, row.stringKey)
        }

        Rectangle {
            objectName: "keyCell"
            width: row.cellWidth
            height: parent.height
            color: Qt.rgba(row.editor.accent.r, row.editor.accent.g, row.editor.accent.b, 200 / 255)

            Item {
                id: deleteButton
                objectName: "deleteButton"
                width: 36
                height: parent.height

                Icon {
                    anchors.centerIn: parent
                    name: "delete"
                    size: 20
                    color: deleteArea.pressed ? "#F44336" : "white"
                }
                MouseArea {
                    id: deleteArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.editor.deleteItem(row.groupKey, row.stringKey)
                }
            }
            Text {
                objectName: "keyText"
                anchors { left: deleteButton.right; right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
                text: row.stringKey
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font { bold: true; italic: true; pixelSize: 14 }
            }
        }

        Row {
            objectName: "valueCells"
            x: row.cellWidth
            height: parent.height

            Repeater {
                model: row.editor.languageCount

                delegate: Item {
                    id: cell

                    required property int index
                    readonly property int kind: row.cellKinds[index] ?? GroupListModel.MissingCell

                    objectName: "valueCell" + index
                    width: row.cellWidth
                    height: parent.height

                    Rectangle {
                        width: 5
                        height: parent.height
                        color: row.separatorFill
                    }
                    Text {
                        objectName: "valueText"
                        anchors { fill: parent; leftMargin: 10; rightMargin: 4 }
                        verticalAlignment: Text.AlignVCenter
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: cell.kind === GroupListModel.TextCell ? row.texts[cell.index] ?? "" : row.kindMarks[cell.kind]
                        font.italic: cell.kind !== GroupListModel.TextCell
                        font.pixelSize: 13
                        color: "black"
                        opacity: cell.kind === GroupListModel.TextCell ? 1 : 0.45
                    }
                }
            }
        }

        Rectangle {
            objectName: "currentHitFrame"
            anchors.fill: parent
            visible: row.currentHit
            color: "transparent"
            border { color: "#FFEB3B"; width: 3 }
        }
    }
}
