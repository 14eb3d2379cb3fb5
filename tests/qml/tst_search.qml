// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// Search as a user meets it: the "search" button, typing into the field,
// the red rows, the count beside the field and Enter stepping to the hits.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    EditorTestCase {
        name: "Search"

        readonly property color red: "#F44336"
        readonly property color grey: "#9E9E9E"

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

        // Built the first time search is switched on.
        function searchField() {
            return find(page, "searchField")
        }

        function fill(group, key) {
            return find(rowItem(list, model.stringRow(group, key)), "rowFill").color
        }

        function typeSearch(text) {
            searchField().forceActiveFocus()
            typeText(text)
        }

        function openThreeLanguages() {
            openSet(page, [
                { name: "en.json", text: '{"menu": {"OPEN_FILE": "Open", "greeting": "Hello", "count": "7"}, "help": {"about": "About"}}' },
                { name: "fr.json", text: '{"menu": {"OPEN_FILE": "Ouvrir", "greeting": "Bonjour", "count": 42}, "help": {"about": "À propos"}}' },
                { name: "de.json", text: '{"menu": {"OPEN_FILE": "Öffnen", "greeting": "Hallo", "count": "sieben"}, "help": {"about": "Über"}}' }
            ], "button")
        }

        function test_switchOnExpandsEveryGroupAndShowsAnEmptyField() {
            openThreeLanguages()
            mouseClick(find(page, "searchButton"))
            verify(find(page, "searchBox").visible)
            compare(searchField().text, "")
            compare(editor.searchText, "---**")
            compare(rowItem(list, model.headerRow(0)).expanded, true)
            compare(rowItem(list, model.headerRow(1)).expanded, true)
            compare(fill(0, "greeting"), grey)
            verify(!find(page, "searchHitCount").visible)
        }

        function test_typedTextColoursTheHits_data() {
            return [
                { tag: "lower case finds an upper-case key", text: "open_", red: ["OPEN_FILE"] },
                { tag: "upper case finds lower-case texts", text: "HALL", red: ["greeting"] },
                { tag: "a hit only in the second language", text: "bonj", red: ["greeting"] },
                { tag: "a number is never searched", text: "42", red: [] },
                { tag: "texts that are texts are", text: "7", red: ["count"] }
            ]
        }

        function test_typedTextColoursTheHits(data) {
            openThreeLanguages()
            mouseClick(find(page, "searchButton"))
            typeSearch(data.text)
            compare(editor.searchText, data.text)
            for (const key of ["OPEN_FILE", "greeting", "count"])
                compare(fill(0, key), data.red.indexOf(key) >= 0 ? red : grey, key)
            tryCompare(find(page, "searchHitCount"), "text", String(data.red.length))
        }

        function test_emptyingTheFieldTurnsEveryRowGrey() {
            openThreeLanguages()
            mouseClick(find(page, "searchButton"))
            typeSearch("o")
            compare(fill(0, "greeting"), red)
            compare(fill(1, "about"), red)
            keyClick(Qt.Key_Backspace)
            compare(editor.searchText, "---**")
            compare(fill(0, "greeting"), grey)
            compare(fill(1, "about"), grey)
        }

        function test_switchOffEmptiesTheFieldAndCollapsesEveryGroup() {
            openThreeLanguages()
            mouseClick(find(page, "searchButton"))
            typeSearch("hallo")
            // A tap on a header bar still closes a single group.
            mouseClick(find(rowItem(list, model.headerRow(1)), "groupTitle"))
            compare(rowItem(list, model.headerRow(1)).expanded, false)

            mouseClick(find(page, "searchButton"))
            verify(!find(page, "searchBox").visible)
            compare(searchField().text, "")
            compare(editor.searchText, "---**")
            compare(list.count, 6)
            compare(rowItem(list, model.headerRow(0)).expanded, false)

            mouseClick(find(page, "searchButton"))
            compare(searchField().text, "")
            compare(rowItem(list, model.headerRow(0)).expanded, true)
            compare(rowItem(list, model.headerRow(1)).expanded, true)
        }

        function test_enterStepsToTheNextHitAndOpensItsGroup() {
            const content = {}
            for (let g = 0; g < 40; ++g) {
                const group = {}
                for (let k = 0; k < 10; ++k)
                    group["k" + k] = (g === 5 && k === 3) || (g === 33 && k === 8) ? "needle" : "hay"
                content["g" + g] = group
            }
            openSet(page, [{ name: "en.json", text: JSON.stringify(content) }], "button")
            mouseClick(find(page, "searchButton"))
            typeSearch("needle")
            // Group 33 closed by hand: Enter opens it again when it gets there.
            editor.toggleGroup(33)

            keyClick(Qt.Key_Return)
            const first = model.stringRow(5, "k3")
            verify(list.itemAtIndex(first) !== null, "the first hit is in view")
            compare(find(page, "searchHitCount").text, "1/2")
            verify(find(list.itemAtIndex(first), "currentHitFrame").visible, "the hit stepped to is framed")

            keyClick(Qt.Key_Return)
            const second = model.stringRow(33, "k8")
            verify(second >= 0, "group 33 was opened")
            verify(list.itemAtIndex(second) !== null, "the second hit is in view")
            compare(find(list.itemAtIndex(second), "rowFill").color, red)
            verify(find(list.itemAtIndex(second), "currentHitFrame").visible)
            compare(editor.groupListScroll, model.rowTop(list.indexAt(0, list.contentY)) + list.contentY
                    - list.itemAtIndex(list.indexAt(0, list.contentY)).y)

            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            verify(list.itemAtIndex(first) !== null, "back at the first hit")
            compare(find(page, "searchHitCount").text, "1/2")
        }

        function test_missingFilterShowsTheGapsAndEnterStepsThroughThem() {
            const en = {}, de = {}
            for (let g = 0; g < 30; ++g) {
                en["g" + g] = {}
                de["g" + g] = {}
                for (let k = 0; k < 10; ++k) {
                    en["g" + g]["k" + k] = "text"
                    if (!(g === 2 && k === 4) && !(g === 27 && k === 1))
                        de["g" + g]["k" + k] = g === 27 && k === 6 ? "" : "Text"
                }
            }
            openSet(page, [{ name: "en.json", text: JSON.stringify(en) }, { name: "de.json", text: JSON.stringify(de) }], "button")
            const box = find(page, "missingBox")
            verify(!box.visible)

            mouseClick(find(page, "missingButton"))
            verify(box.visible)
            compare(find(page, "missingCount").text, "3")
            // Only the three rows stay, in their groups; the rest is hidden.
            compare(model.stringRow(2, "k3"), -1)
            compare(model.headerRow(0), -1)
            verify(model.stringRow(27, "k6") > model.stringRow(27, "k1"))
            compare(model.rowCount(), 2 * 2 + 3)

            // The button keeps the focus: Enter steps, Shift+Enter back.
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(find(page, "missingCount").text, "2/3")
            const row = model.stringRow(27, "k1")
            verify(list.itemAtIndex(row) !== null, "the row stepped to is in view")
            verify(find(list.itemAtIndex(row), "currentHitFrame").visible)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(find(page, "missingCount").text, "1/3")
            // The frame moves with the step: off the row left, onto the row reached.
            verify(!find(list.itemAtIndex(row), "currentHitFrame").visible)
            verify(find(list.itemAtIndex(model.stringRow(2, "k4")), "currentHitFrame").visible)

            // Search among the rows shown; with the field empty, Enter in it
            // goes on through the gaps.
            mouseClick(find(page, "searchButton"))
            searchField().forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(find(page, "missingCount").text, "2/3")
            typeSearch("k1")
            tryVerify(() => !editor.searchHits.counting)
            compare(find(page, "searchHitCount").text, "1")

            // Ctrl+M ends the filter and starts it again, the focus on its button.
            keyClick(Qt.Key_M, Qt.ControlModifier)
            verify(!box.visible)
            verify(model.stringRow(2, "k3") >= 0)
            keyClick(Qt.Key_M, Qt.ControlModifier)
            verify(box.visible)
            verify(find(page, "missingButton").activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!editor.missingRows.active)
        }

        function test_aHitInAFarColumnIsScrolledToAndMarked() {
            const files = []
            for (let f = 0; f < 40; ++f) {
                const last = f === 39
                files.push({ name: "l" + f + ".json", text: JSON.stringify(
                    { "app": { "menu": { "open": last ? "a needle" : "hay", "close": last ? "" : "full" } } }) })
            }
            openSet(page, files, "button")
            compare(editor.columnScroll, 0)
            mouseClick(find(page, "searchButton"))
            typeSearch("needle")
            tryCompare(find(page, "searchHitCount"), "text", "1")
            keyClick(Qt.Key_Return)
            compare(find(page, "searchHitCount").text, "1/1")
            const path = find(page, "searchHitPath")
            verify(path.visible)
            compare(path.text, "· app › menu › open")
            // The columns moved so that the last language's cell is in view,
            // and that cell is marked.
            const body = find(page, "body")
            compare(body.columnOffset, body.valuesWidth - body.valuesShown)
            const row = rowItem(list, model.pathRow(0, ["menu", "open"]))
            const mark = find(row, "currentCellMark")
            verify(mark.visible)
            const cell = find(row, "valueCell39")
            const inRow = cell.mapToItem(row, 0, 0)
            compare(mark.mapToItem(row, 0, 0).x, inRow.x)
            verify(inRow.x + cell.width <= row.width + 0.5, "the cell is in view")

            // A "missing" step moves the same one row and its mark, also
            // with the key column wider than a value column.
            editor.columnScroll = 0
            editor.columnWidths.keyColumnWidth = body.cellWidth + 150
            tryCompare(body, "keyWidth", editor.columnWidths.keyColumnWidth)
            mouseClick(find(page, "searchButton"))
            mouseClick(find(page, "missingButton"))
            keyClick(Qt.Key_Return)
            compare(find(page, "missingCount").text, "1/1")
            compare(body.columnOffset, body.valuesWidth - body.valuesShown)
            const missing = rowItem(list, model.pathRow(0, ["menu", "close"]))
            const missingMark = find(missing, "currentCellMark")
            verify(missingMark.visible)
            const missingCell = find(missing, "valueCell39")
            compare(missingMark.mapToItem(missing, 0, 0).x, missingCell.mapToItem(missing, 0, 0).x)
            compare(missingMark.width, missingCell.width)
            verify(find(missing, "currentHitFrame").visible)
            editor.columnWidths.resetKeyColumnWidth()
        }

        function test_missingWithNoRowsSaysNothingMissing() {
            openSet(page, [{ name: "en.json", text: '{"menu": {"open": "Open"}}' },
                           { name: "de.json", text: '{"menu": {"open": "Öffnen"}}' }], "button")
            mouseClick(find(page, "missingButton"))
            compare(find(page, "missingCount").text, "Nothing missing")
        }
    }
}
