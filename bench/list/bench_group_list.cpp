// SPDX-License-Identifier: MIT
// The group list and search at a million texts, through the real screen
// drawn offscreen: 10 language files of 100,000 keys each (1,000 groups of
// 100 keys), then one group of 100,000 keys.
//
//   expand_all_and_jump_ms     search switched on (every group expanded) and
//                              the list moved to its last row, to the end of
//                              the next frame; median of 5
//   search_keystroke_p50_ms    a key typed into the search field, to the end
//   search_keystroke_max_ms    of the next frame; median and worst of 50,
//                              typed 150 ms apart, so that the count of hits runs in between
//   expand_group_of_100000_ms  one collapsed group of 100,000 keys opened, to
//                              the end of the next frame; median of 5
//   nested_expand_all_and_jump_ms, nested_search_keystroke_p50_ms,
//   nested_search_keystroke_max_ms
//                              the same two runs over a million texts that
//                              stand four levels below their groups (1,000
//                              groups of 2 x 2 x 5 objects of 5 texts), where
//                              search on opens every level
//   missing_filter_ms          the "missing" filter switched on over the
//                              first set with one text in 50 emptied or
//                              taken away in each language but the first
//                              (every group expanded, 18,000 rows kept), to
//                              the end of the next frame; median of 5
//   edit_with_completeness_ms  one key typed into a text of the edit sheet
//                              over that set, with every language's share of
//                              the texts in the header, to the end of the next
//                              frame; median of 30
//   journal_commit_pause_ms    in the million-texts commits below (the
//                              journal of unsaved changes on, in a
//                              temporary folder), the time
//                              the user-interface thread spent journaling
//                              each: from the document's end of the change
//                              to the end of the journal's handling of its
//                              places (the lines made and handed to the
//                              journal's thread); the worst of the 20
//   million_texts_commit_save_changes_longest_pause_ms,
//   million_texts_commit_delete_longest_pause_ms,
//   million_texts_commit_undo_longest_pause_ms
//                              over the set with gaps, the "missing" filter
//                              on and every language's figures in the
//                              header: the longest stretch the user-interface
//                              thread stood still (event_meter.h) from a
//                              change until it is idle with the header's
//                              figures and the filter's count those of a
//                              count of the benchmark's own; "Save changes"
//                              of the edit sheet filling a missing text, a
//                              delete of a row the filter keeps, and the
//                              undo of each; median of 5 (10 undos)
//   million_texts_commit_longest_pause_ms
//                              the worst of those three
//   flat_million_texts_commit_longest_pause_ms
//                              a flat set (10 files of 100,000 texts at the
//                              top, no groups): the longest stretch the
//                              user-interface thread stood still from "Save
//                              changes" of a text, a delete of one, or the
//                              undo of either, until it is idle; the worst of
//                              the medians of 5
#include "../common/event_meter.h"
#include "editor/my_home_page_state.h"
#include "screen/frame_timing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tallywick;

