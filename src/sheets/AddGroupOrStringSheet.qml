import QtQuick
import Tallywick
import QtQuick.Controls

// Collects a new group key or string key with one text per language file.
BottomSheet {
    id: sheet
    objectName: "addSheet"

    property bool groupMode: true

    function openIn(mode) {
        groupMode = mode
        open()
    }

    title: groupMode ? "ADD GROUP" : "ADD STRING"
}
