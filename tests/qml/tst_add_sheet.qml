// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The add sheet as a user meets it: its two modes, leaving and raising it
// again, "Add" and its refusals, and the keyboard.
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
        name: "AddSheet"

        property var page
        property var editor
        property var sheet

        readonly property var threeFiles: [
            { name: "en.json", text: '{"g": {"a": "A"}, "h": {"x": "X"}}' },
            { name: "de.json", text: '{"g": {"a": "Ad"}, "h": {"x": "Xd"}}' },
            { name: "fr.json", text: '{"g": {"a": "Af"}, "h": {"x": "Xf"}}' }
        ]

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
            openSet(page, threeFiles)
        }

        // The floating "+" in group mode; "+ String" of group `groupIndex`
        // (as the group list calls it) in string mode.
        function raise(groupMode, groupIndex) {
            if (groupMode)
                mouseClick(find(page, "plusButton"))
            else
                editor.addStringPressed(groupIndex)
            // Built at its first raise.
            sheet = find(page, "addSheet")
            tryCompare(sheet, "opened", true)
        }

        function groupKeyField() { return find(sheet.contentItem, "groupKeyField") }
        function stringKeyField() { return find(sheet.contentItem, "stringKeyField") }

        function row(i) { return rowItem(find(sheet.contentItem, "valueRows"), i) }

        function typeInto(item, text) {
            mouseClick(item)
            typeText(text)
        }

        function look(field) {
            return JSON.stringify({ text: field.text, enabled: field.enabled, bold: field.font.bold,
                                    italic: field.font.italic })
        }

        function test_modes_data() {
            return [
                { tag: "group mode", groupMode: true, title: "ADD GROUP",
                  groupKey: { text: "", enabled: true, bold: false, italic: false },
                  stringKey: { text: "", enabled: true, bold: false, italic: false } },
                { tag: "string mode", groupMode: false, title: "ADD STRING",
                  groupKey: { text: "h", enabled: false, bold: true, italic: true },
                  stringKey: { text: "", enabled: true, bold: true, italic: true } }
            ]
        }

        function test_modes(data) {
            raise(data.groupMode, 1)
            compare(sheet.title, data.title)
            compare(sheet.height, 800)
            compare(look(groupKeyField()), JSON.stringify(data.groupKey))
            compare(look(stringKeyField()), JSON.stringify(data.stringKey))
            for (const field of [groupKeyField(), stringKeyField()]) {
                compare(field.horizontalAlignment, TextInput.AlignHCenter)
                compare(field.verticalAlignment, TextInput.AlignVCenter)
                verify(field.inputMethodHints & Qt.ImhNoPredictiveText, "automatic correction is on")
                verify(!field.activeFocus, "a key field took the focus")
            }
            compare(find(sheet.contentItem, "valueRows").count, 3)
            const names = ["en.json", "de.json", "fr.json"]
            for (let i = 0; i < 3; ++i) {
                compare(row(i).field.text, "")
                compare(find(row(i), "hint").text, names[i])
                verify(find(row(i), "hint").visible)
                verify(!row(i).field.activeFocus)
            }
            // The disabled group key takes no input.
            mouseClick(groupKeyField())
            typeText("z")
            compare(editor.groupKeyText.text, data.groupMode ? "z" : "h")
        }

        function test_raisingAgainEmptiesTheFields_data() {
            return [
                { tag: "group mode", groupMode: true, groupKey: "" },
                { tag: "string mode", groupMode: false, groupKey: "h" }
            ]
        }

        function test_raisingAgainEmptiesTheFields(data) {
            raise(data.groupMode, 1)
            if (data.groupMode)
                typeInto(groupKeyField(), "typed")
            typeInto(stringKeyField(), "typed")
            for (let i = 0; i < 3; ++i)
                typeInto(row(i).field, "typed")
            mouseClick(find(sheet.contentItem, "closeButton"))
            tryCompare(sheet, "visible", false)

            raise(data.groupMode, 1)
            compare(groupKeyField().text, data.groupKey)
            compare(stringKeyField().text, "")
            verify(!stringKeyField().activeFocus, "the field kept the focus from the last time")
            for (let i = 0; i < 3; ++i) {
                compare(row(i).field.text, "")
                verify(!row(i).field.activeFocus)
            }
            verify(!find(sheet.contentItem, "addProblem").visible)
            // Nothing typed was added.
            compare(editor.isEdited, false)
        }

        function test_addsAndClosesThenTheRowOpensWithTheTexts_data() {
            return [
                { tag: "new group", groupMode: true, groupIndex: 2 },
                { tag: "new string", groupMode: false, groupIndex: 1 }
            ]
        }

        function test_addsAndClosesThenTheRowOpensWithTheTexts(data) {
            const revealed = signalSpy.createObject(page, { target: editor, signalName: "revealRequested" })
            raise(data.groupMode, data.groupIndex)
            if (data.groupMode)
                typeInto(groupKeyField(), "new")
            typeInto(stringKeyField(), "k")
            typeInto(row(0).field, "one")
            typeInto(row(2).field, "three")

            mouseClick(find(sheet.contentItem, "addButton"))
            tryCompare(sheet, "visible", false)
            compare(editor.isEdited, true)
            compare(revealed.count, 1)
            compare(revealed.signalArguments[0][0], data.groupIndex)
            compare(revealed.signalArguments[0][1], "k")

            editor.editItemPressed(data.groupIndex, "k")
            const edit = find(page, "editSheet")
            tryCompare(edit, "opened", true)
            compare(find(edit.contentItem, "groupKeyLabel").text, data.groupMode ? "new" : "h")
            compare([editor.valueText(0).text, editor.valueText(1).text, editor.valueText(2).text],
                    ["one", "", "three"])
        }

        function test_plusStringOfAGroupAddsARowThatComesIntoView() {
            // A group taller than the window: the new key goes to its end.
            const keys = {}
            for (let i = 0; i < 30; ++i)
                keys["k" + i] = "text " + i
            editor.reset()
            openSet(page, [{ name: "en.json", text: JSON.stringify({ g: keys }) },
                           { name: "de.json", text: JSON.stringify({ g: keys }) }])
            const list = find(page, "groupListView")
            const header = list.itemAtIndex(editor.groupList.headerRow(0))
            mouseClick(find(header, "addStringButton"))
            sheet = find(page, "addSheet")
            tryCompare(sheet, "opened", true)
            compare(sheet.title, "ADD STRING")
            compare(groupKeyField().text, "g")
            typeInto(stringKeyField(), "new")
            typeInto(row(1).field, "neu")

            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(sheet, "visible", false)
            const at = editor.groupList.stringRow(0, "new")
            verify(at >= 0, "the group is not expanded with the new row")
            tryVerify(() => {
                const added = list.itemAtIndex(at)
                return added && added.y >= list.contentY && added.y + added.height <= list.contentY + list.height
            }, 2000, "the new row is not in view")
            compare(find(find(list.itemAtIndex(at), "valueCell1"), "valueText").text, "neu")
        }

        function test_refusalIsShownInTheSheet_data() {
            return [
                { tag: "empty group key", groupMode: true, groupKey: "", stringKey: "k",
                  message: "Type a group key" },
                { tag: "existing group", groupMode: true, groupKey: "h", stringKey: "",
                  message: "The group \"h\" already exists" },
                { tag: "empty string key", groupMode: false, groupKey: "", stringKey: "",
                  message: "Type a string key" },
                { tag: "existing string key", groupMode: false, groupKey: "", stringKey: "x",
                  message: "The string key \"x\" already exists in this group" }
            ]
        }

        function test_refusalIsShownInTheSheet(data) {
            raise(data.groupMode, 1)
            if (data.groupKey !== "")
                typeInto(groupKeyField(), data.groupKey)
            if (data.stringKey !== "")
                typeInto(stringKeyField(), data.stringKey)
            typeInto(row(0).field, "text")

            mouseClick(find(sheet.contentItem, "addButton"))
            const problem = find(sheet.contentItem, "addProblem")
            compare(problem.text, data.message)
            verify(problem.visible)
            verify(sheet.opened)
            compare(editor.isEdited, false)
            compare(row(0).field.text, "text")

            // Typing a key again takes the reason away.
            typeInto(stringKeyField(), "2")
            verify(!problem.visible)
        }

        function test_keyboard() {
            raise(true)
            const add = find(sheet.contentItem, "addButton")
            const order = [groupKeyField(), stringKeyField(), row(0).field, row(1).field, row(2).field, add,
                           find(sheet.contentItem, "closeButton")]
            for (let i = 0; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(order[i].activeFocus, "Tab number " + (i + 1) + " missed " + order[i].objectName)
            }
            for (let i = order.length - 2; i >= 2; --i) {
                keyClick(Qt.Key_Backtab)
                verify(order[i].activeFocus, "Backtab missed " + order[i].objectName)
            }

            // Ctrl+Enter adds, from any field.
            mouseClick(groupKeyField())
            typeText("new")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            tryCompare(sheet, "visible", false)
            compare(editor.isEdited, true)

            // Escape closes.
            raise(false, 0)
            mouseClick(stringKeyField())
            typeText("k")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }
    }
}
