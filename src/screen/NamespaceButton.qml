// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// The namespaces of the folder opened last (the files each language's
// folder holds, `common`, `home`...): the one open, and a menu that opens
// another in its place. Loaded from its file when a folder offers a choice.
ActionButton {
    id: button
    objectName: "namespaceButton"

    /// The names to choose from, and the one open (empty for none yet).
    property var namespaces: []
    property string current: ""

    /// A name was chosen in the menu.
    signal chosen(string name)

    text: (current === "" ? "namespace" : current) + " \u25be"
    onClicked: offer()

    /// Opens the menu below the button.
    function offer() {
        menu.popup(button, 0, button.height)
    }

    Menu {
        id: menu
        objectName: "namespaceMenu"
        // As wide as its longest name, so that no name is cut short.
        width: {
            let widest = 200
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAt(i).implicitWidth)
            return widest + leftPadding + rightPadding
        }

        Instantiator {
            model: button.namespaces
            delegate: MenuItem {
                required property string modelData
                objectName: "namespace:" + modelData
                // Never checked, never a submenu: without the style's check mark and
                // arrow, whose images outlived the window at exit.
                indicator: null
                arrow: null
                text: modelData
                font.bold: modelData === button.current
                onTriggered: button.chosen(modelData)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
