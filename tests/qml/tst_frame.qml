// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The frame as a user meets it: which controls are enabled in each state of
// the language file set, and what the darkmode switch and the sheets do.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    Component {
        id: indicatorComponent
        LoadingIndicator { loading: false; progress: 0 }
    }

    EditorTestCase {
        name: "Frame"

        property var page
        property var editor

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        // As text, so that a failure shows which control is off.
        function enabledStates() {
            // The "+" is built with the first set; before, there is none.
            const plus = findChild(page, "plusButton")
            return JSON.stringify({
                open: find(page, "openButton").enabled,
                save: find(page, "saveButton").enabled,
                inPlace: find(page, "saveInPlaceSwitch").enabled,
                reset: find(page, "resetButton").enabled,
                search: find(page, "searchButton").enabled,
                plusShown: plus !== null && plus.visible,
                plusEnabled: plus !== null && plus.enabled
            })
        }

        function expected(states) {
            return JSON.stringify(states)
        }

        Component { id: signalSpy; SignalSpy {} }

        function test_enablingInEveryState() {
            compare(enabledStates(), expected({ open: true, save: false, inPlace: false, reset: false, search: false,
                                       plusShown: false, plusEnabled: false }), "no set")

            openSet(page, [{ name: "en.json", text: '{"g": {"k": "v"}}' }], "button")
            compare(enabledStates(), expected({ open: false, save: false, inPlace: true, reset: true, search: true,
                                       plusShown: true, plusEnabled: true }), "set open")

            editor.deleteItem("g", "k")
            compare(enabledStates(), expected({ open: false, save: true, inPlace: true, reset: true, search: true,
                                       plusShown: true, plusEnabled: true }), "unsaved changes")

            mouseClick(find(page, "resetButton"))
            compare(enabledStates(), expected({ open: true, save: false, inPlace: false, reset: false, search: false,
                                       plusShown: false, plusEnabled: false }), "after reset")

            openSet(page, [{ name: "a.json", text: '{"x": {}}' }, { name: "b.json", text: '{"y": {}}' }], "button")
            compare(enabledStates(), expected({ open: true, save: false, inPlace: false, reset: false, search: false,
                                       plusShown: true, plusEnabled: false }), "rejected set")
        }

        // The switch beside "save" turns the state's way of saving, and the
        // title tells it.
        function test_saveInPlaceSwitchTurnsTheWayOfSaving() {
            const inPlace = find(page, "saveInPlaceSwitch")
            const check = find(page, "saveInPlaceCheck")
            mouseClick(inPlace)
            verify(!editor.saveInPlace) // no set: off, and takes no tap

            openSet(page, [{ name: "en.json", text: '{"g": {"k": "v"}}' }], "button")
            mouseClick(inPlace)
            verify(editor.saveInPlace)
            verify(check.checked)
            compare(editor.windowTitle, "en.json (saves over the originals) \u2014 tallywick")
            mouseClick(check)
            verify(!editor.saveInPlace)
            verify(!check.checked)
            compare(editor.windowTitle, "en.json \u2014 tallywick")
        }

        function test_darkModeSwitchTogglesFromAnywhereOnIt() {
            const darkSwitch = find(page, "darkModeSwitch")
            const check = find(page, "darkModeCheck")
            verify(editor.isDarkMode)
            verify(check.checked)
            compare(find(page, "appBar").color, Qt.color("#0D47A1"))

            mouseClick(darkSwitch, darkSwitch.width - 8, darkSwitch.height / 2)
            verify(!editor.isDarkMode)
            verify(!check.checked)
            compare(find(page, "appBar").color, Qt.color("#1E88E5"))
            compare(find(page, "bottomBar").color, Qt.color("#1E88E5"))

            // The check box itself takes no input, but a tap on it still
            // reaches the switch.
            mouseClick(check)
            verify(editor.isDarkMode)
        }

        function test_searchFieldShownOnlyWhileSearching() {
            openSet(page, [{ name: "en.json", text: '{"g": {"k": "v"}}' }], "button")
            // Built the first time search is switched on.
            const none = findChild(page, "searchBox")
            verify(!none || !none.visible)
            mouseClick(find(page, "searchButton"))
            const box = find(page, "searchBox")
            verify(box.visible)
            mouseClick(find(page, "searchButton"))
            verify(!box.visible)
        }

        function test_ctrlFPutsTheCursorInTheSearchField() {
            openSet(page, [{ name: "en.json", text: '{"g": {"k": "v"}}' }], "button")
            // Off: Ctrl+F switches search on, and what is typed next is searched.
            keySequence(StandardKey.Find)
            verify(editor.isSearching)
            const field = find(page, "searchField")
            verify(field.activeFocus, "the search field has the cursor")
            keyClick(Qt.Key_K)
            compare(editor.searchText, "k")
            // A second Ctrl+F selects the field's text and leaves search on.
            keySequence(StandardKey.Find)
            verify(editor.isSearching)
            compare(field.selectedText, "k")
            // Esc in the field switches search off, as "search" does.
            keyClick(Qt.Key_Escape)
            verify(!editor.isSearching)
            compare(editor.searchText, "---**")
            verify(!find(page, "searchBox").visible)
        }

        function test_versionLinkRaisesDownloadSheetEvenWithNoSet() {
            mouseClick(find(page, "versionLink"))
            // Built at its first raise.
            const sheet = find(page, "downloadSheet")
            tryCompare(sheet, "opened", true)
            compare(sheet.height, root.height * 0.8)
            compare(find(page, "sheetHeader").color, editor.primaryDark)
            // Escape closes the sheet as a tap outside it does.
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)

            mouseClick(find(page, "versionLink"))
            tryCompare(sheet, "opened", true)
            mouseClick(root, root.width / 2, 20)
            tryCompare(sheet, "visible", false)
        }

        function test_loadingIndicatorShowsOnlySlowLoadsAndTheirProgress() {
            const indicator = createTemporaryObject(indicatorComponent, root)
            const bar = findChild(indicator, "loadProgressBar")
            indicator.loading = true
            verify(!indicator.visible, "not before its delay")
            tryCompare(indicator, "visible", true)
            indicator.progress = 0.25
            compare(bar.width, bar.parent.width * 0.25)
            indicator.loading = false
            verify(!indicator.visible)
            // The next load waits out the delay again.
            indicator.loading = true
            verify(!indicator.visible)
        }

        function test_messageBarShowsOneTextAtATime() {
            TestSupport.queuePick([])
            mouseClick(find(page, "openButton"))
            // Built with the first message.
            tryVerify(() => findChild(page, "messageBar") !== null)
            const bar = find(page, "messageBar")
            tryCompare(bar, "visible", true)
            compare(find(page, "messageText").text, "Not supported: you have to select at least one json file")
            compare(editor.message.duration, 4000)
            // A second text replaces the first and keeps the bar up.
            const changed = signalSpy.createObject(page, { target: editor.message, signalName: "changed" })
            mouseClick(find(page, "openButton"))
            changed.wait(10000)
            verify(bar.visible)
            verify(!find(page, "messageAction").visible, "a plain message offers no action")
            // Ending it hides it.
            editor.message.expire()
            compare(bar.visible, false)
        }
    }
}
