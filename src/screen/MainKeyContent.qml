// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// One row of the group list, drawing the piece of a group entry that the row
// is: the entry's header bar, its "tap to expand ..." strip, one of its
// string rows, or the gap after it. One delegate for every piece, so that
// the list reuses any row for any other.
Item {
    id: row

    required property Look look
    /// What the row asks of the editor: open, close, edit, add, delete.
    required property RowActions actions
    required property int languageCount
    /// Width of the key column, and of each value column.
    required property real keyWidth
    required property real cellWidth
    /// How far the value columns are scrolled sideways, and whether they can be.
    property real columnOffset: 0
    property bool sideways: false

    // The row's data, from the group list model.
    required property int kind
    required property real rowHeight
    required property int groupIndex
    required property string groupKey
    required property string title
    required property bool expanded
    required property int keyIndex
    required property string stringKey
    required property var texts
    required property var cellKinds
    required property color rowColor
    required property int depth
    required property var keyPath
    required property bool isObject
    required property bool open
    required property int textCount
    required property var placeholderIssues
    /// The current row: the one a step or the keyboard is on.
    required property bool currentHit
    /// The current row's marked cell: a language, -1 the key, -2 none.
    required property int currentCell

    readonly property color barColor: Qt.rgba(look.accent.r, look.accent.g, look.accent.b, 200 / 255)

    height: rowHeight

    // Header bar: "+ String", the numbered title, the arrow. A tap anywhere
    // but on the button opens or closes the entry.
    Rectangle {
        objectName: "groupHeader"
        visible: row.kind === GroupListModel.HeaderRow
        anchors.fill: parent
        color: row.barColor

        MouseArea {
            objectName: "headerTapArea"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: (mouse) => {
                if (mouse.button === Qt.RightButton)
                    row.actions.askMenu(row.groupKey, [], mapToItem(null, mouse.x, mouse.y))
                else
                    row.actions.toggleGroup(row.groupIndex)
            }
        }
        ActionButton {
            id: addString
            objectName: "addStringButton"
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            height: 32
            look: row.look
            text: "+ String"
            labelColor: row.look.accent
            onClicked: row.actions.addString(row.groupIndex)
        }
        Text {
            objectName: "groupTitle"
            anchors { left: addString.right; right: arrow.left; leftMargin: 8; rightMargin: 8; verticalCenter: parent.verticalCenter }
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: row.title
            color: "white"
            font.pixelSize: 15
        }
        Icon {
            id: arrow
            objectName: "groupArrow"
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            name: row.expanded ? "arrowUp" : "arrowDown"
            color: "white"
        }
        Rectangle {
            objectName: "currentHeaderFrame"
            anchors.fill: parent
            visible: row.currentHit
            color: "transparent"
            border { color: "#FFEB3B"; width: 3 }
        }
    }

    // Below a collapsed entry: the strip that opens it.
    Rectangle {
        objectName: "expandStrip"
        visible: row.kind === GroupListModel.StripRow
        anchors.fill: parent
        color: row.barColor

        MouseArea {
            anchors.fill: parent
            onClicked: row.actions.toggleGroup(row.groupIndex)
        }
        Text {
            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
            text: "tap to expand ..."
            color: "white"
            font { italic: true; pixelSize: 10 }
        }
    }

    StringRow {
        objectName: "stringRow"
        visible: row.kind === GroupListModel.StringRow
        anchors.fill: parent
        look: row.look
        actions: row.actions
        languageCount: row.languageCount
        keyWidth: row.keyWidth
        cellWidth: row.cellWidth
        columnOffset: row.columnOffset
        sideways: row.sideways
        groupIndex: row.groupIndex
        groupKey: row.groupKey
        stringKey: row.stringKey
        texts: row.texts
        cellKinds: row.cellKinds
        rowColor: row.rowColor
        depth: row.depth
        keyPath: row.keyPath
        isObject: row.isObject
        open: row.open
        textCount: row.textCount
        placeholderIssues: row.placeholderIssues
        currentHit: row.currentHit
        currentCell: row.currentCell
    }
}
