// SPDX-License-Identifier: MIT
#include "dialog/qt_file_dialog_service.h"
#include "document/one_heap.h"
#include "editor/my_home_page_state.h"
#include "files/native_path.h"
#include "logging.h"
#include "screen/frame_timing.h"
#include "screen/graphics_warm_up.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

/// The line written at the first frame when TALLYWICK_FIRST_FRAME_MARKER is set.
constexpr char firstFrameMarker[] = "tallywick: first frame";

/// With TALLYWICK_FIRST_FRAME_MARKER set in the environment, the window
/// prints firstFrameMarker on standard output once its first frame is on the
/// screen and the editor quits: the start-up benchmark times a start from
/// outside by that line. Without it nothing changes, except that the
/// tallywick.startup category, where a rule turns its debug messages on,
/// tells when the first frame came.
void watchFirstFrame(QQmlApplicationEngine &engine, const QElapsedTimer &clock)
{
    const bool marker = qEnvironmentVariableIsSet("TALLYWICK_FIRST_FRAME_MARKER");
    if (!marker && !tallywick::lcStartup().isDebugEnabled())
        return;
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            continue;
        // frameSwapped comes from the render thread where there is one: the
        // line is written there at once, the quit is queued to this thread.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [done, marker, clock] {
            if (done->exchange(true))
                return;
            qCDebug(tallywick::lcStartup) << "first frame swapped after" << clock.elapsed() << "ms";
            if (!marker)
                return;
            std::puts(firstFrameMarker);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        return;
    }
}

/// The window's icon is set once its first frame is on the screen. The icon
/// is an SVG: reading it loads Qt's SVG library and its icon engine, and X11
/// takes the icon drawn at several sizes; set at start, all of that came
/// before the first frame. The window manager shows it a moment later.
void setIconAfterFirstFrame(QQmlApplicationEngine &engine)
{
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            continue;
        // Queued to this thread from the render thread; only the first frame counts.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [connection] {
            if (!QObject::disconnect(*connection))
                return;
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tallywick.svg")));
        }, Qt::QueuedConnection);
        return;
    }
}

/// The window comes back where it was left, at the size it had (or
/// maximized), as long as that place is still on a screen: a monitor
/// unplugged since then would otherwise hide it. Where the platform places
/// windows itself (Wayland), only the size comes back.
void keepWindowPlace(QQmlApplicationEngine &engine)
{
    if (QCoreApplication::organizationName().isEmpty())
        return;
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            continue;
        QSettings settings;
        const QRect kept = settings.value(QStringLiteral("window/geometry")).toRect();
        const auto onScreen = [&kept] {
            for (const QScreen *screen : QGuiApplication::screens()) {
                const QRect shared = screen->availableGeometry().intersected(kept);
                if (shared.width() >= 100 && shared.height() >= 100)
                    return true;
            }
            return false;
        };
        if (kept.isValid() && kept.width() >= window->minimumWidth() && kept.height() >= window->minimumHeight()) {
            if (onScreen())
                window->setGeometry(kept);
            else
                window->resize(kept.size());
        }
        if (settings.value(QStringLiteral("window/maximized")).toBool())
            window->showMaximized();
        // Kept as the window closes; the size it had before it was
        // maximized is the one that comes back with it.
        auto normal = std::make_shared<QRect>(window->geometry());
        const auto note = [window, normal] {
            if (window->visibility() == QWindow::Windowed)
                *normal = window->geometry();
        };
        QObject::connect(window, &QWindow::widthChanged, window, note);
        QObject::connect(window, &QWindow::heightChanged, window, note);
        QObject::connect(window, &QWindow::xChanged, window, note);
        QObject::connect(window, &QWindow::yChanged, window, note);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [window, normal] {
            QSettings settings;
            settings.setValue(QStringLiteral("window/geometry"), *normal);
            settings.setValue(QStringLiteral("window/maximized"), window->visibility() == QWindow::Maximized);
        });
        return;
    }
}

/// The command line: `tallywick [--open-anyway] [FILE...|FOLDER]`, with --help and --version.
void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("An editor for sets of JSON language files"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("open-anyway"),
                      QStringLiteral("Open the files even where their groups differ from the reference's.")});
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Language files to open, the reference first; or one folder, "
                                                "whose set opens."),
                                 QStringLiteral("[FILE...|FOLDER]"));
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tallywick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYWICK_VERSION));
}

