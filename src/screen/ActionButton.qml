// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Controls
import Tallywick

// A raised button of the editor screen: `buttonFill` while enabled, the
// theme's disabled look otherwise.
PillButton {
    required property Look look

    fill: look.buttonFill
}
