// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// Undo as a user meets it: a row deleted with the mouse comes back through
// the message bar's "Undo" and through Ctrl+Z / Ctrl+Shift+Z, and a reset
// is taken back with its unsaved edits.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    EditorTestCase {
        name: "Undo"

        property var page
        property var editor

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        function openPair() {
            const paths = openSet(page, [{ name: "en.json", text: '{"g": {"a": "A", "b": "B"}}' },
                                         { name: "de.json", text: '{"g": {"a": "Ad", "b": "Bd"}}' }], "button")
            editor.toggleGroup(0)
            return paths
        }

        function deleteRow(key) {
            const list = find(page, "groupListView")
            const row = editor.groupList.stringRow(0, key)
            list.positionViewAtIndex(row, ListView.Contain)
            mouseClick(find(list.itemAtIndex(row), "deleteButton"))
        }

        function keys() {
            const list = []
            for (let row = 1; row <= 2; ++row) {
                if (editor.groupList.stringRow(0, "a") === row) list.push("a")
                if (editor.groupList.stringRow(0, "b") === row) list.push("b")
            }
            return list
        }

        function test_deletedRowComesBackThroughTheMessageBar() {
            openPair()
            deleteRow("b")
            compare(keys(), ["a"])
            const bar = find(page, "messageBar")
            verify(bar.visible)
            compare(find(bar, "messageText").text, 'Deleted "g › b"')
            const undo = find(bar, "messageAction")
            verify(undo.visible)
            compare(undo.text, "Undo")
            mouseClick(undo)
            compare(keys(), ["a", "b"])
            compare(editor.isEdited, false)
            compare(find(page, "saveButton").enabled, false)
        }

        function test_keysUndoAndRedo() {
            openPair()
            deleteRow("a")
            compare(editor.isEdited, true)
            keySequence(StandardKey.Undo)
            compare(keys(), ["a", "b"])
            compare(editor.isEdited, false)
            keySequence("Ctrl+Shift+Z")
            compare(keys(), ["b"])
            compare(editor.isEdited, true)

            // Reset, then Ctrl+Z: the set is back with its unsaved delete.
            mouseClick(find(page, "resetButton"))
            compare(editor.hasFiles, false)
            keySequence(StandardKey.Undo)
            compare(editor.hasFiles, true)
            compare(editor.isEdited, true)
            compare(keys(), ["b"], "the group is still expanded")
        }
    }
}
