// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The action row: open, save, reset, search, the search field while search
// is on, and the darkmode switch.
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
            // to the previous one.
            Keys.onReturnPressed: (event) => row.editor.revealSearchHit((event.modifiers & Qt.ShiftModifier) !== 0)
            Keys.onEnterPressed: (event) => row.editor.revealSearchHit((event.modifiers & Qt.ShiftModifier) !== 0)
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

    DarkModeSwitch {
        look: row.editor.look
        anchors.verticalCenter: parent.verticalCenter
    }
}
