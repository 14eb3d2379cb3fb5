// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// Renaming and moving keys from the list: F2 on the current row raises the
// key sheet with its name, a refused name stays in the sheet with the
// reason, a rename keeps the row's place and the current row, Ctrl+Z takes
// it back in one step; a row's menu (a right click) moves a key into
// another group, which opens to show it.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: windowComponent
        Window {
            width: 1200
            height: 800
            visible: true
            readonly property alias page: page
            MyHomePage { id: page; anchors.fill: parent }
        }
    }

    EditorTestCase {
        name: "KeySheet"

        property var window
        property var page
        property var editor
        property var list
        property var model

        function init() {
            failOnWarning(/.*/)
            window = createTemporaryObject(windowComponent, root)
            window.requestActivate()
            tryCompare(window, "active", true)
            page = window.page
            editor = page.editor
            list = listOf(page)
            model = editor.groupList
            const en = { "menu": { "open": "Open", "save": "Save" }, "help": { "about": "About" } }
            const de = { "menu": { "open": "Öffnen", "save": "Sichern" }, "help": { "about": "Über" } }
            openSet(page, [{ name: "en.json", text: JSON.stringify(en) },
                           { name: "de.json", text: JSON.stringify(de) }])
            tryVerify(() => find(page, "listKeys").activeFocus, 5000, "the list has the keys once a set is open")
        }

        function keySheet() {
            const sheet = findChild(page, "keySheet")
            verify(sheet, "the key sheet is built")
            return sheet
        }

        function test_f2RenamesTheCurrentRowsKey() {
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Down)
            const openRow = model.stringRow(0, "open")
            verify(find(rowItem(list, openRow), "currentHitFrame").visible)

            keyClick(Qt.Key_F2)
            const sheet = keySheet()
            tryCompare(sheet, "opened", true)
            const field = find(sheet.contentItem, "keySheetField")
            compare(field.text, "open")
            tryVerify(() => field.activeFocus, 5000, "the field has the cursor")

            // A name another key holds: the reason in the sheet, nothing changed.
            typeText("save")
            keyClick(Qt.Key_Return)
            const problem = find(sheet.contentItem, "keySheetProblem")
            tryVerify(() => problem.visible)
            compare(problem.text, "en.json already holds \"menu › save\"")
            verify(sheet.opened)
            verify(!editor.canUndo)

            keyClick(Qt.Key_A, Qt.ControlModifier)
            typeText("launch")
            verify(!problem.visible, "an edit of the field takes the reason away")
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "opened", false)
            compare(model.stringRow(0, "launch"), openRow, "the key keeps its place")
            compare(model.stringRow(0, "open"), -1)
            verify(find(rowItem(list, openRow), "currentHitFrame").visible, "the current row goes with its key")
            compare(editor.currentRow.path, "menu › launch")
            tryVerify(() => find(page, "listKeys").activeFocus, 5000, "the keys go back to the list")

            keySequence(StandardKey.Undo)
            compare(model.stringRow(0, "open"), openRow)
            compare(model.stringRow(0, "launch"), -1)
            verify(!editor.canUndo, "one step took it all back")
        }

        function test_aRowsMenuMovesItsKeyIntoAnotherGroup() {
            editor.rowActions.toggleGroup(0)
            const saveRow = model.stringRow(0, "save")
            const item = rowItem(list, saveRow)
            mouseClick(find(item, "rowTapArea"), 60, 10, Qt.RightButton)
            const menu = findChild(page, "rowMenu")
            verify(menu, "the row's menu is built")
            tryCompare(menu, "opened", true)
            const moveItem = findChild(menu.contentItem, "moveItem") ?? menu.itemAt(1)
            compare(moveItem.text, "Move to…")
            mouseClick(moveItem)

            const sheet = keySheet()
            tryCompare(sheet, "opened", true)
            const field = find(sheet.contentItem, "keySheetField")
            compare(field.text, "menu")
            tryVerify(() => field.activeFocus, 5000, "the field has the cursor")
            typeText("help")
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "opened", false)

            compare(model.stringRow(0, "save"), -1)
            const moved = model.stringRow(1, "save")
            verify(moved > model.stringRow(1, "about"), "the key goes last in its new group, which opens to show it")
            compare(rowItem(list, moved).texts, ["Save", "Sichern"])
        }
    }
}
