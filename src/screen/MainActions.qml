// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The action row: open, open folder (with the folder's namespaces where it
// offers a choice), save, reset, search, the search field while search is
// on, the "missing" filter with its count while it is on, and the darkmode
// switch.
Row {
    id: row

    required property Look look
    /// Search: its flag and text, the field's text and the count of hits.
    required property Search search
    /// The "missing" filter: on or off, its count and current row.
    required property MissingRows missingRows
    /// The row a step is on, whose path shows beside the count.
    required property CurrentRow currentRow
    required property bool openEnabled
    required property bool saveEnabled
    required property bool resetEnabled
    required property bool searchEnabled
    /// The namespaces of the folder opened last, and the one open.
    property var namespaces: []
    property string currentNamespace: ""

    signal openClicked()
    signal openFolderClicked()
    /// A namespace of the folder was chosen.
    signal namespaceChosen(string name)
    signal saveClicked()
    signal resetClicked()
    /// The "search" button, Ctrl+F where search is off, Esc in the field.
    signal searchClicked()
    /// The user edited the search field.
    signal searchEdited(string text)
    /// Enter (Shift+Enter) asks for the next (previous) search hit.
    signal searchStepped(bool backwards)
    /// The "missing" button, Ctrl+M, Esc on the button while the filter is on.
    signal missingClicked()
    /// Enter (Shift+Enter) asks for the next (previous) row that misses a text.
    signal missingStepped(bool backwards)

    spacing: 10

    /// Ctrl+F: switches search on where it is off and puts the cursor in the
    /// search field; in the field already, selects its text.
    function focusSearch() {
        if (!row.search.isSearching)
            row.searchClicked()
        if (!row.search.isSearching)
            return
        if (searchField.activeFocus)
            searchField.selectAll()
        else
            searchField.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    /// Ctrl+M: switches the "missing" filter on and puts the focus on its
    /// button, where Enter steps through the rows; on already, switches it off.
    function switchMissing() {
        row.missingClicked()
        if (row.missingRows.active)
            missingButton.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    /// Opens the menu of the folder's namespaces, once the row has placed
    /// the button that the menu opens below.
    function offerNamespaces() {
        Qt.callLater(() => namespaceLoader.item?.offer())
    }

    ActionButton {
        objectName: "openButton"
        text: "open"
        look: row.look
        enabled: row.openEnabled
        onClicked: row.openClicked()
    }
    ActionButton {
        objectName: "openFolderButton"
        text: "open folder"
        look: row.look
        enabled: row.openEnabled
        onClicked: row.openFolderClicked()
    }
    // Only a folder of namespaces builds it, from its file.
    Loader {
        id: namespaceLoader
        anchors.verticalCenter: parent.verticalCenter
        active: row.namespaces.length > 0
        visible: active
        onActiveChanged: {
            if (active)
                setSource(Qt.resolvedUrl("NamespaceButton.qml"), { look: row.look })
        }
    }
    Binding { target: namespaceLoader.item; property: "namespaces"; value: row.namespaces; when: namespaceLoader.item !== null }
    Binding { target: namespaceLoader.item; property: "current"; value: row.currentNamespace; when: namespaceLoader.item !== null }
    Connections {
        target: namespaceLoader.item
        function onChosen(name) { row.namespaceChosen(name) }
    }
    ActionButton {
        objectName: "saveButton"
        text: "save"
        look: row.look
        labelColor: "#FF9800"
        enabled: row.saveEnabled
        onClicked: row.saveClicked()
    }
    ActionButton {
        objectName: "resetButton"
        text: "reset"
        look: row.look
        labelColor: "#F44336"
        enabled: row.resetEnabled
        onClicked: row.resetClicked()
    }
    ActionButton {
        objectName: "searchButton"
        text: "search"
        look: row.look
        labelColor: "#2196F3"
        enabled: row.searchEnabled
        onClicked: row.searchClicked()
    }

    Rectangle {
        objectName: "searchBox"
        visible: row.search.isSearching
        anchors.verticalCenter: parent.verticalCenter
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
            text: row.search.fieldText.text
            // Only the user's edits reach the handler; the state sets the
            // text itself when search is switched off or reset.
            onTextEdited: {
                row.search.fieldText.text = text
                row.searchEdited(text)
            }
            // Enter goes to the next row that the search hits, Shift+Enter
            // to the previous one; with the field empty and the "missing"
            // filter on, to the next row that misses a text.
            function step(event) {
                const backwards = (event.modifiers & Qt.ShiftModifier) !== 0
                if (row.search.searchText === "---**" && row.missingRows.active)
                    row.missingStepped(backwards)
                else
                    row.searchStepped(backwards)
            }
            Keys.onReturnPressed: (event) => step(event)
            Keys.onEnterPressed: (event) => step(event)
            // Esc leaves search, as the "search" button does.
            Keys.onEscapePressed: {
                row.searchClicked()
                searchField.focus = false
            }
        }

        // How many rows the search hits ("3/120" once Enter stepped to one;
        // "…" while the count is still running).
        Text {
            id: hitCount
            objectName: "searchHitCount"
            readonly property var hits: row.search.hits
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
            visible: row.search.hits.current >= 0 || row.missingRows.current >= 0
            width: Math.min(implicitWidth, 260)
            text: "· " + row.currentRow.path
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: "#757575"
            font.pixelSize: 12
        }
    }

    ActionButton {
        id: missingButton
        objectName: "missingButton"
        text: "missing"
        look: row.look
        labelColor: "#9C27B0"
        enabled: row.searchEnabled || row.missingRows.active
        onClicked: row.missingClicked()
        // With the focus here, Enter steps to the next row that misses a
        // text and Shift+Enter to the previous one; Esc ends the filter.
        Keys.onReturnPressed: (event) => row.missingStepped((event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onEnterPressed: (event) => row.missingStepped((event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onEscapePressed: {
            if (row.missingRows.active)
                row.missingClicked()
        }
    }

    // While the filter is on: how many rows miss a text ("3/120" once Enter
    // stepped to one), or that none does.
    Rectangle {
        objectName: "missingBox"
        visible: row.missingRows.active
        anchors.verticalCenter: parent.verticalCenter
        width: missingCount.implicitWidth + 16
        height: 40
        color: "white"
        border { color: "black"; width: 1 }

        Text {
            id: missingCount
            objectName: "missingCount"
            readonly property var rows: row.missingRows
            anchors.centerIn: parent
            text: rows.count === 0 ? "Nothing missing" : (rows.current >= 0 ? (rows.current + 1) + "/" : "") + rows.count
            color: "#757575"
            font.pixelSize: 12
        }
    }

    DarkModeSwitch {
        look: row.look
        anchors.verticalCenter: parent.verticalCenter
    }
}
