// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Tallywick

// A third-generation check box: an 18-square box with rounded corners,
// filled with the primary colour and a check mark when checked; its
// disabled look greys both with the on-surface colour. It draws all of
// itself, so it builds on the template rather than the style's check box,
// whose file (indicator, ripple, label) would be loaded with the screen.
T.CheckBox {
    id: control

    readonly property color boxColor: enabled ? Theme.primary
                                              : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    padding: 11
    // As the style's check box has it: the box stands as high as a row of
    // the style's controls.
    verticalPadding: padding + 7
    spacing: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    implicitWidth: leftPadding + 18 + rightPadding
    implicitHeight: topPadding + 18 + bottomPadding

    indicator: Rectangle {
        objectName: "checkIndicator"
        x: control.leftPadding
        y: (control.height - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 2
        color: control.checked ? control.boxColor : "transparent"
        border.width: control.checked ? 0 : 2
        border.color: control.enabled ? Theme.onSurfaceVariant : control.boxColor

        Icon {
            anchors.centerIn: parent
            visible: control.checked
            name: "check"
            size: 18
            color: control.enabled ? Theme.onPrimary : Theme.surface
        }
    }
    contentItem: Item {}
}
