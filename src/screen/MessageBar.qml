// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The message bar, in the theme's inverse surface colours: it shows the editor's message while it is on, with the
// action it offers, if any, as a button, and "×" at its end, which dismisses it. MessageGuard, over it, keeps its
// place once it has gone.
Rectangle {
    id: bar
    objectName: "messageBar"

    required property TransientMessage message

    readonly property bool shown: message.shown
    readonly property real actionWidth: action.visible ? action.implicitWidth + 8 : 0
    readonly property real endWidth: actionWidth + close.implicitWidth

    // Sized by the text's own width on one line a paragraph, taken from a
    // copy that is never laid out to the bar: the label wraps to the bar's
    // width, and a narrow window made its width and the bar's chase each
    // other.
    width: Math.min(measure.implicitWidth + endWidth + 24, parent ? parent.width - 32 : 600)
    height: Math.max(label.implicitHeight, action.visible ? action.implicitHeight : 0, close.implicitHeight) + 16
    radius: 4
    color: Theme.inverseSurface
    visible: message.shown

    Text {
        id: measure
        visible: false
        text: label.text
        font: label.font
    }

    Label {
        id: label
        objectName: "messageText"
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        width: bar.width - 24 - bar.endWidth
        text: bar.message.text
        wrapMode: Text.Wrap
        color: Theme.inverseOnSurface
    }

    Button {
        id: action
        objectName: "messageAction"
        anchors { right: close.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
        visible: bar.message.actionText.length > 0
        text: bar.message.actionText
        flat: true
        Material.foreground: Theme.inversePrimary
        onClicked: bar.message.trigger()
    }

    ToolButton {
        id: close
        objectName: "messageClose"
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        text: "\u00d7"
        font.pixelSize: 20
        Material.foreground: Theme.inverseOnSurface
        Accessible.name: "Dismiss"
        onClicked: bar.message.dismiss()
    }
}
