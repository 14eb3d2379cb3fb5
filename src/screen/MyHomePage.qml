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

    MyHomePageState {
        id: editor
    }

    Rectangle {
        anchors.fill: parent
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
                resetEnabled: editor.resetEnabled
                searchEnabled: editor.searchEnabled
                onOpenClicked: editor.openFiles()
                onSaveClicked: editor.save()
                onResetClicked: editor.reset()
                onSearchClicked: editor.searchSwitch()
                onSearchEdited: (text) => editor.searchFieldChanged(text)
                onSearchStepped: (backwards) => editor.revealSearchHit(backwards)
                onMissingClicked: editor.missingFilterSwitch()
                onMissingStepped: (backwards) => editor.revealMissing(backwards)
            }
        }
    }

    BodyView {
        id: body
        objectName: "body"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: bottomBar.top }
        editor: editor
        // The floating "+" with as much room above it as below.
        bottomReserve: plus.visible ? plus.height + 2 * plus.anchors.bottomMargin : 0
    }

    BottomBar {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        look: editor.look
        onVersionLinkTapped: editor._downloadDialog()
    }

    FloatingPlus {
        id: plus
        anchors { left: parent.left; right: parent.right; bottom: bottomBar.top; bottomMargin: 16 }
        look: editor.look
        shown: editor.plusShown
        active: editor.plusEnabled
        onPressed: editor.addGroupPressed()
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

    LoadingIndicator {
        anchors.centerIn: body
        loading: editor.isLoading
        progress: editor.loadProgress
    }

    MessageBar {
        id: messageBar
        anchors { horizontalCenter: parent.horizontalCenter; bottom: bottomBar.top; bottomMargin: 8 }
        z: 2
        message: editor.message
    }

    MessageGuard {
        anchors.fill: messageBar
        z: 3
        message: editor.message
    }


    // The sheets are built the first time they are raised, not with the
    // screen: the first frame waits for nothing that is not on it. Once
    // built, a sheet stays.
    Loader {
        id: downloadSheet
        active: false
        sourceComponent: DownloadSheet { look: page.editor.look }
    }

    Loader {
        id: editSheet
        active: false
        sourceComponent: EditStringSheet { editor: page.editor; look: page.editor.look }
    }

    Loader {
        id: addSheet
        active: false
        sourceComponent: AddGroupOrStringSheet { editor: page.editor; look: page.editor.look }
    }

    Loader {
        id: languageSheet
        active: false
        sourceComponent: AddLanguageSheet { editor: page.editor; look: page.editor.look }
    }

    Connections {
        target: editor
        function onDownloadSheetRequested() {
            downloadSheet.active = true
            downloadSheet.item.open()
        }
        function onEditSheetRequested(groupKey, stringKey, keyPath) {
            editSheet.active = true
            editSheet.item.openFor(groupKey, stringKey, keyPath)
        }
        function onAddSheetRequested(groupMode) {
            addSheet.active = true
            addSheet.item.openIn(groupMode)
        }
        function onAddLanguageSheetRequested() {
            languageSheet.active = true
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

    // Keyboard equivalents of the action row, live only while the button is.
    Shortcut {
        sequences: [StandardKey.Open]
        enabled: editor.openEnabled && !page.sheetOpen
        onActivated: editor.openFiles()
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
