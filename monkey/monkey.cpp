// SPDX-License-Identifier: MIT
// The monkey: the real window (Main.qml, the real editor state) driven by
// random input through Qt's own event delivery, with the editor's
// invariants checked after every step. A seeded generator makes every
// choice, and the animations run on a clock that moves only between steps,
// so that a seed gives the same run again (to within a step: frames still
// come at the machine's pace).
//
//   monkey [--seed S] [--seconds T] [--steps N] [--keep-case DIR] [--verbose]
//
// It stops after N steps or once T seconds have passed (between two steps),
// whichever comes first, prints monkey_actions, monkey_seconds and
// monkey_seed, and exits 1 on the first broken invariant. With --keep-case
// a failing run writes its seed and step count to DIR as a case to replay.
#include "dialog/file_dialog_service.h"
#include "editor/group_list_model.h"
#include "editor/load_set.h"
#include "editor/my_home_page_state.h"
#include "editor/search_hits.h"
#include "editor/set_actions.h"
#include "fake_file_dialog.h"
#include "json/reader.h"
#include "save/save_all.h"
#include "screen/frame_timing.h"

#include <QAbstractItemModelTester>
#include <QAnimationDriver>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

using namespace tallywick;

namespace {

// Animations, QML timers and flicks follow this clock, which moves only when
// the monkey says so: where a sheet is in its slide at a tap does not depend
// on how fast the machine is. The driver never stops, because a stopped one
// hands the time back to the wall clock (Qt then times the QML timers with
// a timer of its own).
class SteppedAnimationDriver : public QAnimationDriver
{
public:
    void installAndRun()
    {
        install();
        start();
    }
    qint64 elapsed() const override { return m_now; }
    void step(int ms)
    {
        m_now += ms;
        advance();
    }

protected:
    void stop() override {}

private:
    qint64 m_now = 0;
};

// Delegates that the views ask for asynchronously are made when the monkey
// says so, all at once, instead of in whatever time a frame leaves over.
class DrainedIncubation : public QQmlIncubationController
{
public:
    void drain()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(1000);
    }
};

// The warnings of the run: any Qt or QML warning breaks it. Each message
// is still printed as Qt would.
QtMessageHandler previousHandler = nullptr;
QStringList warnings;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        warnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The language files the fake dialog hands over, in a folder of the run.
// The matching set shares its groups in one order; the others are the
// picks that "open" must refuse. "menu" nests: de holds a text where the
// others hold "recent", ja lacks some of its levels.
const char *const englishFile = R"({
    "general": {
        "ok": "OK",
        "cancel": "Cancel",
        "quote": "She said \"hi\" \\ left",
        "lines": "one\ntwo\r\nthree\ttab"
    },
    "empty group": "",
    "menu": {
        "file": "File",
        "edit": "Edit",
        "unicode": "naïve café ß 😀",
        "blank": "",
        "recent": {"clear": "Clear", "more": {"pin": "Pin", "a/b.c": {"deep": "Deep"}}, "empty": {}}
    },
    "list group": [],
    "errors": {
        "notFound": "Not found: %1",
        "long": "A rather long text that goes on and on so that a row must elide it or wrap it somewhere on a narrow window"
    }
})";
const char *const germanFile = R"({
    "general": {
        "ok": "OK",
        "cancel": "Abbrechen",
        "lines": "eins\nzwei"
    },
    "empty group": "",
    "menu": {
        "file": "Datei",
        "edit": "Bearbeiten",
        "unicode": "Größe ÄÖÜ",
        "recent": "Zuletzt"
    },
    "list group": [],
    "errors": {
        "notFound": "Nicht gefunden: %1",
        "extra": "nur hier"
    }
})";
const char *const japaneseFile = R"({
    "general": {"ok": "了解", "cancel": "キャンセル", "quote": "「引用」\u0007"},
    "empty group": "",
    "menu": {"file": "ファイル", "unicode": "中文 עברית", "recent": {"more": {"pin": "固定"}}},
    "list group": [],
    "errors": {}
})";
const char *const otherGroupsFile = R"({"general": {"ok": "OK"}, "elsewhere": {"x": "y"}})";
const char *const brokenFile = "{\"general\": {\"ok\": \"OK\",}";
const char *const notAGroupFile = R"({"general": 5})";

