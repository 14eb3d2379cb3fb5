// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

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

    EditorTestCase {
        name: "EditSheet"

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

        function raise(groupIndex, stringKey) {
            editor.editItemPressed(groupIndex, stringKey)
            // Built at its first raise.
            sheet = find(page, "editSheet")
            tryCompare(sheet, "opened", true)
        }

        function row(i) { return rowItem(find(sheet.contentItem, "valueRows"), i) }

        function fieldTexts() {
            const texts = []
            for (let i = 0; i < editor.languageCount; ++i)
                texts.push(row(i).field.text)
            return texts
        }

        function test_showsTheKeysAndOneRowPerFile() {
            openSet(page, threeFiles)
            raise(0, "b")

            compare(sheet.height, 800)
            compare(sheet.title, "EDIT STRING")
            const groupKey = find(sheet.contentItem, "groupKeyLabel")
            compare(groupKey.text, "g")
            verify(groupKey.font.bold)
            compare(groupKey.font.pixelSize, 20)
            compare(find(sheet.contentItem, "stringKeyLabel").text, "b")

            compare(find(sheet.contentItem, "valueRows").count, 3)
            compare(fieldTexts(), ["B", "Bd", ""])
            const missing = row(2)
            compare(find(missing, "fileName").text, "fr.json")
            compare(missing.height, 160)
            compare(missing.field.height >= 140 - 1, true)
            const hint = find(missing, "hint")
            verify(hint.visible)
            compare(hint.text, "fr.json")
            compare(hint.font.pixelSize, 12)
            verify(!find(row(0), "hint").visible)
            for (let i = 0; i < 3; ++i)
                verify(!row(i).field.activeFocus, "field " + i + " took the focus")
        }

        function test_aTapOnAStringRowRaisesItAndTheListShowsWhatWasSaved() {
            openSet(page, threeFiles)
            editor.toggleGroup(0)
            const list = find(page, "groupListView")
            const at = editor.groupList.stringRow(0, "b")
            list.positionViewAtIndex(at, ListView.Contain)
            mouseClick(find(list.itemAtIndex(at), "rowTapArea"))
            sheet = find(page, "editSheet")
            tryCompare(sheet, "opened", true)
            compare(find(sheet.contentItem, "stringKeyLabel").text, "b")
            compare(fieldTexts(), ["B", "Bd", ""])

            mouseClick(row(1).field)
            typeText("2")
            mouseClick(find(sheet.contentItem, "saveChangesButton"))
            tryCompare(sheet, "visible", false)
            tryCompare(editor, "isEdited", true, 10000)
            list.positionViewAtIndex(at, ListView.Contain)
            const cell = find(find(list.itemAtIndex(at), "valueCell1"), "valueText")
            compare(cell.text, "Bd2")
        }

        function test_aNumberIsShownReadOnly() {
            openSet(page, threeFiles)
            raise(1, "x")
            compare(fieldTexts(), ["X", "7", "Xf"])
            verify(row(1).field.readOnly)
            verify(find(row(1), "lockedNote").visible)
            verify(!row(0).field.readOnly)
            verify(!find(row(0), "lockedNote").visible)

            // Typing into it changes nothing, and saving keeps the number.
            mouseClick(row(1).field)
            typeText("9")
            compare(row(1).field.text, "7")
            mouseClick(find(sheet.contentItem, "saveChangesButton"))
            raise(1, "x")
            compare(fieldTexts(), ["X", "7", "Xf"])
        }

        function test_saveChangesWritesAndMarksLater() {
            openSet(page, threeFiles)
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

            mouseClick(find(sheet.contentItem, "saveChangesButton"))
            tryCompare(sheet, "visible", false)
            compare(editor.isEdited, false)
            marked.wait(10000)
            compare(editor.isEdited, true)
            compare(find(page, "saveButton").enabled, true)

            raise(0, "b")
            compare(fieldTexts(), ["B2\nx", "Bd", "bf"])
        }

        function test_aLongTextScrollsInsideItsField() {
            let lines = []
            for (let i = 1; i <= 30; ++i)
                lines.push("line " + i)
            const text = lines.join("\n")
            openSet(page, [{ name: "en.json", text: JSON.stringify({ g: { k: text } }) }])
            raise(0, "k")
            const only = row(0)
            compare(find(sheet.contentItem, "valueRows").count, 1)
            compare(only.field.text, text)
            compare(only.height, 160)
            const box = only.field.parent.parent
            compare(box.height, 140)
            verify(box.contentHeight > 140, "the text is not taller than its field")

            // Saving without a change gives the file its own text back.
            mouseClick(find(sheet.contentItem, "saveChangesButton"))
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
            openSet(page, threeFiles)
            raise(0, "a")
            mouseClick(row(0).field)
            typeText("typed")
            mouseClick(row(2).field)
            typeText("typed")
            compare(editor.valueText(0).text, "Atyped")

            if (data.tag === "Cancel") {
                mouseClick(find(sheet.contentItem, "cancelButton"))
            } else if (data.tag === "Escape") {
                keyClick(Qt.Key_Escape)
            } else if (data.tag === "tap on the dimmed screen") {
                mouseClick(root, root.width / 2, 50)
            } else {
                const header = find(sheet.contentItem, "sheetHeader")
                mouseDrag(header, header.width / 2, 25, 0, sheet.height / 2)
            }
            tryCompare(sheet, "visible", false)
            compare(editor.editedMarkPending(), false, "no edited mark is on its way")
            compare(editor.isEdited, false)

            raise(0, "a")
            compare(fieldTexts(), ["A", "Ad", "Af"])
        }

        function test_keyboard() {
            openSet(page, threeFiles)
            raise(0, "c")
            const save = find(sheet.contentItem, "saveChangesButton")
            const cancel = find(sheet.contentItem, "cancelButton")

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
            openSet(page, files)
            raise(0, "k")
            const list = find(sheet.contentItem, "valueRows")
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
