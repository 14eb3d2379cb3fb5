// SPDX-License-Identifier: MIT
// "save" over the opened files, each in the layout it was read in, through
// the editor state on copies of real sets: the bytes written, what a failed
// save leaves, and a file that changed on disk since it was read.
#include "../faults/file_permissions.h"
#include "../load/load_session.h"
#include "editor/transient_message.h"
#include "save/save_all.h"
#include "test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <sys/stat.h>

using namespace tallywick;
using namespace tallywick::test;
namespace bj = boost::json;

namespace {

const QString realData = QStringLiteral(TALLYWICK_TEST_DATA "/real");

QStringList entriesIn(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next().mid(folder.size() + 1);
    entries.sort();
    return entries;
}

bool waitSavedInPlace(LoadSession &session, QSignalSpy &finished)
{
    return (!finished.isEmpty() || finished.wait(30000)) && !session.state.isSaving();
}

// The copy a test makes of a real file, with its bytes.
struct Copied
{
    QString path;
    QByteArray bytes;
};

// The real file `name` (under tests/data/real) copied to `as` in the folder,
// through `change` (none: byte for byte).
Copied copyReal(LoadSession &session, const QString &name, const QString &as,
                const std::function<QByteArray(QByteArray)> &change = {})
{
    QByteArray bytes = TempSet::read(realData + QLatin1Char('/') + name);
    if (change)
        bytes = change(bytes);
    return {session.folder.write(as, bytes), bytes};
}

// A file in two spaces made a file in tabs with CR LF line ends and a
// byte-order mark: the layout no real set here has all at once.
QByteArray inTabsCrlfBom(QByteArray bytes)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QByteArray &line : bytes.split('\n')) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == ' ')
            ++blanks;
        if (!out.endsWith("\xEF\xBB\xBF"))
            out += "\r\n";
        out += QByteArray(blanks / 2, '\t') + line.mid(blanks);
    }
    return out;
}

// The group index and key path of the reference's first text in a group.
std::pair<int, QStringList> firstTextPlace(const bj::object &reference)
{
    int group = 0;
    for (const auto &entry : reference) {
        QStringList path;
        const bj::value *at = &entry.value();
        while (at->is_object() && !at->get_object().empty()) {
            const auto &first = *at->get_object().begin();
            path << QString::fromUtf8(first.key().data(), qsizetype(first.key().size()));
            at = &first.value();
        }
        if (at->is_string() && !path.isEmpty())
            return {group, path};
        ++group;
    }
    return {-1, {}};
}

// Writes `text` into file `file` at the reference's first text, as the edit
// sheet's "Save changes" does.
bool editFirstText(LoadSession &session, int file, const QString &text)
{
    const auto [group, path] = firstTextPlace(session.state.jsonContents()->front());
    if (group < 0)
        return false;
    session.state.editItemAt(group, path);
    session.state.valueText(file)->setText(text);
    const QString groupKey = QString::fromUtf8((session.state.jsonContents()->front().begin() + group)->key().data());
    session.state.saveItemChangesAt(groupKey, path);
    return session.state.hasUnsavedChanges();
}

// The lines of `after` that differ from `before`'s, where both have the
// same number of lines; a line count that differs is one entry.
QStringList changedLines(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    if (a.size() != b.size())
        return {QStringLiteral("%1 lines, %2 before").arg(b.size()).arg(a.size())};
    QStringList lines;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            lines << QString::fromUtf8(b[i]);
    }
    return lines;
}

} // namespace

