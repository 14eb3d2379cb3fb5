// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import QtTest
import Tallywick
import TallywickTest
import "."

// The rows of the group list as a user meets them: the tooltips of their
// cells beside the pointer, the key column widened by its edge, the
// vertical scrollbar that takes room only while the list scrolls, a reveal
// that keeps its row above the floating "+", and the edit sheet titled with
// a path as its keys are written.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }
    Component { id: plainText; Text {} }

    EditorTestCase {
        name: "Rows"

        property var page
        property var editor
        property var list
        property var model

        readonly property string longText: "A text long enough that no cell of this width shows the whole of it, "
                                           + "however it wraps, since it goes on and on about nothing in particular "
                                           + "for well over two lines of any cell that the body gives it."

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
            list = listOf(page)
            model = editor.groupList
        }

        function cleanup() {
            // The pointer leaves the rows, for the next case's page.
            mouseMove(root, root.width - 1, 1)
        }

        // The string row at `path` of group `group`, scrolled into view.
        // Opens `files` with the "open" button; every set here loads.
        function openLoaded(files) {
            openSet(page, files, "button")
            verify(editor.hasFiles)
        }

        function rowAt(group, path) {
            const row = model.pathRow(group, path)
            verify(row >= 0, "no row for " + path.join("/"))
            const item = rowItem(list, row)
            // The value cells are placed in the window's layout pass.
            const cells = find(item, "valueCells")
            tryVerify(() => !isPolishScheduled(cells), 1000, "the cells are placed")
            return find(item, "stringRow")
        }

        function rectIn(item) {
            const p = item.mapToItem(root, 0, 0)
            return { x: p.x, y: p.y, right: p.x + item.width, bottom: p.y + item.height }
        }

        // The tooltip on screen: a visible popup of the overlay with a text.
        function shownToolTip() {
            const popups = Overlay.overlay.children
            for (let i = 0; i < popups.length; ++i) {
                const popup = popups[i]
                if (!popup.visible)
                    continue
                for (let j = 0; j < popup.children.length; ++j) {
                    const content = popup.children[j]
                    if (content.text !== undefined) {
                        const at = popup.mapToItem(root, 0, 0)
                        return { text: content.text, x: at.x, y: at.y, right: at.x + popup.width, bottom: at.y + popup.height }
                    }
                }
            }
            return null
        }

        function test_toolTipShowsItsTextBesideThePointer_data() {
            return [
                { tag: "the key cell: its whole path", path: ["MENU", "OPEN"], cell: "keyCell",
                  text: "APP › MENU › OPEN" },
                { tag: "a key of the group: its path", path: ["HELLO"], cell: "keyCell", text: "APP › HELLO" },
                { tag: "a text cut short", path: ["LONG"], cell: "valueCell1", text: "Lang: " + longText },
                { tag: "placeholders that differ", path: ["HELLO"], cell: "valueCell1",
                  text: "Placeholders: lacks {{ name }}" }
            ]
        }

        function test_toolTipShowsItsTextBesideThePointer(data) {
            openLoaded([
                { name: "en.json", text: JSON.stringify({ APP: { MENU: { OPEN: "Open" }, LONG: longText, HELLO: "Hello {{ name }}" } }) },
                { name: "de.json", text: JSON.stringify({ APP: { MENU: { OPEN: "Öffnen" }, LONG: "Lang: " + longText, HELLO: "Hallo" } }) }
            ])
            editor.toggleGroup(0)
            editor.toggleNested(0, ["MENU"])
            const cell = find(rowAt(0, data.path), data.cell)
            compare(shownToolTip(), null)

            const pointer = cell.mapToItem(root, cell.width / 2, cell.height / 2)
            mouseMove(root, pointer.x - 10, pointer.y)
            mouseMove(root, pointer.x, pointer.y)
            tryVerify(() => shownToolTip() !== null, 5000, "a tooltip shows")
            const tip = shownToolTip()
            compare(tip.text, data.text)
            // Just beside the pointer, not centred above the row, and not
            // over it.
            const dx = Math.max(tip.x - pointer.x, 0, pointer.x - tip.right)
            const dy = Math.max(tip.y - pointer.y, 0, pointer.y - tip.bottom)
            const where = "tooltip at " + [tip.x, tip.y, tip.right, tip.bottom] + ", pointer at " + [pointer.x, pointer.y]
            verify(dx <= 40 && dy <= 40, where)
            verify(dx > 0 || dy > 0, where)

            // Off the cells: it goes.
            mouseMove(root, root.width - 1, 1)
            tryVerify(() => shownToolTip() === null, 5000, "the tooltip goes")
        }

        function test_theKeyColumnWidensByItsEdge() {
            const files = []
            for (let i = 0; i < 7; ++i)
                files.push({ name: "l" + i + ".json", text: JSON.stringify({ APP: { MENU: { OPEN: "Open " + i } } }) })
            openLoaded(files)
            editor.toggleGroup(0)
            editor.toggleNested(0, ["MENU"])
            const widths = editor.columnWidths
            compare(widths.keyWidth, 160)
            compare(find(rowAt(0, ["MENU", "OPEN"]), "keyCell").width, 160)

            // Dragged 200 to the right by its edge, from the header.
            const handle = find(page, "keyColumnDrag")
            const start = handle.mapToItem(root, handle.width / 2, 20)
            mousePress(root, start.x, start.y)
            for (let dx = 20; dx <= 200; dx += 20)
                mouseMove(root, start.x + dx, start.y + dx / 4)
            mouseRelease(root, start.x + 200, start.y + 50)
            compare(widths.keyColumnWidth, 360)
            compare(widths.keyWidth, 360)
            const row = rowAt(0, ["MENU", "OPEN"])
            compare(find(row, "keyCell").width, 360)
            compare(find(page, "headerCell0").width, 360)
            // The texts stay under their names.
            tryVerify(() => rectIn(find(row, "valueCell0")).x === rectIn(find(page, "headerCell1")).x, 1000,
                      "the first language's text stands under its name")
            // The deepest key shows more of itself.
            const key = find(row, "keyText")
            verify(!key.truncated)

            // A double click on the edge shares the width again.
            const edge = handle.mapToItem(root, handle.width / 2, 20)
            mouseDoubleClickSequence(root, edge.x, edge.y)
            compare(widths.keyColumnWidth, 0)
            compare(find(rowAt(0, ["MENU", "OPEN"]), "keyCell").width, 160)
        }

        function test_theScrollbarTakesRoomOnlyWhileTheListScrolls() {
            const group = {}
            for (let k = 0; k < 3; ++k)
                group["k" + k] = "text " + k
            const many = {}
            for (let g = 0; g < 40; ++g)
                many["g" + g] = group
            openLoaded([{ name: "en.json", text: JSON.stringify({ g: group }) },
                        { name: "de.json", text: JSON.stringify({ g: group }) }])
            editor.toggleGroup(0)
            const bar = find(list, "thumbScrollBar")
            // Nothing scrolls: no bar, no track, the columns take the width.
            verify(!bar.visible)
            compare(rectIn(find(rowAt(0, ["k2"]), "valueCell1")).right, rectIn(list).right)
            compare(rectIn(find(page, "headerCell2")).right, rectIn(list).right)

            // A list that scrolls: the bar, and the last column beside it.
            editor.reset()
            openLoaded([{ name: "en.json", text: JSON.stringify(many) }, { name: "de.json", text: JSON.stringify(many) }])
            editor.searchSwitch()
            tryVerify(() => bar.visible, 1000, "the bar shows")
            verify(bar.width > 0)
            const last = find(rowAt(5, ["k1"]), "valueCell1")
            tryVerify(() => rectIn(last).right <= rectIn(bar).x + 0.5, 1000,
                      "the last column ends at the bar: " + rectIn(last).right + " > " + rectIn(bar).x)
            verify(rectIn(find(page, "headerCell2")).right <= rectIn(bar).x + 0.5)
        }

        function test_aRevealStopsAboveTheFloatingPlus_data() {
            return [{ tag: "a row below the view", key: "k30" }, { tag: "the last row of the list", key: "k59" }]
        }

        function test_aRevealStopsAboveTheFloatingPlus(data) {
            const group = {}
            for (let k = 0; k < 60; ++k)
                group["k" + k] = "text " + k
            openLoaded([{ name: "en.json", text: JSON.stringify({ g: group }) }])
            const plus = find(page, "plusButton")
            verify(plus.visible)
            editor.revealItem(0, data.key)
            const row = model.stringRow(0, data.key)
            tryVerify(() => list.itemAtIndex(row) !== null, 1000, "the row is built")
            const item = list.itemAtIndex(row)
            tryVerify(() => rectIn(item).bottom <= rectIn(plus).y, 1000,
                      "the row ends above the \"+\": " + rectIn(item).bottom + " > " + rectIn(plus).y)
            // And no further up than it takes.
            verify(rectIn(item).bottom > rectIn(plus).y - 45)
        }

        function test_thePathTitleKeepsTheCaseOfItsKeys() {
            openLoaded([{ name: "en.json", text: JSON.stringify({ menu: { sub: { clear: "Clear" }, title: "Title" } }) }])
            editor.toggleGroup(0)
            editor.toggleNested(0, ["sub"])
            // Tapped right of the key column's edge, which stands in the middle.
            const tap = find(rowAt(0, ["sub", "clear"]), "rowTapArea")
            mouseClick(tap, tap.width * 0.75, tap.height / 2)
            const sheet = find(page, "editSheet")
            tryCompare(sheet, "opened", true)
            const title = find(sheet.contentItem, "sheetTitle")
            compare(title.text, "menu › sub › clear")
            // Drawn as written: as wide as the same text in plain case.
            const plain = createTemporaryObject(plainText, root)
            plain.font = title.font
            plain.font.capitalization = Font.MixedCase
            plain.text = "menu › sub › clear"
            fuzzyCompare(title.contentWidth, plain.contentWidth, 0.5)
            plain.text = "MENU › SUB › CLEAR"
            verify(Math.abs(title.contentWidth - plain.contentWidth) > 5)
            sheet.close()
            tryCompare(sheet, "visible", false)

            // The sheet's own name stays in capitals.
            const titleTap = find(rowAt(0, ["title"]), "rowTapArea")
            mouseClick(titleTap, titleTap.width * 0.75, titleTap.height / 2)
            tryCompare(sheet, "opened", true)
            compare(title.text, "EDIT STRING")
            sheet.close()
            tryCompare(sheet, "opened", false)
        }

        // Texts and values at the top are rows of their own, before and after
        // a group: a text opens its sheet and can be deleted, a value cannot.
        function test_textsAndValuesAtTheTopAreRows() {
            openSet(page, [{ name: "en.json", text: JSON.stringify({ a: "Alpha", g: { x: "X" }, n: [1] }) },
                           { name: "de.json", text: JSON.stringify({ g: { x: "Xd" }, n: [1] }) }], "button")
            verify(editor.hasFiles)
            const text = rowAt(0, [])
            const value = rowAt(2, [])
            compare(text.stringKey, "a")
            compare(value.stringKey, "n")
            verify(find(text, "deleteButton").visible)
            verify(!find(value, "deleteButton").visible)

            const tap = find(text, "rowTapArea")
            mouseClick(tap, tap.width * 0.75, tap.height / 2)
            const sheet = find(page, "editSheet")
            tryCompare(sheet, "opened", true)
            compare(find(sheet.contentItem, "stringKeyLabel").text, "a")
            sheet.close()
            tryCompare(sheet, "visible", false)

            compare(model.rowCount(), 5) // a, the header, strip and gap of g, n
            mouseClick(find(text, "deleteButton"))
            compare(model.rowCount(), 4)
            compare(editor.canUndo, true)
        }
    }
}
