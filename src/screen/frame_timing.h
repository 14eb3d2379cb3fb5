// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace tallywick {

/// Where the platform has no display clock to pace frames by, Qt waits 5 ms
/// after a window asks for a frame before drawing it, to gather more events
/// first (see QWindow::requestUpdate). In an editor that wait lies on every
/// keystroke's way to the screen: typing into the search field showed its
/// result after about 7 ms, of which 5 were spent waiting. Without the wait
/// the frame is drawn once the events already queued are handled, so events
/// that arrive together still make one frame, and animations keep their own
/// timer. A value set in the environment is kept.
///
/// Must run before the first window asks for a frame.
inline void drawFramesWithoutIdleWait()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

} // namespace tallywick
