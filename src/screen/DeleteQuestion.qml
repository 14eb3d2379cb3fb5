// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls

// Asks before a key deleted from the keyboard goes: "Delete" (or Enter)
// deletes it, "Cancel" (or Esc) keeps it.
Dialog {
    id: question
    objectName: "deleteQuestion"

    /// Raises the question for the key `name`.
    function ask(name) {
        question.name = name
        open()
    }

    property string name

    modal: true
    width: 360
    title: "Delete \"" + name + "\"?"

    contentItem: Label {
        objectName: "deleteQuestionText"
        text: "Its text goes from every language."
        wrapMode: Text.Wrap
        focus: true
        Keys.onReturnPressed: question.accept()
        Keys.onEnterPressed: question.accept()
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmDeleteButton"
            text: "Delete"
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "cancelDeleteButton"
            text: "Cancel"
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
}
