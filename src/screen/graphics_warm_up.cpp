// SPDX-License-Identifier: MIT
#include "graphics_warm_up.h"

#include <QGuiApplication>
#include <QOpenGLContext>

namespace tallywick {

namespace {

/// Qt Quick draws with OpenGL on X11 unless told to draw otherwise.
bool quickWillAskForOpenGL()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return false;
    const QByteArray rhi = qgetenv("QSG_RHI_BACKEND");
    return rhi.isEmpty() || rhi == "opengl" || rhi == "gl";
}

} // namespace

GraphicsWarmUp::GraphicsWarmUp()
{
    if (quickWillAskForOpenGL())
        m_thread = std::thread([] { QOpenGLContext::supportsThreadedOpenGL(); });
}

GraphicsWarmUp::~GraphicsWarmUp()
{
    wait();
}

void GraphicsWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tallywick
