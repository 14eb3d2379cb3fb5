// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// The sets opened last, latest first, each by its name and folder: a menu
// that opens one again. Loaded from its file once there is a set to offer.
ActionButton {
    id: button
    objectName: "recentButton"

    /// What the menu shows of each set: its name, and the folder it is in.
    property var titles: []
    property var folders: []

    /// Set `index` of the list was chosen.
    signal chosen(int index)

    text: "recent \u25be"
    onClicked: offer()

    /// Opens the menu below the button.
    function offer() {
        menu.popup(button, 0, button.height)
    }

    Menu {
        id: menu
        objectName: "recentMenu"
        // As wide as its longest entry, within the window.
        width: {
            let widest = 260
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAt(i).implicitWidth)
            return Math.min(widest + leftPadding + rightPadding, button.Window.width - 20)
        }

        Instantiator {
            model: button.titles
            delegate: MenuItem {
                required property string modelData
                required property int index
                objectName: "recent:" + index
                // Never checked, never a submenu: without the style's check
                // mark and arrow, whose images outlived the window at exit.
                indicator: null
                arrow: null
                text: modelData + "  \u2014  " + (button.folders[index] ?? "")
                onTriggered: button.chosen(index)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
