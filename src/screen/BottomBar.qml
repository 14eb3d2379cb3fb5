// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The bar at the foot of the screen: the owner's notice, the editor's name
// midway, and the version link that raises the download sheet.
Rectangle {
    id: bar
    objectName: "bottomBar"

    required property Look look
    signal versionLinkTapped()

    height: 30
    color: look.accent

    // Plain anchors, not a layout: the bar is on the first frame, and the
    // layouts module is loaded only once a sheet needs it.
    Item {
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }

        Label {
            id: notice
            anchors.verticalCenter: parent.verticalCenter
            text: "© 2026 the tallywick authors"
            font { italic: true; pixelSize: 12 }
        }
        // Midway between the notice and the link.
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: notice.width + (versionLink.x - notice.width - width) / 2
            text: "the quorrel editor"
            font.bold: true
        }
        MouseArea {
            id: versionLink
            objectName: "versionLink"
            anchors.right: parent.right
            width: link.implicitWidth
            height: bar.height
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
