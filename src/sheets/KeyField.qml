// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Controls

// A one-line field for a key on one of the state's text editors: the text
// centred both ways, no automatic correction, every edit of the user
// written straight into the editor.
OutlinedTextField {
    id: field

    required property TextEditor keyEditor
    /// Bold italics, for the keys of string mode.
    property bool strong: false

    text: keyEditor ? keyEditor.text : ""
    onTextEdited: if (keyEditor) keyEditor.text = text
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    font.bold: strong
    font.italic: strong
    selectByMouse: true
}
