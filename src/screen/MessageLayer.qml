// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// The layer of the message bar: as large as the page, so that the bar takes
// its width from the page's, with the bar above the bottom bar and its guard
// over it.
Item {
    id: layer

    required property TransientMessage message
    /// The height of the bottom bar, which the message bar stands above.
    required property real footHeight

    MessageBar {
        id: messageBar
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 8 + layer.footHeight }
        message: layer.message
    }
    MessageGuard {
        anchors.fill: messageBar
        message: layer.message
    }
}
