// SPDX-License-Identifier: MIT
// Renames, moves and copies of keys through the state, as the key sheet
// asks for them: what each file holds after, that undo and redo each take
// one step and give back the exact contents, and that what the user had
// open and the current row go along with the key.
#include "editor/my_home_page_state.h"
#include "loaded_set.h"
#include "test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <boost/json/serialize.hpp>

using namespace tallywick;
using tallywick::test::makeSet;

namespace {

// Loads two small language files into a MyHomePageState and changes their keys the way a user
// would: changeKey() asks for the sheet, the field gets the typed text, and accept() either
// applies the change or leaves a problem to read. serialized() turns each file's contents into a
// string for comparing. Boost.JSON objects keep the order of their keys, so those strings also
// show where a renamed or moved key ended up. The contents en and de below are the start of each
// test.
QStringList serialized(const MyHomePageState &state)
{
    QStringList out;
    for (const boost::json::object &content : *state.jsonContents())
        out << QString::fromStdString(boost::json::serialize(content));
    return out;
}

// The groups stand in the order app, misc, hello, so app has index 0 and misc index 1 in the tests
// below; hello is a text directly at the top.
const std::string en = "{\"app\":{\"menu\":{\"open\":\"Open\",\"save\":\"Save\"},\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hi\"}";
// Holds no "save" under app.menu, so a rename of that key has to succeed while this file stays as
// it is.
const std::string de = "{\"app\":{\"menu\":{\"open\":\"Offnen\"},\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hallo\"}";

} // namespace

// Each row and each test makes its own state, so no undo step or open group carries over.
class KeyChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void sheetChangesEveryFileInOneStep_data();
    void sheetChangesEveryFileInOneStep();
    void openObjectsAndTheCurrentRowGoAlong();
    void copyKeyPathJoinsTheKeysWithDots();
};

