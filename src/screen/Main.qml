import QtQuick
import Tallywick
import QtQuick.Controls
import QtQuick.Controls.Material

// The application root: title, theme and the one screen.
ApplicationWindow {
    id: window

    width: 1200
    height: 800
    visible: true
    title: "tallywick"

    // The theme is fixed for the run; the editor's own dark look recolours
    // the screen through its palette and leaves the theme alone.
    Material.theme: Material.Light
    Material.primary: "#673AB7"
    Material.accent: "#673AB7"

    MyHomePage {
        anchors.fill: parent
    }
}
