// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The whole window: its title names the open set, and with unsaved changes
// closing it asks first (Save, Discard or Cancel).
Item {
    id: root
    width: 1200
    height: 800


    // The whole window, for the question before closing.
    Component {
        id: windowComponent
        Main {}
    }

    EditorTestCase {
        name: "CloseQuestion"

        function init() {
            failOnWarning(/.*/)
        }

        function test_closingWithUnsavedChangesAsks_data() {
            return [
                { tag: "cancel", closes: false, saved: false },
                { tag: "discard", closes: true, saved: false },
                { tag: "save", closes: true, saved: true }
            ]
        }

        function test_closingWithUnsavedChangesAsks(data) {
            const window = createTemporaryObject(windowComponent, root)
            const page = findChild(window.contentItem, "page")
            const editor = page.editor
            const paths = openSet(page, [{ name: "close.json", text: '{"g": {"a": "A"}}' }])
            compare(window.title, "close.json \u2014 tallywick")
            editor.deleteItem("g", "a")
            compare(window.title, "*close.json \u2014 tallywick")

            const asked = TestSupport.closeQuestions().length
            TestSupport.queueCloseAnswer(data.tag)
            window.close()
            verify(window.visible, "the window stays up while the question is asked")
            compare(TestSupport.closeQuestions().length, asked + 1)
            compare(TestSupport.closeQuestions()[asked], "close.json")
            if (data.closes) {
                tryCompare(window, "visible", false, 20000)
            } else {
                // Once answered, the next close asks again.
                tryVerify(() => { window.close(); return TestSupport.closeQuestions().length === asked + 2 }, 20000)
                verify(window.visible)
            }
            compare(TestSupport.exists(paths[0] + ".1.json"), data.saved)
        }

        // "Save changes" in the sheet, and the window closed at once: the
        // edit counts before the header's mark shows half a second later.
        function test_closingRightAfterSaveChangesAsks() {
            const window = createTemporaryObject(windowComponent, root)
            const page = findChild(window.contentItem, "page")
            const editor = page.editor
            openSet(page, [{ name: "soon.json", text: '{"g": {"a": "A"}}' },
                           { name: "soon-de.json", text: '{"g": {"a": "Ad"}}' }])

            editor.toggleGroup(0)
            const list = findChild(page, "groupListView")
            const at = editor.groupList.stringRow(0, "a")
            list.positionViewAtIndex(at, ListView.Contain)
            tryVerify(() => list.itemAtIndex(at) !== null)
            mouseClick(findChild(list.itemAtIndex(at), "rowTapArea"))
            const sheet = findChild(page, "editSheet")
            verify(sheet, "the edit sheet was not raised")
            tryCompare(sheet, "opened", true)
            editor.valueText(0).text = "A2"
            mouseClick(findChild(sheet.contentItem, "saveChangesButton"))

            const asked = TestSupport.closeQuestions().length
            TestSupport.queueCloseAnswer("cancel")
            window.close()
            compare(TestSupport.closeQuestions().length, asked + 1)
            verify(window.visible)
            verify(editor.editedMarkPending(), "the close came before the header's mark")
            compare(window.title, "*soon.json + 1 more \u2014 tallywick")
            compare(editor.saveEnabled, true)
        }
    }
}
