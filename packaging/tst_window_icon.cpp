// SPDX-License-Identifier: MIT
// Starts the editor under a real X server and checks that its window carries
// our icon (the one the desktop entry names) and the window class that the
// entry's StartupWMClass matches.
#include <QProcess>
#include <QRgb>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

struct IconImage
{
    int width = 0;
    int height = 0;
    QList<quint32> argb;

    quint32 at(double fx, double fy) const
    {
        const int x = qBound(0, int(fx * width), width - 1);
        const int y = qBound(0, int(fy * height), height - 1);
        return argb.at(y * width + x);
    }
};

QString className(Display *display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return {};
    const QString result = QString::fromLatin1(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

// The images in _NET_WM_ICON: width, height, then width * height ARGB
// values, repeated. Xlib hands 32-bit items back as longs.
QList<IconImage> windowIcons(Display *display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QList<IconImage> icons;
    if (XGetWindowProperty(display, window, property, 0, 1 << 22, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) != Success || !data)
        return icons;
    const auto *items = reinterpret_cast<const unsigned long *>(data);
    unsigned long i = 0;
    while (i + 2 <= count) {
        IconImage icon;
        icon.width = int(items[i]);
        icon.height = int(items[i + 1]);
        i += 2;
        const unsigned long pixels = static_cast<unsigned long>(icon.width) * static_cast<unsigned long>(icon.height);
        if (icon.width <= 0 || icon.height <= 0 || i + pixels > count)
            break;
        for (unsigned long p = 0; p < pixels; ++p)
            icon.argb.append(quint32(items[i + p]));
        i += pixels;
        icons.append(icon);
    }
    XFree(data);
    return icons;
}

// A top-level window may go away between the tree query and the questions
// asked about it (a tooltip, a popup, the editor's own start-up). Xlib's
// default handler ends the process on the BadWindow that follows; while we
// scan, such a window is simply skipped.
int ignoreVanishedWindows(Display *display, XErrorEvent *event)
{
    if (event->error_code != BadWindow) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        qFatal("X error while looking for the editor's window: %s", text);
    }
    return 0;
}

// The editor's main window: a top-level window of the class "tallywick"
// that is mapped and has an icon.
std::optional<Window> findEditorWindow(Display *display)
{
    const auto previous = XSetErrorHandler(ignoreVanishedWindows);
    const auto restore = qScopeGuard([display, previous] {
        XSync(display, False);
        XSetErrorHandler(previous);
    });
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &n))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable
            && className(display, children[i]) == QLatin1String("tallywick")
            && !windowIcons(display, children[i]).isEmpty())
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

bool near(quint32 argb, quint32 expected, int tolerance)
{
    return std::abs(int(qRed(argb)) - int(qRed(expected))) <= tolerance
           && std::abs(int(qGreen(argb)) - int(qGreen(expected))) <= tolerance
           && std::abs(int(qBlue(argb)) - int(qBlue(expected))) <= tolerance
           && qAlpha(argb) == 255;
}

QString hex(quint32 argb) { return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')); }

} // namespace

class WindowIconTest : public QObject
{
    Q_OBJECT

private slots:
    void windowCarriesTheApplicationIcon();
};

void WindowIconTest::windowCarriesTheApplicationIcon()
{
    Display *display = XOpenDisplay(nullptr);
    QVERIFY2(display, "no X display; run under xvfb-run");
    const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });

    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(TALLYWICK_EXE), {});
    QVERIFY(editor.waitForStarted());
    const auto stop = qScopeGuard([&editor] {
        editor.terminate();
        editor.waitForFinished(5000);
    });

    std::optional<Window> window;
    QVERIFY2(QTest::qWaitFor([&] { return (window = findEditorWindow(display)).has_value(); }, 20000),
             "no mapped window of class \"tallywick\" with an icon");

    // Our icon, not a stand-in: the largest image shows the purple tile at
    // the top, the amber row at the middle, and the corners transparent.
    QList<IconImage> icons = windowIcons(display, *window);
    const IconImage &icon = *std::max_element(icons.begin(), icons.end(), [](const auto &a, const auto &b) {
        return a.width < b.width;
    });
    QVERIFY2(icon.width >= 32 && icon.width == icon.height,
             qPrintable(QStringLiteral("largest icon is %1x%2").arg(icon.width).arg(icon.height)));
    const quint32 tile = icon.at(0.5, 0.1);
    QVERIFY2(near(tile, 0xFF7A54C0, 16), qPrintable(hex(tile)));
    const quint32 amber = icon.at(70.0 / 128, 64.0 / 128);
    QVERIFY2(near(amber, 0xFFFFD54F, 16), qPrintable(hex(amber)));
    QCOMPARE(qAlpha(icon.at(0.0, 0.0)), 0);
}

QTEST_GUILESS_MAIN(WindowIconTest)
#include "tst_window_icon.moc"
