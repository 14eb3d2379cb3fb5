// SPDX-License-Identifier: MIT
// The open files changed by another program: read again in place where the
// set holds no unsaved change to them, asked about where it does, reported
// where they are gone or no longer read as a set. Real files in a temporary
// folder, changed as editors and git change them (written in place, or
// replaced by a rename); the tests wait on the watch's own signals.
#include "editor/group_list_model.h"
#include "sheet_set.h"
#include "test_main.h"

#include "files/native_path.h"
#include "save/file_stamp.h"

#include <sys/stat.h>

#include <boost/json/parse.hpp>

#include <cstdio>

using tallywick::FileWatch;
using tallywick::MyHomePageState;
using tallywick::TransientMessage;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

const QByteArray en = R"({"g": {"a": "A", "b": "B"}, "h": {"c": "C"}})";
const QByteArray de = R"({"g": {"a": "Ad", "b": "Bd"}, "h": {"c": "Cd"}})";
const FileList watchFiles = {{QStringLiteral("en.json"), en}, {QStringLiteral("de.json"), de}};

/// Writes `bytes` over the file at `path` as a program that writes in place
/// does, or as editors and git do: into a new file renamed over it.
void change(const QString &path, const QByteArray &bytes, bool byRename)
{
    const QString target = byRename ? path + QStringLiteral(".new") : path;
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (byRename)
        QCOMPARE(std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

/// Compact JSON of `bytes` in its key order, as SheetSet::content gives a
/// content.
QByteArray compact(const QByteArray &bytes)
{
    return QByteArray::fromStdString(boost::json::serialize(boost::json::parse(bytes.toStdString())));
}

/// Has the watch look at the files now and waits until it has done what it
/// found.
void lookNow(FileWatch *watch)
{
    QSignalSpy checked(watch, &FileWatch::checked);
    watch->checkNow();
    if (checked.isEmpty())
        QVERIFY(checked.wait());
}

/// Waits for the watch to read files again after a change on disk: it
/// hears of it from the system alone.
bool waitForReload(QSignalSpy &reloaded)
{
    return !reloaded.isEmpty() || reloaded.wait();
}

} // namespace

class FileWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void aFileChangedOnDiskIsReadAgainInPlace_data();
    void aFileChangedOnDiskIsReadAgainInPlace();
    void unsavedChangesToTheFileAskFirst_data();
    void unsavedChangesToTheFileAskFirst();
    void unsavedChangesToAnotherFileKeepTheirUndo();
    void aCheckoutOfSeveralFilesIsReadAgainAtOnce();
    void aFileOpenedThroughALinkIsFollowedToItsTarget();
    void aFileGoneIsReportedAndItsTextsStay_data();
    void aFileGoneIsReportedAndItsTextsStay();
    void aFileThatNoLongerFitsLeavesTheSetAsItWas_data();
    void aFileThatNoLongerFitsLeavesTheSetAsItWas();
    void theEditorsOwnWritesAndUnchangedFilesChangeNothing();
    void aSaveInPlaceTakesAFileReadAgainAsItsOwn();
    void aFileNamedByBytesThatAreNotUtf8IsFollowed();
    void aChangeBeforeTheWatchBeganIsReadAgain();
};

void FileWatchTest::aFileChangedOnDiskIsReadAgainInPlace_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<bool>("byRename");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("later");
    // A text at the top put before the groups moves them one place on:
    // their expansion follows them by key.
    const QByteArray enTheirs = R"({"title": "T", "g": {"a": "A2", "b": "B"}, "h": {"c": "C", "d": "D"}})";
    const QByteArray deTheirs = R"({"g": {"b": "Bd", "a": "Ad2"}, "h": {"c": "Cd"}})";
    const QByteArray deLater = R"({"g": {"b": "Bd", "a": "Ad3"}, "h": {"c": "Cd"}})";
    QTest::newRow("a translation written in place") << 1 << false << deTheirs << deLater;
    QTest::newRow("a translation replaced by a rename") << 1 << true << deTheirs << deLater;
    QTest::newRow("the reference replaced by a rename") << 0 << true << enTheirs << QByteArray(R"({"g": {"a": "A3"}, "h": {}})");
}

