// SPDX-License-Identifier: MIT
// "+ lang" through the editor state on real files: files that join the open
// set once they hold the reference's groups, files refused with the reason
// and the set left as it was, a new language file beside the reference,
// saving the new languages, and undo and redo of each.
#include "sheet_set.h"
#include "test_main.h"

#include <QDir>

using tallywick::MyHomePageState;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

const FileList twoFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A", "b": "B"}, "h": {"c": "C"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad"}, "h": {}})"},
};

/// Picks `paths` in the "Add files" dialog and waits for them to be read.
void addFiles(SheetSet &set, const QStringList &paths)
{
    set.dialog->queued << paths;
    QSignalSpy messages(&set.state, &MyHomePageState::messageRequested);
    QSignalSpy history(&set.state, &MyHomePageState::historyChanged);
    set.state.addLanguageFiles();
    // The pick comes on the next turn of the event loop; a pick refused at
    // once says why, the others are read (which shows in undo's state:
    // nothing is undone while files load) and then added or refused.
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() || (history.count() >= 2 && !set.state.isLoading()), 10000);
}

} // namespace

class AddLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void filesThatMatchJoinTheSetAndUndoTakesThemOff();
    void filesThatDoNotMatchAreRefused_data();
    void filesThatDoNotMatchAreRefused();
    void aFileOfTheSameNameIsToldApart();
    void aNewLanguageStartsWithTheGroupsAndNoTexts();
    void aNewLanguageOfAFlatSetHoldsNoTextsAtTheTop();
    void aNewLanguageNeedsAFileNameBesideTheReference_data();
    void aNewLanguageNeedsAFileNameBesideTheReference();
};

void AddLanguageTest::filesThatMatchJoinTheSetAndUndoTakesThemOff()
{
    SheetSet set;
    set.open(twoFiles);
    QSignalSpy raised(&set.state, &MyHomePageState::addLanguageSheetRequested);
    set.state.addLanguagePressed();
    QCOMPARE(raised.count(), 1);

    const QString fr = set.folder.write(QStringLiteral("fr.json"), R"({"g": {"b": "Bf"}, "h": {"c": "Cf"}, "x": {}})");
    addFiles(set, {fr});
    QCOMPARE(set.state.languageCount(), 3);
    QCOMPARE(set.state.fileNames(), (QStringList{"en.json", "de.json", "fr.json"}));
    QCOMPARE(set.state.files().last(), fr);
    QCOMPARE(set.state.valueTexts()->size(), std::size_t(3));
    QVERIFY(set.state.isEdited());
    // Its texts stand in its own column.
    set.state.editItemPressed(0, QStringLiteral("b"));
    QCOMPARE(set.state.valueText(2)->text(), QStringLiteral("Bf"));

    set.state.undo();
    QCOMPARE(set.state.languageCount(), 2);
    QCOMPARE(set.state.jsonContents()->size(), std::size_t(2));
    QVERIFY(!set.state.isEdited());
    set.state.redo();
    QCOMPARE(set.state.fileNames().last(), QStringLiteral("fr.json"));
    QCOMPARE(set.content(2), QByteArray(R"({"g":{"b":"Bf"},"h":{"c":"Cf"},"x":{}})"));

    // Saved beside it, like every other file.
    QVERIFY(set.save());
    QCOMPARE(set.saved(2), QByteArray("{\n    \"g\": {\n        \"b\": \"Bf\"\n    },\n    \"h\": {\n        \"c\": \"Cf\"\n    },\n"
                                      "    \"x\": {}\n}"));
}

// Files of one name in folders of their own: the set names every file by
// the last parts that tell them apart, and goes back when undo takes the
// file off.
void AddLanguageTest::aFileOfTheSameNameIsToldApart()
{
    SheetSet set;
    QVERIFY(QDir(set.folder.path()).mkpath(QStringLiteral("en")) && QDir(set.folder.path()).mkpath(QStringLiteral("de")));
    set.openPaths({set.folder.write(QStringLiteral("en/messages.json"), R"({"g": {"a": "A"}})")});
    QCOMPARE(set.state.fileNames(), QStringList{"messages.json"});

    addFiles(set, {set.folder.write(QStringLiteral("de/messages.json"), R"({"g": {"a": "Ad"}})")});
    QCOMPARE(set.state.fileNames(), (QStringList{"en/messages.json", "de/messages.json"}));
    QVERIFY(set.state.windowTitle().startsWith(QStringLiteral("*en/messages.json + 1 more")));

    set.state.undo();
    QCOMPARE(set.state.fileNames(), QStringList{"messages.json"});
}

