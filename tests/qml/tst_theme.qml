// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import QtQuick.Controls
import Tallywick
import TallywickTest
import "."

// Controls whose colours the editor does not fix take them from the scheme
// generated from the seed, and keep them in the dark and the light look.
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
        name: "Theme"

        property var page
        property var editor

        function init() {
            failOnWarning(/.*/)
            page = createTemporaryObject(pageComponent, root)
            editor = page.editor
        }

        function faded(color, alpha) {
            return Qt.rgba(color.r, color.g, color.b, alpha)
        }

        function openGroups() {
            const groups = {}
            for (let g = 0; g < 40; ++g)
                groups["group" + g] = { "key": "text " + g }
            openSet(page, [{ name: "en.json", text: JSON.stringify(groups) },
                           { name: "de.json", text: JSON.stringify(groups) }], "button")
            verify(editor.hasFiles)
        }

        function test_schemeFromTheSeed() {
            compare(Theme.seed, Qt.color("#673AB7"))
            compare(Theme.primary, Qt.color("#68548E"))
            compare(Theme.primaryContainer, Qt.color("#EBDDFF"))
            compare(Theme.surface, Qt.color("#FEF7FF"))
            compare(Theme.outline, Qt.color("#7A757F"))
            compare(Theme.role("surfaceContainerLow"), Theme.surfaceContainerLow)
        }

        function test_unstyledControlsInBothLooks_data() {
            return [{ tag: "dark look", dark: true }, { tag: "light look", dark: false }]
        }

        function test_unstyledControlsInBothLooks(data) {
            if (!data.dark)
                editor.toggleDarkMode()
            compare(editor.isDarkMode, data.dark)

            // The label of "open" (on the dark look's black, a lighter tone
            // of it: see test_labelsReadOnTheirFill) and the check box of the
            // darkmode switch (disabled: it takes no input of its own).
            const open = find(page, "openButton")
            if (!data.dark)
                compare(open.contentItem.color, Theme.primary)
            compare(open.height, 40)
            compare(find(open, "pillShape").radius, 20)
            const box = find(find(page, "darkModeCheck"), "checkIndicator")
            if (data.dark)
                compare(box.color, faded(Theme.onSurface, 0.38))
            else
                compare(box.border.color, faded(Theme.onSurface, 0.38))

            // The message bar.
            TestSupport.queuePick([])
            mouseClick(find(page, "openButton"))
            // Built with the first message.
            tryVerify(() => findChild(page, "messageBar") !== null)
            const bar = find(page, "messageBar")
            tryCompare(bar, "visible", true)
            compare(bar.color, Theme.inverseSurface)
            compare(find(bar, "messageText").color, Theme.inverseOnSurface)

            // The buttons and text fields inside the sheets.
            openGroups()
            editor.editItemPressed(0, "key")
            const editSheet = find(page, "editSheet")
            tryCompare(editSheet, "opened", true)
            const save = find(editSheet, "saveChangesButton")
            compare(find(save, "pillShape").color, Theme.surfaceContainerLow)
            compare(save.contentItem.color, Theme.primary)
            // A pill as high as the 30-high button bar lets it be.
            compare(find(save, "pillShape").radius, save.height / 2)
            compare(save.contentItem.text, "Save changes")
            compare(save.font.capitalization, Font.MixedCase)
            const valueOutline = find(find(editSheet, "valueRows"), "outline")
            compare(valueOutline.border.color, Theme.outline)
            compare(find(find(editSheet, "valueRows"), "hint").color, Theme.onSurfaceVariant)
            keyClick(Qt.Key_Escape)
            tryCompare(editSheet, "visible", false)

            editor.addGroupPressed()
            const addSheet = find(page, "addSheet")
            tryCompare(addSheet, "opened", true)
            const groupField = find(addSheet, "groupKeyField")
            compare(find(groupField, "outline").border.color, Theme.outline)
            mouseClick(groupField)
            compare(find(groupField, "outline").border.color, Theme.primary)
            compare(find(groupField, "outline").border.width, 2)
            compare(find(find(addSheet, "addButton"), "pillShape").color, Theme.surfaceContainerLow)
            keyClick(Qt.Key_Escape)
            tryCompare(addSheet, "visible", false)
        }

        // WCAG's relative luminance and contrast ratio, of opaque colours.
        function luminance(c) {
            const lin = (v) => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }
        function contrast(a, b) {
            const la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }
        // `top` drawn over the opaque `bottom`.
        function over(top, bottom) {
            const mix = (t, b) => t * top.a + b * (1 - top.a)
            return Qt.rgba(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1)
        }
        function looks_data() {
            return [{ tag: "dark look", dark: true }, { tag: "light look", dark: false }]
        }

        function test_labelsReadOnTheirFill_data() { return looks_data() }

        // Every enabled raised button of the screen: its label on its fill
        // has at least the contrast that text needs (4.5:1).
        function test_labelsReadOnTheirFill(data) {
            if (!data.dark)
                editor.toggleDarkMode()
            const low = []
            const check = (name) => {
                const button = find(page, name)
                verify(button.enabled, name + " is enabled")
                const ratio = contrast(button.contentItem.color, find(button, "pillShape").color)
                if (ratio < 4.5)
                    low.push(name + " " + button.contentItem.color + " " + ratio.toFixed(2))
            }
            check("openButton")
            openGroups()
            editor.deleteItem("group0", "key")
            editor.toggleGroup(1)
            for (const name of ["saveButton", "resetButton", "searchButton", "missingButton",
                                "addStringButton", "addLanguageButton"])
                check(name)
            compare(low, [])
        }

        function test_theDisabledPlusShows_data() { return looks_data() }

        // A rejected set shows the "+" disabled: greyed, and still seen on
        // the screen in both looks.
        function test_theDisabledPlusShows(data) {
            if (!data.dark)
                editor.toggleDarkMode()
            TestSupport.queuePick([TestSupport.writeFile("a.json", '{"x": {"k": "v"}}'),
                                   TestSupport.writeFile("b.json", '{"y": {"k": "v"}}')])
            const finished = signalSpy.createObject(page, { target: editor, signalName: "loadFinished" })
            mouseClick(find(page, "openButton"))
            finished.wait(20000)
            verify(!editor.hasFiles && editor.hasFileNames)
            const plus = find(page, "plusButton")
            verify(plus.visible)
            verify(!plus.enabled)
            // The test window is white under the screen's background.
            const screen = over(editor.screenBackground, Qt.color("white"))
            const fill = over(find(plus, "plusFill").color, screen)
            const glyph = over(find(plus, "plusGlyph").color, fill)
            const ratio = contrast(glyph, fill)
            verify(ratio >= 3, "the disabled + has contrast " + ratio.toFixed(2))
        }

        function test_scrollbarThumbShownBeforeScrolling() {
            openGroups()
            editor.searchSwitch()   // every group expanded: longer than the window
            const list = find(page, "groupListView")
            verify(list.contentHeight > list.height)
            compare(list.contentY + list.originY, list.originY)
            const bar = find(list, "thumbScrollBar")
            compare(bar.policy, ScrollBar.AlwaysOn)
            const thumb = bar.contentItem
            verify(thumb.visible)
            verify(thumb.width > 0 && thumb.height > 0)
            compare(thumb.color, Qt.color("#1976D2"))
        }
    }
}
