// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick
import QtQuick.Shapes

// A Material icon drawn from its 24 x 24 path, so that it needs no image
// plug-in and renders the same with every scene graph backend.
Item {
    id: icon

    readonly property var paths: ({
        "download": "M5 20h14v-2H5v2zM19 9h-4V3H9v6H5l7 7 7-7z",
        "delete": "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z",
        "arrowUp": "M7.41 15.41L12 10.83l4.59 4.58L18 14l-6-6-6 6z",
        "arrowDown": "M7.41 8.59L12 13.17l4.59-4.58L18 10l-6 6-6-6 1.41-1.41z",
        "check": "M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z"
    })

    /// One of: download, delete, arrowUp, arrowDown, check.
    property string name
    property color color: "black"
    property real size: 24

    implicitWidth: size
    implicitHeight: size

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            fillColor: icon.color
            strokeColor: "transparent"
            strokeWidth: 0
            PathSvg { path: icon.paths[icon.name] || "" }
        }
    }
}
