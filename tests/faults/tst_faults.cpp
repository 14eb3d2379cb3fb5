// SPDX-License-Identifier: MIT
// Faults a user can run into, driven through the editor state: a picked
// file that goes away or closes before it is read, a save path that cannot
// be written, and a save that the user edits, repeats, resets or closes the
// window on. Each ends in a message that names the file and the reason,
// and none loses anything: the opened files are never written, a failed
// save leaves no temporary file and no half-written one.
#include "../load/load_session.h"
#include "file_permissions.h"
#include "json/reader.h"
#include "save/save_all.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>

using namespace tallywick;
using namespace tallywick::test;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The text under g/k of the file at `path`, or why there is none.
QString textIn(const QString &path)
{
    const QByteArray bytes = TempSet::read(path);
    if (bytes.isNull())
        return QStringLiteral("<unreadable>");
    const json::ReadResult read = json::readObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (read.error)
        return QStringLiteral("<broken: %1>").arg(read.error->text());
    const auto *g = read.object.if_contains("g");
    const auto *k = g && g->is_object() ? g->get_object().if_contains("k") : nullptr;
    return k && k->is_string() ? QString::fromUtf8(k->get_string().data(), qsizetype(k->get_string().size()))
                               : QStringLiteral("<no text>");
}

// A language file of about `bytes` bytes: one group of many keys.
QByteArray largeFile(qsizetype bytes, int seed)
{
    QByteArray text = "{\"g\": {\"k\": \"start\"";
    for (int k = 0; text.size() < bytes; ++k)
        text += ", \"key" + QByteArray::number(k) + "\": \"Text " + QByteArray::number(seed) + " für Schlüssel " + QByteArray::number(k) + " 设置\"";
    return text + "}}";
}

bool waitSaveEnded(MyHomePageState &state, QSignalSpy &finished)
{
    return (!finished.isEmpty() || finished.wait(60000)) && !state.isSaving();
}

// Writes `text` for every file under g/k through the edit sheet, and waits
// for the edited mark that follows.
bool editThroughTheSheet(MyHomePageState &state, const QString &text)
{
    state.editItemPressed(0, QStringLiteral("k"));
    for (int i = 0; i < state.languageCount(); ++i)
        state.valueText(i)->setText(text);
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("k"));
    return QTest::qWaitFor([&] { return state.isEdited(); }, 5000);
}

enum class ReadFault {
    Vanished,
    ReadPermissionTaken,
    FolderClosed,
    ReplacedByFolder,
    ReplacedByPipe,
    ReplacedByLinkToDevice,
    GrownPastOneGiB,
};

enum class WriteFault {
    ReadOnlyFolder,
    FolderAtSavePathOfThird,
    SecondInReadOnlyFolder,
    ReadOnlySavedFileOfSecond,
    DiskFullAtThird,
};

} // namespace

Q_DECLARE_METATYPE(ReadFault)
Q_DECLARE_METATYPE(WriteFault)

