// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// Information about downloads; nothing in it can be tapped.
BottomSheet {
    id: sheet
    objectName: "downloadSheet"

    title: "DOWNLOAD"

    Column {
        anchors { left: parent.left; top: parent.top; margins: 10 }
        Label { text: "WINDOWS" }
        Label { text: "macOS" }
    }
}
