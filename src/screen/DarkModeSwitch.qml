// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// A pill with a check box that shows the look and the word "darkmode"; a tap
// anywhere on it, the box included, toggles the look.
Rectangle {
    id: control
    objectName: "darkModeSwitch"

    required property Look look

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 40
    radius: height / 2
    color: look.buttonFill

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 2

        SchemeCheckBox {
            objectName: "darkModeCheck"
            anchors.verticalCenter: parent.verticalCenter
            enabled: false
            checked: control.look.isDarkMode
            padding: 6
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "darkmode"
            font.pixelSize: 12
            color: control.look.isDarkMode ? "white" : "black"
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: control.look.toggleDarkMode()
    }
}
