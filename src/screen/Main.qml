// SPDX-License-Identifier: MIT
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
    title: page.editor.windowTitle

    // Unsaved changes are never closed away without a question.
    onClosing: (close) => { close.accepted = page.editor.closeRequested() }

    Connections {
        target: page.editor
        function onCloseApproved() { window.close() }
    }

    // The theme is fixed for the run: the light scheme generated from the
    // seed. The editor's own dark look recolours the screen through its
    // palette and leaves the theme alone. What Material still draws itself
    // (carets, selection handles, default text) takes the scheme's roles.
    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.foreground: Theme.onSurface
    Material.background: Theme.surface

    // The screen's background is the window's own colour: the look's
    // background (translucent black in the dark look) over the theme's
    // surface, cleared rather than drawn. Drawn by the page as a rectangle
    // over the window, it was blended into every pixel of every frame, which
    // software rendering (llvmpipe) pays for on the CPU: a tenth of the
    // editor's CPU time up to its first frame.
    color: Qt.tint(Theme.surface, page.editor.screenBackground)

    MyHomePage {
        id: page
        objectName: "page"
        anchors.fill: parent
        drawsBackground: false
    }
}
