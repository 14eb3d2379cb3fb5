// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// The search field of the action row, while search is on: the field, how
// many rows the search hits and the path of the row a step went to.
Rectangle {
    id: box
    objectName: "searchBox"

    /// Search: its flag and text, the field's text and the count of hits.
    required property Search search
    /// The "missing" filter, which Enter in an empty field steps through.
    required property MissingRows missingRows
    /// The row a step is on, whose path shows beside the count.
    required property CurrentRow currentRow
    readonly property alias field: searchField

    /// The user edited the field.
    signal edited(string text)
    /// Enter (Shift+Enter) asks for the next (previous) search hit.
    signal stepped(bool backwards)
    /// Enter (Shift+Enter) in the empty field with the "missing" filter on.
    signal missingStepped(bool backwards)
    /// Esc in the field: search is to be switched off.
    signal escaped()

    visible: search.isSearching
    width: 180 + (currentPath.visible ? currentPath.width + 6 : 0)
    height: 40
    color: "white"
    border { color: "black"; width: 1 }

    TextField {
        id: searchField
        objectName: "searchField"
        anchors { left: parent.left; leftMargin: 6; top: parent.top; bottom: parent.bottom }
        width: 180 - 6 - (hitCount.visible ? hitCount.implicitWidth + 10 : 6)
        verticalAlignment: TextInput.AlignVCenter
        topPadding: 0
        bottomPadding: 0
        background: null
        color: "black"
        selectionColor: Theme.primary
        selectedTextColor: Theme.onPrimary
        text: box.search.fieldText.text
        // Only the user's edits reach the handler; the state sets the
        // text itself when search is switched off or reset.
        onTextEdited: {
            box.search.fieldText.text = text
            box.edited(text)
        }
        // Enter goes to the next row that the search hits, Shift+Enter
        // to the previous one; with the field empty and the "missing"
        // filter on, to the next row that misses a text.
        function step(event) {
            const backwards = (event.modifiers & Qt.ShiftModifier) !== 0
            if (box.search.searchText === "---**" && box.missingRows.active)
                box.missingStepped(backwards)
            else
                box.stepped(backwards)
        }
        Keys.onReturnPressed: (event) => step(event)
        Keys.onEnterPressed: (event) => step(event)
        // Esc leaves search, as the "search" button does.
        Keys.onEscapePressed: {
            box.escaped()
            searchField.focus = false
        }
    }

    // How many rows the search hits ("3/120" once Enter stepped to one;
    // "…" while the count is still running).
    Text {
        id: hitCount
        objectName: "searchHitCount"
        readonly property var hits: box.search.hits
        anchors { right: currentPath.visible ? currentPath.left : parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        visible: hits.active
        text: (hits.current >= 0 ? (hits.current + 1) + "/" : "") + hits.count + (hits.counting ? "…" : "")
        color: "#757575"
        font.pixelSize: 12
    }

    // The path of the row a search or "missing" step went to,
    // "· app › menu › open", cut in the middle when long.
    Text {
        id: currentPath
        objectName: "searchHitPath"
        anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
        visible: box.search.hits.current >= 0 || box.missingRows.current >= 0
        width: Math.min(implicitWidth, 260)
        text: "· " + box.currentRow.path
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: "#757575"
        font.pixelSize: 12
    }
}