namespace {

using App = bench::MeteredApp<QGuiApplication>;

LoadedSet makeSet(int files, int groups, int keys)
{
    LoadedSet set;
    for (int f = 0; f < files; ++f) {
        boost::json::object content;
        content.reserve(std::size_t(groups));
        for (int g = 0; g < groups; ++g) {
            boost::json::object group;
            group.reserve(std::size_t(keys));
            for (int k = 0; k < keys; ++k)
                group.emplace("key_" + std::to_string(g) + "_" + std::to_string(k),
                              "Text number " + std::to_string(k) + " of group " + std::to_string(g) + " in language "
                                  + std::to_string(f));
            content.emplace("group_" + std::to_string(g), std::move(group));
        }
        const QString name = QStringLiteral("lang%1.json").arg(f);
        set.files << QStringLiteral("/bench/") + name;
        set.fileNames << name;
        set.contents.push_back(std::move(content));
    }
    return set;
}

// `keys` texts at the top of each file, no groups: a flat set.
LoadedSet makeFlatSet(int files, int keys)
{
    LoadedSet set;
    for (int f = 0; f < files; ++f) {
        boost::json::object content;
        content.reserve(std::size_t(keys));
        for (int k = 0; k < keys; ++k)
            content.emplace("key_" + std::to_string(k), "Text number " + std::to_string(k) + " in language " + std::to_string(f));
        const QString name = QStringLiteral("lang%1.json").arg(f);
        set.files << QStringLiteral("/bench/") + name;
        set.fileNames << name;
        set.contents.push_back(std::move(content));
    }
    return set;
}

// The same texts four levels below each group: 2 x 2 x 5 objects holding 5
// texts each, 100 texts a group.
LoadedSet makeNestedSet(int files, int groups)
{
    LoadedSet set;
    for (int f = 0; f < files; ++f) {
        boost::json::object content;
        content.reserve(std::size_t(groups));
        for (int g = 0; g < groups; ++g) {
            boost::json::object group;
            int k = 0;
            for (int a = 0; a < 2; ++a) {
                boost::json::object levelA;
                for (int b = 0; b < 2; ++b) {
                    boost::json::object levelB;
                    for (int c = 0; c < 5; ++c) {
                        boost::json::object levelC;
                        for (int t = 0; t < 5; ++t, ++k)
                            levelC.emplace("key_" + std::to_string(g) + "_" + std::to_string(k),
                                           "Text number " + std::to_string(k) + " of group " + std::to_string(g)
                                               + " in language " + std::to_string(f));
                        levelB.emplace("c" + std::to_string(c), std::move(levelC));
                    }
                    levelA.emplace("b" + std::to_string(b), std::move(levelB));
                }
                group.emplace("a" + std::to_string(a), std::move(levelA));
            }
            content.emplace("group_" + std::to_string(g), std::move(group));
        }
        const QString name = QStringLiteral("lang%1.json").arg(f);
        set.files << QStringLiteral("/bench/") + name;
        set.fileNames << name;
        set.contents.push_back(std::move(content));
    }
    return set;
}

// `set` with one text in 50 of each file but the first emptied, or taken
// away, in turns.
LoadedSet withGaps(LoadedSet set)
{
    for (std::size_t f = 1; f < set.contents.size(); ++f) {
        int n = int(f) * 7;
        for (auto &group : set.contents[f]) {
            auto &keys = group.value().as_object();
            std::vector<std::string> gone;
            for (auto &entry : keys) {
                if (++n % 50 != 0)
                    continue;
                if (n % 100 == 0)
                    entry.value() = "";
                else
                    gone.emplace_back(entry.key());
            }
            for (const auto &key : gone)
                keys.stable_erase(key);
        }
    }
    return set;
}

// Runs the event loop until the window has finished its next frame; returns
// false when none came within a second.
bool waitForFrame(QQuickView &view)
{
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    view.update();
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const std::string &name, double value)
{
    std::printf("%s: %.2f\n", name.c_str(), value);
    std::fflush(stdout);
}

// Search switched on and the list moved to its end, then typing into the
// search field, over `set`; the figures' names start with `prefix`.
bool jumpAndType(QQuickView &view, MyHomePageState *editor, QQuickItem *list, LoadedSet set,
                 const std::string &prefix)
{
    editor->commitLoadedSet(std::move(set));
    waitForFrame(view);

    QElapsedTimer clock;
    std::vector<double> jumps;
    for (int run = 0; run < 5; ++run) {
        clock.start();
        editor->searchSwitch();
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        if (!waitForFrame(view))
            std::fprintf(stderr, "no frame after the jump\n");
        jumps.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (run < 4) {
            editor->searchSwitch();
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            waitForFrame(view);
        }
    }
    print(prefix + "expand_all_and_jump_ms", median(jumps));

    // Typing: a search that grows and shrinks, so that the count starts
    // again at every key, and hits come and go. The field is built the first
    // time search is on.
    auto *field = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("searchField"));
    if (!field) {
        std::fprintf(stderr, "the screen lacks the search field while search is on\n");
        return false;
    }
    field->forceActiveFocus();
    const QString keys = QStringLiteral("number 7\b\b\b\b\b\b\b\bgroup 99\b\b\b\b\b\b\b\blanguage 3");
    std::vector<double> strokes;
    for (int i = 0; strokes.size() < 50; i = (i + 1) % int(keys.size())) {
        const QChar c = keys[i];
        const bool back = c == QLatin1Char('\b');
        const int key = back ? Qt::Key_Backspace : (c == QLatin1Char(' ') ? Qt::Key_Space : c.toUpper().unicode());
        const QString text = back ? QString() : QString(c);
        clock.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QGuiApplication::sendEvent(&view, &press);
        QGuiApplication::sendEvent(&view, &release);
        if (!waitForFrame(view))
            std::fprintf(stderr, "no frame after a keystroke\n");
        strokes.push_back(double(clock.nsecsElapsed()) / 1e6);
        settle(150);
    }
    if (editor->searchText() != QStringLiteral("language 3number 7")) {
        std::fprintf(stderr, "the keys did not reach the search field\n");
        return false;
    }
    print(prefix + "search_keystroke_p50_ms", median(strokes));
    print(prefix + "search_keystroke_max_ms", *std::max_element(strokes.begin(), strokes.end()));
    editor->searchSwitch();

