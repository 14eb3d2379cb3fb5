// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// The value-field rows of a sheet, one per language file in file order,
// built on demand and scrolling when they do not fit.
ListView {
    id: list

    /// The value editors, one per file.
    required property SheetEditors editors
    /// Display names of the files, one row each.
    required property var fileNames
    /// Per file, the JSON of a value the field shows read-only ("" to edit).
    property var lockedValues: []

    /// Tab past the last row (1) or Backtab before the first (-1).
    signal tabbedOut(int step)

    /// Gives the keyboard focus to the field of row `i`, bringing it into
    /// view first; past either end, tabbedOut tells the sheet.
    function focusRow(i) {
        if (i < 0 || i >= count) {
            tabbedOut(i < 0 ? -1 : 1)
            return
        }
        positionViewAtIndex(i, ListView.Contain)
        const row = itemAtIndex(i)
        if (row)
            row.field.forceActiveFocus(Qt.TabFocusReason)
    }

    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    model: list.fileNames
    ScrollBar.vertical: ThumbScrollBar {}

    delegate: ValueFieldRow {
        required property int index
        required property string modelData

        width: ListView.view.width
        height: 160
        fileName: modelData
        textEditor: list.editors.valueText(index)
        lockedText: list.lockedValues[index] || ""
        onTabbed: step => list.focusRow(index + step)
    }
}