/// The command line asks for help or the version, which need no window:
/// they are answered by a plain core application, so that they work without
/// a display (over ssh, in a terminal, in a build). Other options, Qt's own
/// among them (-platform, -style), are for the window's application.
bool answersWithoutWindow(int argc, char *argv[])
{
    static const QByteArrayList options = {"-h", "--help", "-?", "--help-all", "-v", "--version"};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            return false;
        if (options.contains(arg))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    tallywick::shareOneHeap();
    QElapsedTimer clock;
    clock.start();
    tallywick::drawFramesWithoutIdleWait();

    // Help and the version are answered before any window, and end here.
    if (answersWithoutWindow(argc, argv)) {
        QCoreApplication core(argc, argv);
        nameApplication();
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(core); // prints the answer and exits
    }

    // The file-open dialog is registered first, before anything is shown; a
    // failure is reported on standard output and the window opens anyway.
    QApplication app(argc, argv);
    tallywick::registerFileDialogService([] { return std::make_unique<tallywick::QtFileDialogService>(); });

    nameApplication();
    // Names where QSettings keeps what the editor remembers across runs (the
    // key column's width); the tests name no organisation and keep nothing.
    QApplication::setOrganizationName(QStringLiteral("tallywick"));
    // The icon the launcher shows. On Wayland the compositor takes it from
    // the desktop entry named here, on X11 from the window itself, which
    // gets it after its first frame (setIconAfterFirstFrame).
    QApplication::setDesktopFileName(QStringLiteral("tallywick"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Text is drawn as the desktop draws it: glyphs rasterised by FreeType at
    // their size, hinted, rather than as distance fields, which suit text
    // that is scaled or turned and which cost more to make and to draw (a
    // software renderer runs their shader on the CPU). The editor's text
    // stays at its size, but for the short zoom with which a menu or a
    // dialog opens.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);

    // `tallywick FILE...` opens the files as if they were picked in the
    // dialog; the desktop entry passes the files it is given.
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(app);
    QStringList paths;
    for (const QString &file : tallywick::nativeArguments(parser.positionalArguments(), argc, argv))
        paths << tallywick::absolutePath(file);

    // Started once the command line is known to be good: a bad option ends
    // the process in parser.process(), with no thread left running.
    tallywick::GraphicsWarmUp graphics;

    // The Tallywick module is static: linking its plugin target imports the
    // plugin, and the engine registers the types at the first import.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    const QUrl mainUrl(QStringLiteral("qrc:/Tallywick/screen/Main.qml"));
    qCDebug(tallywick::lcStartup) << "loading the window after" << clock.elapsed() << "ms";
    // The window's types are compiled while the graphics warm up; the
    // window itself is made once they are ready.
    const QQmlComponent types(&engine, mainUrl);
    qCDebug(tallywick::lcStartup) << "types loaded after" << clock.elapsed() << "ms";
    graphics.wait();
    qCDebug(tallywick::lcStartup) << "graphics ready after" << clock.elapsed() << "ms";
    engine.load(mainUrl);
    qCDebug(tallywick::lcStartup) << "window created after" << clock.elapsed() << "ms";
    keepWindowPlace(engine);
    watchFirstFrame(engine, clock);
    setIconAfterFirstFrame(engine);
    if (!paths.isEmpty()) {
        for (QObject *root : engine.rootObjects()) {
            for (auto *editor : root->findChildren<tallywick::MyHomePageState *>()) {
                if (parser.isSet(QStringLiteral("open-anyway")))
                    editor->openPathsAnyway(paths);
                else
                    editor->openPaths(paths);
            }
        }
    } else {
        // Started with no set: unsaved changes that an editor which did not
        // close left behind are offered (a set opened offers its own).
        for (QObject *root : engine.rootObjects()) {
            for (auto *editor : root->findChildren<tallywick::MyHomePageState *>())
                editor->recovery()->offerLeftBehind();
        }
    }
    const int code = app.exec();

    // The window is closed, but a save under way still writes every file
    // before the process ends.
    for (QObject *root : engine.rootObjects()) {
        for (auto *editor : root->findChildren<tallywick::MyHomePageState *>())
            editor->waitForSave();
    }
    return code;
}
