// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest

// The whole window: its title names the open set, and with unsaved changes
// closing it asks first (Save, Discard or Cancel).
Item {
    id: root
    width: 1200
    height: 800

    Component { id: signalSpy; SignalSpy {} }

    // The whole window, for the question before closing.
    Component {
        id: windowComponent
        Main {}
    }

    TestCase {
        name: "CloseQuestion"
        when: windowShown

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
            const paths = [TestSupport.writeFile("close.json", '{"g": {"a": "A"}}')]
            TestSupport.queuePick(paths)
            const finished = signalSpy.createObject(window, { target: editor, signalName: "loadFinished" })
            editor.openFiles()
            finished.wait(20000)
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
    }
}