    return true;
}


// The figures the header and the "missing" filter should show for a set of
// texts one level below their groups, counted here from the set the
// benchmark made and from the changes it makes, not by the editor's code.
class ExpectedFigures
{
public:
    explicit ExpectedFigures(const LoadedSet &set)
        : m_files(int(set.contents.size()))
    {
        const boost::json::object &reference = set.contents.front();
        for (const auto &group : reference) {
            for (const auto &entry : group.value().as_object()) {
                Row row{std::string(group.key()), std::string(entry.key()), 0};
                for (int f = 0; f < m_files; ++f) {
                    const auto *groupThere = set.contents[std::size_t(f)].if_contains(group.key());
                    const auto *objectThere = groupThere ? groupThere->if_object() : nullptr;
                    const auto *value = objectThere ? objectThere->if_contains(entry.key()) : nullptr;
                    if (value && value->is_string() && !value->get_string().empty())
                        row.held |= 1u << f;
                }
                m_rows.push_back(std::move(row));
            }
        }
    }

    /// File `file` holds a text, not empty, at `key` of `group`.
    void fill(const std::string &group, const std::string &key, int file) { find(group, key)->held |= 1u << file; }
    /// The text at `key` of `group` is gone from every file.
    void remove(const std::string &group, const std::string &key)
    {
        m_removed.push_back(*find(group, key));
        m_removedAt.push_back(std::size_t(find(group, key) - m_rows.begin()));
        m_rows.erase(find(group, key));
    }
    /// The last removal taken back.
    void restore()
    {
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(m_removedAt.back()), m_removed.back());
        m_removed.pop_back();
        m_removedAt.pop_back();
    }
    void unfill(const std::string &group, const std::string &key, int file) { find(group, key)->held &= ~(1u << file); }
    /// File `file` holds no text, or an empty one, at `key` of `group`.
    bool lacks(const std::string &group, const std::string &key, int file) { return !(find(group, key)->held & (1u << file)); }

    /// Each file's share of the reference's texts, rounded down.
    QVariantList shares() const
    {
        QVariantList out;
        for (int f = 0; f < m_files; ++f) {
            const auto held = std::count_if(m_rows.begin(), m_rows.end(), [f](const Row &r) { return r.held & (1u << f); });
            out << (m_rows.empty() ? 100 : int(std::size_t(held) * 100 / m_rows.size()));
        }
        return out;
    }
    /// Rows that some file lacks.
    int missing() const
    {
        const std::uint32_t all = (1u << m_files) - 1;
        return int(std::count_if(m_rows.begin(), m_rows.end(), [all](const Row &r) { return r.held != all; }));
    }
    /// The texts hold no placeholders.
    QVariantList placeholderDifferences() const { return QVariantList(m_files, 0); }

private:
    struct Row
    {
        std::string group;
        std::string key;
        std::uint32_t held;
    };
    std::vector<Row>::iterator find(const std::string &group, const std::string &key)
    {
        return std::find_if(m_rows.begin(), m_rows.end(), [&](const Row &r) { return r.group == group && r.key == key; });
    }

    int m_files;
    std::vector<Row> m_rows;
    std::vector<Row> m_removed;
    std::vector<std::size_t> m_removedAt;
};

