// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// The menu of a row (a right click, its key cell's menu button, or the menu
// key on the current row): what can be done to its key in every language
// at once.
Menu {
    id: menu
    objectName: "rowMenu"

    required property RowActions actions
    property string groupKey
    property var keyPath: []

    /// Shows the menu for the key at `keyPath` below `groupKey`, at `x`, `y`
    /// of its parent.
    function showFor(groupKey, keyPath, x, y) {
        menu.groupKey = groupKey
        menu.keyPath = keyPath
        popup(x, y)
    }

    MenuItem {
        objectName: "renameItem"
        text: "Rename…  (F2)"
        onTriggered: menu.actions.changeKey("rename", menu.groupKey, menu.keyPath)
    }
    MenuItem {
        objectName: "moveItem"
        text: "Move to…"
        onTriggered: menu.actions.changeKey("move", menu.groupKey, menu.keyPath)
    }
    MenuItem {
        objectName: "duplicateItem"
        text: "Duplicate…"
        onTriggered: menu.actions.changeKey("duplicate", menu.groupKey, menu.keyPath)
    }
    MenuItem {
        objectName: "copyPathItem"
        text: "Copy key path"
        onTriggered: menu.actions.copyKeyPath(menu.groupKey, menu.keyPath)
    }
}
