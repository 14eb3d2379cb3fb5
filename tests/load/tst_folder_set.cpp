// SPDX-License-Identifier: MIT
// Finding the set in a folder: its layout, its languages and namespaces, the
// reference, and the folders that hold none, on real folders.
#include "test_main.h"
#include "../faults/file_permissions.h"

#include "editor/folder_set.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tallywick;

namespace {

/// Makes `entries` in `root`: a name ending in "/" is a folder, any other a
/// file (with its folders) holding "{}".
void makeEntries(const QString &root, const QStringList &entries)
{
    // QVERIFY returns from the function it stands in, so a failure here ends this helper and marks
    // the test failed, but the calling test goes on with the entries made so far.
    for (const QString &entry : entries) {
        const QString path = QDir(root).filePath(entry);
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Opening a QFile does not create folders, so "de/common.json" needs "de" first. mkpath
        // also succeeds when the folder exists, as it does for the second file of a language.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
}

QStringList relativeTo(const QString &root, const QStringList &paths)
{
    // The temporary folder has a new name on each run, so rows can state paths only relative to
    // it. The order is kept, because the tests compare it.
    QStringList relative;
    for (const QString &path : paths)
        relative << QDir(root).relativeFilePath(path);
    return relative;
}

} // namespace

// The rows describe a folder as a list of entries; makeEntries builds it on disk, findFolderSet
// examines it, and pickFromFolder turns what was found into the paths to open. The tests of
// leftOutText and referenceLanguage need no disk.
class FolderSetTest : public QObject
{
    Q_OBJECT

public:
    static void initMain() { tallywick::test::honourFilePermissions(); }

private slots:
    void findsTheSet_data();
    void findsTheSet();
    void namesTheLanguagesLeftOut();
    void refusesAFolderWithoutASet_data();
    void refusesAFolderWithoutASet();
    void refusesAFolderItCannotRead();
    void referenceIsEnglish_data();
    void referenceIsEnglish();
};

void FolderSetTest::findsTheSet_data()
{
    QTest::addColumn<QStringList>("entries");
    // An empty list stands for the flat layout of <lang>.json files; the test derives the expected
    // languageFolders flag from it.
    QTest::addColumn<QStringList>("namespaces");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("paths");    // the reference first
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("leftOut");

    // The entries are given out of order on purpose: en comes first as the reference, then de and
    // fr by name.
    QTest::newRow("<lang>.json files; other files and hidden ones passed over")
        << QStringList{"fr.json", "de.json", "en.json", "README.md", ".en.json", ".git/config", "img/logo.png"}
        << QStringList{} << QString() << QStringList{"en.json", "de.json", "fr.json"}
        << QStringList{"en", "de", "fr"} << QStringList{};
    // Both "-" and "_" separate a region or script, and the extension matches in any case. The
    // path keeps ".JSON" as it is on disk, while the language name drops it.
    QTest::newRow("language names with regions and scripts")
        << QStringList{"zh_Hant.json", "pt-BR.json", "en-US.json", "sr-Latn.JSON"} << QStringList{} << QString()
        << QStringList{"en-US.json", "pt-BR.json", "sr-Latn.JSON", "zh_Hant.json"}
        << QStringList{"en-US", "pt-BR", "sr-Latn", "zh_Hant"} << QStringList{};
    // de/extra.json adds no namespace, and de is not reported as left out: once language files lie
    // in the folder itself, its subfolders do not count.
    QTest::newRow("files beside folders: the files are the set")
        << QStringList{"de.json", "en.json", "de/extra.json"} << QStringList{} << QString()
        << QStringList{"en.json", "de.json"} << QStringList{"en", "de"} << QStringList{};
    QTest::newRow("a folder per language, one name")
        << QStringList{"pt_BR/messages.json", "en/messages.json", "de/messages.json", "de/README.txt", "img/a.png"}
        << QStringList{"messages"} << "messages"
        << QStringList{"en/messages.json", "de/messages.json", "pt_BR/messages.json"}
        << QStringList{"en", "de", "pt_BR"} << QStringList{};
    // fr holds home.json only under the hidden name .home.json, which does not count, so fr lacks
    // the chosen namespace. The hidden folder .cache is no language at all and is not reported.
    QTest::newRow("namespaces; a language that lacks the one chosen is left out")
        << QStringList{"en/home.json", "en/common.json", "de/common.json", "de/home.json", "fr/common.json",
                       "fr/.home.json", ".cache/home.json"}
        << QStringList{"common", "home"} << "home" << QStringList{"en/home.json", "de/home.json"}
        << QStringList{"en", "de"} << QStringList{"fr"};
    // en lacks extra.json, so de takes the first place in the pick although en is present in the
    // folder.
    QTest::newRow("a namespace only one language holds")
        << QStringList{"en/common.json", "de/common.json", "de/extra.json"} << QStringList{"common", "extra"}
        << "extra" << QStringList{"de/extra.json"} << QStringList{"de"} << QStringList{"en"};
}

void FolderSetTest::findsTheSet()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, namespaces);
    QFETCH(QString, chosen);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, leftOut);

    QTemporaryDir root;
    makeEntries(root.path(), entries);
    const FolderSet found = findFolderSet(root.path());
    QCOMPARE(found.error, QString());
    // Rows with namespaces are those laid out as a folder per language, "messages" alone included.
    QCOMPARE(found.languageFolders, !namespaces.isEmpty());
    QCOMPARE(found.namespaces, namespaces);

    const FolderPick pick = pickFromFolder(found, chosen);
    QCOMPARE(relativeTo(root.path(), pick.paths), paths);
    QCOMPARE(pick.languages, languages);
    QCOMPARE(pick.leftOut, leftOut);
}

