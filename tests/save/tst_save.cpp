// SPDX-License-Identifier: MIT
// Saving through the editor state: what is written where, and what a save
// does when a write fails, when the user edits or resets during it.
#include "../json/node_oracle.h"
#include "../load/load_session.h"
#include "large_files.h"
#include "save/save_all.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

using namespace tallywick;
using namespace tallywick::test;

namespace {

const QByteArray english = "{\r\n  \"menu\": {\r\n    \"open\": \"Open\",\r\n    \"save\": \"Save \\\"now\\\"\"\r\n  },\r\n"
                           "  \"misc\": {}\r\n}\r\n";
const QByteArray german = R"({"menu":{"open":"Öffnen","save":"Speichern\tjetzt"},"misc":{"n":1}})";

// Everything in `folder` besides what the test put there: a save must
// leave no temporary file behind.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool waitSaved(LoadSession &session, QSignalSpy &finished)
{
    return (!finished.isEmpty() || finished.wait(30000)) && !session.state.isSaving();
}

// One change of the open set, made while a save runs; `round` varies it.
using Change = std::function<void(MyHomePageState &state, int round)>;

// Two files of some MB each: their texts take long enough to make that the
// changes below stop the maker on the way.
QStringList writeLargeSet(TempSet &folder)
{
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        const QString path = folder.path() + QStringLiteral("/lang%1.json").arg(i);
        if (writeLanguageFile(path, 6 << 20, 4000, quint64(i) + 7) < 0)
            return {};
        paths << path;
    }
    return paths;
}

} // namespace

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void sessionSavesBesideTheOpenedFiles()
    {
        LoadSession session;
        const QString en = session.folder.write(QStringLiteral("en.json"), english);
        const QString de = session.folder.write(QStringLiteral("de.json"), german);
        QVERIFY(session.open({en, de}));

        session.state.deleteItem(QStringLiteral("menu"), QStringLiteral("open"));
        QVERIFY(session.state.saveEnabled());
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(session.state.isSaving()); // returns at once
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!session.state.isEdited());
        QVERIFY(!session.state.saveEnabled());

        const QByteArray savedEn = TempSet::read(en + ".1.json");
        const QByteArray savedDe = TempSet::read(de + ".1.json");
        QCOMPARE(savedEn, QByteArray("{\n    \"menu\": {\n        \"save\": \"Save \\\"now\\\"\"\n    },\n    \"misc\": {}\n}"));
        QCOMPARE(savedDe, QByteArray("{\n    \"menu\": {\n        \"save\": \"Speichern\\tjetzt\"\n    },\n"
                                     "    \"misc\": {\n        \"n\": 1\n    }\n}"));
        // node writes the same bytes for what was saved.
        for (const QString &path : {en + ".1.json", de + ".1.json"}) {
            QString error;
            QCOMPARE(nodeIndented(path, &error), TempSet::read(path));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(TempSet::read(en), english);
        QCOMPARE(TempSet::read(de), german);
        QCOMPARE(entriesOf(session.folder.path()), QStringList({"de.json", "de.json.1.json", "en.json", "en.json.1.json"}));
        QCOMPARE(session.log, QStringList({QStringLiteral("out: ") + checkingMarker, QStringLiteral("out: ") + checkedMarker}));

        // A second save replaces what the first one wrote.
        session.state.deleteItem(QStringLiteral("menu"), QStringLiteral("save"));
        finished.clear();
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(TempSet::read(en + ".1.json"), QByteArray("{\n    \"menu\": {},\n    \"misc\": {}\n}"));

        // The saved set opens again, and saving it appends ".1.json" once more.
        session.state.reset();
        QVERIFY(session.open({en + ".1.json", de + ".1.json"}));
        QCOMPARE(session.state.fileNames(), QStringList({"en.json.1.json", "de.json.1.json"}));
        session.state.markUnsaved();
        finished.clear();
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(TempSet::read(en + ".1.json.1.json"), TempSet::read(en + ".1.json"));
        QCOMPARE(TempSet::read(de + ".1.json.1.json"), TempSet::read(de + ".1.json"));
    }

    // The second of three writes fails: the first file stays written, the
    // third is not written, the edited mark stays and the user is told which
    // file and why.
    void failureAtTheSecondOfThreeFiles()
    {
        LoadSession session;
        QStringList paths;
        for (const char *name : {"a.json", "b.json", "c.json"})
            paths << session.folder.write(QString::fromLatin1(name), R"({"g": {"k": "v"}})");
        QVERIFY(QDir(session.folder.path()).mkdir(QStringLiteral("b.json.1.json")));
        QVERIFY(session.open(paths));
        session.log.clear();

        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);

        QCOMPARE(TempSet::read(paths[0] + ".1.json"), QByteArray("{\n    \"g\": {}\n}"));
        QVERIFY(QFileInfo(paths[1] + ".1.json").isDir());
        QVERIFY(!QFile::exists(paths[2] + ".1.json"));
        QVERIFY(session.state.isEdited());
        QVERIFY(session.state.saveEnabled());
        QCOMPARE(entriesOf(session.folder.path()), QStringList({"a.json", "a.json.1.json", "b.json", "b.json.1.json", "c.json"}));

        QCOMPARE(session.log.size(), 2);
        const QString prefix = QStringLiteral("Cannot save %1: ").arg(paths[1] + ".1.json");
        QVERIFY2(session.log[0].startsWith("err: " + prefix) && session.log[0].size() > prefix.size() + 5, qPrintable(session.log[0]));
        QCOMPARE(session.log[1], QStringLiteral("message: ") + session.log[0].mid(5));
    }

    void unwritableFolder()
    {
        LoadSession session;
        const QString folder = session.folder.path() + QStringLiteral("/lang");
        QVERIFY(QDir().mkdir(folder));
        QFile::copy(session.folder.write(QStringLiteral("x.json"), "{}"), folder + QStringLiteral("/en.json"));
        QVERIFY(session.open({folder + QStringLiteral("/en.json")}));
        // The folder goes away (or is unmounted) while the set is open.
        QVERIFY(QDir(folder).removeRecursively());
        session.log.clear();

        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(session.state.isEdited());
        const QString line = QStringLiteral("Cannot save %1/en.json.1.json: ").arg(folder);
        QVERIFY2(session.log.size() == 2 && session.log[1].startsWith("message: " + line), qPrintable(session.log.join('\n')));
    }

    // An opened file is never written, even when the set holds a file whose
    // save path is another opened file.
    void savePathThatIsAnOpenedFileIsRefused()
    {
        LoadSession session;
        const QString a = session.folder.write(QStringLiteral("a.json"), R"({"g": {"k": "1"}})");
        const QString aSaved = session.folder.write(QStringLiteral("a.json.1.json"), R"({"g": {"k": "2"}})");
        QVERIFY(session.open({a, aSaved}));
        session.log.clear();
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(TempSet::read(aSaved), QByteArray(R"({"g": {"k": "2"}})"));
        QVERIFY(!QFile::exists(aSaved + ".1.json"));
        QCOMPARE(session.log.last(),
                 QStringLiteral("message: Cannot save %1: it is one of the opened files, which are never written").arg(aSaved));
    }

    // A save path that links to an opened file would write through the link.
    void savePathLinkedToAnOpenedFileIsRefused()
    {
        LoadSession session;
        const QString a = session.folder.write(QStringLiteral("a.json"), R"({"g": {"k": "1"}})");
        const QString b = session.folder.write(QStringLiteral("b.json"), R"({"g": {"k": "2"}})");
        QVERIFY(QFile::link(a, b + ".1.json"));
        QVERIFY(session.open({a, b}));
        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(TempSet::read(a), QByteArray(R"({"g": {"k": "1"}})"));
        QVERIFY(!QFile::exists(a + ".1.json"));
    }

    // An edit made while the files are written keeps the edited mark, and a
    // second "save" during a save starts nothing.
    void editDuringSaveKeepsTheMark()
    {
        LoadSession session;
        QStringList paths;
        for (const char *name : {"a.json", "b.json"})
            paths << session.folder.write(QString::fromLatin1(name), R"({"g": {"k": "v", "l": "w"}})");
        QVERIFY(session.open(paths));

        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        QSignalSpy saving(&session.state, &MyHomePageState::isSavingChanged);
        session.state.save();
        session.state.save();
        session.state.deleteItem(QStringLiteral("g"), QStringLiteral("l"));
        session.state.save();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(saving.count(), 2);
        QVERIFY(session.state.isEdited());

        // Saving again writes the edit and clears the mark.
        session.state.save();
        QVERIFY(finished.wait(30000));
        QVERIFY(!session.state.isEdited());
        QCOMPARE(TempSet::read(paths[1] + ".1.json"), QByteArray("{\n    \"g\": {}\n}"));
    }

    // An edited mark that arrives after a reset (the delayed mark of a
    // sheet) enables "save" with no set open: it writes nothing.
    void saveWithoutASetDoesNothing()
    {
        LoadSession session;
        QVERIFY(session.open({session.folder.write(QStringLiteral("a.json"), R"({"g": {}})")}));
        session.state.reset();
        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(!session.state.isSaving());
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(entriesOf(session.folder.path()), QStringList({"a.json"}));
    }

    void resetDuringSaveStopsIt()
    {
        LoadSession session;
        QStringList paths;
        for (int i = 0; i < 6; ++i)
            paths << session.folder.write(QStringLiteral("f%1.json").arg(i), R"({"g": {"k": "v"}})");
        QVERIFY(session.open(paths));
        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        // The first file is under way, then the contents are dropped.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(paths[0] + ".1.json"); }, 30000));
        session.state.reset();
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!session.state.isEdited());
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!QFile::exists(paths[5] + ".1.json"));
        QVERIFY(session.log.filter(QStringLiteral("Cannot")).isEmpty());
    }

    // Each file's text is made on another thread from the contents in place
    // while the set changes: every change stops the maker before it writes,
    // and the text is begun again after, also a text already made that
    // waits for its turn. The changes come one right after another, faster
    // than a text is made, so each file holds the set as the save left it;
    // the set keeps its edited mark all the same.
    void changesWhileTheTextsAreMade_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("texts written") << Change([](MyHomePageState &s, int round) {
            const QString key = QStringLiteral("key%1").arg(round * 37);
            s.document()->writeTexts({QStringLiteral("group0"), {key}}, {QStringLiteral("new %1").arg(round), QString()});
        });
        QTest::newRow("a key removed and undone") << Change([](MyHomePageState &s, int round) {
            s.deleteItemAt(QStringLiteral("group1"), {QStringLiteral("key%1").arg(round)});
            if (round % 2)
                s.undo();
        });
        QTest::newRow("a group added and taken back") << Change([](MyHomePageState &s, int round) {
            const EditResult added = s.document()->addGroup(QStringLiteral("new%1").arg(round), QStringLiteral("k"),
                                                            {QStringLiteral("K"), QStringLiteral("C")});
            if (round % 2)
                s.document()->restore(added.places, false);
        });
    }
    void changesWhileTheTextsAreMade()
    {
        QFETCH(Change, change);
        LoadSession session;
        const QStringList paths = writeLargeSet(session.folder);
        QVERIFY(!paths.isEmpty());
        QVERIFY(session.open(paths));
        session.state.markUnsaved();

        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        for (int round = 0; round < 8; ++round) {
            // A turn of the loop begins the text again, then the next change
            // stops it.
            QCoreApplication::processEvents();
            change(session.state, round);
        }
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(TempSet::read(savePathFor(paths[i])),
                     QByteArray::fromStdString(*savedText(session.state.jsonContents()->at(std::size_t(i)))));
        QVERIFY(session.state.isEdited());
    }

    // Whole-set changes while a text is made: languages taken off end the
    // save with the files that are left; another set stops it.
    void setChangesWhileTheTextsAreMade()
    {
        LoadSession session;
        QStringList paths = writeLargeSet(session.folder);
        QVERIFY(!paths.isEmpty());
        QVERIFY(session.open(paths));
        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QCoreApplication::processEvents();
        const LoadedSet taken = session.state.document()->takeLanguages(1);
        QCOMPARE(taken.files, QStringList{paths[1]});
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(TempSet::read(savePathFor(paths[0])),
                 QByteArray::fromStdString(*savedText(session.state.jsonContents()->front())));

        // The document replaced under the save, with no reset before it.
        finished.clear();
        session.state.markUnsaved();
        session.state.save();
        QCoreApplication::processEvents();
        LoadedSet other;
        other.files << paths[1];
        other.fileNames << QStringLiteral("lang1.json");
        other.contents.emplace_back();
        session.state.document()->install(std::move(other), true);
        QVERIFY(waitSaved(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(session.log.filter(QStringLiteral("Cannot")).isEmpty());
    }

    void replaceFileIsAtomicAndCleansUp()
    {
        TempSet folder;
        const QString target = folder.write(QStringLiteral("t.json.1.json"), "old");
        QCOMPARE(replaceFile(target, "new bytes"), std::nullopt);
        QCOMPARE(TempSet::read(target), QByteArray("new bytes"));

        // A new file gets the usual permissions, not a temporary file's.
        const QString fresh = folder.path() + QStringLiteral("/fresh.json.1.json");
        QCOMPARE(replaceFile(fresh, "{}"), std::nullopt);
        QVERIFY(QFileInfo(fresh).permissions().testFlag(QFileDevice::ReadOther));

        // The target is a folder: refused, and nothing is left behind.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir.1.json")));
        QVERIFY(replaceFile(folder.path() + QStringLiteral("/dir.1.json"), "{}").has_value());
        QCOMPARE(entriesOf(folder.path()), QStringList({"dir.1.json", "fresh.json.1.json", "t.json.1.json"}));
    }
};

TALLYWICK_TEST_MAIN(TestSave)
#include "tst_save.moc"
