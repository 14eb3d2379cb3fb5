import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The transient message bar, in the theme's inverse surface colours: one text at a time, for 4 seconds; a new text
// replaces the one on show and starts the time again.
Rectangle {
    id: bar
    objectName: "messageBar"

    property alias text: label.text
    readonly property bool shown: timer.running

    function show(message) {
        label.text = message
        timer.restart()
    }

    width: Math.min(label.implicitWidth + 32, parent ? parent.width - 32 : 600)
    height: label.implicitHeight + 24
    radius: 4
    color: Theme.inverseSurface
    visible: timer.running

    Label {
        id: label
        objectName: "messageText"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: Theme.inverseOnSurface
    }

    Timer {
        id: timer
        interval: 4000
    }
}
