import QtQuick
import Tallywick

// The body: the language header above the group list.
Item {
    id: body

    required property MyHomePageState editor
}
