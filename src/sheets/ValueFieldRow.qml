// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// One line of a sheet for one language file: the file's display name at the
// left, then a multi-line outlined field 140 high on the file's value editor,
// and 20 of gap below. Every edit goes straight into the editor. A value that
// is not a text is shown read-only instead, and nothing is written for it.
Item {
    id: row

    required property string fileName
    required property TextEditor textEditor
    /// The JSON of a value of another kind that the file holds under the key;
    /// empty while the field edits a text.
    property string lockedText: ""
    readonly property bool locked: lockedText !== ""
    readonly property alias field: field

    /// Tab (1) or Backtab (-1) in the field: whoever holds the rows moves the
    /// focus on, since rows out of view are not built.
    signal tabbed(int step)

    implicitHeight: 160

    /// `text` as a text field shows it.
    function asShown(text) {
        return text.replace(/\r\n|[\r\u2028\u2029\ufdd0\ufdd1]/g, "\n").replace(/\u00a0/g, " ")
    }

    Label {
        id: name
        objectName: "fileName"
        anchors { left: parent.left; leftMargin: 10; verticalCenter: scroller.verticalCenter }
        width: 110
        text: row.fileName
        elide: Text.ElideRight
    }

    Flickable {
        id: scroller
        anchors { left: name.right; leftMargin: 10; right: parent.right; rightMargin: 16; top: parent.top }
        height: 140
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Only a text taller than the box gets a scrollbar.
        ScrollBar.vertical: ThumbScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        // The field sizes itself to the box, wraps at its width, grows with
        // its text and keeps the caret in view while the box scrolls.
        TextArea.flickable: TextArea {
            id: field
            objectName: "valueField"
            text: row.locked ? row.lockedText : (row.textEditor ? row.textEditor.text : "")
            readOnly: row.locked
            font.italic: row.locked
            wrapMode: TextEdit.Wrap
            padding: 8
            color: Theme.onSurface
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary
            // The field's document holds every kind of line break as "\n"
            // and a no-break space as a space, so a text that has them
            // arrives changed; only a change beyond that is an edit.
            // Writing the field's form back would rewrite the text without
            // the user touching it, and re-enter this binding.
            onTextChanged: {
                if (!row.locked && row.textEditor && row.asShown(row.textEditor.text) !== text)
                    row.textEditor.text = text
            }
            // Reached by Tab, the caret goes to the end, ready to go on
            // with the text.
            onActiveFocusChanged: {
                if (activeFocus && (focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason))
                    cursorPosition = length
            }
            Keys.onTabPressed: row.tabbed(1)
            Keys.onBacktabPressed: row.tabbed(-1)

            // The hint, smaller than the text.
            Label {
                objectName: "hint"
                x: field.leftPadding
                y: field.topPadding
                text: row.fileName
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
                visible: field.length === 0 && field.preeditText === ""
            }

            background: Rectangle {
                objectName: "outline"
                color: "transparent"
                radius: 4
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Theme.primary : field.hovered ? Theme.onSurface : Theme.outline

                Label {
                    objectName: "lockedNote"
                    anchors { right: parent.right; bottom: parent.bottom; margins: 6 }
                    visible: row.locked
                    text: "not a text: kept as it is"
                    font.pixelSize: 12
                    font.italic: true
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