struct Files
{
    QTemporaryDir dir;
    QStringList matching; // en, de, ja
    QString otherGroups, broken, notAGroup;
    // Every file the dialog can hand over, with its bytes.
    std::vector<std::pair<QString, QByteArray>> original;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        original.emplace_back(path, bytes);
        return path;
    }

    bool create()
    {
        if (!dir.isValid())
            return false;
        matching << write("en.json", englishFile) << write("de.json", germanFile)
                 << write(QString::fromUtf8("日本語 ja.json"), japaneseFile);
        otherGroups = write("other.json", otherGroupsFile);
        broken = write("broken.json", brokenFile);
        notAGroup = write("number.json", notAGroupFile);
        return original.size() == 6; // write() keeps only the files it wrote
    }
};

struct KeyStroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *name;
};

// Keys that move focus, close sheets, step through hits, edit text, and
// every shortcut of the window (undo and redo among them, whether or not
// the window has them).
const KeyStroke keyStrokes[] = {
    {Qt::Key_Return, Qt::NoModifier, "Enter"},
    {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter"},
    {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
    {Qt::Key_Escape, Qt::NoModifier, "Esc"},
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"},
    {Qt::Key_F2, Qt::NoModifier, "F2"},
    {Qt::Key_Menu, Qt::NoModifier, "Menu"},
    {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
    {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},
    {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},
    {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
    {Qt::Key_PageUp, Qt::NoModifier, "PageUp"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
    {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"},
    {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
    {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
    {Qt::Key_M, Qt::ControlModifier, "Ctrl+M"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
    {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
    {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"},
};

// Pieces of typed text: quotes, backslashes, control characters, text
// outside ASCII in several scripts, a combining accent, a character
// outside the BMP, and a line break (sent as the Enter key).
const char16_t *const textPieces[] = {
    u"a", u"Z", u"0", u" ", u"  ", u"\"", u"\\", u"\\n", u"\\u0041", u"'", u"{", u"}", u"[", u":", u",",
    u"é", u"ß", u"€", u"中文", u"日本", u"עברית", u"е\u0301", u"😀", u"\t", u"/", u"%1", u"\n", u"\u00a0",
    u"\u200b", u"\u007f", u"\u0001",
};

struct Target
{
    QPointer<QQuickItem> item;
    QRectF rect; // in window coordinates, the part that is not clipped away
    int weight;
};

QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(gone)");
    QString name = item->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className());
    return name;
}

class Monkey : public QObject
{
public:
    Monkey(quint32 seed, QQuickWindow *window, MyHomePageState *editor, Files *files, test::FakeFileDialog *dialog)
        : m_seed(seed)
        , m_random(seed)
        , m_window(window)
        , m_editor(editor)
        , m_files(files)
        , m_dialog(dialog)
    {
        // Reported through the message handler as warnings.
        m_modelTester = new QAbstractItemModelTester(editor->groupList(),
                                                     QAbstractItemModelTester::FailureReportingMode::Warning, this);

        connect(editor, &MyHomePageState::filesChanged, this, [this] { ++m_filesGeneration; });
        connect(editor, &MyHomePageState::contentsChanged, this, [this] { m_lastChangeGeneration = m_filesGeneration; });
        connect(editor, &MyHomePageState::isSavingChanged, this, [this] {
            if (m_editor->isSaving())
                saveStarted();
        });
        connect(editor, &MyHomePageState::saveFinished, this, [this](bool ok) { saveEnded(ok); });
        connect(editor, &MyHomePageState::messageRequested, this, [this](const QString &text) {
            if (text.startsWith(QStringLiteral("Cannot save")))
                problem(QStringLiteral("a save failed in a writable folder: ") + text);
        });
    }

    void install(SteppedAnimationDriver *driver, DrainedIncubation *incubation)
    {
        m_driver = driver;
        m_incubation = incubation;
    }

    /// One random action, its settling and the checks. False when an
    /// invariant broke; the reason is printed.
    bool step(int number)
    {
        m_step = number;
        refillDialog();
        const quint64 revisionBefore = m_editor->contentsRevision();
        const QString action = act();
        remember(action);
        settle(revisionBefore);
        if (verbose) {
            std::vector<Target> targets;
            collect(m_window->contentItem(), QRectF(0, 0, m_window->width(), m_window->height()), targets);
            QString where;
            for (const Target &t : targets)
                where += QStringLiteral(" %1@%2,%3").arg(describe(t.item)).arg(t.rect.x()).arg(t.rect.y());
            std::fprintf(stderr, "  state: scroll %g, %zu targets:%s\n", m_editor->groupListScroll(), targets.size(),
                         qPrintable(where));
        }
        check();
        if (m_problems.isEmpty())
            return true;
        report();
        return false;
    }

    /// Settles and checks the state before the first action.
    bool checkStart()
    {
        settle(m_editor->contentsRevision());
        check();
        if (m_problems.isEmpty())
            return true;
        report();
        return false;
    }

private:
    // ---- input ------------------------------------------------------------

    QString act()
    {
        const int roll = int(m_random.bounded(1000));
        if (roll < 380)
            return tap(false);
        if (roll < 400)
            return rightTap();
        if (roll < 430)
            return tap(true);
        if (roll < 480)
            return tapAnywhere();
        if (roll < 560)
            return drag();
        if (roll < 680)
            return type();
        if (roll < 840)
            return key();
        if (roll < 890)
            return wheel();
        if (roll < 898)
            return resize();
        if (roll < 905)
            return closeWindow();
        if (roll < 925)
            return tapNamed(QStringLiteral("darkModeCheck"), QStringLiteral("dark/light"));
        if (roll < 940)
            return tapNamed(QStringLiteral("resetButton"), QStringLiteral("reset"));
        if (roll < 965)
            return reopen();
        if (roll < 990)
            return tapNamed(QStringLiteral("saveButton"), QStringLiteral("save"));
        return saveAndAct();
    }

    QPointF pointIn(const QRectF &r)
    {
        return {r.left() + m_random.generateDouble() * r.width(), r.top() + m_random.generateDouble() * r.height()};
    }

    QPointF anywhere() { return pointIn(QRectF(0, 0, m_window->width(), m_window->height())); }

    void collect(QQuickItem *item, QRectF visible, std::vector<Target> &out)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF shown = own & visible;
        if (item->isEnabled() && shown.width() >= 1 && shown.height() >= 1) {
            int weight = 0;
            if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
                || item->inherits("QQuickTextEdit"))
                weight = 4;
            else if (item->inherits("QQuickMouseArea"))
                weight = 3;
            else if (!item->objectName().isEmpty())
                weight = 2;
            else if (item->inherits("QQuickFlickable") || item->inherits("QQuickPopupItem"))
                weight = 1;
            if (weight > 0)
                out.push_back({item, shown, weight});
        }
        const QRectF inner = item->clip() ? shown : visible;
        for (QQuickItem *child : item->childItems())
            collect(child, inner, out);
    }

    std::optional<Target> randomTarget()
    {
        std::vector<Target> targets;
        collect(m_window->contentItem(), QRectF(0, 0, m_window->width(), m_window->height()), targets);
        int total = 0;
        for (const Target &t : targets)
            total += t.weight;
        if (total == 0)
            return std::nullopt;
        int pick = int(m_random.bounded(total));
        for (const Target &t : targets) {
            if (pick < t.weight)
                return t;
            pick -= t.weight;
        }
        return std::nullopt;
    }

    // The pixel a point falls in; rounding could leave the window.
    static QPoint pixel(QPointF p) { return {int(std::floor(p.x())), int(std::floor(p.y()))}; }

    QString tapAt(QPointF p, bool twice)
    {
        if (twice)
            QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, pixel(p));
        else
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, pixel(p));
        return QStringLiteral("%1 at %2,%3").arg(twice ? "double tap" : "tap").arg(p.x(), 0, 'f', 0).arg(p.y(), 0, 'f', 0);
    }

    // A right click: a row's menu, or nothing.
    QString rightTap()
    {
        const std::optional<Target> target = randomTarget();
        const QPointF p = target ? pointIn(target->rect) : anywhere();
        QTest::mouseClick(m_window, Qt::RightButton, Qt::NoModifier, pixel(p));
        return QStringLiteral("right tap at %1,%2").arg(p.x(), 0, 'f', 0).arg(p.y(), 0, 'f', 0)
               + (target ? QStringLiteral(" on ") + describe(target->item) : QString());
    }

    QString tap(bool twice)
    {
        const std::optional<Target> target = randomTarget();
        if (!target)
            return tapAnywhere();
        const QPointF p = pointIn(target->rect);
        const QString what = describe(target->item);
        return tapAt(p, twice) + QStringLiteral(" on ") + what;
    }

    QString tapAnywhere() { return tapAt(anywhere(), false) + QStringLiteral(" anywhere"); }

    QQuickItem *findNamed(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findNamed(child, name))
                return found;
        }
        return nullptr;
    }

    // The part of `item` that is on screen: inside the window and inside
    // every clipping item around it.
    QRectF shownPart(const QQuickItem *item) const
    {
        QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->clip())
                r &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        }
        return r & QRectF(0, 0, m_window->width(), m_window->height());
    }

    QString tapNamed(const QString &name, const QString &what)
    {
        QQuickItem *item = findNamed(m_window->contentItem(), name);
        const QRectF r = item ? shownPart(item) : QRectF();
        if (r.width() < 1 || r.height() < 1)
            return what + QStringLiteral(": not on screen");
        return tapAt(r.center(), false) + QStringLiteral(" on ") + what;
    }

    QString reopen()
    {
        const QString first = tapNamed(QStringLiteral("resetButton"), QStringLiteral("reset"));
        settleFrames(2);
        return first + QStringLiteral(", then ") + tapNamed(QStringLiteral("openButton"), QStringLiteral("open"));
    }

    QString drag()
    {
        const std::optional<Target> target = randomTarget();
        const QPointF from = target ? pointIn(target->rect) : anywhere();
        QPointF to;
        if (m_random.bounded(2) == 0) // mostly vertical: scrolling, pulling a sheet down
            to = QPointF(from.x() + (m_random.generateDouble() - 0.5) * 40,
                         from.y() + (m_random.generateDouble() - 0.5) * 2 * m_window->height());
        else
            to = anywhere();
        // QTest refuses points outside the window.
        to = QPointF(qBound(0.0, to.x(), m_window->width() - 1.0), qBound(0.0, to.y(), m_window->height() - 1.0));
        const int moves = 2 + int(m_random.bounded(8));
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, pixel(from));
        for (int i = 1; i <= moves; ++i) {
            const QPointF p = from + (to - from) * (qreal(i) / moves);
            QTest::mouseMove(m_window, pixel(p), 16);
            m_driver->step(16);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, pixel(to), 16);
        return QStringLiteral("drag from %1,%2 to %3,%4 on %5")
            .arg(from.x(), 0, 'f', 0)
            .arg(from.y(), 0, 'f', 0)
            .arg(to.x(), 0, 'f', 0)
            .arg(to.y(), 0, 'f', 0)
            .arg(target ? describe(target->item) : QStringLiteral("nothing"));
    }

    QString randomText(int pieces)
    {
        QString out;
        for (int i = 0; i < pieces; ++i)
            out += QString::fromUtf16(textPieces[m_random.bounded(int(std::size(textPieces)))]);
        return out;
    }

    static QString shown(const QString &text)
    {
        QString out = text.left(40);
        out.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
        return QLatin1Char('"') + out + (text.size() > 40 ? QStringLiteral("…\"") : QStringLiteral("\""))
            + QStringLiteral(" (%1 chars)").arg(text.size());
    }

    QString type()
    {
        const int roll = int(m_random.bounded(100));
        if (roll < 8) {
            // A very long text, committed at once as an input method does.
            const QString piece = randomText(1 + int(m_random.bounded(4)));
            const QString text = piece.repeated(200 + int(m_random.bounded(2000)) / qMax<int>(1, int(piece.size())));
            commit(text);
            return QStringLiteral("input method commits ") + shown(text);
        }
        const QString text = randomText(1 + int(m_random.bounded(12)));
        if (roll < 25) {
            commit(text);
            return QStringLiteral("input method commits ") + shown(text);
        }
        // One key event per character (a surrogate pair stays together); a
        // line break is the Enter key.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n')) {
                QTest::keyClick(m_window, Qt::Key_Return);
                continue;
            }
            QString one(c);
            if (c.isHighSurrogate() && i + 1 < text.size())
                one += text.at(++i);
            const int code = c.unicode() < 0x80 && c.isLetterOrNumber() ? c.toUpper().unicode() : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key(code), one, Qt::NoModifier);
        }
        return QStringLiteral("types ") + shown(text);
    }

    void commit(const QString &text)
    {
        QObject *focus = QGuiApplication::focusObject();
        if (!focus)
            return;
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(focus, &event);
    }

    QString key()
    {
        const KeyStroke &k = keyStrokes[m_random.bounded(int(std::size(keyStrokes)))];
        QTest::keyClick(m_window, k.key, k.modifiers);
        return QStringLiteral("key ") + QLatin1String(k.name);
    }

    QString wheel()
    {
        const std::optional<Target> target = randomTarget();
        const QPointF p = target ? pointIn(target->rect) : anywhere();
        const int notches = int(m_random.bounded(-6, 7));
        const bool sideways = m_random.bounded(6) == 0;
        const QPoint angle = sideways ? QPoint(notches * 120, 0) : QPoint(0, notches * 120);
        QWheelEvent event(p, m_window->mapToGlobal(p), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(ulong(m_driver->elapsed()));
        QCoreApplication::sendEvent(m_window, &event);
        return QStringLiteral("wheel %1 notches%2 at %3,%4")
            .arg(notches)
            .arg(sideways ? " sideways" : "")
            .arg(p.x(), 0, 'f', 0)
            .arg(p.y(), 0, 'f', 0);
    }

    QString resize()
    {
        const int w = 240 + int(m_random.bounded(1400));
        const int h = 200 + int(m_random.bounded(1000));
        m_window->resize(w, h);
        return QStringLiteral("resize to %1x%2").arg(w).arg(h);
    }

    // The window's close button with unsaved changes: the question before
    // closing comes, and the fake dialog answers Cancel (it holds no other
    // answer), so the window stays. Without changes it would close: then
    // the window is resized instead.
    QString closeWindow()
    {
        if (!m_editor->hasUnsavedChanges())
            return resize();
        m_window->close();
        return QStringLiteral("close the window, answered Cancel");
    }

    // A save, and another action while it is under way.
    QString saveAndAct()
    {
        const QString first = tapNamed(QStringLiteral("saveButton"), QStringLiteral("save"));
        return first + QStringLiteral(", during it ") + (m_random.bounded(2) == 0 ? tap(false) : key());
    }

    // The fake dialog always holds the next pick, so that whichever way
    // "open" is reached (the button, Ctrl+O, a reopen) it gets one.
    void refillDialog()
    {
        if (!m_dialog->queued.isEmpty())
            return;
        const int roll = int(m_random.bounded(100));
        QStringList pick;
        if (roll < 70) {
            // The matching set, in some order, sometimes only part of it.
            pick = m_files->matching;
            for (qsizetype i = pick.size() - 1; i > 0; --i)
                pick.swapItemsAt(i, m_random.bounded(int(i + 1)));
            if (m_random.bounded(4) == 0)
                pick = pick.mid(0, 1 + m_random.bounded(int(pick.size())));
        } else if (roll < 80) {
            pick = {m_files->matching.first(), m_files->otherGroups};
        } else if (roll < 86) {
            pick = {m_files->matching.first(), m_files->broken};
        } else if (roll < 92) {
            pick = {m_files->notAGroup};
        } // else the dialog is cancelled: an empty pick
        m_dialog->queued << pick;
    }

    // ---- settling ---------------------------------------------------------

    // One turn of the event loop as the window's own loop would make it,
    // with the deletions it would make: without them, when a dropped
    // delegate goes would depend on the timing of the loop.
    void turn()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_incubation->drain();
    }

    void settleFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_driver->step(16);
            turn();
        }
    }

    /// Turns the event loop until `done` holds, woken by every event; false
    /// when it has not after `boundMs` (a hang).
    bool waitFor(const std::function<bool()> &done, int boundMs)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer wake;
        wake.start(20);
        while (!done()) {
            if (clock.elapsed() > boundMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            turn();
        }
        return true;
    }

    // After each action everything that runs by itself ends before the next
    // one: loads, saves, the search count, the edited mark that follows an
    // edit, and the layout of the window. Which state the next action meets
    // depends on the seed alone.
    void settle(quint64 revisionBefore)
    {
        settleFrames(4);
        if (!waitFor([this] { return !m_editor->isLoading() && !m_editor->isSaving(); }, 60000))
            problem(QStringLiteral("a load or save did not end within a minute"));
        if (!waitFor([this] { return !m_editor->searchHits()->counting(); }, 60000))
            problem(QStringLiteral("the search count did not end within a minute"));
        // "Save changes" shows the edited mark half a second later.
        if (m_editor->contentsRevision() != revisionBefore && m_lastChangeGeneration == m_filesGeneration
            && m_editor->editedMarkPending()) {
            waitFor([this] { return !m_editor->editedMarkPending() || m_lastChangeGeneration != m_filesGeneration; }, 2000);
        }
        settleFrames(1);
        if (QQuickTest::qIsPolishScheduled(m_window))
            QQuickTest::qWaitForPolish(m_window, 5000);
    }

    // ---- invariants -------------------------------------------------------

    void problem(const QString &what) { m_problems << what; }

    void saveStarted()
    {
        m_save = SaveSnapshot{m_editor->files(), {}, m_editor->contentsRevision(), m_filesGeneration,
                              m_editor->saveInPlace(), {}};
        if (const auto *contents = m_editor->jsonContents())
            m_save->contents = *contents;
        if (m_save->inPlace) {
            // The layout each file was read in is the one it is written in.
            SaveWay way{true, {}, {}};
            for (const QString &path : m_save->files)
                way.facts.push_back(m_editor->sets()->factsOf(path).value_or(FileFacts{}));
            for (qsizetype i = 0; i < m_save->files.size(); ++i)
                m_save->layouts.push_back(way.layoutFor(int(i)));
        }
    }

    void saveEnded(bool ok)
    {
        std::optional<SaveSnapshot> save = std::move(m_save);
        m_save.reset();
        if (save && save->inPlace) {
            // A save over the opened files changes them: whatever it ended
            // with, each is its old bytes or a text that reads back, and is
            // from now on the file as opened.
            for (auto &[path, bytes] : m_files->original) {
                if (!save->files.contains(path))
                    continue;
                QFile file(path);
                const QByteArray now = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                if (now == bytes)
                    continue;
                if (json::readObject(std::string_view(now.constData(), std::size_t(now.size()))).error)
                    problem(QStringLiteral("the file %1 saved in place does not read back").arg(path));
                bytes = now;
            }
        }
        if (!ok || !save)
            return;
        if (save->revision != m_editor->contentsRevision() || save->generation != m_filesGeneration)
            return; // what was written is not all there is any more
        if (m_editor->isEdited() || m_editor->hasUnsavedChanges())
            problem(QStringLiteral("isEdited or hasUnsavedChanges is still true right after a save that wrote every file with no edit since"));
        if (save->files.size() != qsizetype(save->contents.size())) {
            problem(QStringLiteral("a save started with %1 files and %2 contents")
                        .arg(save->files.size())
                        .arg(save->contents.size()));
            return;
        }
        for (qsizetype i = 0; i < save->files.size(); ++i) {
            const QString path = save->inPlace ? save->files[i] : savePathFor(save->files[i]);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                problem(QStringLiteral("the saved file %1 cannot be read").arg(path));
                continue;
            }
            const QByteArray bytes = file.readAll();
            const std::optional<std::string> expected = save->inPlace
                ? savedText(save->contents[std::size_t(i)], save->layouts[std::size_t(i)])
                : savedText(save->contents[std::size_t(i)]);
            if (!expected || bytes != QByteArray::fromStdString(*expected))
                problem(QStringLiteral("the saved file %1 is not the text of the content it was saved from").arg(path));
            const json::ReadResult back = json::readObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            if (back.error)
                problem(QStringLiteral("the saved file %1 does not read back: %2").arg(path, back.error->text()));
            else if (back.object != save->contents[std::size_t(i)])
                problem(QStringLiteral("the saved file %1 reads back to another content").arg(path));
        }
    }

    void check()
    {
        for (const QString &w : std::as_const(warnings))
            problem(QStringLiteral("warning: ") + w);
        warnings.clear();
        if (!m_window->isVisible())
            problem(QStringLiteral("the window closed"));

        if (m_editor->hasFiles()) {
            const qsizetype n = m_editor->files().size();
            const auto *contents = m_editor->jsonContents();
            const auto *values = m_editor->valueTexts();
            if (m_editor->fileNames().size() != n || !contents || qsizetype(contents->size()) != n || !values
                || qsizetype(values->size()) != n || m_editor->languageCount() != n) {
                problem(QStringLiteral("per-file lists differ in length: files %1, fileNames %2, jsonContents %3, "
                                       "valueTexts %4, languageCount %5")
                            .arg(n)
                            .arg(m_editor->fileNames().size())
                            .arg(contents ? qsizetype(contents->size()) : -1)
                            .arg(values ? qsizetype(values->size()) : -1)
                            .arg(m_editor->languageCount()));
            }
        }

        // With the "missing" filter on, every text row the list shows is
        // one the filter keeps (the first rows suffice: a stale row shows
        // wherever the list is).
        if (MissingRows *missing = m_editor->missingRows(); missing->active()) {
            const GroupListModel &model = *m_editor->groupList();
            for (int row = 0; row < std::min(model.rowCount(), 300); ++row) {
                const QModelIndex index = model.index(row);
                if (model.data(index, GroupListModel::KindRole).toInt() != GroupListModel::StringRow
                    || model.data(index, GroupListModel::IsObjectRole).toBool())
                    continue;
                const RowPlace place{model.data(index, GroupListModel::GroupIndexRole).toInt(),
                                     model.data(index, GroupListModel::KeyIndexRole).toInt()};
                if (!missing->contains(place)) {
                    problem(QStringLiteral("the missing filter shows row %1 (group %2, place %3), which misses no text")
                                .arg(row)
                                .arg(place.group)
                                .arg(place.key));
                    break;
                }
            }
        }

        for (const auto &[path, bytes] : m_files->original) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
                problem(QStringLiteral("the opened file %1 no longer has its bytes").arg(path));
        }
    }

    void remember(const QString &action)
    {
        m_recent.push_back(QStringLiteral("%1: %2").arg(m_step).arg(action));
        if (m_recent.size() > 30)
            m_recent.pop_front();
        if (verbose)
            std::fprintf(stderr, "monkey %s\n", qPrintable(m_recent.back()));
    }

    void report()
    {
        std::fprintf(stderr, "monkey: FAILED at step %d of seed %u\n", m_step, m_seed);
        for (const QString &p : std::as_const(m_problems))
            std::fprintf(stderr, "  %s\n", qPrintable(p));
        std::fprintf(stderr, "the last actions:\n");
        for (const QString &a : m_recent)
            std::fprintf(stderr, "  %s\n", qPrintable(a));
        std::fprintf(stderr, "replay: monkey --seed %u --steps %d\n", m_seed, m_step);
    }