// What the typed text means goes with the mode: a rename takes it as one key, a move as the dotted
// path of the level to move into, a duplicate as the full path of the copy. A row with an empty
// refusal must succeed and has to give both results. A row with a refusal leaves them null, since
// the test returns before it compares them.
void KeyChangesTest::sheetChangesEveryFileInOneStep_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("enAfter");
    QTest::addColumn<QString>("deAfter");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("rename a text") << "rename" << QStringList{"app", "menu", "save"} << "store"
                                   << "{\"app\":{\"menu\":{\"open\":\"Open\",\"store\":\"Save\"},\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hi\"}"
                                   << QString::fromStdString(de) << QString();
    // The renamed group keeps its place before misc instead of going to the end.
    QTest::newRow("rename a group") << "rename" << QStringList{"app"} << "application"
                                    << "{\"application\":{\"menu\":{\"open\":\"Open\",\"save\":\"Save\"},\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hi\"}"
                                    << "{\"application\":{\"menu\":{\"open\":\"Offnen\"},\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hallo\"}"
                                    << QString();
    // A rename does not split at the dot: the result is the single key "hello.world", not a group
    // hello with a key world in it.
    QTest::newRow("rename a text at the top, to a name with a dot") << "rename" << QStringList{"hello"} << "hello.world"
                                    << "{\"app\":{\"menu\":{\"open\":\"Open\",\"save\":\"Save\"},\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello.world\":\"Hi\"}"
                                    << "{\"app\":{\"menu\":{\"open\":\"Offnen\"},\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\"},\"hello.world\":\"Hallo\"}"
                                    << QString();
    // The object goes to the end of misc, after ok, and each file moves its own contents: two
    // texts in en, one in de.
    QTest::newRow("move an object into another group") << "move" << QStringList{"app", "menu"} << "misc"
                                    << "{\"app\":{\"title\":\"T\"},\"misc\":{\"ok\":\"OK\",\"menu\":{\"open\":\"Open\",\"save\":\"Save\"}},\"hello\":\"Hi\"}"
                                    << "{\"app\":{\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\",\"menu\":{\"open\":\"Offnen\"}},\"hello\":\"Hallo\"}"
                                    << QString();
    // For a move, an empty text means the top level; for a rename it is refused, as a row below
    // shows.
    QTest::newRow("move an object to the top") << "move" << QStringList{"app", "menu"} << ""
                                    << "{\"app\":{\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hi\",\"menu\":{\"open\":\"Open\",\"save\":\"Save\"}}"
                                    << "{\"app\":{\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hallo\",\"menu\":{\"open\":\"Offnen\"}}"
                                    << QString();
    // The level greetings is made at the end of app in both files, and hello is gone from the top.
    QTest::newRow("move a text at the top into a level no file holds") << "move" << QStringList{"hello"} << "app.greetings"
                                    << "{\"app\":{\"menu\":{\"open\":\"Open\",\"save\":\"Save\"},\"title\":\"T\",\"greetings\":{\"hello\":\"Hi\"}},\"misc\":{\"ok\":\"OK\"}}"
                                    << "{\"app\":{\"menu\":{\"open\":\"Offnen\"},\"title\":\"Td\",\"greetings\":{\"hello\":\"Hallo\"}},\"misc\":{\"ok\":\"OK\"}}"
                                    << QString();
    // The last part of the path is the key of the copy. Each file copies its own text, T or Td,
    // and the original stays where it was.
    QTest::newRow("duplicate a text") << "duplicate" << QStringList{"app", "title"} << "app.menu.title"
                                    << "{\"app\":{\"menu\":{\"open\":\"Open\",\"save\":\"Save\",\"title\":\"T\"},\"title\":\"T\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hi\"}"
                                    << "{\"app\":{\"menu\":{\"open\":\"Offnen\",\"title\":\"Td\"},\"title\":\"Td\"},\"misc\":{\"ok\":\"OK\"},\"hello\":\"Hallo\"}"
                                    << QString();
    QTest::newRow("an empty name") << "rename" << QStringList{"app", "title"} << "" << QString() << QString() << "Type a key";
    // The clash is looked for in the level of the renamed key, here the top, and the refusal names
    // a file that holds the key.
    QTest::newRow("a name that is there") << "rename" << QStringList{"misc"} << "hello" << QString() << QString()
                                          << "lang0.json already holds \"hello\"";
    // The target lies inside the object being moved, so taking app out would take its own
    // destination away.
    QTest::newRow("into itself") << "move" << QStringList{"app"} << "app.menu" << QString() << QString()
                                 << "\"app\" cannot go inside itself";
    // Splitting "app..menu" at the dots gives an empty key between app and menu.
    QTest::newRow("a path that cannot be read") << "move" << QStringList{"misc"} << "app..menu" << QString() << QString()
                                                << "has an empty key";
}

void KeyChangesTest::sheetChangesEveryFileInOneStep()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, path);
    QFETCH(QString, typed);
    QFETCH(QString, enAfter);
    QFETCH(QString, deAfter);
    QFETCH(QString, refusal);

    MyHomePageState state;
    state.commitLoadedSet(makeSet({en, de}));
    const QStringList before = serialized(state);
    QSignalSpy raised(&state, &MyHomePageState::keySheetRequested);
    // The first key names the group and the others lead down from it; for a key at the top, such
    // as hello, there are no others.
    state.rowActions()->changeKey(mode, path.first(), path.mid(1));
    QCOMPARE(raised.size(), 1);
    KeySheetBackend *sheet = state.keySheet();
    sheet->field()->setText(typed);

    const bool done = sheet->accept();
    QCOMPARE(done, refusal.isEmpty());
    if (!refusal.isEmpty()) {
        // Only a part of the problem is compared, so a row can leave out the words around it.
        QVERIFY2(sheet->problem().contains(refusal), qPrintable(sheet->problem()));
        QCOMPARE(serialized(state), before);
        // A refused change must not leave an empty undo step behind either.
        QVERIFY(!state.canUndo());
        return;
    }
    QVERIFY(sheet->problem().isEmpty());
    QCOMPARE(serialized(state), QStringList({enAfter, deAfter}));
    // The bar says what was done, in the sheet's own word.
    const QString said = mode == QLatin1String("rename") ? QStringLiteral("Renamed \"")
        : mode == QLatin1String("move")                   ? QStringLiteral("Moved \"")
                                                          : QStringLiteral("Duplicated \"");
    QVERIFY2(state.message()->text().startsWith(said), qPrintable(state.message()->text()));
    QVERIFY(state.hasUnsavedChanges());
    state.undo();
    QCOMPARE(serialized(state), before);
    // One undo used up the whole history, so the change to both files was a single step and
    // loading the set added none.
    QVERIFY(!state.canUndo());
    // Going back to the loaded contents also clears the mark of unsaved changes.
    QVERIFY(!state.hasUnsavedChanges());
    state.redo();
    QCOMPARE(serialized(state), QStringList({enAfter, deAfter}));
}

