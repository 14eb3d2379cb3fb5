import QtQuick
import Tallywick
import QtQuick.Controls

// Edits the texts of one string key in every language file.
BottomSheet {
    id: sheet
    objectName: "editSheet"

    title: "EDIT STRING"
}
