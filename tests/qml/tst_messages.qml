// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The message bar and the empty screen as a user meets them: an error stays
// until its "×" or Escape, a click aimed at a bar that has just gone does not
// open the row beneath it, and the screen with no set says how to begin.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }
    Component { id: signalSpy; SignalSpy {} }

    EditorTestCase {
        name: "Messages"

        property var page
        property var editor

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        // One group of many keys, open: rows all down the body.
        function openLongGroup() {
            const en = {}, de = {}
            for (let i = 0; i < 60; ++i) {
                const key = "k" + (i < 10 ? "0" : "") + i
                en[key] = "text " + i
                de[key] = "Text " + i
            }
            const paths = [TestSupport.writeFile("en.json", JSON.stringify({ g: en })),
                           TestSupport.writeFile("de.json", JSON.stringify({ g: de }))]
            openPaths(page, paths)
            editor.toggleGroup(0)
        }

        function test_anErrorStaysUntilDismissed_data() {
            return [ { tag: "its \u00d7", key: false }, { tag: "Escape", key: true } ]
        }

        function test_anErrorStaysUntilDismissed(data) {
            TestSupport.queuePick([])
            editor.openFiles()
            // Built with the first message.
            tryVerify(() => findChild(page, "messageBar") !== null)
            const bar = find(page, "messageBar")
            tryCompare(bar, "visible", true)
            compare(find(page, "messageText").text, "Not supported: you have to select at least one json file")
            const close = find(page, "messageClose")
            verify(close.visible)
            if (data.key)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(close)
            compare(bar.visible, false)
            compare(editor.message.shown, false)
        }

        // The message bar's place over the body, once a row of the list is built there.
        function barPlace() {
            const bar = find(page, "messageBar")
            const at = bar.mapToItem(page, bar.width / 2, bar.height / 2)
            const list = find(page, "groupListView")
            tryVerify(() => {
                const p = page.mapToItem(list.contentItem, at.x, at.y)
                return list.itemAt(p.x, p.y) !== null
            }, 5000, "no row beneath the message bar")
            return at
        }

        function test_aClickAimedAtTheBarThatWentNeverOpensTheRowBeneath() {
            openLongGroup()
            editor.deleteItem("g", "k00")
            const bar = find(page, "messageBar")
            verify(bar.visible)
            compare(find(page, "messageText").text, 'Deleted "g \u203a k00"')
            const at = barPlace()
            mouseMove(page, at.x, at.y)
            tryCompare(editor.message, "pointerOver", true)

            // The offer goes (the next change, or the user's own × a moment
            // before) while the pointer is still on it.
            editor.message.expire()
            compare(bar.visible, false)
            const requested = signalSpy.createObject(page, { target: editor, signalName: "editSheetRequested" })
            mouseClick(page, at.x, at.y)
            compare(requested.count, 0, "the click meant for the bar opened the row beneath")

            // That press was the one kept: the next click is on the row.
            mouseClick(page, at.x, at.y)
            compare(requested.count, 1)
        }

        function test_thePlaceLetsGoWhenThePointerLeaves() {
            openLongGroup()
            editor.deleteItem("g", "k00")
            const bar = find(page, "messageBar")
            const at = barPlace()
            mouseMove(page, at.x, at.y)
            tryCompare(editor.message, "pointerOver", true)
            editor.message.dismiss()
            verify(editor.message.guarded)
            mouseMove(page, at.x, at.y - bar.height)
            tryCompare(editor.message, "guarded", false)
            const requested = signalSpy.createObject(page, { target: editor, signalName: "editSheetRequested" })
            mouseClick(page, at.x, at.y)
            compare(requested.count, 1)
        }

        function test_theEmptyScreenSaysHowToBegin() {
            const hint = find(page, "startHint")
            verify(hint.visible)
            verify(find(page, "startHintText").text.indexOf("drop the files") >= 0)
            openLongGroup()
            compare(hint.visible, false)
            editor.reset()
            compare(hint.visible, true)
        }
    }
}
