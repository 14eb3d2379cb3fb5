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

    // The style's items build a check mark and a submenu arrow, both
    // images, that these never show; an image's texture that the scene
    // graph keeps in its cache outlives the window at exit.
    component PlainItem: MenuItem {
        indicator: null
        arrow: null
    }

    PlainItem {
        objectName: "renameItem"
        text: "Rename…  (F2)"
        onTriggered: menu.actions.changeKey("rename", menu.groupKey, menu.keyPath)
    }
    PlainItem {
        objectName: "moveItem"
        text: "Move to…"
        onTriggered: menu.actions.changeKey("move", menu.groupKey, menu.keyPath)
    }
    PlainItem {
        objectName: "duplicateItem"
        text: "Duplicate…"
        onTriggered: menu.actions.changeKey("duplicate", menu.groupKey, menu.keyPath)
    }
    PlainItem {
        objectName: "copyPathItem"
        text: "Copy key path"
        onTriggered: menu.actions.copyKeyPath(menu.groupKey, menu.keyPath)
    }
}
