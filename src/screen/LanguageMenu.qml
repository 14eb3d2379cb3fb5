// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

// The menu of a language's cell in the header: makes the language the
// reference, whose keys the list shows. Loaded from its file when a cell is
// first clicked.
Menu {
    id: menu
    objectName: "languageMenu"

    /// The language (its position in the set) the menu is open for.
    property int language: -1

    signal makeReference(int index)

    /// Opens the menu below `cell` for language `index`.
    function openFor(index, cell) {
        language = index
        popup(cell, 0, cell.height)
    }

    MenuItem {
        objectName: "makeReferenceItem"
        // Never checked, never a submenu: without the style's check mark and
        // arrow, whose images outlived the window at exit.
        indicator: null
        arrow: null
        text: menu.language === 0 ? "This is the reference" : "Make reference"
        enabled: menu.language > 0
        onTriggered: menu.makeReference(menu.language)
    }
}
