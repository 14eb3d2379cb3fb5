// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The language header and the group list as a user meets them: sets loaded
// through the fake dialog from real files, rows tapped and deleted with the
// mouse, the list scrolled and the window resized.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }
    Component { id: signalSpy; SignalSpy {} }
    // Frames the window draws; kept for the whole run, since a frame may be
    // announced after a spy made for one wait is gone.
    SignalSpy { id: frames; signalName: "frameSwapped" }

    EditorTestCase {
        name: "GroupList"

        property var page
        property var editor
        property var list
        property var model

        function init() {
            failOnWarning(/.*/)
            root.width = 1200
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
            list = listOf(page)
            model = editor.groupList
        }

        function headerItem(group) { return rowItem(list, model.headerRow(group)) }
        function expandedAt(group) { return headerItem(group).expanded }

        function groups(count, keysPerGroup) {
            const content = {}
            for (let g = 0; g < count; ++g) {
                const group = {}
                for (let k = 0; k < keysPerGroup; ++k)
                    group["k" + k] = "text " + g + "." + k
                content["g" + g] = group
            }
            return JSON.stringify(content)
        }

        function cellTexts(item) {
            const texts = []
            for (let i = 0; i < editor.languageCount; ++i)
                texts.push(find(find(item, "valueCell" + i), "valueText").text)
            return texts
        }

        function test_oneFileHasTwoHalfWidthColumns() {
            openSet(page, [{ name: "en.json", text: '{"g": {"hello": "Hello"}}' }], "button")
            const cells = find(page, "headerCells")
            compare(cells.children.length, 2) // the language's cell and the repeater
            compare(find(page, "headerCell0").width, 600)
            compare(find(page, "headerCell1").width, 600)
            compare(find(find(page, "headerCell1"), "languageName").text, "en.json")

            editor.toggleGroup(0)
            const row = rowItem(list, 1)
            compare(row.kind, GroupListModel.StringRow)
            compare(find(row, "keyCell").width, 600)
            compare(cellTexts(row), ["Hello"])
            compare(find(row, "valueCell0").x, 0)
            compare(find(row, "valueCell0").width, 600)
        }

        function test_everyLanguageKeepsItsColumn() {
            openSet(page, [
                { name: "en.json", text: '{"g": {"a": "A-en", "b": "B-en", "c": "C-en", "d": ""}}' },
                { name: "de.json", text: '{"g": {"a": "A-de", "c": 3, "d": "D-de"}}' },
                { name: "fr.json", text: '{"g": {"a": "A-fr", "b": "B-fr", "c": "C-fr", "d": "D-fr"}}' }
            ], "button")
            editor.toggleGroup(0)
            compare(find(page, "headerCell1").width, 300)
            compare(find(find(page, "headerCell2"), "languageName").text, "de.json")

            // "b" is missing from the middle file: the French text stays under
            // the third name and the middle cell says what is there.
            const b = rowItem(list, model.stringRow(0, "b"))
            compare(cellTexts(b), ["B-en", "missing", "B-fr"])
            const french = find(b, "valueCell2")
            const frenchName = find(page, "headerCell3")
            tryVerify(() => french.mapToItem(root, 0, 0).x === frenchName.mapToItem(root, 0, 0).x,
                      1000, "the French text stands under the French name")
            verify(find(find(b, "valueCell1"), "valueText").opacity < 1)

            const c = rowItem(list, model.stringRow(0, "c"))
            compare(cellTexts(c), ["C-en", "number", "C-fr"])

            // An empty text is an empty cell, not a missing one.
            const d = rowItem(list, model.stringRow(0, "d"))
            compare(cellTexts(d), ["", "D-de", "D-fr"])
            compare(find(find(d, "valueCell0"), "valueText").opacity, 1)
        }

        function test_titlesStripsAndArrows() {
            openSet(page, [{ name: "en.json", text: groups(12, 2) }], "button")
            compare(find(headerItem(0), "groupTitle").text, "(1)  g0")
            compare(find(headerItem(9), "groupTitle").text, "(10)  g9")

            // Collapsed after loading: arrow down, strip below the header.
            const header = headerItem(3)
            compare(find(header, "groupArrow").name, "arrowDown")
            const strip = rowItem(list, model.headerRow(3) + 1)
            compare(strip.kind, GroupListModel.StripRow)
            compare(strip.height, 15)

            mouseClick(find(strip, "expandStrip"))
            compare(expandedAt(3), true)
            compare(find(headerItem(3), "groupArrow").name, "arrowUp")
            compare(rowItem(list, model.headerRow(3) + 1).kind, GroupListModel.StringRow)

            mouseClick(find(headerItem(3), "groupTitle"))
            compare(expandedAt(3), false)
            compare(rowItem(list, model.headerRow(3) + 1).kind, GroupListModel.StripRow)
        }

        function test_expandedGroupStaysExpandedAfterScrolling() {
            openSet(page, [{ name: "en.json", text: groups(80, 3) }], "button")
            mouseClick(find(headerItem(1), "groupTitle"))
            verify(expandedAt(1))

            list.positionViewAtEnd()
            verify(list.itemAtIndex(model.headerRow(1)) === null, "group 1 should be out of view")
            list.positionViewAtBeginning()

            const header = headerItem(1)
            compare(header.expanded, true)
            compare(find(header, "groupArrow").name, "arrowUp")
            compare(rowItem(list, model.headerRow(1) + 1).stringKey, "k0")
        }

        function test_deleteRemovesKeyEverywhereAndMarksEdited() {
            const en = TestSupport.writeFile("en.json", '{"g": {"a": "1", "b": "2", "c": "3"}}')
            const de = TestSupport.writeFile("de.json", '{"g": {"a": "eins", "b": "zwei"}}')
            TestSupport.queuePick([en, de])
            const finished = signalSpy.createObject(page, { target: editor, signalName: "loadFinished" })
            mouseClick(find(page, "openButton"))
            finished.wait(20000)
            editor.toggleGroup(0)
            verify(!find(page, "editedMark").visible)
            const heightBefore = model.contentHeight
            const rowsBefore = list.count

            mouseClick(find(rowItem(list, model.stringRow(0, "b")), "deleteButton"))

            verify(editor.isEdited)
            verify(find(page, "editedMark").visible)
            compare(find(page, "languageHeader").color, Qt.color("#B71C1C"))
            compare(list.count, rowsBefore - 1)
            compare(model.contentHeight, heightBefore - 45)
            compare(model.stringRow(0, "b"), -1)
            compare(rowItem(list, model.headerRow(0) + 2).stringKey, "c")
            compare(editor.groupList.cellKind(0, "b", 0), GroupListModel.MissingCell)
            compare(editor.groupList.cellKind(0, "b", 1), GroupListModel.MissingCell)
            // The files on disk are not touched until "save".
            compare(TestSupport.readFile(de), '{"g": {"a": "eins", "b": "zwei"}}')
        }

        function test_rowTapCallsTheEditSheet() {
            openSet(page, [{ name: "en.json", text: '{"first": {"x": "1"}, "second": {"y": "2"}}' }], "button")
            editor.toggleGroup(1)
            const edit = signalSpy.createObject(page, { target: editor, signalName: "editSheetRequested" })
            mouseClick(find(rowItem(list, model.stringRow(1, "y")), "valueCell0"))
            compare(edit.count, 1)
            compare(edit.signalArguments[0][0], "second")
            compare(edit.signalArguments[0][1], "y")
        }

        function test_plusStringCallsTheAddSheet() {
            openSet(page, [{ name: "en.json", text: '{"first": {"x": "1"}, "second": {"y": "2"}}' }], "button")
            const add = signalSpy.createObject(page, { target: editor, signalName: "addSheetRequested" })
            mouseClick(find(headerItem(1), "addStringButton"))
            compare(add.count, 1)
            compare(add.signalArguments[0][0], false)
            compare(editor.groupKeyText.text, "second")
            // The button is not the header bar: the entry did not open.
            compare(expandedAt(1), false)
        }

        function test_addLanguageRaisesItsSheet() {
            openSet(page, [{ name: "en.json", text: groups(3, 2) }], "button")
            const rows = list.count
            mouseClick(find(page, "addLanguageButton"))
            const sheet = find(page, "addLanguageSheet") // built at its first raise
            tryCompare(sheet, "opened", true)
            // Nothing changes before a language is added.
            compare(list.count, rows)
            verify(!editor.isEdited)
            compare(editor.languageCount, 1)

            // A new language from the sheet: a column of its own, every text missing.
            editor.languageNameText.text = "de.json"
            mouseClick(find(sheet.contentItem, "createLanguageButton"))
            tryCompare(sheet, "opened", false)
            compare(editor.languageCount, 2)
            verify(editor.isEdited)
            editor.toggleGroup(0)
            compare(cellTexts(rowItem(list, 1)), ["text 0.0", "missing"])
        }

        function test_rejectedSetShowsNoCellsAndNoGroups() {
            openSet(page, [{ name: "a.json", text: '{"x": {"k": "v"}}' }, { name: "b.json", text: '{"y": {"k": "v"}}' }], "button")
            verify(!editor.hasFiles)
            verify(editor.hasFileNames)
            verify(find(page, "languageHeader").visible)
            compare(find(page, "headerCells").children.length, 1) // the repeater alone
            verify(!find(page, "headerCell0").visible)
            compare(list.count, 0)
        }

        function test_widerWindowWidensEveryCell() {
            openSet(page, [{ name: "en.json", text: '{"g": {"k": "v"}}' }, { name: "de.json", text: '{"g": {"k": "w"}}' }], "button")
            editor.toggleGroup(0)
            compare(find(page, "headerCell1").width, 400)
            root.width = 1500
            compare(find(page, "headerCell0").width, 500)
            compare(find(page, "headerCell2").width, 500)
            const row = rowItem(list, 1)
            compare(find(row, "keyCell").width, 500)
            compare(find(row, "valueCell1").width, 500)
        }

        // The view's top offset as the model counts it: what a user sees.
        function viewTop() {
            const row = list.indexAt(0, list.contentY)
            return model.rowTop(row) + list.contentY - list.itemAtIndex(row).y
        }

        // One more frame drawn after the one the change was drawn in: a
        // placing that came late would have moved the view by then.
        function oneMoreFrame() {
            frames.target = page.Window.window
            frames.clear()
            page.Window.window.update()
            frames.wait(5000)
        }

        function test_scrollOffsetLivesInTheState() {
            openSet(page, [{ name: "en.json", text: groups(200, 20) }], "button")
            // Scrolled to group 50 by the view: the state has the exact offset.
            list.positionViewAtIndex(model.headerRow(50), ListView.Beginning)
            compare(editor.groupListScroll, model.rowTop(model.headerRow(50)))

            // Search on expands every group: group 50 stays at the top, in
            // the state at once and in the view by its next frame.
            editor.searchSwitch()
            compare(editor.groupListScroll, model.rowTop(model.headerRow(50)))
            tryVerify(() => list.indexAt(0, list.contentY) === model.headerRow(50))
            compare(viewTop(), model.rowTop(model.headerRow(50)))

            // The state moves the view.
            editor.groupListScroll = model.rowTop(model.stringRow(120, "k5")) + 10
            tryVerify(() => list.indexAt(0, list.contentY) === model.stringRow(120, "k5"))
            compare(viewTop(), model.rowTop(model.stringRow(120, "k5")) + 10)

            // Near the end, then every group collapses: the list is much
            // shorter and the offset comes back within it (its end may
            // stand above the floating "+").
            list.positionViewAtEnd()
            editor.searchSwitch()
            verify(editor.groupListScroll <= model.contentHeight + editor.scrollKeeper.bottomMargin - list.height + 0.5)
            tryVerify(() => list.itemAtIndex(list.count - 1) !== null)
        }

        // Moves made right after a change of the rows, before the view drew
        // it, are the ones that stand: the change's own placing comes first.
        function test_aMoveRightAfterAChangeStands() {
            openSet(page, [{ name: "en.json", text: groups(200, 20) }], "button")
            list.positionViewAtIndex(model.headerRow(50), ListView.Beginning)

            // Search on (every group expands, the rows are replaced), then
            // the view is moved far down in the same turn.
            editor.searchSwitch()
            list.positionViewAtIndex(model.stringRow(190, "k4"), ListView.Beginning)
            compare(editor.groupListScroll, model.rowTop(model.stringRow(190, "k4")))
            waitForRendering(list)
            oneMoreFrame()
            compare(editor.groupListScroll, model.rowTop(model.stringRow(190, "k4")))
            compare(list.indexAt(0, list.contentY), model.stringRow(190, "k4"))

            // Search off and on again, then to the end, where the view's
            // report while it moves is an estimate: the view stays there.
            editor.searchSwitch()
            editor.searchSwitch()
            list.positionViewAtEnd()
            const end = list.contentY
            waitForRendering(list)
            oneMoreFrame()
            compare(list.contentY, end)

            // Groups collapsed by hand above the top, then a reveal of a row
            // above the view in the same turn: it lands at the top of the
            // view, exactly.
            editor.toggleGroup(2)
            editor.toggleGroup(3)
            editor.groupView.revealRequested(150, "k7", ["k7"])
            const row = model.stringRow(150, "k7")
            compare(editor.groupListScroll, model.rowTop(row))
            compare(viewTop(), editor.groupListScroll)
            waitForRendering(list)
            oneMoreFrame()
            compare(editor.groupListScroll, model.rowTop(row))
            compare(viewTop(), editor.groupListScroll)
        }

        // Rows that change above the view keep it on its row, once the view
        // drew the change, however many groups took part.
        function test_theViewKeepsItsRowAcrossToggles() {
            openSet(page, [{ name: "en.json", text: groups(60, 20) }], "button")
            editor.toggleGroup(40)
            list.positionViewAtIndex(model.stringRow(40, "k3"), ListView.Beginning)
            list.contentY += 7
            const before = editor.groupListScroll
            compare(before, model.rowTop(model.stringRow(40, "k3")) + 7)

            for (let g = 0; g < 5; ++g)
                editor.toggleGroup(g)
            compare(editor.groupListScroll, model.rowTop(model.stringRow(40, "k3")) + 7)
            tryVerify(() => list.indexAt(0, list.contentY) === model.stringRow(40, "k3"))
            compare(viewTop(), model.rowTop(model.stringRow(40, "k3")) + 7)

            // A delete above the top pulls the view up with it.
            editor.deleteItem("g0", "k0")
            tryCompare(list, "count", model.rowCount())
            waitForRendering(list)
            compare(viewTop(), model.rowTop(model.stringRow(40, "k3")) + 7)
            compare(editor.groupListScroll, viewTop())
        }

        // The first frame after the view placed itself far away shows the
        // rows it built there whole: every second language's cell stands
        // beside the first.
        function test_theFirstFrameAfterAPlacementIsWhole() {
            const en = {}, de = {}
            for (let g = 0; g < 200; ++g) {
                en["g" + g] = {}
                de["g" + g] = {}
                for (let k = 0; k < 20; ++k) {
                    en["g" + g]["k" + k] = "A" + k
                    de["g" + g]["k" + k] = "B" + k
                }
            }
            openSet(page, [{ name: "en.json", text: JSON.stringify(en) }, { name: "de.json", text: JSON.stringify(de) }], "button")
            for (let g = 140; g < 152; ++g)
                editor.toggleGroup(g)
            list.positionViewAtIndex(model.stringRow(150, "k3"), ListView.Beginning)
            waitForRendering(list)

            const misplaced = []
            let frames = 0
            const check = () => {
                if (frames++ > 0)
                    return
                for (let y = 5; y < list.height; y += 45) {
                    const row = list.indexAt(0, list.contentY + y)
                    const item = row >= 0 ? list.itemAtIndex(row) : null
                    if (!item || item.kind !== GroupListModel.StringRow)
                        continue
                    const cell = find(item, "valueCell1")
                    if (cell.mapToItem(item, 0, 0).x !== find(item, "valueCell0").mapToItem(item, 0, 0).x + cell.width)
                        misplaced.push(row)
                }
            }
            page.Window.window.frameSwapped.connect(check)
            // Search on: the rows are replaced, and the view goes back to
            // row k3 of group 150, far from the start where the reset left it.
            editor.searchSwitch()
            tryVerify(() => frames > 0)
            page.Window.window.frameSwapped.disconnect(check)
            compare(list.indexAt(0, list.contentY), model.stringRow(150, "k3"))
            compare(misplaced, [])
        }
    }
}
