// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace tallywick {

/// Readies the window system's OpenGL on a thread of its own while the main
/// thread loads the window's QML.
///
/// Before Qt Quick makes its first window it asks whether OpenGL may be used
/// from its render thread, and on X11 Qt answers by making a throwaway
/// context and reading the renderer's name. That first context loads the GL
/// driver: Mesa's, which on a machine without a GPU (and for some GPUs) brings
/// LLVM along, took about 36 ms, on the main thread, in the middle of loading
/// the window. Asked here, on a second core, the answer is kept and the
/// driver stays loaded for the render thread's own context.
///
/// Qt's OpenGL set-up is not meant to be entered from two threads at once:
/// wait() must return before the first window is made. The question is
/// asked only where Qt Quick would ask it (X11, the OpenGL scene graph).
class GraphicsWarmUp
{
public:
    GraphicsWarmUp();
    ~GraphicsWarmUp();
    GraphicsWarmUp(const GraphicsWarmUp &) = delete;
    GraphicsWarmUp &operator=(const GraphicsWarmUp &) = delete;

    /// Returns once the answer is known (at once where none was asked).
    void wait();

private:
    std::thread m_thread;
};

} // namespace tallywick
