// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// One string key of an expanded group: the key cell (delete button and key)
// and one value cell per language file, under the language's name. The key
// cell's tooltip tells the key's whole path. A cell
// whose file holds no text under the key says so, dimmed, so that every
// language keeps its column. A key below the group's own keys is indented a
// step per level; a key whose value is an object opens and closes with a
// tap, has a "+" that adds a key inside it, and shows closed how many texts
// it holds.
Item {
    id: row

    required property Look look
    /// What the row asks of the editor: open, close, edit, add, delete.
    required property RowActions actions
    required property int languageCount
    /// Width of the key cell, and of each value cell.
    required property real keyWidth
    required property real cellWidth
    /// How far the value cells are scrolled sideways, and whether they can be.
    property real columnOffset: 0
    property bool sideways: false
    required property int groupIndex
    required property string groupKey
    required property string stringKey
    // The list arrays below may read as undefined for a moment while a
    // delegate leaves the list (random use of the window showed it after a
    // reset): every read of them allows for that.
    /// One text per language file; empty where the file holds no text.
    required property var texts
    /// One GroupListModel cell kind per language file.
    required property var cellKinds
    required property color rowColor
    /// The current row (a step or the keyboard is on it): drawn with a frame.
    required property bool currentHit
    /// The cell of the current row that the step was about, marked: a
    /// language, -1 for the key, -2 for none.
    property int currentCell: -2
    /// 0 for a key of the group, one more per level below.
    required property int depth
    /// The keys from the group down to this one.
    required property var keyPath
    required property bool isObject
    required property bool open
    required property int textCount
    /// Per file: how its placeholders differ from the reference's, or empty.
    property var placeholderIssues: []

    readonly property var kindMarks: ["", "missing", "number", "boolean", "null", "object", "array"]
    // The separators are drawn a hair short of opaque (alpha 254). The
    // software renderer gathers every opaque node into the region it culls
    // against; ten thin strips per row make that region hundreds of
    // rectangles, and a search keystroke that recolours every row in view
    // paid about 1.5 ms for it. The difference in colour cannot be seen.
    readonly property color separatorFill: Qt.rgba(look.separatorColor.r, look.separatorColor.g,
                                                   look.separatorColor.b, 254 / 255)

    Rectangle {
        id: rowFill
        objectName: "rowFill"
        anchors { fill: parent; topMargin: 2.5; bottomMargin: 2.5 }
        color: row.rowColor
        clip: true

        // On hover: the key's path over the key cell; a text cut short
        // whole, and how its placeholders differ, over a value cell.
        HoverHandler { id: hover }
        readonly property string hoverText: {
            if (!hover.hovered)
                return ""
            const x = hover.point.position.x
            if (x < row.keyWidth)
                return row.actions.pathTitle(row.groupKey, row.keyPath ?? [])
            const cell = cellRepeater.itemAt(Math.floor((x - row.keyWidth + row.columnOffset) / row.cellWidth))
            if (!cell)
                return ""
            const whole = cell.cut ? cell.fullText : ""
            if (cell.issue === "")
                return whole
            return "Placeholders: " + cell.issue + (whole !== "" ? "\n\n" + whole : "")
        }

        MouseArea {
            objectName: "rowTapArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            // A row leaving the list (its key path read undefined) takes no tap.
            onClicked: (mouse) => {
                if (row.keyPath === undefined)
                    return
                if (mouse.button === Qt.RightButton)
                    row.actions.askMenu(row.groupKey, row.keyPath, mapToItem(null, mouse.x, mouse.y))
                else if (row.isObject)
                    row.actions.toggleNested(row.groupIndex, row.keyPath)
                else
                    row.actions.edit(row.groupIndex, row.keyPath)
            }
        }

        Rectangle {
            objectName: "keyCell"
            width: row.keyWidth
            height: parent.height
            color: Qt.rgba(row.look.accent.r, row.look.accent.g, row.look.accent.b, 200 / 255)

            Item {
                id: deleteButton
                objectName: "deleteButton"
                width: 36
                height: parent.height
                // A value at the top (no keys below its own) is read-only.
                visible: (row.keyPath ?? []).length > 0 || (row.cellKinds ?? []).length === 0
                         || row.cellKinds[0] === GroupListModel.TextCell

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
                    onClicked: if (row.keyPath !== undefined) row.actions.remove(row.groupKey, row.keyPath)
                }
            }
            // A plain glyph, not an Icon: every row would carry a shape.
            Text {
                objectName: "nestedArrow"
                visible: row.isObject
                x: deleteButton.width + 12 * row.depth
                anchors.verticalCenter: parent.verticalCenter
                text: row.open ? "\u25BE" : "\u25B8"
                color: "white"
                font.pixelSize: 16
            }
            Column {
                anchors {
                    left: deleteButton.right; leftMargin: 12 * row.depth + (row.isObject ? 20 : 0)
                    right: menuButton.visible ? menuButton.left : addInside.visible ? addInside.left : parent.right
                    rightMargin: 4
                    verticalCenter: parent.verticalCenter
                }
                Text {
                    id: keyText
                    objectName: "keyText"
                    width: parent.width
                    text: row.stringKey
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font { bold: true; italic: true; pixelSize: 14 }
                }
                Text {
                    objectName: "textCount"
                    visible: row.isObject && !row.open
                    width: parent.width
                    text: row.textCount === 1 ? "1 text" : row.textCount + " texts"
                    elide: Text.ElideRight
                    color: "white"
                    font { italic: true; pixelSize: 10 }
                }
            }
            // The row's menu, shown while the pointer is on the row.
            Item {
                id: menuButton
                objectName: "rowMenuButton"
                visible: hover.hovered
                anchors { right: addInside.visible ? addInside.left : parent.right; top: parent.top; bottom: parent.bottom }
                width: 22

                Text {
                    anchors.centerIn: parent
                    text: "\u22EE"
                    color: menuArea.pressed ? row.look.buttonFill : "white"
                    font { bold: true; pixelSize: 18 }
                }
                MouseArea {
                    id: menuArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (row.keyPath !== undefined)
                                   row.actions.askMenu(row.groupKey, row.keyPath, mapToItem(null, 0, height))
                }
            }
            Item {
                id: addInside
                objectName: "addInsideButton"
                visible: row.isObject
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                width: 30

                Text {
                    anchors.centerIn: parent
                    text: "+"
                    color: addInsideArea.pressed ? row.look.buttonFill : "white"
                    font { bold: true; pixelSize: 20 }
                }
                MouseArea {
                    id: addInsideArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (row.keyPath !== undefined) row.actions.addStringIn(row.groupIndex, row.keyPath)
                }
            }
        }

        // The marked cell of the current row: its key, or one language's
        // value, where the columns are scrolled to.
        Rectangle {
            objectName: "currentCellMark"
            visible: row.currentHit && row.currentCell >= -1
            x: row.currentCell < 0 ? 0 : Math.max(row.keyWidth, row.keyWidth + row.cellWidth * row.currentCell - row.columnOffset)
            width: row.currentCell < 0 ? row.keyWidth
                                       : Math.min(row.cellWidth, row.keyWidth + row.cellWidth * (row.currentCell + 1) - row.columnOffset - x)
            height: parent.height
            z: 1
            color: "transparent"
            border { color: "#FF6D00"; width: 3 }
        }

        // The value cells, under the header's names; clipped at the key
        // column while they scroll sideways.
        Item {
            objectName: "valueArea"
            x: row.keyWidth
            width: parent.width - row.keyWidth
            height: parent.height
            clip: row.sideways

            Row {
                objectName: "valueCells"
                x: -row.columnOffset
                height: parent.height

                Repeater {
                    id: cellRepeater
                    model: row.languageCount

                    delegate: Item {
                        id: cell

                        required property int index
                        readonly property int kind: (row.cellKinds ?? [])[index] ?? GroupListModel.MissingCell
                        readonly property bool cut: valueText.truncated
                        readonly property string fullText: valueText.text
                        readonly property string issue: (row.placeholderIssues ?? [])[index] ?? ""

                        objectName: "valueCell" + index
                        width: row.cellWidth
                        height: parent.height

                        Rectangle {
                            width: 5
                            height: parent.height
                            color: row.separatorFill
                        }
                        // Placeholders other than the reference's: a mark in
                        // the corner, the reason on hover.
                        Rectangle {
                            objectName: "placeholderMark"
                            visible: cell.issue !== ""
                            anchors { right: parent.right; top: parent.top; margins: 3 }
                            width: 8
                            height: 8
                            radius: 4
                            color: "#FF6D00"
                        }
                        Text {
                            id: valueText
                            objectName: "valueText"
                            anchors { fill: parent; leftMargin: 10; rightMargin: 4 }
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: cell.kind === GroupListModel.TextCell ? (row.texts ?? [])[cell.index] ?? "" : row.kindMarks[cell.kind]
                            font.italic: cell.kind !== GroupListModel.TextCell
                            font.pixelSize: 13
                            color: "black"
                            opacity: cell.kind === GroupListModel.TextCell ? 1 : 0.45
                        }
                    }
                }
            }
        }

        // Made while the pointer is on a cell with something to say.
        Loader {
            anchors.fill: parent
            active: rowFill.hoverText !== ""
            sourceComponent: CellToolTip {
                text: rowFill.hoverText
                pointer: hover.point.position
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
