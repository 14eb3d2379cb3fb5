// SPDX-License-Identifier: MIT
// The journal of unsaved changes: what an editor that did not close leaves
// for its set, offered again when the set is opened (or at a start with no
// set), restored as unsaved edits where it still matches the files and only
// listed where it does not; a save and a clean close take it away; a second
// editor on the same set keeps no journal and offers nothing.
#include "sheet_set.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using tallywick::Journal;
using tallywick::MyHomePageState;
using tallywick::Recovery;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

const FileList recoveryFiles = {
    {QStringLiteral("en.json"), R"({"app": {"open": "Open", "menu": {"close": "Close"}}, "title": "Title"})"},
    {QStringLiteral("de.json"), R"({"app": {"open": "Öffnen", "menu": {}}, "title": "Titel"})"},
};

/// An editor state whose journal goes to `journals`.
struct Editor
{
    explicit Editor(const QString &journals) { set.state.recovery()->journal()->setFolder(journals); }
    Journal *journal() { return set.state.recovery()->journal(); }
    Recovery *recovery() { return set.state.recovery(); }
    void edit(const QString &group, const QStringList &keys, const QString &en, const QString &de)
    {
        set.state.editItemDialogAt(group, keys);
        set.type(0, en);
        set.type(1, de);
        set.state.saveItemChangesAt(group, keys);
    }
    SheetSet set;
};

/// What a crash leaves: the journal as written, the editor gone without
/// closing. (The editor's own end would take the journal away.)
QByteArray crashed(Editor &editor)
{
    editor.journal()->writer().waitWritten();
    return tallywick::test::TempSet::read(editor.journal()->path());
}

void putBack(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_journalFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_journalFolder->isValid());
        m_journals = m_journalFolder->path();
    }
    void crashedChangesAreOfferedAndRestored();
    void journalThatNoLongerMatchesIsOnlyListed_data();
    void journalThatNoLongerMatchesIsOnlyListed();
    void tornLastLineIsDropped();
    void saveAndCleanCloseTakeTheJournalAway();
    void reopeningTheSetInTheSameWindowOffersNothing();
    void secondEditorOnTheSetKeepsNoJournal();
    void startWithNoSetOffersWhatWasLeft();
    void journalThatCannotBeWrittenIsReported_data();
    void journalThatCannotBeWrittenIsReported();
    void killedEditorsEditIsOfferedAtTheNextStart();

private:
    /// The set edited by an editor that crashed: its files and its journal.
    struct Left
    {
        QStringList files;
        QString journal;
        QByteArrayList contents; ///< what the editor held when it crashed
    };
    Left leaveCrashedEdits(tallywick::test::TempSet &folder);

    std::unique_ptr<QTemporaryDir> m_journalFolder;
    QString m_journals;
};

RecoveryTest::Left RecoveryTest::leaveCrashedEdits(tallywick::test::TempSet &folder)
{
    Left left;
    for (const auto &[name, bytes] : recoveryFiles)
        left.files << folder.write(name, bytes);
    QByteArray bytes;
    {
        Editor first(m_journals);
        first.set.openPaths(left.files);
        // An edit, a text added where a file lacked it, a delete and its
        // undo, another delete kept: each undo step is journalled too.
        first.edit("app", {"open"}, "Open…", "Öffnen…");
        first.edit("app", {"menu", "close"}, "Close", "Schließen");
        first.set.state.deleteItemAt("title", {});
        first.set.state.undo();
        first.set.state.deleteItemAt("app", {"open"});
        left.contents = first.set.contents();
        left.journal = first.journal()->path();
        bytes = crashed(first);
    } // the editor's end takes the journal away: put it back as a crash left it
    [&] { QVERIFY(!bytes.isEmpty()); }();
    putBack(left.journal, bytes);
    return left;
}

void RecoveryTest::crashedChangesAreOfferedAndRestored()
{
    tallywick::test::TempSet folder;
    const Left left = leaveCrashedEdits(folder);

    Editor next(m_journals);
    next.set.openPaths(left.files);
    QVERIFY(next.recovery()->offered());
    QVERIFY(next.recovery()->restorable());
    QCOMPARE(next.recovery()->changes(), QStringList({
        QStringLiteral("en.json › app › open: deleted"),
        QStringLiteral("de.json › app › open: deleted"),
        QStringLiteral("de.json › app › menu › close: “Schließen”"),
    }));
    const QByteArrayList opened = next.set.contents();

    next.recovery()->restore();
    QVERIFY(!next.recovery()->offered());
    QCOMPARE(next.set.contents(), left.contents);
    QCOMPARE(next.set.state.message()->text(), QStringLiteral("Restored 3 unsaved changes"));
    // Shown as unsaved edits, which undo takes back.
    QVERIFY(next.set.state.hasUnsavedChanges());
    QVERIFY(next.set.state.isEdited());
    next.set.state.undo();
    QCOMPARE(next.set.contents(), opened);
    QVERIFY(!next.set.state.hasUnsavedChanges());
    // The journal now is this editor's, and holds the undo as well.
    next.set.state.redo();
    QCOMPARE(next.set.contents(), left.contents);
    next.journal()->writer().waitWritten();
    QCOMPARE(next.journal()->path(), left.journal);
    const auto journal = tallywick::readJournal(left.journal);
    QVERIFY(journal);
    QCOMPARE(tallywick::describeJournal(*journal).size(), 3);
}

