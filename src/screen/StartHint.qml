// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// What the empty screen says while no set is on it: how to begin.
Column {
    id: hint
    objectName: "startHint"

    required property Look look
    /// No set is on the screen and none is loading.
    required property bool shown

    visible: shown
    spacing: 12
    width: 520

    readonly property color ink: look.isDarkMode ? "#FFFFFF" : "#000000"

    Label {
        objectName: "startHintTitle"
        width: hint.width
        horizontalAlignment: Text.AlignHCenter
        text: "No language files are open"
        font.pixelSize: 22
        font.bold: true
        color: hint.ink
    }
    Label {
        objectName: "startHintText"
        width: hint.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Press \u201copen\u201d (Ctrl+O) and pick the JSON files of one set, the reference language "
              + "first, or \u201copen folder\u201d (Ctrl+Shift+O) for the folder that holds them, or drop "
              + "the files or the folder on this window."
        font.pixelSize: 15
        color: hint.ink
        opacity: 0.8
    }
}
