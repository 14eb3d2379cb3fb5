// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The action row: open, open folder (with the folder's namespaces where it
// offers a choice), save with its "save in place" switch, reset, search, the
// search field while search is on, the "missing" filter with its count while
// it is on, and the darkmode switch.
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
    /// "save" writes over the opened files; the switch is on while a set is open.
    property bool saveInPlace: false
    property bool saveInPlaceEnabled: false
    /// The namespaces of the folder opened last, and the one open.
    property var namespaces: []
    property string currentNamespace: ""
    /// The sets opened last: their names and folders.
    property var recentTitles: []
    property var recentFolders: []

    signal openClicked()
    signal openFolderClicked()
    /// A namespace of the folder was chosen.
    signal namespaceChosen(string name)
    /// Recent set `index` was chosen.
    signal recentChosen(int index)
    signal saveClicked()
    /// The "save in place" switch was tapped: `on` is its new value.
    signal saveInPlaceToggled(bool on)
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
        const field = searchBox.item.field
        if (field.activeFocus)
            field.selectAll()
        else
            field.forceActiveFocus(Qt.ShortcutFocusReason)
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
    // Built from its file once there is a set to offer.
    Loader {
        id: recentLoader
        anchors.verticalCenter: parent.verticalCenter
        active: row.recentTitles.length > 0
        visible: active
        // Sets kept from runs before make it active from the start.
        function build() {
            if (active && item === null)
                setSource(Qt.resolvedUrl("RecentButton.qml"), { look: row.look })
        }
        onActiveChanged: build()
        Component.onCompleted: build()
    }
    Binding { target: recentLoader.item; property: "titles"; value: row.recentTitles; when: recentLoader.item !== null }
    Binding { target: recentLoader.item; property: "folders"; value: row.recentFolders; when: recentLoader.item !== null }
    Binding { target: recentLoader.item; property: "enabled"; value: row.openEnabled; when: recentLoader.item !== null }
    Connections {
        target: recentLoader.item
        function onChosen(index) { row.recentChosen(index) }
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
    InPlaceSwitch {
        anchors.verticalCenter: parent.verticalCenter
        look: row.look
        checked: row.saveInPlace
        enabled: row.saveInPlaceEnabled
        onToggled: (on) => row.saveInPlaceToggled(on)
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

    // The search field is built the first time search is switched on and
    // kept from then on. It is named by its file: a type named here, even
    // inside a Component, is loaded with the row, and hidden, the field made
    // the first frame wait for its type, its items and its font.
    Loader {
        id: searchBox
        anchors.verticalCenter: parent.verticalCenter
        visible: row.search.isSearching
        active: false
        Binding on active { when: row.search.isSearching; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("SearchBox.qml"), {
            search: Qt.binding(() => row.search),
            missingRows: Qt.binding(() => row.missingRows),
            currentRow: Qt.binding(() => row.currentRow)
        })
        Connections {
            target: searchBox.item
            function onEdited(text) { row.searchEdited(text) }
            function onStepped(backwards) { row.searchStepped(backwards) }
            function onMissingStepped(backwards) { row.missingStepped(backwards) }
            function onEscaped() { row.searchClicked() }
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
