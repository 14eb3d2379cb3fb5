// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The bar at the foot of the screen: the owner's notice, the editor's name
// midway, and the version link that raises the download sheet.
Rectangle {
    id: bar
    objectName: "bottomBar"

    required property Look look
    signal versionLinkTapped()

    height: 30
    color: look.accent

    RowLayout {
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 0

        Label {
            text: "© 2026 the tallywick authors"
            font { italic: true; pixelSize: 12 }
        }
        Item { Layout.fillWidth: true }
        Label {
            text: "the quorrel editor"
            font.bold: true
        }
        Item { Layout.fillWidth: true }
        MouseArea {
            objectName: "versionLink"
            implicitWidth: link.implicitWidth
            implicitHeight: bar.height
            cursorShape: Qt.PointingHandCursor
            onClicked: bar.versionLinkTapped()

            Row {
                id: link
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "- v" + Qt.application.version + " -"
                    font.pixelSize: 12
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 15
                    color: "white"
                    name: "download"
                }
            }
        }
    }
}
