// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The transient message bar, in the theme's inverse surface colours: it shows the editor's message while its time
// runs, with the action it offers, if any, as a button at its end.
Rectangle {
    id: bar
    objectName: "messageBar"

    required property TransientMessage message

    readonly property bool shown: message.shown
    readonly property real actionWidth: action.visible ? action.implicitWidth + 16 : 0

    width: Math.min(label.implicitWidth + actionWidth + 32, parent ? parent.width - 32 : 600)
    height: Math.max(label.implicitHeight, action.visible ? action.implicitHeight : 0) + 24
    radius: 4
    color: Theme.inverseSurface
    visible: message.shown

    Label {
        id: label
        objectName: "messageText"
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        width: bar.width - 32 - bar.actionWidth
        text: bar.message.text
        wrapMode: Text.Wrap
        color: Theme.inverseOnSurface
    }

    Button {
        id: action
        objectName: "messageAction"
        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        visible: bar.message.actionText.length > 0
        text: bar.message.actionText
        flat: true
        Material.foreground: Theme.inversePrimary
        onClicked: bar.message.trigger()
    }
}
