// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Tallywick
import TallywickTest
import "."

// The header and a string row on their own, given fixed properties and no
// set: what each shows follows from what it is given, and nothing else.
Item {
    id: root
    width: 900
    height: 300

    // Only for a look and the row actions, which the components require.
    MyHomePageState { id: state }

    Component { id: headerComponent; LanguageHeader {} }
    Component { id: rowComponent; StringRow {} }

    EditorTestCase {
        name: "Components"

        function init() {
            failOnWarning(/.*/)
        }

        function header(properties) {
            const base = {
                look: state.look, hasSet: true, languageCount: 2, languageNames: ["en.json", "de.json"],
                edited: false, shares: [100, 50], placeholderDifferences: [0, 0], keyWidth: 200, cellWidth: 250,
                groupsOnlyInFiles: [[], []], width: 700
            }
            for (const name in properties)
                base[name] = properties[name]
            const item = createTemporaryObject(headerComponent, root, base)
            verify(item)
            return item
        }

        function row(properties) {
            const base = {
                look: state.look, actions: state.rowActions, languageCount: 3, keyWidth: 200, cellWidth: 200,
                groupIndex: 0, groupKey: "APP", stringKey: "OPEN", texts: ["Open", "Öffnen", "Ouvrir"],
                cellKinds: [GroupListModel.TextCell, GroupListModel.TextCell, GroupListModel.TextCell],
                rowColor: "white", currentHit: false, depth: 0, keyPath: ["OPEN"], isObject: false, open: false,
                textCount: 0, width: 800, height: 50
            }
            for (const name in properties)
                base[name] = properties[name]
            const item = createTemporaryObject(rowComponent, root, base)
            verify(item)
            return item
        }

        function cellTexts(item, name, count) {
            const texts = []
            for (let i = 0; i < count; ++i)
                texts.push(find(find(item, "headerCell" + (i + 1)), name).text)
            return texts
        }

        function test_header_data() {
            return [
                { tag: "figures", properties: {}, names: ["en.json", "de.json"], figures: ["100 %", "50 %"] },
                { tag: "one placeholder", properties: { placeholderDifferences: [0, 1] },
                  names: ["en.json", "de.json"], figures: ["100 %", "50 %  ·  1 placeholder"] },
                { tag: "placeholders", properties: { placeholderDifferences: [0, 3] },
                  names: ["en.json", "de.json"], figures: ["100 %", "50 %  ·  3 placeholders"] },
                // While a set is counted its figures are blank, never stale.
                { tag: "counting", properties: { shares: [] }, names: ["en.json", "de.json"], figures: ["", ""] },
                { tag: "three", properties: { languageCount: 3, languageNames: ["en.json", "de/messages.json", "fr.json"],
                                              shares: [100, 0, 33], placeholderDifferences: [0, 0, 0] },
                  names: ["en.json", "de/messages.json", "fr.json"], figures: ["100 %", "0 %", "33 %"] },
            ]
        }

        function test_header(data) {
            const item = header(data.properties)
            compare(cellTexts(item, "languageName", data.names.length), data.names)
            compare(cellTexts(item, "completeness", data.figures.length), data.figures)
            verify(!findChild(item, "headerCell" + (data.names.length + 1)))
        }

        function test_headerListsTheGroupsOnlyAFileHolds() {
            const item = header({ groupsOnlyInFiles: [[], ["legacy", "old"]] })
            // The reference's cell has nothing to say.
            const first = find(item, "headerCell1")
            mouseMove(first, first.width / 2, first.height / 2)
            compare(first.hoverText, "")
            const second = find(item, "headerCell2")
            mouseMove(second, second.width / 2, second.height / 2)
            tryCompare(second, "hoverText", "Only in this file, kept as they are: legacy, old")
            mouseMove(first, first.width / 2, first.height / 2)
            tryCompare(second, "hoverText", "")
        }

        function test_headerWithoutSet() {
            // A rejected set keeps its names, but has no language cells.
            const item = header({ hasSet: false })
            verify(!find(item, "headerCell0").visible)
            verify(!findChild(item, "headerCell1"))
        }

        function test_headerEditedMarkAndAdd() {
            const item = header({ edited: true })
            verify(find(item, "editedMark").visible)
            const clicked = createTemporaryObject(spyComponentHere, item, { target: item, signalName: "addLanguageClicked" })
            mouseClick(find(item, "addLanguageButton"))
            compare(clicked.count, 1)
            verify(!find(header({ edited: false }), "editedMark").visible)
        }

        Component { id: spyComponentHere; SignalSpy {} }

        function valueCell(item, i) {
            return find(find(item, "valueCell" + i), "valueText")
        }

        function test_rowCells_data() {
            const T = GroupListModel.TextCell
            return [
                { tag: "texts", kinds: [T, T, T], texts: ["Open", "Öffnen", "Ouvrir"], shown: ["Open", "Öffnen", "Ouvrir"] },
                // A file without a text keeps its column, dimmed and named.
                { tag: "missing", kinds: [T, GroupListModel.MissingCell, T], texts: ["Open", "", "Ouvrir"],
                  shown: ["Open", "missing", "Ouvrir"] },
                { tag: "other kinds", kinds: [T, GroupListModel.NumberCell, GroupListModel.ArrayCell], texts: ["Open", "", ""],
                  shown: ["Open", "number", "array"] },
                { tag: "null and object", kinds: [GroupListModel.NullCell, GroupListModel.ObjectCell, GroupListModel.BooleanCell],
                  texts: ["", "", ""], shown: ["null", "object", "boolean"] },
                // Fewer kinds than files: the cell beyond them is missing.
                { tag: "short kinds", kinds: [T, T], texts: ["Open", "Öffnen", "Ouvrir"], shown: ["Open", "Öffnen", "missing"] },
            ]
        }

        function test_rowCells(data) {
            const item = row({ cellKinds: data.kinds, texts: data.texts })
            for (let i = 0; i < data.shown.length; ++i) {
                const text = valueCell(item, i)
                compare(text.text, data.shown[i], "cell " + i)
                const plain = data.kinds[i] === GroupListModel.TextCell
                compare(text.font.italic, !plain, "italic " + i)
                compare(text.opacity, plain ? 1 : 0.45, "opacity " + i)
            }
        }

        function test_rowObject_data() {
            return [
                { tag: "closed", open: false, count: 3, arrow: "\u25B8", counted: "3 texts" },
                { tag: "closed, one", open: false, count: 1, arrow: "\u25B8", counted: "1 text" },
                { tag: "open", open: true, count: 3, arrow: "\u25BE", counted: "" },
            ]
        }

        function test_rowObject(data) {
            const item = row({ isObject: true, open: data.open, textCount: data.count, depth: 2, keyPath: ["MENU", "FILE", "OPEN"] })
            const arrow = find(item, "nestedArrow")
            verify(arrow.visible)
            compare(arrow.text, data.arrow)
            // Indented a step per level past the delete button.
            compare(arrow.x, find(item, "deleteButton").width + 24)
            const count = find(item, "textCount")
            compare(count.visible, data.counted !== "")
            if (data.counted !== "")
                compare(count.text, data.counted)
            verify(find(item, "addInsideButton").visible)
        }

        function test_rowText() {
            const item = row({})
            verify(!find(item, "nestedArrow").visible)
            verify(!find(item, "textCount").visible)
            verify(!find(item, "addInsideButton").visible)
            compare(find(item, "keyText").text, "OPEN")
            verify(!find(item, "currentHitFrame").visible)
            verify(!find(item, "currentCellMark").visible)
        }

        function test_rowCurrent_data() {
            return [
                { tag: "row only", cell: -2, mark: false },
                { tag: "key", cell: -1, mark: true, x: 0, width: 200 },
                { tag: "second language", cell: 1, mark: true, x: 400, width: 200 },
            ]
        }

        function test_rowCurrent(data) {
            const item = row({ currentHit: true, currentCell: data.cell })
            verify(find(item, "currentHitFrame").visible)
            const mark = find(item, "currentCellMark")
            compare(mark.visible, data.mark)
            if (data.mark) {
                compare(mark.x, data.x)
                compare(mark.width, data.width)
            }
        }

        function test_rowPlaceholderMarks() {
            const item = row({ placeholderIssues: ["", "lacks {name}", ""] })
            const marks = [0, 1, 2].map(i => find(find(item, "valueCell" + i), "placeholderMark").visible)
            compare(marks, [false, true, false])
        }
    }
}
