// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// A folder opened from the screen: "open folder" offers the namespaces of
// its language folders and opens the one chosen, the namespace button opens
// another; the menu of a language's header cell makes it the reference, and
// undo takes that back.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    Component { id: loadSpy; SignalSpy { signalName: "loadFinished" } }

    EditorTestCase {
        name: "Folder"

        property var page
        property var editor

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        // Runs `act` and waits for the load it starts.
        function loadAfter(act) {
            const finished = createTemporaryObject(loadSpy, this, { target: editor })
            act()
            finished.wait(20000)
        }

        // The item of `menu` whose text is `text`.
        function menuItem(menu, text) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).text === text)
                    return menu.itemAt(i)
            }
            fail("no item " + text)
        }

        function test_namespaces() {
            const group = JSON.stringify({ "g": { "a": "A" } })
            let folder = ""
            for (const name of ["en/common.json", "en/home.json", "de/common.json", "de/home.json"])
                folder = TestSupport.writeFile("locales/" + name, group).replace("/" + name, "")

            TestSupport.queuePick([folder])
            mouseClick(find(page, "openFolderButton"))
            // The dialog answers on the next turn of the event loop.
            tryVerify(() => findChild(page, "namespaceButton") !== null)
            const button = find(page, "namespaceButton")
            const menu = find(button, "namespaceMenu")
            tryCompare(menu, "opened", true)
            compare(menu.count, 2)
            compare(editor.hasFileNames, false)

            loadAfter(() => mouseClick(menuItem(menu, "home")))
            compare(editor.fileNames, ["en/home.json", "de/home.json"])
            compare(button.text, "home \u25be")
            verify(!find(page, "openFolderButton").enabled)

            // Another namespace from the button, in place of the set.
            mouseClick(button)
            tryCompare(menu, "opened", true)
            loadAfter(() => mouseClick(menuItem(menu, "common")))
            compare(editor.fileNames, ["en/common.json", "de/common.json"])
            compare(button.text, "common \u25be")
        }

        // The sets opened last come back from "recent", latest first.
        function test_recent() {
            compare(findChild(page, "recentButton"), null)
            openSet(page, [
                { name: "recent/en.json", text: JSON.stringify({ "g": { "a": "A" } }) },
                { name: "recent/de.json", text: JSON.stringify({ "g": { "a": "Ad" } }) }
            ])
            const folder = editor.files[0].replace("/en.json", "")
            editor.reset()
            const button = find(page, "recentButton")
            verify(button.enabled)
            mouseClick(button)
            const menu = find(button, "recentMenu")
            tryCompare(menu, "opened", true)
            compare(menu.count, 1)
            compare(menu.itemAt(0).text, "en.json + 1 more  \u2014  " + folder)
            loadAfter(() => mouseClick(menu.itemAt(0)))
            compare(editor.fileNames, ["en.json", "de.json"])
            verify(!button.enabled)
        }

        function test_makeReference() {
            openSet(page, [
                { name: "ref/en.json", text: JSON.stringify({ "g": { "a": "A" } }) },
                { name: "ref/de.json", text: JSON.stringify({ "g": { "a": "Ad", "b": "Bd" } }) }
            ])
            mouseClick(find(page, "headerCell2"))
            const menu = find(page, "languageMenu")
            tryCompare(menu, "opened", true)
            mouseClick(find(menu, "makeReferenceItem"))
            tryCompare(menu, "opened", false)
            compare(editor.fileNames, ["de.json", "en.json"])
            compare(editor.hasUnsavedChanges, false)
            compare(editor.message.text, "de.json is the reference")
            // The list shows the new reference's keys.
            editor.toggleGroup(0)
            compare(editor.groupList.stringRow(0, "b") >= 0, true)

            // The reference's own menu cannot make it so again.
            mouseClick(find(page, "headerCell1"))
            tryCompare(menu, "opened", true)
            compare(find(menu, "makeReferenceItem").enabled, false)
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "opened", false)

            editor.undo()
            compare(editor.fileNames, ["en.json", "de.json"])
        }
    }
}
