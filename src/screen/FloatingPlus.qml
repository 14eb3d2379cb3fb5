import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The floating "+": a row as wide as the window less 80 at the right, with
// the button at its end. Shown while a set is on screen, enabled while one
// is open.
Item {
    id: root

    required property MyHomePageState editor

    visible: editor.plusShown
    height: button.height

    RoundButton {
        id: button
        objectName: "plusButton"
        anchors { right: parent.right; rightMargin: 80 }
        width: 56
        height: 56
        text: "+"
        font.pixelSize: 24
        enabled: root.editor.plusEnabled
        Material.background: root.editor.buttonFill
        Material.foreground: root.editor.accent
        Material.elevation: 6
        onClicked: root.editor.addGroupPressed()

        Rectangle {
            anchors.fill: parent
            anchors.margins: 6
            radius: width / 2
            color: "transparent"
            border { color: root.editor.primaryDark; width: 1 }
        }
    }
}