void RecoveryTest::journalThatNoLongerMatchesIsOnlyListed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file written since") << "rewrite" << "de.json changed since";
    QTest::newRow("a text changed, same size and time") << "same stamp" << "de.json no longer holds what was changed";
    QTest::newRow("a damaged line") << "damage" << "the journal is damaged";
}

void RecoveryTest::journalThatNoLongerMatchesIsOnlyListed()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    tallywick::test::TempSet folder;
    const Left left = leaveCrashedEdits(folder);
    const QString de = left.files[1];
    if (change == QLatin1String("rewrite")) {
        QFile file(de);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n");
    } else if (change == QLatin1String("same stamp")) {
        // Another program wrote a text of the same length and put the time
        // back: only the lines' "before" tell.
        const QDateTime modified = QFileInfo(de).lastModified();
        QByteArray bytes = tallywick::test::TempSet::read(de);
        bytes.replace("Öffnen", "Öffnex");
        putBack(de, bytes);
        QFile file(de);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    } else {
        QList<QByteArray> lines = tallywick::test::TempSet::read(left.journal).split('\n');
        lines[2] = "{\"file\": ";
        putBack(left.journal, lines.join('\n'));
    }

    Editor next(m_journals);
    next.set.openPaths(left.files);
    const QByteArrayList opened = next.set.contents();
    QVERIFY(next.recovery()->offered());
    QVERIFY(!next.recovery()->restorable());
    QCOMPARE(next.recovery()->reason(), reason);
    QVERIFY(!next.recovery()->changes().isEmpty() || change == QLatin1String("damage"));
    next.recovery()->restore();
    QCOMPARE(next.set.contents(), opened);
    QVERIFY(!next.set.state.hasUnsavedChanges());
    // "Later" keeps it aside, for a start with no set.
    next.recovery()->later();
    QVERIFY(!next.recovery()->offered());
    QVERIFY(!QFileInfo::exists(left.journal));
    QCOMPARE(QDir(m_journals).entryList({QStringLiteral("*.journal")}).size(), 1);
}

void RecoveryTest::tornLastLineIsDropped()
{
    tallywick::test::TempSet folder;
    const Left left = leaveCrashedEdits(folder);
    QByteArray bytes = tallywick::test::TempSet::read(left.journal);
    QVERIFY(bytes.endsWith('\n'));
    // The last line (the second delete's de.json place) half written.
    bytes.chop(1);
    bytes.truncate(bytes.lastIndexOf('\n') + 1 + 20);
    putBack(left.journal, bytes);

    Editor next(m_journals);
    next.set.openPaths(left.files);
    QVERIFY(next.recovery()->restorable());
    QCOMPARE(next.recovery()->changes(), QStringList({
        QStringLiteral("en.json › app › open: deleted"),
        QStringLiteral("de.json › app › open: “Öffnen…”"),
        QStringLiteral("de.json › app › menu › close: “Schließen”"),
    }));
    next.recovery()->restore();
    QVERIFY(next.set.content(1).contains("Öffnen…"));
    QVERIFY(!next.set.content(0).contains("\"open\""));
}

void RecoveryTest::saveAndCleanCloseTakeTheJournalAway()
{
    QString path;
    {
        Editor editor(m_journals);
        editor.set.open(recoveryFiles);
        path = editor.journal()->path();
        QVERIFY(editor.journal()->isWriting());
        QVERIFY(!QFileInfo::exists(path)); // nothing until the first change
        editor.edit("app", {"open"}, "Open…", "Öffnen…");
        editor.journal()->writer().waitWritten();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(editor.set.save());
        editor.journal()->writer().waitWritten();
        QVERIFY(!QFileInfo::exists(path));
        editor.edit("app", {"open"}, "Open!", "Öffnen!");
        editor.journal()->writer().waitWritten();
        QVERIFY(QFileInfo::exists(path));
    } // closed cleanly (the question before closing answered)
    QVERIFY(!QFileInfo::exists(path));
}

void RecoveryTest::reopeningTheSetInTheSameWindowOffersNothing()
{
    // Reset keeps the edits for undo until another load: then they go,
    // and their journal with them, before the set's journal is looked for.
    Editor editor(m_journals);
    editor.set.open(recoveryFiles);
    editor.edit("app", {"open"}, "Open…", "Öffnen…");
    editor.set.state.reset();
    editor.set.openPaths({editor.set.folder.path() + QStringLiteral("/en.json"), editor.set.folder.path() + QStringLiteral("/de.json")});
    QVERIFY(editor.set.state.hasFiles());
    QVERIFY(!editor.recovery()->offered());
    editor.journal()->writer().waitWritten();
    QVERIFY(!QFileInfo::exists(editor.journal()->path()));
}

