// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The action row: open, save, reset, search, the search field while search
// is on, the "missing" filter with its count while it is on, and the
// darkmode switch.
Row {
    id: row

    required property MyHomePageState editor

    spacing: 10

    /// Ctrl+F: switches search on where it is off and puts the cursor in the
    /// search field; in the field already, selects its text.
    function focusSearch() {
        if (!row.editor.isSearching)
            row.editor.searchSwitch()
        if (!row.editor.isSearching)
            return
        if (searchField.activeFocus)
            searchField.selectAll()
        else
            searchField.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    /// Ctrl+M: switches the "missing" filter on and puts the focus on its
    /// button, where Enter steps through the rows; on already, switches it off.
    function switchMissing() {
        row.editor.missingFilterSwitch()
        if (row.editor.missingRows.active)
            missingButton.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    ActionButton {
        objectName: "openButton"
        text: "open"
        look: row.editor.look
        enabled: row.editor.openEnabled
        onClicked: row.editor.openFiles()
    }
    ActionButton {
        objectName: "saveButton"
        text: "save"
        look: row.editor.look
        labelColor: "#FF9800"
        enabled: row.editor.saveEnabled
        onClicked: row.editor.save()
    }
    ActionButton {
        objectName: "resetButton"
        text: "reset"
        look: row.editor.look
        labelColor: "#F44336"
        enabled: row.editor.resetEnabled
        onClicked: row.editor.reset()
    }
    ActionButton {
        objectName: "searchButton"
        text: "search"
        look: row.editor.look
        labelColor: "#2196F3"
        enabled: row.editor.searchEnabled
        onClicked: row.editor.searchSwitch()
    }

    Rectangle {
        objectName: "searchBox"
        visible: row.editor.isSearching
        anchors.verticalCenter: parent.verticalCenter
        width: 180
        height: 40
        color: "white"
        border { color: "black"; width: 1 }

        TextField {
            id: searchField
            objectName: "searchField"
            anchors { fill: parent; leftMargin: 6; rightMargin: hitCount.visible ? hitCount.implicitWidth + 10 : 6 }
            verticalAlignment: TextInput.AlignVCenter
            topPadding: 0
            bottomPadding: 0
            background: null
            color: "black"
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary
            text: row.editor.searchFieldText.text
            // Only the user's edits reach the handler; the state sets the
            // text itself when search is switched off or reset.
            onTextEdited: {
                row.editor.searchFieldText.text = text
                row.editor.searchFieldChanged(text)
            }
            // Enter goes to the next row that the search hits, Shift+Enter
            // to the previous one; with the field empty and the "missing"
            // filter on, to the next row that misses a text.
            function step(event) {
                const backwards = (event.modifiers & Qt.ShiftModifier) !== 0
                if (row.editor.searchText === "---**" && row.editor.missingRows.active)
                    row.editor.revealMissing(backwards)
                else
                    row.editor.revealSearchHit(backwards)
            }
            Keys.onReturnPressed: (event) => step(event)
            Keys.onEnterPressed: (event) => step(event)
            // Esc leaves search, as the "search" button does.
            Keys.onEscapePressed: {
                row.editor.searchSwitch()
                searchField.focus = false
            }
        }

        // How many rows the search hits ("3/120" once Enter stepped to one;
        // "…" while the count is still running).
        Text {
            id: hitCount
            objectName: "searchHitCount"
            readonly property var hits: row.editor.searchHits
            anchors { right: parent.right; rightMargin: 6; verticalCenter: parent.verticalCenter }
            visible: hits.active
            text: (hits.current >= 0 ? (hits.current + 1) + "/" : "") + hits.count + (hits.counting ? "…" : "")
            color: "#757575"
            font.pixelSize: 12
        }
    }

    ActionButton {
        id: missingButton
        objectName: "missingButton"
        text: "missing"
        look: row.editor.look
        labelColor: "#9C27B0"
        enabled: row.editor.searchEnabled || row.editor.missingRows.active
        onClicked: row.editor.missingFilterSwitch()
        // With the focus here, Enter steps to the next row that misses a
        // text and Shift+Enter to the previous one; Esc ends the filter.
        Keys.onReturnPressed: (event) => row.editor.revealMissing((event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onEnterPressed: (event) => row.editor.revealMissing((event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onEscapePressed: {
            if (row.editor.missingRows.active)
                row.editor.missingFilterSwitch()
        }
    }

    // While the filter is on: how many rows miss a text ("3/120" once Enter
    // stepped to one).
    Rectangle {
        objectName: "missingBox"
        visible: row.editor.missingRows.active
        anchors.verticalCenter: parent.verticalCenter
        width: missingCount.implicitWidth + 16
        height: 40
        color: "white"
        border { color: "black"; width: 1 }

        Text {
            id: missingCount
            objectName: "missingCount"
            readonly property var rows: row.editor.missingRows
            anchors.centerIn: parent
            text: (rows.current >= 0 ? (rows.current + 1) + "/" : "") + rows.count
            color: "#757575"
            font.pixelSize: 12
        }
    }

    DarkModeSwitch {
        look: row.editor.look
        anchors.verticalCenter: parent.verticalCenter
    }
}