void FileWatchTest::aFileChangedOnDiskIsReadAgainInPlace()
{
    QFETCH(int, file);
    QFETCH(bool, byRename);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, later);

    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    QCOMPARE(watch->files(), state.files());
    state.toggleGroup(state.document()->groupIndex(QStringLiteral("h")));
    // The view stands at group h.
    tallywick::GroupListModel *list = state.groupList();
    tallywick::ScrollKeeper *keeper = state.scrollKeeper();
    keeper->setOffset(list->rowTop(list->rowOfPlace({state.document()->groupIndex(QStringLiteral("h")), -1})));
    const auto groupAtTop = [&] { return state.document()->groupKey(list->placeAtOffset(keeper->offset()).group); };
    QCOMPARE(groupAtTop(), QStringLiteral("h"));
    const quint64 generation = state.setGeneration();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);

    change(state.files().at(file), theirs, byRename);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(reloaded.first().first().toStringList(), QStringList{state.files().at(file)});
    QCOMPARE(set.content(file), compact(theirs));
    QCOMPARE(set.content(1 - file), compact(file == 0 ? de : en));
    // The same set, in place: its groups as open as they were, nothing
    // to save, the user told.
    QCOMPARE(state.setGeneration(), generation);
    const auto &open = *state.groupExpanded();
    QCOMPARE(open.size(), state.jsonContents()->front().size());
    QVERIFY(open[std::size_t(state.document()->groupIndex(QStringLiteral("h")))]);
    QVERIFY(!open[std::size_t(state.document()->groupIndex(QStringLiteral("g")))]);
    QCOMPARE(groupAtTop(), QStringLiteral("h"));
    QVERIFY(!state.hasUnsavedChanges());
    QVERIFY2(state.message()->text().contains(QStringLiteral("read again")), qPrintable(state.message()->text()));

    // The watch follows the file the path names now: after a rename it
    // watches the new file, and sees it written in place.
    reloaded.clear();
    change(state.files().at(file), later, false);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(set.content(file), compact(later));
}

void FileWatchTest::unsavedChangesToTheFileAskFirst_data()
{
    QTest::addColumn<bool>("takeTheirs");
    QTest::newRow("closing the question keeps mine") << false;
    QTest::newRow("take theirs") << true;
}

