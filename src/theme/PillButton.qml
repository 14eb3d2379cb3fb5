// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Templates as T
import Tallywick

// A third-generation raised button: a pill 40 high with its label in
// sentence case as written, a low shadow for its elevation and a state
// layer for hover and press, all plain shapes so that every scene graph
// backend draws it the same. It draws all of itself, so it builds on the
// template rather than the style's button, whose file (background, shadow
// and ripple, none of them shown) would be loaded with the first button.
T.Button {
    id: control

    /// Container colour while enabled.
    property color fill: Theme.surfaceContainerLow
    /// Label colour while enabled.
    property color labelColor: Theme.primary
    /// The label as drawn while enabled: `labelColor`, unless a button
    /// adjusts it to its fill.
    property color drawnLabelColor: labelColor

    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    leftPadding: 24
    rightPadding: 24
    topPadding: 0
    bottomPadding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    font.capitalization: Font.MixedCase
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.drawnLabelColor : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {
        implicitWidth: 64
        implicitHeight: 40

        // Elevation 1 (2 while hovered), drawn as a soft offset shadow.
        Rectangle {
            visible: control.enabled
            x: 0
            y: control.hovered && !control.down ? 2 : 1
            width: parent.width
            height: parent.height
            radius: height / 2
            color: Theme.shadow
            opacity: 0.18
        }
        Rectangle {
            objectName: "pillShape"
            anchors.fill: parent
            radius: height / 2
            color: control.enabled ? control.fill
                                   : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: control.labelColor
                opacity: !control.enabled ? 0 : control.down || control.visualFocus ? 0.12 : control.hovered ? 0.08 : 0
            }
        }
    }
}
