// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// Unsaved changes that an editor which did not close left for a set:
// "Restore" makes them unsaved edits of the set (offered only while they
// still match its files), "Discard" lets them go, "Later" keeps them for a
// start with no set. Changes that no longer match are listed, to read.
Dialog {
    id: offer
    objectName: "recoveryOffer"

    required property Recovery recovery

    modal: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(560, parent ? parent.width - 48 : 560)
    anchors.centerIn: parent
    title: recovery.title
    visible: recovery.offered

    // The title names the set and the time, and wraps rather than cut
    // either short.
    header: Label {
        objectName: "recoveryTitle"
        text: offer.title
        wrapMode: Text.Wrap
        font.bold: true
        font.pixelSize: 18
        padding: 24
        bottomPadding: 0
    }

    contentItem: Column {
        spacing: 8
        Label {
            objectName: "recoveryReason"
            width: parent.width
            wrapMode: Text.Wrap
            text: offer.recovery.restorable
                  ? "Restore them as unsaved changes?"
                  : "They cannot be restored: " + offer.recovery.reason + ". What they were:"
        }
        ListView {
            objectName: "recoveryChanges"
            width: parent.width
            height: Math.min(contentHeight, 240)
            clip: true
            model: offer.recovery.changes
            delegate: Label {
                required property string modelData
                width: ListView.view.width
                elide: Text.ElideRight
                text: modelData
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "restoreButton"
            text: "Restore"
            visible: offer.recovery.restorable
            onClicked: offer.recovery.restore()
        }
        Button {
            objectName: "discardButton"
            text: "Discard"
            onClicked: offer.recovery.discard()
        }
        Button {
            objectName: "laterButton"
            text: "Later"
            onClicked: offer.recovery.later()
        }
    }
}
