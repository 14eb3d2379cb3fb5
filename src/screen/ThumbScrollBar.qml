// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The vertical scrollbar of the editor: while the view scrolls, the thumb is
// always shown, blue 700 whether idle, hovered or dragged; size and margins
// as Material has them. While everything fits there is no bar at all, track
// included.
ScrollBar {
    id: control
    objectName: "thumbScrollBar"

    /// The view scrolls. By default its size says so; a view that lays its
    /// items out in the width the bar leaves them tells it from outside,
    /// since the size follows the view's estimate of its length, which
    /// changes with that layout.
    property bool needed: size < 1.0

    policy: ScrollBar.AlwaysOn
    visible: needed
    minimumSize: 0.02

    contentItem: Rectangle {
        objectName: "thumb"
        implicitWidth: control.interactive ? 13 : 4
        implicitHeight: control.interactive ? 13 : 4
        color: Theme.scrollThumb
        visible: control.size < 1.0
    }
}