public:
    bool verbose = false;
    QStringList problems() const { return m_problems; }

private:
    struct SaveSnapshot
    {
        QStringList files;
        std::vector<boost::json::object> contents;
        quint64 revision;
        quint64 generation;
        bool inPlace;
        std::vector<json::TextLayout> layouts; // in place: each file's
    };

    quint32 m_seed;
    QRandomGenerator m_random;
    QQuickWindow *m_window;
    MyHomePageState *m_editor;
    Files *m_files;
    test::FakeFileDialog *m_dialog;
    SteppedAnimationDriver *m_driver = nullptr;
    DrainedIncubation *m_incubation = nullptr;
    QAbstractItemModelTester *m_modelTester;
    int m_step = 0;
    quint64 m_filesGeneration = 0;
    quint64 m_lastChangeGeneration = 0;
    std::optional<SaveSnapshot> m_save;
    QStringList m_problems;
    std::deque<QString> m_recent;
};

bool keepCase(const QString &dir, quint32 seed, int steps, const QStringList &problems)
{
    if (!QDir().mkpath(dir))
        return false;
    const QString path = QDir(dir).filePath(QStringLiteral("seed-%1.txt").arg(seed));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A replay can meet the failure a step or so off (frames still come at
    // the machine's pace): the case runs a few steps past it.
    QByteArray text = QStringLiteral("seed %1\nsteps %2\n# failed at step %3:\n").arg(seed).arg(steps + 10).arg(steps).toUtf8();
    for (const QString &p : problems)
        text += "# " + p.left(200).toUtf8().replace('\n', ' ') + '\n';
    file.write(text);
    std::fprintf(stderr, "kept as %s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The window is never shown on a screen; the basic render loop draws on
    // this thread, between the events.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    drawFramesWithoutIdleWait();
    // Qt warns at start when there is no runtime folder; the run gives it one.
    QTemporaryDir runtime;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random use of the editor window, with invariants."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The run's seed (random when absent)."),
                                        QStringLiteral("S"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Stop after T seconds (default 60 without --steps)."),
                                           QStringLiteral("T"));
    const QCommandLineOption stepsOption(QStringLiteral("steps"), QStringLiteral("Stop after N steps."),
                                         QStringLiteral("N"));
    const QCommandLineOption keepOption(QStringLiteral("keep-case"),
                                        QStringLiteral("Write a failing run's seed and step count to DIR."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print every action."));
    parser.addOptions({seedOption, secondsOption, stepsOption, keepOption, verboseOption});
    parser.process(app);

    bool ok = true;
    const quint32 seed = parser.isSet(seedOption) ? parser.value(seedOption).toUInt(&ok)
                                                  : QRandomGenerator::system()->generate() % 1000000000u;
    if (!ok) {
        std::fprintf(stderr, "monkey: --seed takes a number\n");
        return 2;
    }
    const int steps = parser.isSet(stepsOption) ? parser.value(stepsOption).toInt(&ok) : -1;
    const double seconds = parser.isSet(secondsOption) ? parser.value(secondsOption).toDouble(&ok)
                                                       : (steps < 0 ? 60.0 : -1.0);
    if (!ok) {
        std::fprintf(stderr, "monkey: --steps and --seconds take numbers\n");
        return 2;
    }
    std::printf("monkey_seed: %u\n", seed);
    std::fflush(stdout);

    previousHandler = qInstallMessageHandler(recordMessage);

    Files files;
    if (!files.create()) {
        std::fprintf(stderr, "monkey: cannot write the language files\n");
        return 2;
    }
    test::FakeFileDialog *dialog = test::FakeFileDialog::install();

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    DrainedIncubation incubation;
    QQmlApplicationEngine engine;
    engine.setIncubationController(&incubation);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tallywick/screen/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *editor = window ? window->findChild<MyHomePageState *>() : nullptr;
    if (!editor) {
        std::fprintf(stderr, "monkey: the window did not load\n");
        return 1;
    }
    editor->setLinePrinter([](console::Stream, const QString &) {}); // the marker lines of every load
    window->requestActivate();
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitForWindowActive(window)) {
        std::fprintf(stderr, "monkey: the window was not shown\n");
        return 1;
    }

    // Installed once the window is up, so that no driver of the render loop
    // takes its place.
    SteppedAnimationDriver driver;
    driver.installAndRun();

    Monkey monkey(seed, window, editor, &files, dialog);
    monkey.install(&driver, &incubation);
    monkey.verbose = parser.isSet(verboseOption);

    QElapsedTimer clock;
    clock.start();
    int done = 0;
    bool passed = monkey.checkStart();
    while (passed && (steps < 0 || done < steps) && (seconds < 0 || clock.elapsed() < seconds * 1000)) {
        passed = monkey.step(done + 1);
        ++done;
    }
    const double elapsed = clock.elapsed() / 1000.0;
    std::printf("monkey_actions: %d\n", done);
    std::printf("monkey_seconds: %.1f\n", elapsed);
    std::printf("monkey_seed: %u\n", seed);
    std::printf("monkey_actions_per_second: %.1f\n", elapsed > 0 ? done / elapsed : 0.0);
    std::fflush(stdout);
    if (!passed && parser.isSet(keepOption))
        keepCase(parser.value(keepOption), seed, done, monkey.problems());

    // A save under way still ends before the files go away.
    editor->waitForSave();
    setFileDialogService(nullptr);
    return passed ? 0 : 1;
}