void FolderSetTest::namesTheLanguagesLeftOut()
{
    // The pick is filled in by hand, since the text depends on nothing but the name and the
    // languages left out.
    FolderPick pick;
    pick.name = "home";
    QCOMPARE(pick.leftOutText(), QString());
    pick.leftOut = QStringList{"fr"};
    QCOMPARE(pick.leftOutText(), "fr lacks home.json: left out of the set");
    // Five languages, unsorted: the text sorts them, names the first three (de, fr, it) and counts
    // the other 5 - 3 = 2. The verb turns plural as well.
    pick.leftOut = QStringList{"it", "de", "fr", "nb", "sv"};
    QCOMPARE(pick.leftOutText(), "de, fr, it and 2 more lack home.json: left out of the set");
}

void FolderSetTest::refusesAFolderWithoutASet_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << QStringList{} << "the folder is empty";
    QTest::newRow("hidden files only")
        << QStringList{".DS_Store", ".git/config", ".en.json"}
        << "the folder holds only hidden files (.DS_Store, .en.json, .git)";
    // Five visible entries stand at the top: en.json.bak, img/, notes.txt, README.md and x/. Three
    // are named and two counted; .hidden is not among them. x/y/en.json lies one folder too deep
    // to make x a language.
    QTest::newRow("no JSON files")
        << QStringList{"notes.txt", "README.md", "en.json.bak", "img/logo.png", "x/y/en.json", ".hidden"}
        << "the folder holds no language files, neither <lang>.json files nor <lang>/<name>.json folders "
           "(it holds en.json.bak, img/, notes.txt and 2 more)";
    // Nothing stands before the extension, so there is no language or namespace name to take.
    // Folder de is still listed, as the one visible entry.
    QTest::newRow("a file named only .json") << QStringList{".json", "de/.json"}
        << "the folder holds no language files, neither <lang>.json files nor <lang>/<name>.json folders "
           "(it holds de/)";
}

void FolderSetTest::refusesAFolderWithoutASet()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, reason);

    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath("locales");
    // The "empty" row makes no entries, so without this the folder would be missing and the reason
    // would be a different one.
    QVERIFY(QDir().mkpath(folder));
    makeEntries(folder, entries);
    const FolderSet found = findFolderSet(folder);
    // The two-argument form of arg() fills both places in one pass, so a "%2" within the folder's
    // path would stay as it is.
    QCOMPARE(found.error, QStringLiteral("Cannot open %1: %2").arg(folder, reason));
    QVERIFY(found.languages.empty());
    QVERIFY(pickFromFolder(found).paths.isEmpty());
}

void FolderSetTest::refusesAFolderItCannotRead()
{
    QTemporaryDir root;
    const QString missing = QDir(root.path()).filePath("gone");
    QCOMPARE(findFolderSet(missing).error, QStringLiteral("Cannot open %1: the folder does not exist").arg(missing));

    // The check of the missing folder comes first, so it runs even where the rest is skipped.
    if (!tallywick::test::permissionsApply(root.path()))
        QSKIP("this process reads files whatever their permissions say");
    const QString closed = QDir(root.path()).filePath("closed");
    makeEntries(closed, {"en.json"});
    // Write permission alone leaves the folder unlistable. The object is named so that it lives
    // past the search below, and being declared after root it is destroyed before it.
    const tallywick::test::PermissionsFor unreadable(closed, QFileDevice::WriteOwner);
    QCOMPARE(findFolderSet(closed).error,
             QStringLiteral("Cannot open %1: the folder cannot be read (permission denied)").arg(closed));
}

void FolderSetTest::referenceIsEnglish_data()
{
    QTest::addColumn<QStringList>("languages");
    // An index into languages, or -1 when the list is empty.
    QTest::addColumn<int>("reference");

    // A plain "en" wins over the regional en-US that stands before it.
    QTest::newRow("en") << QStringList{"de", "en-US", "en", "fr"} << 2;
    QTest::newRow("upper case") << QStringList{"de", "EN"} << 1;
    QTest::newRow("first en-*") << QStringList{"de", "en_GB", "en-US"} << 1;
    // With no English in the list the first language, index 0, serves as the reference.
    QTest::newRow("en without a separator is another language") << QStringList{"de", "eng", "enx-US"} << 0;
    QTest::newRow("a bare en- is no language") << QStringList{"de", "en-"} << 0;
    QTest::newRow("none") << QStringList{} << -1;
}

void FolderSetTest::referenceIsEnglish()
{
    QFETCH(QStringList, languages);
    QFETCH(int, reference);
    QCOMPARE(referenceLanguage(languages), reference);
}

TALLYWICK_TEST_MAIN(FolderSetTest)
#include "tst_folder_set.moc"