void RecoveryTest::secondEditorOnTheSetKeepsNoJournal()
{
    Editor first(m_journals);
    first.set.open(recoveryFiles);
    first.edit("app", {"open"}, "Open…", "Öffnen…");
    first.journal()->writer().waitWritten();

    Editor second(m_journals);
    QSignalSpy messages(&second.set.state, &MyHomePageState::messageRequested);
    second.set.openPaths(first.set.state.files());
    QVERIFY(!second.recovery()->offered());
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Unsaved changes are not kept safe from a crash: cannot write %1: another tallywick has this set open")
                 .arg(first.journal()->path()));
    QVERIFY(!second.journal()->isWriting());
    second.edit("app", {"open"}, "Other", "Andere");
    // Nor does a start with no set offer a running editor's journal.
    Editor third(m_journals);
    third.recovery()->offerLeftBehind();
    QVERIFY(!third.recovery()->offered());
    // The first editor's journal still holds its own edit only.
    const auto journal = tallywick::readJournal(first.journal()->path());
    QVERIFY(journal);
    QCOMPARE(tallywick::describeJournal(*journal).size(), 2);
    QVERIFY(tallywick::describeJournal(*journal).front().contains(QStringLiteral("Open…")));
}

void RecoveryTest::startWithNoSetOffersWhatWasLeft()
{
    tallywick::test::TempSet folder;
    const Left left = leaveCrashedEdits(folder);

    Editor next(m_journals);
    next.recovery()->offerLeftBehind();
    QVERIFY(next.recovery()->offered());
    QVERIFY(next.recovery()->title().startsWith(QStringLiteral("Unsaved changes to en.json + 1 more from ")));
    QSignalSpy loaded(&next.set.state, &MyHomePageState::loadFinished);
    next.recovery()->restore();
    QVERIFY(loaded.wait(10000));
    QCOMPARE(next.set.contents(), left.contents);
    QVERIFY(next.set.state.hasUnsavedChanges());
}

void RecoveryTest::journalThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<bool>("folderBlocked");
    QTest::newRow("a folder that cannot be made, told at open") << true;
    QTest::newRow("a file that cannot be written, told at the first change") << false;
}

void RecoveryTest::journalThatCannotBeWrittenIsReported()
{
    QFETCH(bool, folderBlocked);
    tallywick::test::TempSet folder;
    // Below a file no folder can be made; a folder where the journal file
    // goes cannot be written as one.
    const QString journals = folderBlocked ? folder.write(QStringLiteral("not-a-folder"), "x") + QStringLiteral("/journal")
                                           : m_journals;
    Editor editor(journals);
    QSignalSpy messages(&editor.set.state, &MyHomePageState::messageRequested);
    editor.set.open(recoveryFiles);
    const QString told = QStringLiteral("Unsaved changes are not kept safe from a crash: cannot write ");
    if (folderBlocked) {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), told + journals + QStringLiteral(": the folder cannot be made"));
    } else {
        QCOMPARE(messages.size(), 0);
        QVERIFY(QDir().mkpath(editor.journal()->path()));
    }
    editor.edit("app", {"open"}, "Open…", "Öffnen…");
    if (!folderBlocked) {
        QVERIFY(messages.wait(10000));
        QCOMPARE(messages.first().first().toString(), told + editor.journal()->path() + QStringLiteral(": Is a directory"));
    }
    // Told once, not at every change.
    editor.edit("app", {"open"}, "Open!", "Öffnen!");
    editor.journal()->writer().waitWritten();
    QCoreApplication::processEvents();
    QCOMPARE(messages.size(), 1);
    QVERIFY(editor.set.state.hasUnsavedChanges());
}

void RecoveryTest::killedEditorsEditIsOfferedAtTheNextStart()
{
    // The editor's own state code in a process of its own, killed with
    // SIGKILL after an edit, its state folder in a temporary HOME.
    tallywick::test::TempSet folder;
    QStringList files;
    for (const auto &[name, bytes] : recoveryFiles)
        files << folder.write(name, bytes);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(JOURNAL_CHILD), QStringList{QStringLiteral("edit")} + files);
    QVERIFY(editor.waitForStarted());
    QByteArray said;
    while (!said.contains("edited\n")) {
        QVERIFY2(editor.waitForReadyRead(20000), said.constData());
        said += editor.readAllStandardOutput();
    }
    editor.kill(); // SIGKILL
    QVERIFY(editor.waitForFinished());
    QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
    const QStringList journals = QDir(home.filePath(QStringLiteral("data/tallywick/tallywick/journal")))
                                     .entryList({QStringLiteral("*.journal")});
    QCOMPARE(journals.size(), 1);

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(QStringLiteral(JOURNAL_CHILD), QStringList{QStringLiteral("check")} + files);
    QVERIFY(next.waitForFinished(20000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(next.readAllStandardOutput(), QByteArray("offered restorable\n"
                                                      "en.json › app › open: “Open…”\n"
                                                      "de.json › app › open: “Öffnen…”\n"
                                                      "restored \"Öffnen…\"\n"));
}

TALLYWICK_GUI_TEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