void KeyChangesTest::openObjectsAndTheCurrentRowGoAlong()
{
    MyHomePageState state;
    state.commitLoadedSet(makeSet({en, de}));
    GroupView *view = state.groupView();
    // Both calls flip what is open, so they count on the group and the object being closed after
    // loading.
    view->toggleGroup(0);
    view->toggleNested(0, {"menu"});
    // The current row on a text inside the object that moves.
    state.currentRow()->set({0, 2}, 1, CurrentRow::Origin::Search);
    QCOMPARE(state.currentRow()->path(), QStringLiteral("app › menu › save"));

    state.rowActions()->changeKey(QStringLiteral("move"), QStringLiteral("app"), {"menu"});
    state.keySheet()->field()->setText(QStringLiteral("misc"));
    QVERIFY(state.keySheet()->accept());
    QVERIFY(state.isNestedOpen(1, {"menu"}));
    // Nothing here opened misc by hand; the move has to open the group it moves into.
    QVERIFY((*state.groupExpanded())[1]);
    QCOMPARE(state.currentRow()->path(), QStringLiteral("misc › menu › save"));
    // In misc the rows count ok 0, menu 1, open 2, save 3, so save is now at {1, 3}. The cell
    // stays the one that was current.
    QCOMPARE(state.currentRow()->place(), std::optional<RowPlace>(RowPlace{1, 3}));
    QCOMPARE(state.currentRow()->cell(), 1);

    // A group renamed stays open; undo takes both back to where they were.
    state.rowActions()->changeKey(QStringLiteral("rename"), QStringLiteral("misc"), {});
    state.keySheet()->field()->setText(QStringLiteral("other"));
    QVERIFY(state.keySheet()->accept());
    // The group keeps index 1 under its new name, as a rename does not reorder the groups.
    QVERIFY((*state.groupExpanded())[1]);
    QVERIFY(state.isNestedOpen(1, {"menu"}));
    QCOMPARE(state.currentRow()->path(), QStringLiteral("other › menu › save"));
    // The first undo takes back the rename to other, the second the move out of app, so the open
    // object and the current row have to follow through both steps.
    state.undo();
    state.undo();
    QVERIFY(state.isNestedOpen(0, {"menu"}));
    QVERIFY(!state.isNestedOpen(1, {"menu"}));
    QCOMPARE(state.currentRow()->path(), QStringLiteral("app › menu › save"));
    QCOMPARE(state.currentRow()->place(), std::optional<RowPlace>(RowPlace{0, 2}));
}

// The group comes first and the keys below it follow. For hello there are none, so no dot may
// trail, and the text copied before must be replaced.
void KeyChangesTest::copyKeyPathJoinsTheKeysWithDots()
{
    MyHomePageState state;
    state.commitLoadedSet(makeSet({en, de}));
    QClipboard *clipboard = QGuiApplication::clipboard();
    state.rowActions()->copyKeyPath(QStringLiteral("app"), {"menu", "save"});
    QCOMPARE(clipboard->text(), QStringLiteral("app.menu.save"));
    state.rowActions()->copyKeyPath(QStringLiteral("hello"), {});
    QCOMPARE(clipboard->text(), QStringLiteral("hello"));
}

// The clipboard needs a QGuiApplication.
TALLYWICK_GUI_TEST_MAIN(KeyChangesTest)
#include "tst_key_changes.moc"