class TestFaults : public QObject
{
    Q_OBJECT

public:
    // Before the application starts: the process gives up root's way past
    // file permissions, so that an unwritable path is one.
    static void initMain() { tallywick::test::honourFilePermissions(); }

private slots:
    // The second picked file changes between the pick and the read. The
    // load stops with a message naming it and why, and leaves the editor as
    // it was; no file is written.
    void pickedFileFailsBeforeItIsRead_data()
    {
        QTest::addColumn<ReadFault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("vanished") << ReadFault::Vanished << "the file does not exist";
        QTest::newRow("read permission taken") << ReadFault::ReadPermissionTaken << "cannot read the file: Permission denied";
        QTest::newRow("folder closed") << ReadFault::FolderClosed << "cannot read the file: Permission denied";
        QTest::newRow("replaced by a folder") << ReadFault::ReplacedByFolder << "not a regular file";
        QTest::newRow("replaced by a pipe") << ReadFault::ReplacedByPipe << "not a regular file";
        QTest::newRow("replaced by a link to a device") << ReadFault::ReplacedByLinkToDevice << "not a regular file";
        QTest::newRow("grown past 1 GiB") << ReadFault::GrownPastOneGiB << "the file is larger than 1 GiB";
    }
    void pickedFileFailsBeforeItIsRead()
    {
        QFETCH(ReadFault, fault);
        QFETCH(QString, reason);

        LoadSession session;
        if (!permissionsApply(session.folder.path()))
            QSKIP("file permissions do not apply to this user");
        const QByteArray good = R"({"g": {"k": "v"}})";
        const QString first = session.folder.write(QStringLiteral("a.json"), good);
        QVERIFY(QDir(session.folder.path()).mkdir(QStringLiteral("sub")));
        const QString second = session.folder.write(QStringLiteral("sub/b.json"), good);
        const QString before = session.snapshot();

        session.dialog->queued << QStringList{first, second};
        QSignalSpy finished(&session.state, &MyHomePageState::loadFinished);
        session.state.openFiles();
        // The fake dialog answers on the next turn of the event loop: the
        // fault comes after the pick and before any read.
        std::optional<PermissionsFor> closed;
        switch (fault) {
        case ReadFault::Vanished:
            QVERIFY(QFile::remove(second));
            break;
        case ReadFault::ReadPermissionTaken:
            closed.emplace(second, QFile::WriteOwner);
            break;
        case ReadFault::FolderClosed:
            closed.emplace(session.folder.path() + QStringLiteral("/sub"), QFile::Permissions{});
            break;
        case ReadFault::ReplacedByFolder:
            QVERIFY(QFile::remove(second));
            QVERIFY(QDir().mkdir(second));
            break;
        case ReadFault::ReplacedByPipe:
            QVERIFY(QFile::remove(second));
            QCOMPARE(::mkfifo(QFile::encodeName(second).constData(), 0644), 0);
            break;
        case ReadFault::ReplacedByLinkToDevice:
            QVERIFY(QFile::remove(second));
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), second));
            break;
        case ReadFault::GrownPastOneGiB: {
            QFile file(second);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize((qint64(1) << 30) + 1)); // sparse: costs no disk
            break;
        }
        }
        QVERIFY(finished.wait(30000));
        closed.reset();

        const QString line = QStringLiteral("Cannot load %1: %2").arg(second, reason);
        QCOMPARE(session.log, QStringList({QStringLiteral("err: ") + line, QStringLiteral("message: ") + line}));
        QCOMPARE(session.snapshot(), before);
        QCOMPARE(TempSet::read(first), good);
        QCOMPARE(entriesOf(session.folder.path()), QStringList({"a.json", "sub"}));

        // Nothing is stuck: the next pick opens.
        QVERIFY(session.open({first}));
        QVERIFY(session.state.hasFiles());
    }

    // Three files are saved once, then a save path cannot be written. The
    // second save stops at that file with a message: the files before it
    // hold the new text, that one and those after it what the first save
    // wrote, the opened files are as they were, no temporary file is left,
    // and the edited mark stays. Once the fault is gone, "save" writes all.
    void saveTargetCannotBeWritten_data()
    {
        QTest::addColumn<WriteFault>("fault");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << WriteFault::ReadOnlyFolder << 0 << "Permission denied";
        QTest::newRow("folder at the save path of the third") << WriteFault::FolderAtSavePathOfThird << 2 << "Filename refers to a directory";
        QTest::newRow("second of three in a read-only folder") << WriteFault::SecondInReadOnlyFolder << 1 << "Permission denied";
        QTest::newRow("read-only saved file of the second") << WriteFault::ReadOnlySavedFileOfSecond << 1 << "is not writable";
        // The disk takes a part of the file, then refuses the rest.
        QTest::newRow("disk full at the third") << WriteFault::DiskFullAtThird << 2 << "File too large";
    }
    void saveTargetCannotBeWritten()
    {
        QFETCH(WriteFault, fault);
        QFETCH(int, failing);
        QFETCH(QString, reason);

        LoadSession session;
        if (!permissionsApply(session.folder.path()))
            QSKIP("file permissions do not apply to this user");
        const QString root = session.folder.path();
        QVERIFY(QDir(root).mkdir(QStringLiteral("ro")));
        const QStringList names = fault == WriteFault::ReadOnlyFolder           ? QStringList{"ro/a.json", "ro/b.json", "ro/c.json"}
                                  : fault == WriteFault::SecondInReadOnlyFolder ? QStringList{"a.json", "ro/b.json", "c.json"}
                                                                                : QStringList{"a.json", "b.json", "c.json"};
        // The third file is large, so that it alone passes the size limit.
        const QByteArrayList opened = {R"({"g": {"k": "a"}})", R"({"g": {"k": "b"}})", largeFile(64 << 10, 3)};
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << session.folder.write(names[i], opened[i]);
        QVERIFY(session.open(paths));
        QVERIFY(editThroughTheSheet(session.state, QStringLiteral("first")));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        QCOMPARE(finished.takeFirst().first().toBool(), true);

        const QString failingTarget = savePathFor(paths[failing]);
        std::optional<PermissionsFor> readOnly;
        std::optional<FileSizeLimit> diskFull;
        switch (fault) {
        case WriteFault::ReadOnlyFolder:
        case WriteFault::SecondInReadOnlyFolder:
            readOnly.emplace(root + QStringLiteral("/ro"), QFile::ReadOwner | QFile::ExeOwner);
            break;
        case WriteFault::FolderAtSavePathOfThird:
            QVERIFY(QFile::remove(failingTarget));
            QVERIFY(QDir().mkdir(failingTarget));
            break;
        case WriteFault::ReadOnlySavedFileOfSecond:
            readOnly.emplace(failingTarget, QFile::ReadOwner);
            break;
        case WriteFault::DiskFullAtThird:
            break;
        }
        const QStringList entriesBefore = entriesOf(root);
        const QStringList roEntriesBefore = entriesOf(root + QStringLiteral("/ro"));
        QVERIFY(editThroughTheSheet(session.state, QStringLiteral("second")));
        session.log.clear();
        if (fault == WriteFault::DiskFullAtThird)
            diskFull.emplace(16 << 10);
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        diskFull.reset();
        QCOMPARE(finished.takeFirst().first().toBool(), false);

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(TempSet::read(paths[i]), opened[i]);
            const QString target = savePathFor(paths[i]);
            if (i < failing)
                QCOMPARE(textIn(target), QStringLiteral("second"));
            else if (i == failing && fault == WriteFault::FolderAtSavePathOfThird)
                QVERIFY(QFileInfo(target).isDir());
            else
                QCOMPARE(textIn(target), QStringLiteral("first"));
        }
        QCOMPARE(entriesOf(root), entriesBefore);
        QCOMPARE(entriesOf(root + QStringLiteral("/ro")), roEntriesBefore);
        QVERIFY(session.state.isEdited());
        QCOMPARE(session.log.size(), 2);
        const QString prefix = QStringLiteral("Cannot save %1: ").arg(failingTarget);
        QVERIFY2(session.log[0].startsWith(QStringLiteral("err: ") + prefix) && session.log[0].endsWith(reason),
                 qPrintable(session.log[0]));
        QCOMPARE(session.log[1], QStringLiteral("message: ") + session.log[0].mid(5));

        // The fault is gone: the same "save" writes every file.
        readOnly.reset();
        if (fault == WriteFault::FolderAtSavePathOfThird)
            QVERIFY(QDir().rmdir(failingTarget));
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        QCOMPARE(finished.takeFirst().first().toBool(), true);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(textIn(savePathFor(paths[i])), QStringLiteral("second"));
        QVERIFY(!session.state.isEdited());
    }

    // A folder that can be written but not listed: the save works. (The
    // folder cannot be opened to flush it, which changes nothing for the
    // data.)
    void folderThatCannotBeListedStillSaves()
    {
        LoadSession session;
        if (!permissionsApply(session.folder.path()))
            QSKIP("file permissions do not apply to this user");
        QVERIFY(QDir(session.folder.path()).mkdir(QStringLiteral("drop")));
        const QString path = session.folder.write(QStringLiteral("drop/a.json"), R"({"g": {"k": "a"}})");
        PermissionsFor writeOnly(session.folder.path() + QStringLiteral("/drop"), QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(session.open({path}));
        QVERIFY(editThroughTheSheet(session.state, QStringLiteral("new")));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(textIn(savePathFor(path)), QStringLiteral("new"));
        QVERIFY(!session.state.isEdited());
    }

    // While saves run, another thread reads the saved files over and over:
    // every read finds a whole file. An edit and a second "save" during a
    // save, and a reset during one, change nothing of that; the edit keeps
    // the edited mark and the next "save" writes it.
    void nothingHalfWrittenWhileTheUserActs()
    {
        LoadSession session;
        QStringList paths;
        for (int i = 0; i < 3; ++i)
            paths << session.folder.write(QStringLiteral("f%1.json").arg(i), largeFile(3 << 20, i));
        QVERIFY(session.open(paths));

        std::atomic<bool> stop{false};
        std::atomic<int> wholeReads{0};
        QStringList broken; // written by the reader thread only until it is joined
        QThread *reader = QThread::create([&] {
            while (!stop.load()) {
                for (const QString &path : paths) {
                    const QByteArray bytes = TempSet::read(savePathFor(path));
                    if (bytes.isNull())
                        continue; // not written yet
                    const json::ReadResult read = json::readObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
                    if (read.error)
                        broken << QStringLiteral("%1 (%2 bytes): %3").arg(path).arg(bytes.size()).arg(read.error->text());
                    else
                        ++wholeReads;
                }
            }
        });
        reader->start();

        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        // An edit and a second "save" while the first save runs.
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("key1"));
        session.state.save();
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("key2"));
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        QCOMPARE(finished.count(), 1);
        QVERIFY(session.state.isEdited());

        // The next save writes the edit and clears the mark.
        finished.clear();
        session.state.save();
        QVERIFY(waitSaveEnded(session.state, finished));
        QVERIFY(!session.state.isEdited());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(TempSet::read(savePathFor(paths[i])), QByteArray::fromStdString(*savedText(session.state.jsonContents()->at(std::size_t(i)))));

        // A reset while the first file is being written.
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("key3"));
        finished.clear();
        session.state.save();
        QTimer::singleShot(1, &session.state, [&session] { session.state.reset(); });
        QVERIFY(waitSaveEnded(session.state, finished));
        QVERIFY(!session.state.isEdited());

        // One more whole pass of the reader over what the saves left.
        const int readsBefore = wholeReads.load();
        QVERIFY(QTest::qWaitFor([&] { return wholeReads.load() > readsBefore; }, 30000));
        stop = true;
        reader->wait();
        delete reader;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
        QVERIFY(wholeReads.load() > 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(TempSet::read(paths[i]), largeFile(3 << 20, i));
        QCOMPARE(entriesOf(session.folder.path()),
                 QStringList({"f0.json", "f0.json.1.json", "f1.json", "f1.json.1.json", "f2.json", "f2.json.1.json"}));
    }

    // The text of a large file is made a piece at a time between events.
    // An edit that comes between two pieces (here one that moves every key
    // after the first) starts the text again: the file is written whole,
    // as the contents are after the edit, and the edited mark stays.
    void editBetweenThePiecesOfALargeText()
    {
        LoadSession session;
        const QString path = session.folder.write(QStringLiteral("large.json"), largeFile(12 << 20, 0));
        QVERIFY(session.open({path}));
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("key0"));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        // The save starts on the next turn of the loop and makes a piece on
        // each turn after it; the edit comes after the first piece.
        QTimer::singleShot(0, &session.state, [&session] {
            QTimer::singleShot(0, &session.state, [&session] {
                session.state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
            });
        });
        QVERIFY(waitSaveEnded(session.state, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(session.state.isEdited());
        const QByteArray saved = TempSet::read(savePathFor(path));
        QVERIFY(saved == QByteArray::fromStdString(*savedText(session.state.jsonContents()->front())));
        QVERIFY(!saved.contains("\"k\": \"start\""));
    }

    // Closing the window ends the event loop while a save runs; the window
    // then waits for the save, which writes every file before the process
    // ends.
    void closingTheWindowDuringASaveWritesEveryFile()
    {
        QStringList paths;
        std::vector<std::string> expected;
        bool savingWhenClosed = false;
        TempSet folder;
        {
            LoadSession session;
            for (int i = 0; i < 6; ++i)
                paths << folder.write(QStringLiteral("f%1.json").arg(i), largeFile(1 << 20, i));
            QVERIFY(session.open(paths));
            session.state.deleteItem(QStringLiteral("g"), QStringLiteral("key1"));
            for (const auto &content : *session.state.jsonContents())
                expected.push_back(*savedText(content));

            QTimer::singleShot(0, &session.state, [&session] {
                session.state.save();
                QCoreApplication::quit(); // the last window closes
            });
            QCoreApplication::exec();
            savingWhenClosed = session.state.isSaving();
            session.state.waitForSave();
            QVERIFY(!session.state.isSaving());
        } // the window and its state go away
        QVERIFY(savingWhenClosed);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(TempSet::read(savePathFor(paths[i])), QByteArray::fromStdString(expected[std::size_t(i)]));
    }
};

TALLYWICK_TEST_MAIN(TestFaults)

#include "tst_faults.moc"
