// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The screen at 2, 10 and 40 languages in a 1200 x 800 window: cells never
// narrower than a readable minimum, value columns that scroll sideways with
// their names while the key column stays, the edited mark always shown,
// each language's share of the reference's texts under its name, and a text
// cut short shown whole on hover.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    EditorTestCase {
        name: "Languages"

        property var page
        property var editor
        property var list
        property var model

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
            list = listOf(page)
            model = editor.groupList
        }

        // `count` languages; language i holds the texts of keys 0..n-i-1, so
        // that their shares differ; key "long" holds a text that no cell fits.
        function openLanguages(count) {
            const keys = 4
            const paths = []
            for (let i = 0; i < count; ++i) {
                const group = { "long": "A text long enough that no cell of this width shows the whole of it, however it wraps" }
                for (let k = 0; k < keys - (i % keys); ++k)
                    group["k" + k] = "text " + k + " in language " + i
                paths.push(TestSupport.writeFile("lang" + i + ".json", JSON.stringify({ "g": group })))
            }
            openPaths(page, paths)
            editor.toggleGroup(0)
        }

        function rowFor(key) {
            const row = model.stringRow(0, key)
            list.positionViewAtIndex(row, ListView.Contain)
            return find(list.itemAtIndex(row), "stringRow")
        }

        function xIn(item) { return item.mapToItem(root, 0, 0).x }

        function test_layout_data() {
            return [
                { tag: "2 languages", count: 2, cell: 400, sideways: false },
                { tag: "10 languages", count: 10, cell: 160, sideways: true },
                { tag: "40 languages", count: 40, cell: 160, sideways: true }
            ]
        }

        function test_layout(data) {
            openLanguages(data.count)
            const body = find(page, "body")
            compare(body.cellWidth, data.cell)
            compare(find(page, "columnScrollBar").visible, data.sideways)

            // The edited mark shows whole in the first cell, beside "+ lang".
            editor.deleteItem("g", "k0")
            const mark = find(page, "editedMark")
            verify(mark.visible)
            const first = find(page, "headerCell0")
            const plus = find(page, "addLanguageButton")
            tryVerify(() => xIn(mark) >= xIn(first) && xIn(mark) + mark.width <= xIn(plus), 1000, "the mark stands before + lang")
            verify(xIn(plus) + plus.width <= xIn(first) + first.width)

            // Each language's share: language i lacks i % 4 of the 4 keys
            // (k0 gone now from the reference: 4 texts, "long" and k1-k3).
            tryCompare(find(find(page, "headerCell1"), "completeness"), "text", "100 %")
            tryCompare(find(find(page, "headerCell2"), "completeness"), "text", "75 %")

            if (!data.sideways)
                return
            // Scrolled to the last language: its text stands under its name,
            // and the key column has not moved.
            const row = rowFor("k1")
            const keyX = xIn(find(row, "keyCell"))
            editor.columnScroll = 1e9
            const last = data.count - 1
            tryVerify(() => Math.abs(xIn(find(row, "valueCell" + last)) - xIn(find(page, "headerCell" + (last + 1)))) < 0.5,
                      1000, "the last language's text stands under its name")
            compare(xIn(find(row, "keyCell")), keyX)
            const lastCell = find(row, "valueCell" + last)
            verify(Math.abs(xIn(lastCell) + lastCell.width - root.width) < 1, "scrolled no further than the last column")

            // The wheel moves the columns back.
            const before = editor.columnScroll
            mouseWheel(list, list.width / 2, 30, 120, 0)
            verify(editor.columnScroll < before)
            const after = editor.columnScroll
            mouseWheel(list, list.width / 2, 30, 0, 120, Qt.NoButton, Qt.ShiftModifier)
            verify(editor.columnScroll < after)
        }

        function test_placeholdersOtherThanTheReferencesAreMarked() {
            const paths = [TestSupport.writeFile("en.json", '{"g": {"hi": "Hello {{ name }}", "n": "%d files"}}'),
                           TestSupport.writeFile("de.json", '{"g": {"hi": "Hallo {{ name }}", "n": "Dateien"}}')]
            openPaths(page, paths)
            editor.toggleGroup(0)
            verify(!find(find(rowFor("hi"), "valueCell1"), "placeholderMark").visible)
            const row = rowFor("n")
            const cell = find(row, "valueCell1")
            verify(find(cell, "placeholderMark").visible)
            verify(!find(find(row, "valueCell0"), "placeholderMark").visible)
            const fill = find(row, "rowFill")
            tryVerify(() => cell.x > 0, 1000, "the cells are laid out")
            const at = cell.mapToItem(fill, cell.width / 2, cell.height / 2)
            mouseMove(fill, at.x, at.y)
            tryCompare(fill, "hoverText", "Placeholders: lacks %d")
            tryCompare(find(find(page, "headerCell2"), "completeness"), "text", "100 %  ·  1 placeholder")
        }

        function test_aCutTextShowsWholeOnHover() {
            openLanguages(10)
            const row = rowFor("long")
            const cell = find(row, "valueCell0")
            verify(cell.cut)
            const fill = find(row, "rowFill")
            const at = cell.mapToItem(fill, cell.width / 2, cell.height / 2)
            mouseMove(fill, at.x, at.y)
            tryCompare(fill, "hoverText", "A text long enough that no cell of this width shows the whole of it, however it wraps")

            // A short text is not repeated.
            const plain = find(rowFor("k1"), "valueCell0")
            verify(!plain.cut)
        }
    }
}
