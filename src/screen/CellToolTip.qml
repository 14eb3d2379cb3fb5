// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

// The tooltip of a cell, after the usual pause, just below and right of the
// pointer, where it never covers what the pointer is on. A row makes one
// only while the pointer is on a cell that has something to say, so that the
// many rows a list builds carry no popup of their own.
Item {
    id: root

    /// What the tooltip says.
    required property string text
    /// Where the pointer is, in this item's coordinates.
    required property point pointer

    ToolTip {
        id: tip
        objectName: "cellToolTip"
        x: root.pointer.x + 10
        y: root.pointer.y + 20
        width: Math.min(implicitWidth, 480)
        text: root.text
        delay: 500
        visible: root.text !== ""
    }
}