void AddLanguageTest::filesThatDoNotMatchAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1: the picked file's path
    QTest::newRow("groups in another order") << QByteArray(R"({"h": {}, "g": {}})")
                                             << "Not supported: the files dont match\n"
                                                "fr.json differs from en.json at group 1: en.json has \"g\", fr.json has \"h\"";
    QTest::newRow("a value where the set holds a group")
        << QByteArray(R"({"g": {}, "h": 1})")
        << "Cannot load %1: the group \"h\" holds a number; a group must be an object, an empty string or an empty array";
    QTest::newRow("not JSON") << QByteArray("{\"g\": ") << "Cannot load %1: line 1, column 7: not valid JSON: the text ends too early";
    QTest::newRow("open already") << QByteArray() << "de.json is open already";
}

void AddLanguageTest::filesThatDoNotMatchAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SheetSet set;
    set.open(twoFiles);
    const QByteArrayList before = set.contents();
    const QString path = bytes.isEmpty() ? set.state.files().at(1) : set.folder.write(QStringLiteral("fr.json"), bytes);
    QSignalSpy messages(&set.state, &MyHomePageState::messageRequested);
    addFiles(set, {path});
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), message.contains("%1") ? message.arg(path) : message);
    QCOMPARE(set.state.languageCount(), 2);
    QCOMPARE(set.contents(), before);
    QVERIFY(!set.state.isEdited());
    QVERIFY(!set.state.canUndo());
}

void AddLanguageTest::aNewLanguageStartsWithTheGroupsAndNoTexts()
{
    SheetSet set;
    set.open(twoFiles);
    QCOMPARE(set.state.addNewLanguage(QStringLiteral("nb.json")), QString());
    const QString path = QDir(set.folder.path()).filePath(QStringLiteral("nb.json"));
    QCOMPARE(set.state.files().last(), path);
    QCOMPARE(set.content(2), QByteArray(R"({"g":{},"h":{}})"));
    QVERIFY(set.state.isEdited());
    QVERIFY(!QFile::exists(path)); // nothing is written before a save

    set.type(2, QStringLiteral("An"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    QVERIFY(set.save());
    QCOMPARE(set.saved(2), QByteArray("{\n    \"g\": {\n        \"a\": \"An\"\n    },\n    \"h\": {}\n}"));
    QVERIFY(!QFile::exists(path));

    set.state.undo();
    set.state.undo();
    QCOMPARE(set.state.languageCount(), 2);
}

// Beside texts and values at the top, a new language holds the groups alone:
// its texts there are missing, and can be written.
void AddLanguageTest::aNewLanguageOfAFlatSetHoldsNoTextsAtTheTop()
{
    SheetSet set;
    set.open({{QStringLiteral("en.json"), R"({"a": "A", "g": {"x": "X"}, "n": [1], "e": ""})"}});
    QCOMPARE(set.state.addNewLanguage(QStringLiteral("nb.json")), QString());
    QCOMPARE(set.content(1), QByteArray(R"({"g":{},"e":{}})"));
    set.state.editItemAt(0, {});
    set.type(1, QStringLiteral("An"));
    set.state.saveItemChangesAt(QStringLiteral("a"), {});
    QCOMPARE(set.content(1), QByteArray(R"({"a":"An","g":{},"e":{}})"));
}

void AddLanguageTest::aNewLanguageNeedsAFileNameBesideTheReference_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << "  " << "Type a file name";
    QTest::newRow("a folder") << "../nb.json" << "Type a file name without a folder";
    QTest::newRow("a backslash") << "x\\nb.json" << "Type a file name without a folder";
    QTest::newRow("not .json") << "nb.txt" << "A language file name ends in .json";
    QTest::newRow("open already") << "de.json" << "de.json is open already";
    QTest::newRow("a file that exists") << "old.json" << "old.json exists already: add it with \"Add files\"";
}

void AddLanguageTest::aNewLanguageNeedsAFileNameBesideTheReference()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    SheetSet set;
    set.open(twoFiles);
    set.folder.write(QStringLiteral("old.json"), "{}");
    QCOMPARE(set.state.addNewLanguage(name), problem);
    QCOMPARE(set.state.languageCount(), 2);
    QVERIFY(!set.state.isEdited());
}

TALLYWICK_GUI_TEST_MAIN(AddLanguageTest)
#include "tst_add_language.moc"
