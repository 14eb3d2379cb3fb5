// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// The floating "+": a row as wide as the window less 80 at the right, with
// the button at its end. Shown while a set is on screen, enabled while one
// is open. The "+" reads on the button's fill in both looks: the accent at a
// readable tone while enabled, grey while disabled, on the same fill, so
// that what lies behind the button never hides it.
Item {
    id: root

    required property Look look
    /// The button is shown.
    required property bool shown
    /// The button takes taps.
    required property bool active
    signal pressed()

    visible: shown
    height: button.height

    Button {
        id: button
        objectName: "plusButton"
        anchors { right: parent.right; rightMargin: 80 }
        width: 56
        height: 56
        padding: 0
        enabled: root.active
        onClicked: root.pressed()

        contentItem: Text {
            objectName: "plusGlyph"
            text: "+"
            font.pixelSize: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: button.enabled ? Theme.readableOn(root.look.accent, root.look.buttonFill) : root.look.disabledLabel
        }
        // A third-generation floating button: rounded square, raised.
        background: Item {
            Rectangle {
                visible: button.enabled
                y: button.hovered ? 4 : 3
                width: parent.width
                height: parent.height
                radius: 16
                color: Theme.shadow
                opacity: 0.2
            }
            Rectangle {
                objectName: "plusFill"
                anchors.fill: parent
                radius: 16
                color: root.look.buttonFill
                border { color: root.look.primaryDark; width: 1 }
            }
        }
    }
}