class TestSaveInPlace : public QObject
{
    Q_OBJECT

public:
    static void initMain() { honourFilePermissions(); }

private slots:
    // Each file of a real set is written over itself in its own layout: the
    // one edited differs from the original in the edited line alone, the
    // others are written back byte for byte, and no ".1.json" file or
    // temporary file is left.
    void savesEachFileOverItselfInItsLayout_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("tabsCrlfBom");
        // Two spaces, LF, final newline; hy.json four spaces; mn.json none.
        QTest::newRow("nested") << QStringList{"nested/en.json", "nested/cs.json", "nested/hy.json", "nested/mn.json"} << false;
        // Four spaces, no final newline, two levels deep.
        QTest::newRow("zod") << QStringList{"folders/en/zod.json", "folders/de/zod.json", "folders/ja/zod.json"} << false;
        QTest::newRow("tabs, CR LF, byte-order mark") << QStringList{"nested/en.json", "nested/es.json"} << true;
    }
    void savesEachFileOverItselfInItsLayout()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, tabsCrlfBom);
        LoadSession session;
        std::vector<Copied> files;
        QStringList paths;
        for (const QString &name : names) {
            const QString as = QString(name).replace(QLatin1Char('/'), QLatin1Char('-'));
            files.push_back(tabsCrlfBom ? copyReal(session, name, as, inTabsCrlfBom) : copyReal(session, name, as));
            paths << files.back().path;
        }
        const QStringList before = entriesIn(session.folder.path());
        QVERIFY(session.open(paths));
        session.state.setSaveInPlace(true);
        QVERIFY(editFirstText(session, 1, QStringLiteral("Übersetzt \"neu\"")));

        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!session.state.hasUnsavedChanges());

        for (std::size_t i = 0; i < files.size(); ++i) {
            const QByteArray now = TempSet::read(files[i].path);
            if (i != 1) {
                QCOMPARE(now, files[i].bytes);
                continue;
            }
            const QStringList lines = changedLines(files[i].bytes, now);
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.front().contains(QStringLiteral("\": \"Übersetzt \\\"neu\\\"\"")), qPrintable(lines.front()));
            QCOMPARE(now.startsWith("\xEF\xBB\xBF"), tabsCrlfBom);
        }
        QCOMPARE(entriesIn(session.folder.path()), before);

        // Saved again after another edit: still in each file's layout (the
        // layout noted at open outlives the first save).
        QVERIFY(editFirstText(session, 1, QStringLiteral("wieder")));
        finished.clear();
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(changedLines(files[1].bytes, TempSet::read(files[1].path)).size(), 1);
        QCOMPARE(TempSet::read(files[0].path), files[0].bytes);
    }

    // Off by default, and the title and the message say which way a save
    // goes.
    void theSwitchShowsInTheTitleAndTheMessage()
    {
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("nested/en.json"), QStringLiteral("en.json"));
        const Copied cs = copyReal(session, QStringLiteral("nested/cs.json"), QStringLiteral("cs.json"));
        QVERIFY(session.open({en.path, cs.path}));
        QVERIFY(!session.state.saveInPlace());
        QCOMPARE(session.state.windowTitle(), QStringLiteral("en.json + 1 more \u2014 tallywick"));

        QSignalSpy switched(&session.state, &MyHomePageState::saveInPlaceChanged);
        QSignalSpy title(&session.state, &MyHomePageState::windowTitleChanged);
        session.state.setSaveInPlace(true);
        session.state.setSaveInPlace(true);
        QCOMPARE(switched.count(), 1);
        QVERIFY(title.count() >= 1);
        QCOMPARE(session.state.windowTitle(), QStringLiteral("en.json + 1 more (saves over the originals) \u2014 tallywick"));

        session.state.markUnsaved();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(session.state.message()->text(), QStringLiteral("Saved 2 files over the originals: %1 and 1 more").arg(en.path));
        QVERIFY(!QFile::exists(en.path + ".1.json"));

        session.state.setSaveInPlace(false);
        session.state.markUnsaved();
        finished.clear();
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(session.state.message()->text(), QStringLiteral("Saved 2 files: %1 and 1 more").arg(en.path + ".1.json"));
        QCOMPARE(TempSet::read(en.path), en.bytes);
    }

    // The switch is the set's: off for another reference, on again for
    // this one, and across runs where the application keeps settings.
    void theSwitchIsRememberedPerSet_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::newRow("in memory") << false;
        QTest::newRow("in the settings") << true;
    }
    void theSwitchIsRememberedPerSet()
    {
        QFETCH(bool, settings);
        TempSet folder;
        if (settings) {
            QSettings::setDefaultFormat(QSettings::IniFormat);
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path() + QStringLiteral("/config"));
            QCoreApplication::setOrganizationName(QStringLiteral("tallywick-test"));
        }
        const auto restore = qScopeGuard([] { QCoreApplication::setOrganizationName(QString()); });
        const QStringList a{folder.write(QStringLiteral("a/en.json"), TempSet::read(realData + QStringLiteral("/nested/en.json")))};
        const QStringList b{folder.write(QStringLiteral("b/en.json"), TempSet::read(realData + QStringLiteral("/nested/es.json")))};
        {
            LoadSession session;
            QVERIFY(session.open(a));
            QVERIFY(!session.state.saveInPlace());
            session.state.setSaveInPlace(true);
            session.state.reset();
            QVERIFY(session.open(b));
            QVERIFY(!session.state.saveInPlace());
            session.state.reset();
            QVERIFY(session.open(a));
            QVERIFY(session.state.saveInPlace());
        }
        // The next run remembers where the settings are kept.
        LoadSession next;
        QVERIFY(next.open(a));
        QCOMPARE(next.state.saveInPlace(), settings);
    }

    // The new file keeps the old one's mode; a link stays a link and its
    // target is written.
    void keepsTheModeAndALink()
    {
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("folders/en/zod.json"), QStringLiteral("en.json"));
        const Copied de = copyReal(session, QStringLiteral("folders/de/zod.json"), QStringLiteral("store/de.json"));
        const QString link = session.folder.path() + QStringLiteral("/de.json");
        QVERIFY(QFile::link(de.path, link));
        QVERIFY(::chmod(QFile::encodeName(en.path).constData(), 0640) == 0);
        QVERIFY(session.open({en.path, link}));
        session.state.setSaveInPlace(true);
        QVERIFY(editFirstText(session, 1, QStringLiteral("neu")));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);

        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(en.path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), de.path);
        QCOMPARE(changedLines(de.bytes, TempSet::read(de.path)).size(), 1);
        QCOMPARE(entriesIn(session.folder.path()), QStringList({"de.json", "en.json", "store", "store/de.json"}));
    }

    // A language added as a new file is made at its path, laid out as the
    // set's first file is.
    void aNewLanguageTakesTheReferenceLayout()
    {
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("folders/en/zod.json"), QStringLiteral("en.json"), inTabsCrlfBom);
        QVERIFY(session.open({en.path}));
        session.state.setSaveInPlace(true);
        QCOMPARE(session.state.addNewLanguage(QStringLiteral("fr.json")), QString());
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(TempSet::read(session.folder.path() + QStringLiteral("/fr.json")),
                 QByteArray("\xEF\xBB\xBF{\r\n\t\t\"errors\": {}\r\n}")); // two tabs: four spaces made tabs
        QCOMPARE(TempSet::read(en.path), en.bytes);
    }

    // A read-only original is refused by name before any file is written.
    void aReadOnlyOriginalIsRefused()
    {
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("nested/en.json"), QStringLiteral("en.json"));
        const Copied cs = copyReal(session, QStringLiteral("nested/cs.json"), QStringLiteral("cs.json"));
        QVERIFY(session.open({en.path, cs.path}));
        QVERIFY(::chmod(QFile::encodeName(cs.path).constData(), 0444) == 0);
        session.state.setSaveInPlace(true);
        session.state.markUnsaved();
        session.log.clear();
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(session.log.last(), QStringLiteral("message: Cannot save %1: the file is read-only; nothing was saved").arg(cs.path));
        QCOMPARE(TempSet::read(en.path), en.bytes);
        QCOMPARE(TempSet::read(cs.path), cs.bytes);
        QVERIFY(session.state.hasUnsavedChanges());
    }

    // A write that fails leaves the original byte for byte and no
    // temporary file.
    void aFailedWriteLeavesTheOriginal_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }
    void aFailedWriteLeavesTheOriginal()
    {
        QFETCH(bool, fullDisk);
        LoadSession session;
        const QString folder = session.folder.path() + QStringLiteral("/lang");
        QVERIFY(QDir().mkdir(folder));
        const Copied en = copyReal(session, QStringLiteral("nested/en.json"), QStringLiteral("lang/en.json"));
        const Copied cs = copyReal(session, QStringLiteral("nested/cs.json"), QStringLiteral("lang/cs.json"));
        if (!fullDisk && !permissionsApply(folder))
            QSKIP("permission bits do not apply to this process");
        QVERIFY(session.open({en.path, cs.path}));
        session.state.setSaveInPlace(true);
        QVERIFY(editFirstText(session, 0, QStringLiteral("A longer text than the one it replaces, so the file grows")));
        session.log.clear();

        std::optional<PermissionsFor> closed;
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            limit.emplace(rlim_t(en.bytes.size()));
        else
            closed.emplace(folder, QFile::ReadOwner | QFile::ExeOwner);
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        limit.reset();
        closed.reset();
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY2(session.log.last().startsWith(QStringLiteral("message: Cannot save %1: ").arg(en.path)), qPrintable(session.log.last()));
        QCOMPARE(TempSet::read(en.path), en.bytes);
        QCOMPARE(TempSet::read(cs.path), cs.bytes);
        QCOMPARE(entriesIn(folder), QStringList({"cs.json", "en.json"}));
        QVERIFY(session.state.hasUnsavedChanges());
    }

    // A file changed on disk since it was read is not written over: the
    // save stops before it and offers "Overwrite". The same bytes written
    // again (a newer time, the same text) are no change.
    void aFileChangedOnDiskIsNotWrittenOver_data()
    {
        QTest::addColumn<QByteArray>("theirs"); // empty: the file is deleted
        QTest::addColumn<QString>("reason");
        QTest::newRow("other bytes") << QByteArray("{\"action\": {\"x\": \"theirs\"}}") << "it changed on disk since it was read";
        QTest::newRow("deleted") << QByteArray() << "it was deleted or moved since it was read";
    }
    void aFileChangedOnDiskIsNotWrittenOver()
    {
        QFETCH(QByteArray, theirs);
        QFETCH(QString, reason);
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("nested/en.json"), QStringLiteral("en.json"));
        const Copied cs = copyReal(session, QStringLiteral("nested/cs.json"), QStringLiteral("cs.json"));
        const Copied es = copyReal(session, QStringLiteral("nested/es.json"), QStringLiteral("es.json"));
        QVERIFY(session.open({en.path, cs.path, es.path}));
        session.state.setSaveInPlace(true);
        QVERIFY(editFirstText(session, 0, QStringLiteral("mine")));
        if (theirs.isEmpty())
            QVERIFY(QFile::remove(cs.path));
        else
            session.folder.write(QStringLiteral("cs.json"), theirs);
        session.log.clear();

        // The file after it is written beside the ones before it, and
        // dropped unrenamed when the one before it stops the save.
        const auto inode = [](const QString &path) {
            struct stat info;
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        const ino_t esInode = inode(es.path);

        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(inode(es.path), esInode);
        QCOMPARE(entriesIn(session.folder.path()), theirs.isEmpty() ? QStringList({"en.json", "es.json"})
                                                                    : QStringList({"cs.json", "en.json", "es.json"}));
        const QString text = QStringLiteral("Not saved over %1: %2. 1 file before it saved.").arg(cs.path, reason);
        QCOMPARE(session.log, QStringList{QStringLiteral("message: ") + text});
        QCOMPARE(session.state.message()->text(), text);
        QCOMPARE(session.state.message()->actionText(), QStringLiteral("Overwrite"));
        QCOMPARE(changedLines(en.bytes, TempSet::read(en.path)).size(), 1);
        QCOMPARE(TempSet::read(cs.path), theirs.isEmpty() ? QByteArray() : theirs);
        QCOMPARE(TempSet::read(es.path), es.bytes);
        QVERIFY(session.state.hasUnsavedChanges());

        // "Overwrite": this file goes, and the files after it.
        finished.clear();
        session.state.message()->trigger();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(TempSet::read(cs.path), cs.bytes);
        QCOMPARE(TempSet::read(es.path), es.bytes);
        QVERIFY(!session.state.hasUnsavedChanges());
    }

    void theSameBytesWrittenAgainAreNoChange()
    {
        LoadSession session;
        const Copied en = copyReal(session, QStringLiteral("nested/en.json"), QStringLiteral("en.json"));
        const Copied cs = copyReal(session, QStringLiteral("nested/cs.json"), QStringLiteral("cs.json"));
        QVERIFY(session.open({en.path, cs.path}));
        session.state.setSaveInPlace(true);
        QVERIFY(editFirstText(session, 1, QStringLiteral("mine")));
        // Another program writes the same bytes through a new file.
        QVERIFY(QFile::remove(cs.path));
        session.folder.write(QStringLiteral("cs.json"), cs.bytes);
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        session.state.save();
        QVERIFY(waitSavedInPlace(session, finished));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(changedLines(cs.bytes, TempSet::read(cs.path)).size(), 1);
    }

    // The command-line companion's form: the same layout and checks.
    void saveAllInPlaceChecksEachFile()
    {
        TempSet folder;
        const QByteArray bytes = "{\r\n\t\"g\": {\r\n\t\t\"k\": \"v\"\r\n\t}\r\n}\r\n";
        const QString a = folder.write(QStringLiteral("a.json"), bytes);
        const QString b = folder.write(QStringLiteral("b.json"), bytes);
        LoadResult loaded = loadLanguageSet({a, b});
        QCOMPARE(loaded.outcome, LoadOutcome::Matched);
        QCOMPARE(loaded.facts.size(), std::size_t(2));
        SaveWay way{true, loaded.facts, {}};
        loaded.set.contents[0]["g"].get_object()["k"] = "w";
        folder.write(QStringLiteral("b.json"), "{}");
        const SaveOutcome outcome = saveAll(loaded.set.files, loaded.set.contents, way);
        QCOMPARE(outcome.status, SaveOutcome::Status::Conflict);
        QCOMPARE(outcome.written, 1);
        QCOMPARE(outcome.error.path, b);
        QCOMPARE(TempSet::read(a), QByteArray("{\r\n\t\"g\": {\r\n\t\t\"k\": \"w\"\r\n\t}\r\n}\r\n"));
        QCOMPARE(TempSet::read(b), QByteArray("{}"));
        QCOMPARE(compareWithDisk(a, outcome.stamps.at(0)), DiskState::Same);
    }

    // A real set of thirty languages: an object renamed from its row's
    // sheet and saved in place changes its key's line alone in every file
    // that holds it; moved, it goes last into its new group; both undone
    // and saved, every file is back to its original bytes.
    void aRenamedObjectChangesOnlyItsKeysLine()
    {
        LoadSession session;
        std::vector<Copied> files;
        QStringList paths;
        QStringList names = QDir(realData + QStringLiteral("/thirty")).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        names.removeOne(QStringLiteral("en.json"));
        names.prepend(QStringLiteral("en.json"));
        for (const QString &name : names) {
            files.push_back(copyReal(session, QStringLiteral("thirty/") + name, name));
            paths << files.back().path;
        }
        QCOMPARE(files.size(), std::size_t(30));
        QVERIFY(session.open(paths));
        session.state.setSaveInPlace(true);
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        const auto save = [&] {
            finished.clear();
            session.state.save();
            return waitSavedInPlace(session, finished) && finished.first().first().toBool();
        };
        const auto change = [&](const QString &mode, const QStringList &keys, const QString &typed) {
            session.state.rowActions()->changeKey(mode, keys.first(), keys.mid(1));
            session.state.keySheet()->field()->setText(typed);
            return session.state.keySheet()->accept();
        };

        QVERIFY(change(QStringLiteral("rename"), {"imageExportDialog", "label"}, QStringLiteral("labels")));
        QVERIFY(save());
        int renamed = 0;
        for (const Copied &file : files) {
            const QByteArray now = TempSet::read(file.path);
            if (!file.bytes.contains("    \"label\": {")) {
                QCOMPARE(now, file.bytes);
                continue;
            }
            QCOMPARE(changedLines(file.bytes, now), QStringList{QStringLiteral("    \"labels\": {")});
            ++renamed;
        }
        QVERIFY(renamed > 20);

        QVERIFY(change(QStringLiteral("move"), {"welcomeScreen", "app"}, QStringLiteral("buttons")));
        QVERIFY(save());
        const bj::object &reference = session.state.jsonContents()->front();
        const bj::object &buttons = reference.at("buttons").as_object();
        QCOMPARE((buttons.end() - 1)->key(), "app");
        QVERIFY(!reference.at("welcomeScreen").as_object().contains("app"));

        session.state.undo();
        session.state.undo();
        QVERIFY(save());
        for (const Copied &file : files)
            QCOMPARE(TempSet::read(file.path), file.bytes);
    }
};

TALLYWICK_TEST_MAIN(TestSaveInPlace)
#include "tst_save_in_place.moc"
