// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The editor screen. It creates the one editor state and describes itself
// from it; every control calls a method of the state and shows the result
// through the state's properties.
Item {
    id: page

    readonly property alias editor: editor
    readonly property bool sheetOpen: (downloadSheet.item?.opened ?? false) || (editSheet.item?.opened ?? false)
                                      || (addSheet.item?.opened ?? false) || (languageSheet.item?.opened ?? false)
                                      || (keySheet.item?.opened ?? false)

    MyHomePageState {
        id: editor
    }

    /// The page draws the screen's background itself, unless its window
    /// clears to that colour (Main.qml).
    property bool drawsBackground: true

    Rectangle {
        anchors.fill: parent
        visible: page.drawsBackground
        color: editor.screenBackground
    }

    // Application bar: the action row, sideways-scrolling when the window is
    // narrower than the row, never wrapping.
    Rectangle {
        id: appBar
        objectName: "appBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        color: editor.accent
        z: 1

        Flickable {
            id: actionScroller
            anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
            contentWidth: actions.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            MainActions {
                id: actions
                anchors.verticalCenter: parent.verticalCenter
                look: editor.look
                search: editor.search
                missingRows: editor.missingRows
                currentRow: editor.currentRow
                openEnabled: editor.openEnabled
                saveEnabled: editor.saveEnabled
                saveInPlace: editor.saveInPlace
                saveInPlaceEnabled: !editor.openEnabled
                resetEnabled: editor.resetEnabled
                searchEnabled: editor.searchEnabled
                namespaces: editor.folderNamespaces
                currentNamespace: editor.folderNamespace
                onOpenClicked: editor.openFiles()
                onOpenFolderClicked: editor.openFolder()
                onNamespaceChosen: (name) => editor.openNamespace(name)
                recentTitles: editor.recentSets.titles
                recentFolders: editor.recentSets.folders
                onRecentChosen: (index) => editor.openRecent(index)
                onSaveClicked: editor.save()
                onSaveInPlaceToggled: (on) => { editor.saveInPlace = on }
                onResetClicked: editor.reset()
                onSearchClicked: editor.searchSwitch()
                onSearchEdited: (text) => editor.searchFieldChanged(text)
                onSearchStepped: (backwards) => editor.revealSearchHit(backwards)
                onMissingClicked: editor.missingFilterSwitch()
                onMissingStepped: (backwards) => editor.revealMissing(backwards)
            }
        }
    }

    // The body, the language header above the list, shows nothing until a
    // set is open, and its types (the rows, the scrollbars, the tool tips)
    // weigh more than the rest of the screen: it is built from its file once
    // the first frame is on the screen, or with the first set should that
    // come sooner, and kept. Its focus scope hands the list the keys, as the
    // body had them at start before.
    property bool firstFrameShown: false
    Connections {
        target: page.Window.window
        enabled: !page.firstFrameShown
        function onFrameSwapped() { page.firstFrameShown = true }
    }
    Loader {
        id: body
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: bottomBar.top }
        focus: true
        active: false
        Binding on active { when: page.firstFrameShown || editor.hasFiles; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("BodyView.qml"), {
            objectName: "body",
            groupList: editor.groupList,
            keeper: editor.scrollKeeper,
            look: editor.look,
            columns: editor.columnWidths,
            groupView: editor.groupView,
            rowActions: editor.rowActions,
            listKeys: editor.listKeys,
            hasSet: Qt.binding(() => editor.hasFiles),
            hasNames: Qt.binding(() => editor.hasFileNames),
            languageCount: Qt.binding(() => editor.languageCount),
            languageNames: Qt.binding(() => editor.fileNames),
            edited: Qt.binding(() => editor.isEdited),
            shares: Qt.binding(() => editor.completeness.shares),
            placeholderDifferences: Qt.binding(() => editor.completeness.placeholderDifferences),
            groupsOnlyInFiles: Qt.binding(() => editor.groupsOnlyInFiles),
            // The floating "+" with as much room above it as below.
            bottomReserve: Qt.binding(() => plus.item?.visible ? plus.height + 2 * plus.anchors.bottomMargin : 0)
        })

        /// Gives the keyboard to the list, once there is one.
        function focusList() {
            if (item)
                item.focusList()
        }
    }
    Connections {
        target: body.item
        function onAddLanguageClicked() { editor.addLanguagePressed() }
        function onMakeReferenceClicked(index) { editor.makeReference(index) }
    }
    // A set just opened: the keys go to its list.
    Connections {
        target: editor
        function onLoadFinished() { if (editor.hasFiles) body.focusList() }
    }

    BottomBar {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        look: editor.look
        onVersionLinkTapped: editor._downloadDialog()
    }

    // What the first frame does not show is built the first time it is
    // needed, and kept from then on: the floating "+" with the first set,
    // the load's progress with the first load, the message bar with the
    // first message. Built with the screen, their controls, fonts and types
    // made the start longer than everything that is on it. Each is named by
    // its file, as the sheets are: a type named here, even inside a
    // Component, is loaded with the page. An inactive Loader keeps the file
    // and the initial properties (bindings among them) until it turns active.
    Loader {
        id: plus
        anchors { left: parent.left; right: parent.right; bottom: bottomBar.top; bottomMargin: 16 }
        active: false
        Binding on active { when: editor.plusShown; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("FloatingPlus.qml"), {
            look: editor.look,
            shown: Qt.binding(() => editor.plusShown),
            active: Qt.binding(() => editor.plusEnabled)
        })
        Connections {
            target: plus.item
            function onPressed() { editor.addGroupPressed() }
        }
    }

    StartHint {
        anchors.centerIn: body
        look: editor.look
        shown: !editor.hasFileNames && !editor.isLoading
    }

    // Language files dropped on the window open as a set, as if picked.
    DropArea {
        objectName: "fileDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (drop) => {
            drop.accept(Qt.CopyAction)
            editor.openDropped(drop.urls)
        }
    }

    Loader {
        anchors.centerIn: body
        active: false
        Binding on active { when: editor.isLoading; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("LoadingIndicator.qml"), {
            loading: Qt.binding(() => editor.isLoading),
            progress: Qt.binding(() => editor.loadProgress)
        })
    }

    // The bar takes its width from the page's: it lies in a layer as large
    // as the page, with its guard above it.
    Loader {
        anchors.fill: parent
        z: 2
        active: false
        Binding on active { when: editor.message.shown; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("MessageLayer.qml"), {
            message: editor.message,
            footHeight: Qt.binding(() => bottomBar.height)
        })
    }

    // Unsaved changes an earlier run left, offered once there are any.
    Loader {
        objectName: "recoveryOfferLoader"
        anchors.fill: parent
        z: 3
        active: false
        Binding on active { when: editor.recovery.offered; value: true; restoreMode: Binding.RestoreNone }
        Component.onCompleted: setSource(Qt.resolvedUrl("RecoveryOffer.qml"), { recovery: editor.recovery })
    }

    // The sheets are built the first time they are raised, not with the
    // screen: the first frame waits for nothing that is not on it. A sheet
    // is named by its file, not by its type: a type named here, even inside
    // a Component, is loaded with this file, and the sheets' types (with
    // QtQuick.Layouts, the text fields and the lists they use) would be
    // loaded at start although no sheet is built. Once built, a sheet stays.
    Loader { id: downloadSheet }
    Loader { id: editSheet }
    Loader { id: addSheet }
    Loader { id: languageSheet }
    Loader { id: keySheet }

    /// Builds the sheet of `loader` from `file` (in sheets/) unless it is
    /// built already, handing it the look and `properties`.
    function buildSheet(loader, file, properties) {
        if (loader.item)
            return
        loader.setSource(Qt.resolvedUrl("../sheets/" + file), Object.assign({ look: editor.look }, properties))
    }

    Connections {
        target: editor
        function onDownloadSheetRequested() {
            page.buildSheet(downloadSheet, "DownloadSheet.qml", {})
            downloadSheet.item.open()
        }
        function onEditSheetRequested(groupKey, stringKey, keyPath) {
            page.buildSheet(editSheet, "EditStringSheet.qml", { backend: editor.editSheet })
            editSheet.item.openFor()
        }
        function onAddSheetRequested(groupMode) {
            page.buildSheet(addSheet, "AddGroupOrStringSheet.qml", { backend: editor.addSheet })
            addSheet.item.openSheet()
        }
        function onNamespaceChoiceRequested() { actions.offerNamespaces() }
        function onKeySheetRequested() {
            page.buildSheet(keySheet, "KeySheet.qml", { backend: editor.keySheet })
            keySheet.item.openSheet()
        }
        function onAddLanguageSheetRequested() {
            page.buildSheet(languageSheet, "AddLanguageSheet.qml", { backend: editor.addLanguageSheet })
            languageSheet.item.openSheet()
        }
    }

    // Enter on a text of the list: the cursor goes to the sheet's first
    // field; the sheet closed, the keys go back to the list.
    Connections {
        target: editor.listKeys
        function onEditRaised() { editSheet.item.focusFirstField() }
    }
    Connections {
        target: editSheet.item
        function onClosed() { body.focusList() }
    }
    Connections {
        target: keySheet.item
        function onClosed() { body.focusList() }
    }

    // Keyboard equivalents of the action row, live only while the button is.
    Shortcut {
        sequences: [StandardKey.Open]
        enabled: editor.openEnabled && !page.sheetOpen
        onActivated: editor.openFiles()
    }
    Shortcut {
        objectName: "openFolderShortcut"
        sequences: ["Ctrl+Shift+O"]
        enabled: editor.openEnabled && !page.sheetOpen
        onActivated: editor.openFolder()
    }
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: editor.saveEnabled && !page.sheetOpen
        onActivated: editor.save()
    }
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: editor.searchEnabled && !page.sheetOpen
        onActivated: actions.focusSearch()
    }
    Shortcut {
        objectName: "missingShortcut"
        sequences: ["Ctrl+M"]
        enabled: (editor.searchEnabled || editor.missingRows.active) && !page.sheetOpen
        onActivated: actions.switchMissing()
    }
    Shortcut {
        objectName: "quitShortcut"
        sequences: ["Ctrl+Q"]
        enabled: !page.sheetOpen
        onActivated: page.Window.window.close()
    }
    Shortcut {
        objectName: "dismissMessageShortcut"
        sequences: ["Escape"]
        enabled: editor.message.shown && !page.sheetOpen
        onActivated: editor.message.dismiss()
    }
    // Undo and redo of the changes to the contents; a text field with the
    // focus keeps these keys for its own text.
    Shortcut {
        objectName: "undoShortcut"
        sequences: [StandardKey.Undo]
        enabled: editor.canUndo && !page.sheetOpen
        onActivated: editor.undo()
    }
    Shortcut {
        objectName: "redoShortcut"
        sequences: [StandardKey.Redo]
        enabled: editor.canRedo && !page.sheetOpen
        onActivated: editor.redo()
    }
}
