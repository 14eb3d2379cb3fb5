// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// Lies over the message bar, where it stands, and stays there once its text has gone. It tells the message whether
// the pointer is over that place; when the text went with the pointer there, it takes the next press, so that a
// click aimed at the bar that lands after it went never reaches the row beneath. It lets go after that press, or as
// soon as the pointer leaves the place. While the bar is up, presses go through to it.
Item {
    id: guard
    objectName: "messageGuard"

    required property TransientMessage message

    MouseArea {
        id: presses
        anchors.fill: parent
        enabled: guard.message.guarded
        onReleased: guard.message.releaseGuard()
        onCanceled: guard.message.releaseGuard()
    }

    HoverHandler {
        onHoveredChanged: {
            guard.message.pointerOver = hovered
            if (!hovered && !presses.pressed)
                guard.message.releaseGuard()
        }
    }
}