// The header's figures and the filter's count are those expected.
bool figuresShown(MyHomePageState *editor, const ExpectedFigures &expected)
{
    Completeness *completeness = editor->completeness();
    return completeness->shares() == expected.shares()
        && completeness->placeholderDifferences() == expected.placeholderDifferences()
        && editor->missingRows()->count() == expected.missing();
}

QString describeFigures(MyHomePageState *editor, const ExpectedFigures &expected)
{
    const auto list = [](const QVariantList &values) {
        QStringList out;
        for (const QVariant &v : values)
            out << v.toString();
        return out.join(u' ');
    };
    return QStringLiteral("shares [%1], expected [%2]; placeholders [%3], expected [%4]; missing rows %5, expected %6")
        .arg(list(editor->completeness()->shares()), list(expected.shares()),
             list(editor->completeness()->placeholderDifferences()), list(expected.placeholderDifferences()))
        .arg(editor->missingRows()->count())
        .arg(expected.missing());
}

// Makes a change as the handler of one event and runs the loop until the
// editor is idle with the figures of `expected`; returns the longest
// stretch the thread stood still meanwhile, or -1 when the figures did not
// come.
double timedChange(App &app, MyHomePageState *editor, const ExpectedFigures &expected, const char *what,
                   const std::function<void()> &change)
{
    app.restartMeter();
    app.runAsEvent(change);
    const bool idle = app.runUntilIdle([&] { return figuresShown(editor, expected); });
    const double longest = app.longestMs();
    // Nothing is left to count once idle: counting now changes nothing.
    editor->completeness()->finish();
    if (!idle || !figuresShown(editor, expected)) {
        std::fprintf(stderr, "after %s the figures are not those of the contents: %s\n", what,
                     qPrintable(describeFigures(editor, expected)));
        return -1;
    }
    return longest;
}

// Over the set with gaps, with the "missing" filter on: the longest pause
// of each kind of change until the editor is idle with its figures right.
bool commitPauses(App &app, QQuickView &view, MyHomePageState *editor, LoadedSet set)
{
    ExpectedFigures expected(set);
    // The journal of unsaved changes, as the editor keeps it, in a folder
    // of the benchmark's own. Its time in a change: from the document's
    // last word on it to the end of the journal's slot, connected before
    // the benchmark's.
    QTemporaryDir journals;
    editor->recovery()->journal()->setFolder(journals.path());
    QElapsedTimer journalClock;
    std::vector<double> journaling;
    const QMetaObject::Connection changeEnds = QObject::connect(editor->document(), &LanguageSet::contentsChanged, [&] { journalClock.start(); });
    const QMetaObject::Connection journalled = QObject::connect(editor->edits(), &EditActions::placesApplied, [&] {
        if (journalClock.isValid())
            journaling.push_back(double(journalClock.nsecsElapsed()) / 1e6);
        journalClock.invalidate();
    });
    editor->commitLoadedSet(std::move(set));
    if (!editor->recovery()->journal()->isWriting()) {
        std::fprintf(stderr, "the journal is not written\n");
        return false;
    }
    editor->missingFilterSwitch();
    if (!app.runUntilIdle([&] { return figuresShown(editor, expected); })) {
        std::fprintf(stderr, "the set's figures are not those of the contents: %s\n",
                     qPrintable(describeFigures(editor, expected)));
        return false;
    }
    waitForFrame(view);

    // Rows at the top of the filtered list: a text the second language
    // lacks, and one it holds empty.
    const std::string group = "group_0", filled = "key_0_42", deleted = "key_0_92";
    if (!expected.lacks(group, filled, 1) || !expected.lacks(group, deleted, 1)) {
        std::fprintf(stderr, "the set has no gap where the benchmark fills one\n");
        return false;
    }
    const QString groupKey = QString::fromStdString(group);
    const QStringList filledPath{QString::fromStdString(filled)}, deletedPath{QString::fromStdString(deleted)};

    std::vector<double> saves, deletes, undos;
    for (int run = 0; run < 5; ++run) {
        // The sheet comes up and the text is typed, untimed.
        editor->editItemAt(0, filledPath);
        editor->valueText(1)->setText(QStringLiteral("Filled in at last"));
        app.runUntilIdle([] { return true; });
        QObject *sheet = view.rootObject()->findChild<QObject *>(QStringLiteral("editSheet"));
        if (!sheet) {
            std::fprintf(stderr, "the edit sheet did not come up\n");
            return false;
        }
        // "Save changes" as the sheet's button does it: the sheet goes and
        // the state writes.
        expected.fill(group, filled, 1);
        saves.push_back(timedChange(app, editor, expected, "Save changes", [&] {
            QMetaObject::invokeMethod(sheet, "close");
            editor->saveItemChangesAt(groupKey, filledPath);
        }));
        expected.unfill(group, filled, 1);
        undos.push_back(timedChange(app, editor, expected, "the undo of Save changes", [&] { editor->undo(); }));

        expected.remove(group, deleted);
        deletes.push_back(timedChange(app, editor, expected, "a delete", [&] { editor->deleteItemAt(groupKey, deletedPath); }));
        expected.restore();
        undos.push_back(timedChange(app, editor, expected, "the undo of a delete", [&] { editor->undo(); }));
        for (const auto *pauses : {&saves, &deletes, &undos}) {
            if (std::find(pauses->begin(), pauses->end(), -1.0) != pauses->end())
                return false;
        }
    }
    const double save = median(saves), remove = median(deletes), undo = median(undos);
    print("million_texts_commit_save_changes_longest_pause_ms", save);
    print("million_texts_commit_delete_longest_pause_ms", remove);
    print("million_texts_commit_undo_longest_pause_ms", undo);
    print("million_texts_commit_longest_pause_ms", std::max({save, remove, undo}));
    QObject::disconnect(changeEnds);
    QObject::disconnect(journalled);
    if (journaling.size() != 20) {
        std::fprintf(stderr, "%zu of 20 changes were journalled\n", journaling.size());
        return false;
    }
    print("journal_commit_pause_ms", *std::max_element(journaling.begin(), journaling.end()));
    editor->recovery()->journal()->close();
    editor->recovery()->journal()->setFolder(QString());

    editor->missingFilterSwitch();
    editor->setAllGroupsExpanded(false);
    app.runUntilIdle([] { return true; });
    return true;
}

