// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The group list with the keyboard alone: a set opened with Ctrl+O, a group
// opened, a text edited and saved with Ctrl+Enter, a key deleted after the
// question, and the window closed with Ctrl+Q. The page lives in a window of
// its own, which the keys reach and Ctrl+Q closes.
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
        name: "ListKeys"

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
        }

        function openWithKeys() {
            const en = { "menu": { "open": "Open", "save": "Save" }, "help": { "about": "About" } }
            const de = { "menu": { "open": "Öffnen", "save": "" }, "help": { "about": "Über" } }
            openSet(page, [{ name: "en.json", text: JSON.stringify(en) },
                           { name: "de.json", text: JSON.stringify(de) }], "shortcut")
        }

        function test_aGroupOpenedATextEditedAndSavedTheWindowClosed() {
            openWithKeys()
            const keys = find(page, "listKeys")
            tryVerify(() => keys.activeFocus, 5000, "the list has the keys once a set is open")
            verify(find(page, "listFocusFrame").visible)

            keyClick(Qt.Key_Down)
            compare(editor.currentRow.group, 0)
            compare(editor.currentRow.key, -1)
            verify(find(rowItem(list, model.headerRow(0)), "currentHeaderFrame").visible)
            keyClick(Qt.Key_Right)
            compare(rowItem(list, model.headerRow(0)).expanded, true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            const save = model.stringRow(0, "save")
            verify(find(rowItem(list, save), "currentHitFrame").visible)
            verify(!find(rowItem(list, model.headerRow(0)), "currentHeaderFrame").visible, "one frame at a time")

            // Enter: the edit sheet, the cursor in its first field.
            keyClick(Qt.Key_Return)
            const sheet = findChild(page, "editSheet")
            verify(sheet)
            tryCompare(sheet, "opened", true)
            const field = find(sheet.contentItem, "valueRows").itemAtIndex(0).field
            tryVerify(() => field.activeFocus, 5000, "the first field has the cursor")
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_S)
            keySequence("Ctrl+Return")
            tryCompare(sheet, "opened", false)
            compare(rowItem(list, save).texts[0], "Saves")
            tryVerify(() => keys.activeFocus, 5000, "the keys are back on the list")

            // Delete asks first: Esc keeps the key, Enter deletes it.
            keyClick(Qt.Key_Delete)
            // Built at its first question.
            const question = findChild(page, "deleteQuestion")
            verify(question, "no delete question")
            tryCompare(question, "opened", true)
            compare(question.title, "Delete \"save\"?")
            keyClick(Qt.Key_Escape)
            tryCompare(question, "opened", false)
            verify(model.stringRow(0, "save") >= 0)
            tryVerify(() => keys.activeFocus)
            keyClick(Qt.Key_Delete)
            tryCompare(question, "opened", true)
            keyClick(Qt.Key_Return)
            tryCompare(question, "opened", false)
            compare(model.stringRow(0, "save"), -1)
            compare(editor.currentRow.path, "menu › open")

            // Left goes up to the group and closes it.
            tryVerify(() => keys.activeFocus)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(rowItem(list, model.headerRow(0)).expanded, false)

            keySequence("Ctrl+Q")
            tryCompare(window, "visible", false)
        }
    }
}
