// SPDX-License-Identifier: MIT
// Starts the editor as a user would, under Xvfb, and reads the screen.
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace {

// Clears the top byte, so a value read from the screen can be compared with a plain 0xRRGGBB
// constant whatever that byte holds.
QRgb rgb(QRgb argb) { return argb & 0xFFFFFF; }

// Compares channel by channel, so a small rounding difference passes but a shift in one channel
// does not. Black at 87 % over white gives 255 x 0.13 = 33 (0x21), one away from the 0x22 the test
// expects.
bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString hex(QRgb c) { return QStringLiteral("#%1").arg(rgb(c), 6, 16, QLatin1Char('0')); }

// Holds its own connection to the display, separate from the editor's, so the test sees only what
// reached the screen. Check ok() first: the other methods use the connection without testing it.
class XScreenReader
{
public:
    XScreenReader() : m_display(XOpenDisplay(nullptr)) {}
    ~XScreenReader() { if (m_display) XCloseDisplay(m_display); }
    bool ok() const { return m_display != nullptr; }

    QImage grab() const
    {
        Window root = DefaultRootWindow(m_display);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, root, &attributes);
        XImage *image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        QImage result(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                result.setPixel(x, y, 0xFF000000 | XGetPixel(image, x, y));
        XDestroyImage(image);
        return result;
    }

    // Fetches a 1 x 1 image, so the wanted pixel is at 0, 0 of that image and not at x, y. Each
    // call is a round trip to the server.
    QRgb pixel(int x, int y) const
    {
        XImage *image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        const QRgb value = rgb(XGetPixel(image, 0, 0));
        XDestroyImage(image);
        return value;
    }

    // The requests wait in Xlib's buffer until XFlush() sends them, so the click goes out now and
    // not with some later request.
    void click(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display *m_display;
};

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace

class SmokeTest : public QObject
{
    Q_OBJECT

private slots:
    void startsDarkAndToggles();
};

void SmokeTest::startsDarkAndToggles()
{
    XScreenReader screen;
    QVERIFY2(screen.ok(), "no X display; run under xvfb-run");
    const QString shots = qEnvironmentVariable("TALLYWICK_SHOT_DIR");

    // The window is 1200 x 800 at the origin; the action row sits at the
    // left of the application bar, so its right end is plain bar.
    const QPoint appBar(1150, 6);
    const QPoint bottomBar(350, 786);
    const QPoint background(600, 400);

    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    // Started before the process, so the first-frame time includes launching the program as well
    // as drawing.
    clock.start();
    editor.start(QStringLiteral(TALLYWICK_EXE), {});
    QVERIFY(editor.waitForStarted());

    const bool shown = waitFor([&] { return near(screen.pixel(appBar.x(), appBar.y()), 0x0D47A1); }, 20000);
    const qint64 firstFrameMs = clock.elapsed();
    // Saved before the check below, so a failed start leaves a picture too.
    if (!shots.isEmpty())
        screen.grab().save(shots + QStringLiteral("/dark.png"));
    QVERIFY2(shown, qPrintable(QStringLiteral("application bar never turned blue 900; it is %1")
                                   .arg(hex(screen.pixel(appBar.x(), appBar.y())))));
    std::printf("first_frame_ms: %lld\n", firstFrameMs);

    // Dark look: bars blue 900, the background black at 87 % over white.
    QVERIFY(waitFor([&] { return near(screen.pixel(bottomBar.x(), bottomBar.y()), 0x0D47A1); }, 20000));
    const QRgb dark = screen.pixel(background.x(), background.y());
    QVERIFY2(near(dark, 0x222222), qPrintable(hex(dark)));

    // The darkmode switch is the last item of the row: the rightmost black
    // pixels on the bar's middle line.
    int switchX = -1;
    // Walks from the right edge to the first exactly black pixel, then steps 20 pixels left to
    // land inside the switch: black at 1180 gives a click at 1160.
    for (int x = 1199; x >= 0 && switchX < 0; --x) {
        if (screen.pixel(x, 28) == 0x000000)
            switchX = x - 20;
    }
    QVERIFY2(switchX > 0, "darkmode switch not found in the application bar");

    // Read before the click, so the peak covers start-up and the dark look only.
    QFile status(QStringLiteral("/proc/%1/status").arg(editor.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray proc = status.readAll();
    const qsizetype at = proc.indexOf("VmHWM:");
    // Skips the six characters of the label and takes the number before the unit: "123456 kB"
    // gives 123456, printed as 120.6.
    const long peakKb = proc.mid(at + 6, proc.indexOf('\n', at) - at - 6).trimmed().split(' ').first().toLong();
    std::printf("idle_peak_rss_mb: %.1f\n", peakKb / 1024.0);

    screen.click(switchX, 28);
    // The changed bar colour is the only sign that the click took effect, so the other light
    // colours are read after it.
    const bool light = waitFor([&] { return near(screen.pixel(appBar.x(), appBar.y()), 0x1E88E5); }, 20000);
    if (!shots.isEmpty())
        screen.grab().save(shots + QStringLiteral("/light.png"));
    QVERIFY2(light, qPrintable(hex(screen.pixel(appBar.x(), appBar.y()))));
    QVERIFY(near(screen.pixel(bottomBar.x(), bottomBar.y()), 0x1E88E5));
    QVERIFY2(near(screen.pixel(background.x(), background.y()), 0xFFFFFF),
             qPrintable(hex(screen.pixel(background.x(), background.y()))));

    // Asks the editor to quit and requires it to be gone within five seconds; a hang on exit fails
    // the test.
    editor.terminate();
    QVERIFY(editor.waitForFinished(5000));
}

QTEST_GUILESS_MAIN(SmokeTest)
#include "tst_smoke.moc"
