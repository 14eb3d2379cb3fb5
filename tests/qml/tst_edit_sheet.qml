// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest

// The edit sheet as a user meets it: what it shows for a row, typing and
// "Save changes", every way of leaving it without saving, and the keyboard.
Item {
    id: root
    width: 1200
    height: 1000

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }
    Component { id: signalSpy; SignalSpy {} }

    TestCase {
        name: "EditSheet"
        when: windowShown

        property var page
        property var editor
        property var sheet

        // en holds every key; de holds a number under h/x; fr lacks g/b.
        readonly property var threeFiles: [
            { name: "en.json", text: '{"g": {"a": "A", "b": "B", "c": "C"}, "h": {"x": "X"}}' },
            { name: "de.json", text: '{"g": {"a": "Ad", "b": "Bd", "c": "Cd"}, "h": {"x": 7}}' },
            { name: "fr.json", text: '{"g": {"a": "Af", "c": "Cf"}, "h": {"x": "Xf"}}' }
        ]

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        function find(name, from) {
            const item = findChild(from || page, name)
            verify(item, "no item named " + name)
            return item
        }

        function openSet(files) {
            const paths = []
            for (let i = 0; i < files.length; ++i)
                paths.push(TestSupport.writeFile(files[i].name, files[i].text))
            TestSupport.queuePick(paths)
            const finished = signalSpy.createObject(page, { target: editor, signalName: "loadFinished" })
            editor.openFiles()
            finished.wait(20000)
        }

        function raise(groupIndex, stringKey) {
            editor.editItemPressed(groupIndex, stringKey)
            // Built at its first raise.
            sheet = find("editSheet")
            tryCompare(sheet, "opened", true)
        }

        function row(i) {
            const list = find("valueRows", sheet.contentItem)
            list.positionViewAtIndex(i, ListView.Contain)
            const item = list.itemAtIndex(i)
            verify(item, "no row " + i)
            return item
        }

        function fieldTexts() {
            const texts = []
            for (let i = 0; i < editor.languageCount; ++i)
                texts.push(row(i).field.text)
            return texts
        }

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_showsTheKeysAndOneRowPerFile() {
            openSet(threeFiles)
            raise(0, "b")

            compare(sheet.height, 800)
            compare(sheet.title, "EDIT STRING")
            const groupKey = find("groupKeyLabel", sheet.contentItem)
            compare(groupKey.text, "g")
            verify(groupKey.font.bold)
            compare(groupKey.font.pixelSize, 20)
            compare(find("stringKeyLabel", sheet.contentItem).text, "b")

            compare(find("valueRows", sheet.contentItem).count, 3)
            compare(fieldTexts(), ["B", "Bd", ""])
            const missing = row(2)
            compare(find("fileName", missing).text, "fr.json")
            compare(missing.height, 160)
            compare(missing.field.height >= 140 - 1, true)
            const hint = find("hint", missing)
            verify(hint.visible)
            compare(hint.text, "fr.json")
            compare(hint.font.pixelSize, 12)
            verify(!find("hint", row(0)).visible)
            for (let i = 0; i < 3; ++i)
                verify(!row(i).field.activeFocus, "field " + i + " took the focus")
        }

        function test_aTapOnAStringRowRaisesItAndTheListShowsWhatWasSaved() {
            openSet(threeFiles)
            editor.toggleGroup(0)
            const list = find("groupListView")
            const at = editor.groupList.stringRow(0, "b")
            list.positionViewAtIndex(at, ListView.Contain)
            mouseClick(find("rowTapArea", list.itemAtIndex(at)))
            sheet = find("editSheet")
            tryCompare(sheet, "opened", true)
            compare(find("stringKeyLabel", sheet.contentItem).text, "b")
            compare(fieldTexts(), ["B", "Bd", ""])

            mouseClick(row(1).field)
            typeText("2")
            mouseClick(find("saveChangesButton", sheet.contentItem))
            tryCompare(sheet, "visible", false)
            tryCompare(editor, "isEdited", true, 10000)
            list.positionViewAtIndex(at, ListView.Contain)
            const cell = find("valueText", find("valueCell1", list.itemAtIndex(at)))
            compare(cell.text, "Bd2")
        }

        function test_aNumberIsShownReadOnly() {
            openSet(threeFiles)
            raise(1, "x")
            compare(fieldTexts(), ["X", "7", "Xf"])
            verify(row(1).field.readOnly)
            verify(find("lockedNote", row(1)).visible)
            verify(!row(0).field.readOnly)
            verify(!find("lockedNote", row(0)).visible)

            // Typing into it changes nothing, and saving keeps the number.
            mouseClick(row(1).field)
            typeText("9")
            compare(row(1).field.text, "7")
            mouseClick(find("saveChangesButton", sheet.contentItem))
            raise(1, "x")
            compare(fieldTexts(), ["X", "7", "Xf"])
        }

        function test_saveChangesWritesAndMarksLater() {
            openSet(threeFiles)
            raise(0, "b")
            mouseClick(row(0).field)
            keyClick(Qt.Key_End)
            typeText("2")
            keyClick(Qt.Key_Return)
            typeText("x")
            compare(editor.valueText(0).text, "B2\nx")
            mouseClick(row(2).field)
            typeText("bf")
            const marked = signalSpy.createObject(page, { target: editor, signalName: "isEditedChanged" })

            mouseClick(find("saveChangesButton", sheet.contentItem))
            tryCompare(sheet, "visible", false)
            compare(editor.isEdited, false)
            marked.wait(10000)
            compare(editor.isEdited, true)
            compare(find("saveButton").enabled, true)

            raise(0, "b")
            compare(fieldTexts(), ["B2\nx", "Bd", "bf"])
        }

        function test_aLongTextScrollsInsideItsField() {
            let lines = []
            for (let i = 1; i <= 30; ++i)
                lines.push("line " + i)
            const text = lines.join("\n")
            openSet([{ name: "en.json", text: JSON.stringify({ g: { k: text } }) }])
            raise(0, "k")
            const only = row(0)
            compare(find("valueRows", sheet.contentItem).count, 1)
            compare(only.field.text, text)
            compare(only.height, 160)
            const box = only.field.parent.parent
            compare(box.height, 140)
            verify(box.contentHeight > 140, "the text is not taller than its field")

            // Saving without a change gives the file its own text back.
            mouseClick(find("saveChangesButton", sheet.contentItem))
            raise(0, "k")
            compare(row(0).field.text, text)
        }

        function test_leavingWithoutSavingWritesNothing_data() {
            return [
                { tag: "Cancel" },
                { tag: "Escape" },
                { tag: "tap on the dimmed screen" },
                { tag: "drag down" }
            ]
        }

        function test_leavingWithoutSavingWritesNothing(data) {
            openSet(threeFiles)
            raise(0, "a")
            mouseClick(row(0).field)
            typeText("typed")
            mouseClick(row(2).field)
            typeText("typed")
            compare(editor.valueText(0).text, "Atyped")

            if (data.tag === "Cancel") {
                mouseClick(find("cancelButton", sheet.contentItem))
            } else if (data.tag === "Escape") {
                keyClick(Qt.Key_Escape)
            } else if (data.tag === "tap on the dimmed screen") {
                mouseClick(root, root.width / 2, 50)
            } else {
                const header = find("sheetHeader", sheet.contentItem)
                mouseDrag(header, header.width / 2, 25, 0, sheet.height / 2)
            }
            tryCompare(sheet, "visible", false)
            compare(editor.editedMarkPending(), false, "no edited mark is on its way")
            compare(editor.isEdited, false)

            raise(0, "a")
            compare(fieldTexts(), ["A", "Ad", "Af"])
        }

        function test_keyboard() {
            openSet(threeFiles)
            raise(0, "c")
            const save = find("saveChangesButton", sheet.contentItem)
            const cancel = find("cancelButton", sheet.contentItem)

            keyClick(Qt.Key_Tab)
            verify(row(0).field.activeFocus, "Tab goes to the first field")
            compare(row(0).field.cursorPosition, 1, "the caret is not at the end of the text")
            keyClick(Qt.Key_Tab)
            verify(row(1).field.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(row(2).field.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(save.activeFocus, "after the last field comes \"Save changes\"")
            keyClick(Qt.Key_Tab)
            verify(cancel.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(row(0).field.activeFocus, "and then the first field again")
            keyClick(Qt.Key_Backtab)
            verify(cancel.activeFocus)

            // Enter in a field is a line break; Ctrl+Enter saves.
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Return)
            typeText("d")
            compare(editor.valueText(0).text, "C\nd")
            verify(sheet.opened)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(sheet, "visible", false)
            tryCompare(editor, "isEdited", true, 10000)
            raise(0, "c")
            compare(fieldTexts(), ["C\nd", "Cd", "Cf"])
            verify(!row(0).field.activeFocus, "the field kept the focus from the last time")
        }

        function test_rowsOutOfViewAreBuiltAndReachedByTab() {
            const files = []
            for (let i = 0; i < 12; ++i)
                files.push({ name: "lang" + i + ".json", text: '{"g": {"k": "text ' + i + '"}}' })
            openSet(files)
            raise(0, "k")
            const list = find("valueRows", sheet.contentItem)
            compare(list.count, 12)
            verify(list.itemAtIndex(11) === null, "every row was built")

            keyClick(Qt.Key_Tab)
            for (let i = 1; i < 12; ++i)
                keyClick(Qt.Key_Tab)
            const last = list.itemAtIndex(11)
            verify(last && last.field.activeFocus, "Tab reached the last row")
            typeText("!")
            compare(editor.valueText(11).text, "text 11!")
            compare(last.field.text, "text 11!")
        }
    }
}
