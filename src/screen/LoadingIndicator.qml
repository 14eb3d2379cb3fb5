// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// Shown only for loads that take longer than a moment.
Item {
    id: root

    /// A load is under way.
    required property bool loading
    /// Share of the load that is done, 0 to 1.
    required property real progress

    width: 240
    height: 60
    visible: loading && delay.elapsed

    QtObject {
        id: delay
        property bool elapsed: false
    }
    Timer {
        interval: 300
        running: root.loading
        onRunningChanged: if (running) delay.elapsed = false
        onTriggered: delay.elapsed = true
    }

    ProgressBar {
        objectName: "loadProgress"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        from: 0
        to: 1
        value: root.progress

        background: Rectangle {
            implicitHeight: 4
            radius: 2
            color: Theme.primaryContainer
        }
        contentItem: Item {
            implicitHeight: 4
            Rectangle {
                objectName: "loadProgressBar"
                width: parent.width * root.progress
                height: parent.height
                radius: 2
                color: Theme.primary
            }
        }
    }
}
