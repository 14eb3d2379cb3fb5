// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import TallywickTest

// The test case of the screen's tests, with the steps they share: finding
// an item by its object name, opening a set through the fake dialog,
// bringing a row of a list into view, typing. A tst_*.qml file imports its
// own folder and declares `EditorTestCase { name: ... }` in place of a
// TestCase.
TestCase {
    id: test
    when: windowShown

    Component { id: spyComponent; SignalSpy {} }

    // The item named `name` below `parent`; the test fails when there is none.
    function find(parent, name) {
        const item = findChild(parent, name)
        verify(item, "no item named " + name)
        return item
    }

    // The list of `page`. The body that holds it is built once the page's
    // first frame is on the screen, or with the first set, so it is waited
    // for.
    function listOf(page) {
        tryVerify(() => findChild(page, "groupListView") !== null, 5000, "the list was never built")
        return findChild(page, "groupListView")
    }

    // Writes `files` (each { name, text }) to this run's folder and opens
    // them as a set on `page` (see openPaths). Returns their paths.
    function openSet(page, files, by) {
        const paths = []
        for (let i = 0; i < files.length; ++i)
            paths.push(TestSupport.writeFile(files[i].name, files[i].text))
        openPaths(page, paths, by)
        return paths
    }

    // Has the fake dialog pick `paths` and opens them on `page`, waiting
    // until the load finished. `by` is how the user asks for the dialog:
    // "button" (a click on "open"), "shortcut" (the Open key sequence) or,
    // when not given, the editor's openFiles() called directly.
    function openPaths(page, paths, by) {
        TestSupport.queuePick(paths)
        const finished = createTemporaryObject(spyComponent, test,
                                               { target: page.editor, signalName: "loadFinished" })
        if (by === "button")
            mouseClick(find(page, "openButton"))
        else if (by === "shortcut")
            keySequence(StandardKey.Open)
        else if (by === undefined)
            page.editor.openFiles()
        else
            fail("no way to open called " + by)
        finished.wait(20000)
    }

    // The delegate of `list` that shows `row`, scrolled into view first.
    function rowItem(list, row) {
        list.positionViewAtIndex(row, ListView.Contain)
        const item = list.itemAtIndex(row)
        verify(item, "row " + row + " is not built")
        return item
    }

    // Types `text` a character at a time into the item that has the focus.
    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
}
