// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// Unsaved changes an editor that did not close left for a set, offered when
// the set is opened: restored as unsaved edits while they match the files,
// only listed when they do not.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: pageComponent
        MyHomePage { anchors.fill: parent }
    }

    EditorTestCase {
        name: "Recovery"

        function init() {
            failOnWarning(/.*/)
        }

        function test_offer_data() {
            return [
                { tag: "matching", before: "Ad", restorable: true },
                { tag: "no longer matching", before: "Other", restorable: false }
            ]
        }

        function test_offer(data) {
            const page = createTemporaryObject(pageComponent, root)
            const editor = page.editor
            TestSupport.keepJournals(editor)
            const en = TestSupport.writeFile("offer-" + data.tag + "/en.json", '{"g": {"a": "A"}}')
            const de = TestSupport.writeFile("offer-" + data.tag + "/de.json", '{"g": {"a": "Ad"}}')
            TestSupport.leaveJournal([en, de], 1, "g", "a", data.before, "Ad2")

            openPaths(page, [en, de])
            const offer = find(page, "recoveryOffer")
            verify(offer, "nothing was offered")
            tryCompare(offer, "opened", true)
            compare(offer.title.indexOf("Unsaved changes to en.json + 1 more from "), 0)
            compare(editor.recovery.changes, ["de.json \u203a g \u203a a: \u201cAd2\u201d"])
            compare(find(page, "restoreButton").visible, data.restorable)
            verify(!editor.hasUnsavedChanges)

            if (data.restorable) {
                mouseClick(find(page, "restoreButton"))
                tryCompare(offer, "visible", false)
                verify(editor.hasUnsavedChanges)
                tryCompare(editor, "isEdited", true)
                editor.undo()
                verify(!editor.hasUnsavedChanges)
            } else {
                compare(find(page, "recoveryReason").text,
                        "They cannot be restored: de.json no longer holds what was changed. What they were:")
                mouseClick(find(page, "discardButton"))
                tryCompare(offer, "visible", false)
                verify(!editor.hasUnsavedChanges)
            }
        }
    }
}
