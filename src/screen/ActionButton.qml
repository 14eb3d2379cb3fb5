// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// A raised button of the editor screen: `buttonFill` while enabled, the
// theme's disabled look otherwise. The label keeps its colour where it reads
// on the fill, and is drawn in a lighter or darker tone of it where it does
// not (the theme's primary, blue 900 or purple on the dark look's black).
PillButton {
    required property Look look

    fill: look.buttonFill
    drawnLabelColor: Theme.readableOn(labelColor, fill)
}
