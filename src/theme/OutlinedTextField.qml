// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// A third-generation outlined text field: a 1-wide outline that turns into a
// 2-wide primary one with focus, the hint in the variant colour.
TextField {
    id: control

    color: enabled ? Theme.onSurface : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
    placeholderTextColor: Theme.onSurfaceVariant
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    implicitHeight: 40
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        objectName: "outline"
        implicitWidth: 120
        implicitHeight: 40
        radius: 4
        color: "transparent"
        border.width: control.activeFocus ? 2 : 1
        border.color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                      : control.activeFocus ? Theme.primary
                      : control.hovered ? Theme.onSurface : Theme.outline
    }
}
