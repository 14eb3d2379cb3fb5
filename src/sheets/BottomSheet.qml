// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The frame of every sheet: modal, dimming the screen, 80 % of the window
// high, a 50-high header strip in the accent with the white title as given
// (the sheets' own names are written in capitals; a key path keeps the case
// of its keys), and a body in the sheet colour. A tap on the dimmed screen,
// Escape or a drag downwards closes it without writing anything.
Popup {
    id: sheet

    required property Look look
    property string title
    default property alias content: body.data
    /// The body, for placing content that must fill it.
    readonly property alias body: body

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height * 0.8 : 0
    x: 0
    y: (parent ? parent.height - height : 0) + dragOffset

    property real dragOffset: 0

    enter: Transition {
        NumberAnimation { property: "dragOffset"; from: sheet.height; to: 0; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "dragOffset"; to: sheet.height; duration: 120; easing.type: Easing.InCubic }
    }
    onAboutToShow: dragOffset = 0

    // Rounded top corners, as third-generation bottom sheets have them.
    readonly property real cornerRadius: 24

    background: Item {}

    // The dimmed screen behind the sheet: the theme's scrim at 32 %.
    Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.32)
    }

    contentItem: Item {
        // The header strip, 50 high, with rounded top corners: a rounded
        // shape and a square block over its lower half keep the lower edge
        // straight.
        Item {
            id: header
            objectName: "sheetHeader"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 50

            readonly property color color: sheet.look.accent

            Rectangle {
                anchors.fill: parent
                radius: sheet.cornerRadius
                color: header.color
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: parent.height / 2
                color: header.color
            }
            Label {
                objectName: "sheetTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 32)
                text: sheet.title
                elide: Text.ElideMiddle
                color: "white"
            }
        }

        Rectangle {
            id: body
            objectName: "sheetBody"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
            color: sheet.look.sheetFill
        }

        // Dragging the sheet down past a quarter of its height closes it;
        // a shorter drag lets it spring back.
        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (!active) {
                    if (sheet.dragOffset > sheet.height / 4)
                        sheet.close()
                    else
                        sheet.dragOffset = 0
                }
            }
            onTranslationChanged: if (active) sheet.dragOffset = Math.max(0, translation.y)
        }
    }
}
