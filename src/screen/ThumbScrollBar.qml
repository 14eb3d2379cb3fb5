// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The vertical scrollbar of the editor: the thumb is always shown, blue 700
// whether idle, hovered or dragged; size and margins as Material has them.
ScrollBar {
    id: control
    objectName: "thumbScrollBar"

    policy: ScrollBar.AlwaysOn
    minimumSize: 0.02

    contentItem: Rectangle {
        objectName: "thumb"
        implicitWidth: control.interactive ? 13 : 4
        implicitHeight: control.interactive ? 13 : 4
        color: Theme.scrollThumb
        visible: control.size < 1.0
    }
}