void FileWatchTest::unsavedChangesToTheFileAskFirst()
{
    QFETCH(bool, takeTheirs);

    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    state.editItemPressed(0, QStringLiteral("a"));
    set.type(1, QStringLiteral("mine"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    const QByteArray mine = set.content(1);

    const QByteArray theirs = R"({"g": {"a": "theirs", "b": "Bd"}, "h": {"c": "Cd"}})";
    QSignalSpy checked(watch, &FileWatch::checked);
    change(state.files().at(1), theirs, true);
    QTRY_VERIFY(watch->isAsking());
    // Nothing changes until the user answers.
    QCOMPARE(set.content(1), mine);
    TransientMessage *message = state.message();
    QCOMPARE(message->kind(), TransientMessage::Kind::Offer);
    QCOMPARE(message->actionText(), QStringLiteral("Take theirs"));
    QVERIFY2(message->text().startsWith(QStringLiteral("de.json changed on disk, and you have unsaved changes to it")),
             qPrintable(message->text()));

    if (takeTheirs) {
        message->trigger();
        QCOMPARE(set.content(1), compact(theirs));
        // The undo steps spoke of texts that are gone: the history starts
        // again from the file as it is, which is saved.
        QVERIFY(!state.canUndo());
        QVERIFY(!state.hasUnsavedChanges());
    } else {
        message->dismiss();
        QCOMPARE(set.content(1), mine);
        QVERIFY(state.hasUnsavedChanges());
        state.undo();
        QCOMPARE(set.content(1), compact(de));
    }
    QVERIFY(!watch->isAsking());
    // The change on disk was answered: it is not asked about again.
    lookNow(watch);
    QVERIFY(!watch->isAsking());
}

void FileWatchTest::unsavedChangesToAnotherFileKeepTheirUndo()
{
    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    state.editItemPressed(0, QStringLiteral("a"));
    set.type(0, QStringLiteral("A edited"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    const QByteArray edited = set.content(0);

    // de.json holds no unsaved change: it is read again without a question,
    // and the edit of en.json keeps its undo.
    const QByteArray theirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    QSignalSpy reloaded(watch, &FileWatch::reloaded);
    change(state.files().at(1), theirs, false);
    QVERIFY(waitForReload(reloaded));
    QVERIFY(!watch->isAsking());
    QCOMPARE(set.content(1), compact(theirs));
    QCOMPARE(set.content(0), edited);
    QVERIFY(state.hasUnsavedChanges());
    QVERIFY(state.canUndo());
    state.undo();
    QCOMPARE(set.content(0), compact(en));
    QCOMPARE(set.content(1), compact(theirs));
    QVERIFY(!state.hasUnsavedChanges());

    // Once a step of the history touched the file, reading it again clears
    // the history; what is unsaved elsewhere stays unsaved.
    state.redo();
    state.editItemPressed(0, QStringLiteral("b"));
    set.type(1, QStringLiteral("Bd edited"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("b"));
    QVERIFY(set.save());
    state.editItemPressed(0, QStringLiteral("a"));
    set.type(0, QStringLiteral("A edited again"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    reloaded.clear();
    change(state.files().at(1), de, true);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(set.content(1), compact(de));
    QVERIFY(!state.canUndo());
    QVERIFY(state.hasUnsavedChanges());
}

void FileWatchTest::aCheckoutOfSeveralFilesIsReadAgainAtOnce()
{
    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);
    QSignalSpy filesChanged(&state, &MyHomePageState::filesChanged);

    // A checkout writes file after file, each by a rename: one burst of
    // events, one reload of both, one layout, one message.
    const QByteArray enTheirs = R"({"g": {"a": "A2", "b": "B"}, "h": {"c": "C"}})";
    const QByteArray deTheirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    change(state.files().at(0), enTheirs, true);
    change(state.files().at(1), deTheirs, true);
    QVERIFY(waitForReload(reloaded));
    lookNow(watch);
    QCOMPARE(reloaded.count(), 1);
    QCOMPARE(reloaded.first().first().toStringList(), state.files());
    QCOMPARE(filesChanged.count(), 1);
    QCOMPARE(set.contents(), (QByteArrayList{compact(enTheirs), compact(deTheirs)}));
    QVERIFY2(state.message()->text().startsWith(QStringLiteral("en.json and de.json changed on disk and were read again")),
             qPrintable(state.message()->text()));
}

void FileWatchTest::aFileOpenedThroughALinkIsFollowedToItsTarget()
{
    // de.json is a link to a file in another folder, where a checkout
    // deletes it and writes it again.
    SheetSet set;
    const QString target = set.folder.write(QStringLiteral("real/de.json"), de);
    const QString link = set.folder.path() + QStringLiteral("/de.json");
    QVERIFY(QFile::link(target, link));
    set.openPaths({set.folder.write(QStringLiteral("en.json"), en), link});
    FileWatch *watch = set.state.fileWatch();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);

    QVERIFY(QFile::remove(target));
    QTRY_COMPARE(watch->missingFiles(), QStringList{link});
    const QByteArray theirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    change(target, theirs, false);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(set.content(1), compact(theirs));
    QVERIFY(watch->missingFiles().isEmpty());
    QVERIFY(!set.state.hasUnsavedChanges());
}

void FileWatchTest::aFileGoneIsReportedAndItsTextsStay_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::newRow("deleted") << false;
    QTest::newRow("renamed away") << true;
}

void FileWatchTest::aFileGoneIsReportedAndItsTextsStay()
{
    QFETCH(bool, renamed);

    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    const QString path = state.files().at(1);
    const QString away = path + QStringLiteral(".moved");
    if (renamed)
        QVERIFY(QFile::rename(path, away));
    else
        QVERIFY(QFile::remove(path));

    QTRY_COMPARE(watch->missingFiles(), QStringList{path});
    TransientMessage *message = state.message();
    QCOMPARE(message->kind(), TransientMessage::Kind::Error);
    QVERIFY2(message->text().startsWith(QStringLiteral("de.json is gone from disk")), qPrintable(message->text()));
    // Its texts stay, and they are held nowhere else: the set has something
    // to save, and closing the window asks.
    QCOMPARE(set.content(1), compact(de));
    QVERIFY(state.hasUnsavedChanges());

    // Back as it was: nothing is left to save.
    if (renamed)
        QVERIFY(QFile::rename(away, path));
    else
        set.folder.write(QStringLiteral("de.json"), de);
    QTRY_VERIFY(watch->missingFiles().isEmpty());
    QVERIFY(!state.hasUnsavedChanges());
    QCOMPARE(set.content(1), compact(de));
}

void FileWatchTest::aFileThatNoLongerFitsLeavesTheSetAsItWas_data()
{
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not JSON any more") << QByteArray(R"({"g": {"a": )") << "Cannot read de.json again: line 1";
    QTest::newRow("a group turned into a text") << QByteArray(R"({"g": "text", "h": {"c": "Cd"}})")
                                               << "Cannot read de.json again: de.json: the group \"g\" holds";
    QTest::newRow("groups that no longer match") << QByteArray(R"({"h": {"c": "Cd"}, "g": {"a": "Ad"}})")
                                                << "Cannot read de.json again: the groups no longer match (de.json differs";
}

void FileWatchTest::aFileThatNoLongerFitsLeavesTheSetAsItWas()
{
    QFETCH(QByteArray, theirs);
    QFETCH(QString, reason);

    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    const QByteArrayList before = set.contents();
    change(state.files().at(1), theirs, true);
    lookNow(watch);

    TransientMessage *message = state.message();
    QVERIFY(message->shown());
    QCOMPARE(message->kind(), TransientMessage::Kind::Error);
    QVERIFY2(message->text().startsWith(reason), qPrintable(message->text()));
    QCOMPARE(set.contents(), before);
    QVERIFY(!state.hasUnsavedChanges());
    // Reported once: a look with nothing new says nothing more.
    message->dismiss();
    lookNow(watch);
    QVERIFY(!message->shown());
}

void FileWatchTest::theEditorsOwnWritesAndUnchangedFilesChangeNothing()
{
    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    FileWatch *watch = state.fileWatch();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);
    state.editItemPressed(0, QStringLiteral("a"));
    set.type(1, QStringLiteral("Ad edited"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));

    // A save writes ".1.json" files beside the originals, and temporary
    // files on the way.
    QVERIFY(set.save());
    lookNow(watch);
    // A file written again with the same texts (touched, checked out
    // unchanged) is no news either, even over unsaved changes.
    state.editItemPressed(0, QStringLiteral("b"));
    set.type(1, QStringLiteral("Bd edited"));
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("b"));
    change(state.files().at(0), en + "\n", true);
    lookNow(watch);

    QCOMPARE(reloaded.count(), 0);
    QVERIFY(!watch->isAsking());
    QVERIFY(state.canUndo());
    QVERIFY(state.hasUnsavedChanges());
    state.undo();
    QVERIFY(!state.hasUnsavedChanges());
}

// A file read again after another program changed it is the one a save
// over the originals compares with: the save goes through without asking,
// and the watch takes the save as the editor's own.
void FileWatchTest::aSaveInPlaceTakesAFileReadAgainAsItsOwn()
{
    SheetSet set;
    set.open(watchFiles);
    MyHomePageState &state = set.state;
    state.setSaveInPlace(true);
    FileWatch *watch = state.fileWatch();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);
    const QByteArray theirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    change(state.files().at(1), theirs, true);
    QVERIFY(waitForReload(reloaded));

    set.type(0, QStringLiteral("A2"));
    set.type(1, QStringLiteral("Ad3"));
    state.saveItemChangesAt(QStringLiteral("g"), {QStringLiteral("a")});
    QVERIFY(set.save());
    QVERIFY(!state.hasUnsavedChanges());
    QCOMPARE(compact(tallywick::test::TempSet::read(state.files().at(1))),
             compact(R"({"g": {"a": "Ad3", "b": "Bd"}, "h": {"c": "Cd"}})"));
    reloaded.clear();
    lookNow(watch);
    QCOMPARE(reloaded.count(), 0);
    QVERIFY2(!state.message()->text().contains(QStringLiteral("changed on disk")), qPrintable(state.message()->text()));
}

void FileWatchTest::aFileNamedByBytesThatAreNotUtf8IsFollowed()
{
    // The system's watch cannot spell "d\xE9.json"; the file is looked at
    // on a timer instead, whether written in place or replaced.
    SheetSet set;
    const QString name = tallywick::pathFromNative(QByteArrayView("d\xE9.json"));
    set.openPaths({set.folder.write(QStringLiteral("en.json"), en), set.folder.write(name, de)});
    FileWatch *watch = set.state.fileWatch();
    QSignalSpy reloaded(watch, &FileWatch::reloaded);

    const QByteArray theirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    set.folder.write(name, theirs);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(reloaded.first().first().toStringList(), QStringList{set.state.files().at(1)});
    QCOMPARE(set.content(1), compact(theirs));

    reloaded.clear();
    const QByteArray later = R"({"g": {"a": "Ad3", "b": "Bd"}, "h": {"c": "Cd"}})";
    const QString fresh = set.folder.write(QStringLiteral("fresh.json"), later);
    QCOMPARE(std::rename(tallywick::nativePath(fresh).constData(), tallywick::nativePath(set.state.files().at(1)).constData()), 0);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(set.content(1), compact(later));
}

void FileWatchTest::aChangeBeforeTheWatchBeganIsReadAgain()
{
    // de.json changes after the load read it and before the watch began:
    // the watch starts from what was read, so it reads the file again.
    SheetSet set;
    const QString enPath = set.folder.write(QStringLiteral("en.json"), en);
    const QString dePath = set.folder.write(QStringLiteral("de.json"), de);
    struct stat info {};
    QCOMPARE(::stat(tallywick::nativePath(dePath).constData(), &info), 0);
    const tallywick::FileStamp read = tallywick::FileStamp::of(info, 0);
    const QByteArray theirs = R"({"g": {"a": "Ad2", "b": "Bd"}, "h": {"c": "Cd"}})";
    bool changed = false;
    FileWatch *watch = set.state.fileWatch();
    watch->setReadStamps([&](const QString &path) -> std::optional<tallywick::FileStamp> {
        if (path != dePath)
            return std::nullopt;
        if (!std::exchange(changed, true))
            change(dePath, theirs, true);
        return read;
    });
    QSignalSpy reloaded(watch, &FileWatch::reloaded);
    set.openPaths({enPath, dePath});
    QVERIFY(changed);
    QVERIFY(waitForReload(reloaded));
    QCOMPARE(set.content(1), compact(theirs));
    QVERIFY(!set.state.hasUnsavedChanges());
}

TALLYWICK_TEST_MAIN(FileWatchTest)
#include "tst_file_watch.moc"
