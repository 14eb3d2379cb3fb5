// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// The body: the language header above the group list. The list is one flat
// model of rows (header bars, strips, string rows, gaps) from which only the
// rows in view are built, and built again from reused delegates.
//
// Where the list is scrolled lives in the editor's scroll keeper, as the
// exact offset of the list with every row at its own height, which the model
// can compute and a ListView, which estimates the rows it has not built,
// cannot. The view reports to it whenever it moves, and settles with it
// before the next frame: by then the model is done with any change of its
// rows, and the latest move stands, whoever made it. A reveal is placed at
// once; it comes when the model is whole.
Item {
    id: body

    /// The group list the body shows, and where it is scrolled to.
    required property GroupListModel groupList
    required property ScrollKeeper keeper
    required property Look look
    /// How wide the key column and the value columns are.
    required property ColumnWidths columns
    /// The value columns' sideways scroll, and the reveals the list answers.
    required property GroupView groupView
    /// What a row of the list can ask for.
    required property RowActions rowActions
    /// What the list's keys do while it has the focus.
    required property ListKeys listKeys
    /// What the language header shows: a set is open, its languages'
    /// names and number, the edited mark and how far each language holds
    /// the reference's texts.
    required property bool hasSet
    required property bool hasNames
    required property int languageCount
    required property var languageNames
    required property bool edited
    required property var shares
    required property var placeholderDifferences
    required property var groupsOnlyInFiles
    /// How much of the body's lower end something over it covers (the
    /// floating "+"): the list scrolls past its end by as much, and a reveal
    /// puts its row above it.
    property real bottomReserve: 0

    /// "+ lang" of the language header.
    signal addLanguageClicked()
    /// "Make reference" in the menu of language `index`'s header cell.
    signal makeReferenceClicked(int index)

    /// Widths of the key column and of every value column, from the width
    /// the columns share: the body's, less the vertical scrollbar while the
    /// list scrolls. Below the readable minimum the value columns scroll
    /// sideways together, header names included, and the key column stays.
    readonly property real columnsWidth: width - (rowBar.visible ? rowBar.width : 0)
    readonly property real keyWidth: columns.keyWidth
    readonly property real cellWidth: columns.cellWidth
    readonly property real valuesWidth: columns.valuesWidth
    readonly property real valuesShown: columns.valuesShown
    readonly property bool sideways: columns.sideways
    /// How far the value columns are moved left: the group view's offset, kept in range.
    readonly property real columnOffset: sideways ? Math.min(groupView.columnScroll, valuesWidth - valuesShown) : 0
    readonly property alias listView: list

    Binding {
        target: body.columns
        property: "availableWidth"
        value: body.columnsWidth
    }

    LanguageHeader {
        id: header
        objectName: "languageHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        visible: body.hasNames
        height: visible ? 50 : 0
        look: body.look
        hasSet: body.hasSet
        languageCount: body.languageCount
        languageNames: body.languageNames
        edited: body.edited
        shares: body.shares
        placeholderDifferences: body.placeholderDifferences
        groupsOnlyInFiles: body.groupsOnlyInFiles
        keyWidth: body.keyWidth
        cellWidth: body.cellWidth
        cellsShown: body.valuesShown
        columnOffset: body.columnOffset
        sideways: body.sideways
        onAddLanguageClicked: body.addLanguageClicked()
        onMakeReferenceClicked: (index) => body.makeReferenceClicked(index)
    }

    ListView {
        id: list
        objectName: "groupListView"
        // The sideways bar lies over the list's lower end, as the floating
        // "+" does, and the list keeps room for the two below its last row:
        // a bar that took its height would make the list's length depend on
        // the columns' widths, which depend on whether the list scrolls.
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        clip: true
        reuseItems: true
        // No rows are built ahead outside the view. Those would be made
        // asynchronously, and a reset of the model (a new set, a failed
        // load, search switched off) while one is still being made has the
        // view cancel it by its old index, which the delegate model refuses
        // with a warning. Rows in view are made at once, reused delegates
        // keep that cheap.
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: body.keeper.bottomMargin
        model: body.groupList

        ScrollBar.vertical: ThumbScrollBar {
            id: rowBar
            needed: body.groupList.contentHeight + list.bottomMargin > list.height + 0.5
        }

        delegate: MainKeyContent {
            width: body.columnsWidth
            look: body.look
            actions: body.rowActions
            languageCount: body.languageCount
            keyWidth: body.keyWidth
            cellWidth: body.cellWidth
            columnOffset: body.columnOffset
            sideways: body.sideways
        }

        onContentYChanged: body.keeper.viewMoved(body.viewOffset())

        // Sideways: a horizontal wheel, or the vertical wheel with Shift.
        WheelHandler {
            objectName: "columnWheel"
            enabled: body.sideways
            orientation: Qt.Horizontal
            onWheel: (event) => {
                body.scrollColumns(-event.angleDelta.x / 120 * body.cellWidth / 2)
                event.accepted = true
            }
        }
        WheelHandler {
            enabled: body.sideways
            acceptedModifiers: Qt.ShiftModifier
            onWheel: (event) => {
                body.scrollColumns(-(event.angleDelta.y || event.angleDelta.x) / 120 * body.cellWidth / 2)
                event.accepted = true
            }
        }
    }

    ScrollBar {
        id: columnBar
        objectName: "columnScrollBar"
        anchors { left: parent.left; leftMargin: body.keyWidth; right: parent.right; rightMargin: body.width - body.columnsWidth; bottom: parent.bottom }
        height: body.sideways ? implicitHeight : 0
        visible: body.sideways
        orientation: Qt.Horizontal
        policy: ScrollBar.AlwaysOn
        size: body.valuesWidth > 0 ? body.valuesShown / body.valuesWidth : 1
        position: body.valuesWidth > 0 ? body.columnOffset / body.valuesWidth : 0
        // Dragged: the group view takes the new offset, and the bar follows it back.
        onPositionChanged: if (pressed) body.groupView.columnScroll = position * body.valuesWidth
    }

    /// Moves the value columns sideways by `delta` pixels, within range.
    function scrollColumns(delta) {
        const most = Math.max(0, valuesWidth - valuesShown)
        groupView.columnScroll = Math.max(0, Math.min(most, columnOffset + delta))
    }

    KeyColumnHandle {
        objectName: "keyColumnHandle"
        anchors { top: header.top; bottom: header.bottom }
        visible: body.hasSet
        keyWidth: body.keyWidth
        onResized: (width) => body.columns.keyColumnWidth = width
        onShareRequested: body.columns.resetKeyColumnWidth()
    }

    Binding {
        target: body.keeper
        property: "viewportHeight"
        value: list.height
    }
    // The columns as laid out here, for the group view to bring a cell into view.
    Binding {
        target: body.groupView
        property: "columnWidth"
        value: body.cellWidth
    }
    Binding {
        target: body.groupView
        property: "columnsShownWidth"
        value: body.valuesShown
    }

    /// Gives the keyboard to the list.
    function focusList() {
        keyTaker.forceActiveFocus(Qt.OtherFocusReason)
    }

    // The list's keys. What they do is the editor's (ListKeys); this item
    // hands them over, and a tap in the list gives it the keys while the tap
    // goes on to the row.
    Item {
        id: keyTaker
        objectName: "listKeys"
        anchors.fill: list
        focus: true
        activeFocusOnTab: true
        Keys.onPressed: (event) => { event.accepted = body.listKeys.press(event.key, event.modifiers) }

        // Takes the focus at a press and leaves the press to the rows.
        MouseArea {
            anchors.fill: parent
            onPressed: (mouse) => {
                keyTaker.forceActiveFocus(Qt.MouseFocusReason)
                mouse.accepted = false
            }
        }
    }

    // While the list has the keys: a line around it.
    Rectangle {
        objectName: "listFocusFrame"
        anchors.fill: list
        visible: keyTaker.activeFocus
        color: "transparent"
        border { width: 2; color: body.look.buttonFill }
    }

    // The question is built from its file the first time a key is deleted
    // from the keyboard, and kept from then on. Named by its file, not by
    // its type: a type named here, even inside a Component, is loaded with
    // this file, and the dialog's types would come with it at start.
    Loader { id: deleteQuestion }

    Connections {
        target: body.listKeys
        function onDeleteAsked(name) {
            if (!deleteQuestion.item) {
                deleteQuestion.setSource(Qt.resolvedUrl("DeleteQuestion.qml"), { parent: body })
                deleteQuestion.item.anchors.centerIn = body
            }
            deleteQuestion.item.ask(name)
        }
    }
    Connections {
        target: deleteQuestion.item
        function onAccepted() { body.listKeys.confirmDelete() }
        function onClosed() { body.focusList() }
    }

    // A row's menu, built from its file at the first use as the question is.
    Loader { id: rowMenu }

    Connections {
        target: body.rowActions
        function onMenuAsked(groupKey, keyPath, at) {
            if (!rowMenu.item)
                rowMenu.setSource(Qt.resolvedUrl("RowMenu.qml"), { parent: body, actions: body.rowActions })
            // From the keyboard (no point): over the middle of the list.
            const point = at.x === 0 && at.y === 0 ? Qt.point(list.x + list.width / 3, list.y + list.height / 3)
                                                   : body.mapFromItem(null, at.x, at.y)
            rowMenu.item.showFor(groupKey, keyPath, point.x, point.y)
        }
    }
    Connections {
        target: rowMenu.item
        function onClosed() { body.focusList() }
    }
    Binding {
        target: body.keeper
        property: "bottomMargin"
        value: Math.max(body.bottomReserve, columnBar.implicitHeight)
    }

    /// The exact offset of what the view shows at its top.
    function viewOffset() {
        const row = list.indexAt(0, list.contentY)
        if (row < 0)
            return Math.max(0, list.contentY - list.originY)
        const item = list.itemAtIndex(row)
        return body.groupList.rowTop(row) + (list.contentY - item.y)
    }

    /// Settles with the keeper: moves the view so that its top shows the
    /// keeper's offset, unless the view moved last or is there already.
    function place() {
        list.forceLayout()
        const shown = viewOffset()
        const offset = keeper.settle(shown)
        if (Math.abs(shown - offset) <= 0.5)
            return
        const model = groupList
        const row = model.rowAtOffset(offset)
        if (row < 0)
            return
        if (!list.itemAtIndex(row))
            list.positionViewAtIndex(row, ListView.Beginning)
        const item = list.itemAtIndex(row)
        if (item)
            list.contentY = item.y + (offset - model.rowTop(row))
    }

    // Placing waits for the window's layout pass before the next frame: by
    // then every change of the rows is over, and the rows it builds are laid
    // out in the same pass.
    BeforeFrame {
        id: beforeFrame
        onPolishing: body.place()
    }

    Connections {
        target: body.keeper
        function onOffsetChanged() { beforeFrame.request() }
    }

    // Rows that change where the view stands may move what it shows without
    // moving the offset.
    Connections {
        target: body.groupList
        function onRowsInserted() { beforeFrame.request() }
        function onRowsRemoved() { beforeFrame.request() }
        function onModelReset() { beforeFrame.request() }
    }

    Connections {
        target: body.groupView
        function onRevealRequested(groupIndex, stringKey, keyPath) {
            const model = body.groupList
            let row = keyPath.length > 0 ? model.pathRow(groupIndex, keyPath) : -1
            if (row < 0)
                row = model.headerRow(groupIndex)
            body.keeper.reveal(row)
            body.place()
        }
    }

    Component.onCompleted: beforeFrame.request()
}
