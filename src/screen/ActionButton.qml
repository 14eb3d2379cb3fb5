import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// A raised button of the editor screen: `buttonFill` while enabled, the
// platform's disabled look otherwise.
Button {
    id: control

    required property MyHomePageState editor
    property color labelColor: Material.primary

    Material.background: enabled ? editor.buttonFill : undefined
    Material.foreground: enabled ? labelColor : undefined
    Material.elevation: 2
    highlighted: false
}
