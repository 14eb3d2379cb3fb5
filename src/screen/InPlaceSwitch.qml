// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The switch beside "save": a pill with a check box and the words "save in
// place". Checked, "save" replaces the opened files in their own layout
// instead of writing ".1.json" files beside them. A tap anywhere on it says
// `toggled` with the new value; the owner of the state does the switching.
Rectangle {
    id: control
    objectName: "saveInPlaceSwitch"

    required property Look look
    property bool checked: false

    signal toggled(bool on)

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 40
    radius: height / 2
    color: look.buttonFill
    opacity: enabled ? 1 : 0.5

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 2

        SchemeCheckBox {
            objectName: "saveInPlaceCheck"
            anchors.verticalCenter: parent.verticalCenter
            enabled: false
            checked: control.checked
            padding: 6
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "save in place"
            font.pixelSize: 12
            color: control.look.isDarkMode ? "white" : "black"
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: control.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: control.toggled(!control.checked)
    }
}
