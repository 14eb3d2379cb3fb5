// SPDX-License-Identifier: MIT
import QtQuick

// The right edge of the key column in the language header, as a table's
// column edge is taken in its header (in the list it would take the taps of
// the rows and group bars it crosses). Dragged, it asks for the key column's
// new width; a double click gives the column back its share of the body's
// width. A line shows it while the pointer is on it.
Item {
    id: handle

    /// The key column's width as shown.
    required property real keyWidth

    /// The edge was dragged: the key column would be `width` wide.
    signal resized(real width)
    /// A double click: the key column shares the width again.
    signal shareRequested()

    x: keyWidth - width / 2
    width: 9

    Rectangle {
        objectName: "keyColumnEdge"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 3
        height: parent.height
        color: "white"
        opacity: 0.6
        visible: area.containsMouse || area.pressed
    }

    MouseArea {
        id: area
        objectName: "keyColumnDrag"
        anchors.fill: parent
        hoverEnabled: true
        // The list under it would take a drag for a flick.
        preventStealing: true
        cursorShape: Qt.SplitHCursor

        // Measured in the scene: the handle moves with the width it sets.
        property real startWidth: 0
        property real startX: 0

        onPressed: (mouse) => {
            startWidth = handle.keyWidth
            startX = mapToItem(null, mouse.x, 0).x
        }
        onPositionChanged: (mouse) => {
            if (pressed)
                handle.resized(startWidth + mapToItem(null, mouse.x, 0).x - startX)
        }
        onDoubleClicked: handle.shareRequested()
    }
}
