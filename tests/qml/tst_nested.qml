// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// Keys nested below a group as a user meets them: object rows that open
// with a tap and show closed how many texts they hold, indented rows, the
// edit sheet of a nested text titled with its path, the "+" of an object
// row, and its delete.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    EditorTestCase {
        name: "Nested"

        property var page
        property var editor
        property var list
        property var model

        // de lacks SUB and holds a text where en holds MORE.
        readonly property var files: [
            { name: "en.json", text: '{"APP": {"TITLE": "Viewer", "MENU": {"OPEN": "Open", "SUB": {"X": "Ex"}, "MORE": {"Y": "Why"}}}}' },
            { name: "de.json", text: '{"APP": {"TITLE": "Betrachter", "MENU": {"OPEN": "Öffnen", "MORE": "Mehr"}}}' }
        ]

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
            list = listOf(page)
            model = editor.groupList
            openSet(page, files)
            editor.toggleGroup(0)
        }

        function rowAt(path) {
            const row = model.pathRow(0, path)
            verify(row >= 0, "no row for " + path.join("/"))
            return find(rowItem(list, row), "stringRow")
        }

        function cellText(item, i) {
            return find(find(item, "valueCell" + i), "valueText").text
        }

        function test_anObjectRowOpensWithATapAndShowsItsCountClosed() {
            const menu = rowAt(["MENU"])
            verify(find(menu, "nestedArrow").visible)
            const count = find(menu, "textCount")
            verify(count.visible)
            compare(count.text, "3 texts")
            verify(!find(rowAt(["TITLE"]), "nestedArrow").visible)
            compare(model.pathRow(0, ["MENU", "OPEN"]), -1)

            mouseClick(find(menu, "rowTapArea"))
            verify(model.pathRow(0, ["MENU", "OPEN"]) > model.pathRow(0, ["MENU"]))
            verify(!find(rowAt(["MENU"]), "textCount").visible)
            const open = rowAt(["MENU", "OPEN"])
            // One step of indent per level.
            verify(find(open, "keyText").mapToItem(open, 0, 0).x > find(rowAt(["TITLE"]), "keyText").mapToItem(open, 0, 0).x)
            compare(cellText(open, 1), "Öffnen")
            // de holds a text where en holds MORE: shown in MORE's row, missing below.
            mouseClick(find(rowAt(["MENU", "MORE"]), "rowTapArea"))
            compare(cellText(rowAt(["MENU", "MORE"]), 1), "Mehr")
            compare(cellText(rowAt(["MENU", "MORE", "Y"]), 1), "missing")

            mouseClick(find(rowAt(["MENU"]), "rowTapArea"))
            compare(model.pathRow(0, ["MENU", "OPEN"]), -1)
        }

        function test_aNestedTextOpensTheEditSheetTitledWithItsPath() {
            editor.toggleNested(0, ["MENU"])
            editor.toggleNested(0, ["MENU", "SUB"])
            mouseClick(find(rowAt(["MENU", "SUB", "X"]), "rowTapArea"))
            const sheet = find(page, "editSheet") // built at its first raise
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "APP › MENU › SUB › X")
            compare(editor.valueText(0).text, "Ex")
            editor.valueText(1).text = "Iks"
            mouseClick(find(sheet.contentItem, "saveChangesButton"))
            tryCompare(sheet, "visible", false)
            // de got SUB, and shows the text in its column.
            compare(cellText(rowAt(["MENU", "SUB", "X"]), 1), "Iks")

            // A text of the group itself keeps the plain title.
            mouseClick(find(rowAt(["TITLE"]), "rowTapArea"))
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "EDIT STRING")
            sheet.close()
            tryCompare(sheet, "opened", false)
        }

        function test_theObjectRowsPlusAddsInsideIt() {
            mouseClick(find(rowAt(["MENU"]), "addInsideButton"))
            const sheet = find(page, "addSheet") // built at its first raise
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "ADD STRING")
            compare(find(sheet.contentItem, "addPathLabel").text, "APP › MENU")
            editor.stringKeyText.text = "OPEN"
            mouseClick(find(sheet.contentItem, "addButton"))
            compare(find(sheet.contentItem, "addProblem").text, "The string key \"OPEN\" already exists in APP › MENU")
            editor.stringKeyText.text = "CLOSE"
            editor.valueText(0).text = "Close"
            mouseClick(find(sheet.contentItem, "addButton"))
            tryCompare(sheet, "opened", false)
            // Shown where it went: the object opened.
            compare(cellText(rowAt(["MENU", "CLOSE"]), 0), "Close")
        }

        function test_deletingAnObjectRowTakesItsRowsAlong() {
            editor.toggleNested(0, ["MENU"])
            const rows = model.rowCount()
            mouseClick(find(rowAt(["MENU"]), "deleteButton"))
            compare(model.rowCount(), rows - 4) // MENU, OPEN, SUB, MORE
            compare(model.pathRow(0, ["MENU"]), -1)
            verify(editor.isEdited)
        }
    }
}