// A flat set: the longest pause of an edit, a delete and their undo, each
// until the editor is idle with every figure counted.
bool flatCommitPauses(App &app, QQuickView &view, MyHomePageState *editor)
{
    editor->commitLoadedSet(makeFlatSet(10, 100000));
    app.runUntilIdle([&] { return !editor->completeness()->counting(); });
    waitForFrame(view);
    const auto timed = [&](const std::function<void()> &change) {
        app.restartMeter();
        app.runAsEvent(change);
        app.runUntilIdle([&] { return !editor->completeness()->counting(); });
        return app.longestMs();
    };
    const QString edited = QStringLiteral("key_42"), deleted = QStringLiteral("key_92");
    std::vector<double> saves, deletes, undos;
    for (int run = 0; run < 5; ++run) {
        editor->editItemAt(42, {});
        editor->valueText(1)->setText(QStringLiteral("Changed %1").arg(run));
        app.runUntilIdle([] { return true; });
        QObject *sheet = view.rootObject()->findChild<QObject *>(QStringLiteral("editSheet"));
        if (!sheet || editor->document()->textsAt({edited, {}}).value(0).isEmpty()) {
            std::fprintf(stderr, "the edit sheet did not come up over the flat set\n");
            return false;
        }
        saves.push_back(timed([&] {
            QMetaObject::invokeMethod(sheet, "close");
            editor->saveItemChangesAt(edited, {});
        }));
        if (editor->document()->textsAt({edited, {}}).value(1) != QStringLiteral("Changed %1").arg(run)) {
            std::fprintf(stderr, "the flat set's text did not change\n");
            return false;
        }
        undos.push_back(timed([&] { editor->undo(); }));
        deletes.push_back(timed([&] { editor->deleteItemAt(deleted, {}); }));
        if (!editor->document()->textsAt({deleted, {}}).isEmpty()) {
            std::fprintf(stderr, "the flat set's text was not deleted\n");
            return false;
        }
        undos.push_back(timed([&] { editor->undo(); }));
    }
    const double save = median(saves), remove = median(deletes), undo = median(undos);
    print("flat_million_texts_commit_save_changes_longest_pause_ms", save);
    print("flat_million_texts_commit_delete_longest_pause_ms", remove);
    print("flat_million_texts_commit_undo_longest_pause_ms", undo);
    print("flat_million_texts_commit_longest_pause_ms", std::max({save, remove, undo}));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Frames are timed as the editor times them.
    drawFramesWithoutIdleWait();
    App app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1200, 800);
    view.setSource(QUrl(QStringLiteral("qrc:/Tallywick/screen/MyHomePage.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "the screen did not load\n");
        return 1;
    }
    view.show();
    // The list is built once the first frame is on the screen.
    QQuickItem *list = nullptr;
    for (int frame = 0; !list && frame < 10; ++frame) {
        waitForFrame(view);
        list = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("groupListView"));
    }

    auto *editor = view.rootObject()->property("editor").value<MyHomePageState *>();
    if (!editor || !list) {
        std::fprintf(stderr, "the screen lacks the editor or the list\n");
        return 1;
    }

    // `bench_group_list flat` runs the flat set's pauses alone (to profile them).
    if (argc > 1 && QByteArray(argv[1]) == "flat")
        return flatCommitPauses(app, view, editor) ? 0 : 1;

    if (!jumpAndType(view, editor, list, makeSet(10, 1000, 100), ""))
        return 1;
    editor->reset();

    editor->commitLoadedSet(withGaps(makeSet(10, 1000, 100)));
    waitForFrame(view);
    QElapsedTimer clock;
    std::vector<double> filters;
    for (int run = 0; run < 5; ++run) {
        clock.start();
        editor->missingFilterSwitch();
        if (!waitForFrame(view))
            std::fprintf(stderr, "no frame after the filter\n");
        filters.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (editor->missingRows()->count() == 0) {
            std::fprintf(stderr, "the filter kept no row\n");
            return 1;
        }
        editor->missingFilterSwitch();
        editor->setAllGroupsExpanded(false);
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        waitForFrame(view);
    }
    print("missing_filter_ms", median(filters));
    editor->reset();

    if (!commitPauses(app, view, editor, withGaps(makeSet(10, 1000, 100))))
        return 1;
    editor->reset();
    if (!flatCommitPauses(app, view, editor))
        return 1;
    editor->reset();
    editor->commitLoadedSet(makeSet(10, 1, 100000));
    waitForFrame(view);
    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        clock.start();
        editor->toggleGroup(0);
        waitForFrame(view);
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        editor->toggleGroup(0);
        waitForFrame(view);
    }
    print("expand_group_of_100000_ms", median(opens));

    editor->reset();
    if (!jumpAndType(view, editor, list, makeNestedSet(10, 1000), "nested_"))
        return 1;

    // The edit sheet over the same set: a text typed key by key while the
    // header shows how complete each language is.
    editor->completeness()->finish();
    editor->editItemAt(0, {QStringLiteral("a0"), QStringLiteral("b0"), QStringLiteral("c0"), QStringLiteral("key_0_0")});
    waitForFrame(view);
    settle(400); // the sheet's opening animation
    auto *rows = view.contentItem()->findChild<QQuickItem *>(QStringLiteral("valueRows"));
    if (!rows || editor->completeness()->shares().isEmpty()) {
        std::fprintf(stderr, "the edit sheet or the completeness is missing\n");
        return 1;
    }
    QMetaObject::invokeMethod(rows, "focusRow", Q_ARG(QVariant, 1));
    waitForFrame(view);
    std::vector<double> edits;
    for (int i = 0; i < 30; ++i) {
        const QString text(QChar(u'a' + i % 26));
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QGuiApplication::sendEvent(&view, &press);
        QGuiApplication::sendEvent(&view, &release);
        if (!waitForFrame(view))
            std::fprintf(stderr, "no frame after a key in the sheet\n");
        edits.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (editor->valueText(1)->text().size() < 30) {
        std::fprintf(stderr, "the keys did not reach the text field\n");
        return 1;
    }
    print("edit_with_completeness_ms", median(edits));
    return 0;
}
