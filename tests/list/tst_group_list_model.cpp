// SPDX-License-Identifier: MIT
// The group list as one flat model over the real editor state: its rows,
// the cells of every language, toggles and deletes as fine-grained changes,
// and the scroll keeper that follows it, on the same row across every change.
// Every case runs under QAbstractItemModelTester.
#include "editor/group_list_model.h"
#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "list_support.h"
#include "temp_set.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <boost/json/serialize.hpp>

#include <memory>

using namespace tallywick;
using tallywick::test::generatedSet;
using tallywick::test::makeSet;

namespace {

// Drives a MyHomePageState made fresh for each case, and reads the outcome from the list model and
// scroll keeper it hands out. The cases on rows commit a set, toggle or edit, then look at roles
// and at the signals sent: a spy on modelReset tells a fine-grained change from a rebuilt list.
// The cases on scrolling compare offsets with sums of these four row heights, so they hold when a
// height is changed. There the viewport height is set before the offset, because the range of
// offsets depends on it.
constexpr qreal header = GroupListModel::headerHeight;
constexpr qreal strip = GroupListModel::stripHeight;
constexpr qreal stringRow = GroupListModel::stringRowHeight;
constexpr qreal gap = GroupListModel::gapHeight;

// Inside the function the parameter hides the function's own name.
QVariant role(const GroupListModel &model, int row, int role)
{
    return model.data(model.index(row), role);
}

int kindOf(const GroupListModel &model, int row)
{
    return role(model, row, GroupListModel::KindRole).toInt();
}

// The role gives a list of variants, one for each file; as plain ints it can be compared with a
// QList<int>.
QList<int> cellKinds(const GroupListModel &model, int row)
{
    QList<int> kinds;
    for (const QVariant &v : role(model, row, GroupListModel::CellKindsRole).toList())
        kinds << v.toInt();
    return kinds;
}

} // namespace

// QTest runs init() and cleanup() around each case and each data row, so nothing carries over from
// one to the next. A slot ending in _data is not a case itself but fills the table for the slot it
// is named after.
class GroupListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void collapsedSetHasHeaderStripAndGapPerGroup();
    void toggleChangesOnlyThatGroupsRows();
    void cells_data();
    void cells();
    void deleteRemovesTheKeyFromEveryFile();
    void deleteInCollapsedGroupShowsLaterWhenExpanded();
    void keysAndGroupsAddedElsewhereAppear();
    void textsAtTheTopComeAndGoWithTheirRowsAlone();
    void movedKeysChangeTheirRowsAlone();
    void rejectedSetShowsNoGroups();
    void loadThroughTheDialogStartsCollapsed();

    void offsetsAndRowsAgree();
    void searchSwitchKeepsTheTopGroupInPlace();
    void changesAboveTheTopMoveTheOffsetWithThem();
    void offsetComesBackWithinRangeWhenTheListShrinks();
    void theRangeIsTheOneAfterTheWholeChange();
    void aViewTakingAResetDoesNotMoveTheOffset();
    void aNewSetKeepsTheOffset();
    void settlingTakesWhicheverMovedLast();
    void revealMovesAsLittleAsItTakes_data();
    void revealMovesAsLittleAsItTakes();

private:
    // Declared before the tester, so that it is destroyed after it: the tester watches a model
    // that comes from the state.
    std::unique_ptr<MyHomePageState> m_state;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Asked of the state on each call, because init() replaces the state and a stored pointer
    // would go stale.
    GroupListModel *model() const { return m_state->groupList(); }
};

void GroupListModelTest::init()
{
    // The tester is attached before a set is committed, so it follows the loading too. In QtTest
    // mode a broken model rule counts as a failure of the running case.
    m_state = std::make_unique<MyHomePageState>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_state->groupList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void GroupListModelTest::cleanup()
{
    // The tester goes first, while the model it watches still exists.
    m_tester.reset();
    m_state.reset();
}

void GroupListModelTest::collapsedSetHasHeaderStripAndGapPerGroup()
{
    m_state->commitLoadedSet(generatedSet(1, 12, 3));
    GroupListModel &m = *model();

    // Twelve closed groups of three rows make 36. Their keys add no rows until a group opens, so
    // group g starts at row 3 * g.
    QCOMPARE(m.rowCount(), 36);
    QCOMPARE(m_state->groupExpanded()->size(), 12u);
    for (int g = 0; g < 12; ++g) {
        QCOMPARE(kindOf(m, 3 * g), int(GroupListModel::HeaderRow));
        QCOMPARE(kindOf(m, 3 * g + 1), int(GroupListModel::StripRow));
        QCOMPARE(kindOf(m, 3 * g + 2), int(GroupListModel::GapRow));
        QCOMPARE(role(m, 3 * g, GroupListModel::ExpandedRole).toBool(), false);
    }
    QCOMPARE(role(m, 0, GroupListModel::TitleRole).toString(), QStringLiteral("(1)  g0"));
    // Titles count from 1 and groups from 0, so group 9 is shown as "(10)".
    QCOMPARE(role(m, m.headerRow(9), GroupListModel::TitleRole).toString(), QStringLiteral("(10)  g9"));
    QCOMPARE(role(m, 1, GroupListModel::RowHeightRole).toReal(), strip);
    QCOMPARE(m.contentHeight(), 12 * (header + strip + gap));
}

void GroupListModelTest::toggleChangesOnlyThatGroupsRows()
{
    // All closed, "a" has rows 0 to 2, "b" rows 3 to 5 and "c" rows 6 to 8.
    m_state->commitLoadedSet(makeSet({R"({"a": {"x": "1"}, "b": {"y": "2", "z": "3"}, "c": {}})"}));
    GroupListModel &m = *model();
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    m_state->toggleGroup(1);
    QCOMPARE(*m_state->groupExpanded(), (std::vector<bool>{false, true, false}));
    // The strip of "b" (row 4) goes, its two rows come in its place.
    QCOMPARE(removed.count(), 1);
    // Arguments 1 and 2 of the signal are the first and last row, both inclusive. The removal
    // counts rows as they were before it, and the insertion starts at the same place once the
    // strip is gone.
    QCOMPARE(removed[0][1].toInt(), 4);
    QCOMPARE(removed[0][2].toInt(), 4);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][1].toInt(), 4);
    QCOMPARE(inserted[0][2].toInt(), 5);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(role(m, 4, GroupListModel::StringKeyRole).toString(), QStringLiteral("y"));
    QCOMPARE(role(m, 5, GroupListModel::StringKeyRole).toString(), QStringLiteral("z"));
    QCOMPARE(role(m, 3, GroupListModel::ExpandedRole).toBool(), true);

    // A group without keys expands to its header bar and nothing below it.
    m_state->toggleGroup(2);
    // "a" is closed with 3 rows, "b" open with header bar, two keys and gap, and "c" open with
    // header bar and gap: 9 rows.
    QCOMPARE(m.rowCount(), 3 + 4 + 2);
    QCOMPARE(kindOf(m, m.headerRow(2) + 1), int(GroupListModel::GapRow));

    m_state->toggleGroup(1);
    QCOMPARE(kindOf(m, 4), int(GroupListModel::StripRow));
    QCOMPARE(m.rowCount(), 3 + 3 + 2);
    QCOMPARE(reset.count(), 0);
}

// Each row gives the files as JSON texts, then for key "k" of group "g" the text and the kind
// expected from each file, in file order.
void GroupListModelTest::cells_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("kinds");

    const int text = int(CellKind::Text);
    const int missing = int(CellKind::Missing);
    QTest::newRow("one file") << QStringList{R"({"g": {"k": "Hello"}})"} << QStringList{"Hello"} << QList<int>{text};
    // A missing cell still takes a place, with an empty text, so that position f in both lists
    // belongs to file f.
    QTest::newRow("key missing from the middle file")
        << QStringList{R"({"g": {"k": "en"}})", R"({"g": {"other": "x"}})", R"({"g": {"k": "fr"}})"}
        << QStringList{"en", "", "fr"} << QList<int>{text, missing, text};
    // Only the kind tells these cells from an empty text, since the text is empty for each value
    // that is not a string. Both 4 and 2.5 count as Number.
    QTest::newRow("values of every other kind")
        << QStringList{R"({"g": {"k": "en"}})", R"({"g": {"k": 4}})", R"({"g": {"k": true}})",
                       R"({"g": {"k": null}})", R"({"g": {"k": {}}})", R"({"g": {"k": [1]}})", R"({"g": {"k": 2.5}})"}
        << QStringList{"en", "", "", "", "", "", ""}
        << QList<int>{text, int(CellKind::Number), int(CellKind::Boolean), int(CellKind::Null),
                      int(CellKind::Object), int(CellKind::Array), int(CellKind::Number)};
    QTest::newRow("empty text is a text") << QStringList{R"({"g": {"k": ""}})", R"({"g": {"k": "x"}})"}
                                          << QStringList{"", "x"} << QList<int>{text, text};
    // Where "g" is a text, an array or a number, "k" counts as missing and the set still loads.
    QTest::newRow("a file whose group is not an object")
        << QStringList{R"({"g": {"k": "en"}})", R"({"g": ""})", R"({"g": []})", R"({"g": 7})"}
        << QStringList{"en", "", "", ""} << QList<int>{text, missing, missing, missing};
}

void GroupListModelTest::cells()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, kinds);

    LoadedSet set;
    for (const QString &file : files) {
        // The files share one made-up name, because the cells are told apart by position alone.
        set.files << QStringLiteral("/nowhere/x.json");
        set.fileNames << QStringLiteral("x.json");
        set.contents.push_back(boost::json::parse(file.toStdString()).as_object());
    }
    m_state->commitLoadedSet(std::move(set));
    m_state->toggleGroup(0);
    const GroupListModel &m = *model();

    // Row 0 is the header bar of the only group, so its first key is at row 1.
    QCOMPARE(role(m, 1, GroupListModel::TextsRole).toStringList(), texts);
    QCOMPARE(cellKinds(m, 1), kinds);
    // Asking by group, key and file must give the same kind as the role of the row.
    for (int f = 0; f < kinds.size(); ++f)
        QCOMPARE(m.cellKind(0, QStringLiteral("k"), f), kinds[f]);
}

void GroupListModelTest::deleteRemovesTheKeyFromEveryFile()
{
    // "b" is second in the first file, first in the second, and absent from the third, so the
    // delete must go by key and not by position.
    m_state->commitLoadedSet(makeSet({R"({"g": {"a": "1", "b": "2", "c": "3"}, "h": {"b": "x"}})",
                                      R"({"g": {"b": "zwei", "a": "eins", "c": "drei"}, "h": {}})",
                                      R"({"g": {"a": "un", "c": "trois"}, "h": {}})"}));
    m_state->toggleGroup(0);
    GroupListModel &m = *model();
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // Taken before the delete, to check that the list gets shorter by exactly one string row.
    const qreal height = m.contentHeight();
    const int row = m.stringRow(0, QStringLiteral("b"));
    QCOMPARE(row, 2);

    m_state->deleteItem(QStringLiteral("g"), QStringLiteral("b"));

    QVERIFY(m_state->isEdited());
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][1].toInt(), row);
    QCOMPARE(removed[0][2].toInt(), row);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(m.contentHeight(), height - stringRow);
    // Gone from every file; the other keys keep their order; group "h" keeps
    // its own "b".
    const auto &contents = *m_state->jsonContents();
    QCOMPARE(boost::json::serialize(contents[0]), std::string(R"({"g":{"a":"1","c":"3"},"h":{"b":"x"}})"));
    // This file shows whether order is kept. A plain erase() on a boost::json object moves the
    // last key into the gap, which would give "c" before "a" here.
    QCOMPARE(boost::json::serialize(contents[1]), std::string(R"({"g":{"a":"eins","c":"drei"},"h":{}})"));
    QCOMPARE(boost::json::serialize(contents[2]), std::string(R"({"g":{"a":"un","c":"trois"},"h":{}})"));
    // The next key has moved up into the row that was deleted.
    QCOMPARE(role(m, row, GroupListModel::StringKeyRole).toString(), QStringLiteral("c"));
}

void GroupListModelTest::deleteInCollapsedGroupShowsLaterWhenExpanded()
{
    m_state->commitLoadedSet(makeSet({R"({"g": {"a": "1", "b": "2"}})"}));
    GroupListModel &m = *model();
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);

    m_state->deleteItem(QStringLiteral("g"), QStringLiteral("a"));
    // The group is closed, so the deleted key had no row of its own to remove.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(m.rowCount(), 3);

    m_state->toggleGroup(0);
    // Header bar, one key and gap are again 3 rows, as many as when closed, so the key has to be
    // checked as well.
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(role(m, 1, GroupListModel::StringKeyRole).toString(), QStringLiteral("b"));
}

void GroupListModelTest::keysAndGroupsAddedElsewhereAppear()
{
    // Keys and groups added to the document show as inserted rows, not a reset.
    m_state->commitLoadedSet(makeSet({R"({"g": {"a": "1"}})", R"({"g": {"a": "eins"}})"}));
    m_state->toggleGroup(0);
    GroupListModel &m = *model();
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    // These changes go straight to the document and not through the state's own actions, so the
    // model has to follow the document itself.
    LanguageSet &document = *m_state->document();
    QVERIFY(document.writeTexts({"g", {"b"}}, {"2", "zwei"}).changed());
    QCOMPARE(inserted.count(), 1);
    // One text for each file, in file order. The new key comes after "a" at row 1.
    QCOMPARE(role(m, 2, GroupListModel::TextsRole).toStringList(), (QStringList{"2", "zwei"}));

    QVERIFY(document.addGroup("new", "n", {"x", "y"}).changed());
    // The second change adds one signal only, although the new group brings a header bar, a strip
    // and a gap.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(role(m, m.headerRow(1), GroupListModel::TitleRole).toString(), QStringLiteral("(2)  new"));
    // An added group starts closed, even though the group before it is open.
    QCOMPARE(kindOf(m, m.headerRow(1) + 1), int(GroupListModel::StripRow));
}

// A flat file's text deleted and brought back by undo moves its own row, not
// the whole list (a million texts at the top are a million entries).
void GroupListModelTest::textsAtTheTopComeAndGoWithTheirRowsAlone()
{
    m_state->commitLoadedSet(makeSet({R"({"a": "1", "b": "2", "g": {"k": "x"}, "c": "3"})",
                                      R"({"a": "eins", "b": "zwei", "g": {"k": "y"}, "c": "drei"})"}));
    // The index counts the texts at the top as well: "a" is 0, "b" is 1 and "g" is 2.
    m_state->toggleGroup(2);
    GroupListModel &m = *model();
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // Names each row by its group key and string key, so that one comparison covers the order of
    // the whole list.
    const auto keysOfRows = [&m] {
        QStringList keys;
        for (int row = 0; row < m.rowCount(); ++row)
            keys << role(m, row, GroupListModel::GroupKeyRole).toString() + "/" + role(m, row, GroupListModel::StringKeyRole).toString();
        return keys;
    };
    const QStringList before = keysOfRows();

    // The empty path means that the entry at the top is itself the text to delete.
    m_state->deleteItemAt(QStringLiteral("b"), {});
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][1].toInt(), 1);
    QCOMPARE(removed[0][2].toInt(), 1);
    QStringList without = before;
    without.removeAt(1);
    QCOMPARE(keysOfRows(), without);
    // The group below keeps its open rows and its number.
    QCOMPARE(role(m, m.headerRow(1), GroupListModel::TitleRole).toString(), QStringLiteral("(1)  g"));
    QCOMPARE(kindOf(m, m.headerRow(1) + 1), int(GroupListModel::StringRow));

    m_state->undo();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 1);
    QCOMPARE(keysOfRows(), before);
    QCOMPARE(role(m, 1, GroupListModel::TextsRole).toStringList(), (QStringList{"2", "zwei"}));
    QCOMPARE(reset.count(), 0);
}

void GroupListModelTest::movedKeysChangeTheirRowsAlone()
{
    // The second file has no "o" in "b" and nothing in "c", so the move has to cope with a file
    // that lacks the moved key.
    m_state->commitLoadedSet(makeSet({"{\"a\": {\"x\": \"X\"}, \"t\": \"T\", \"b\": {\"y\": \"Y\", \"o\": {\"p\": \"P\"}}, \"c\": {\"z\": \"Z\"}}",
                                      "{\"a\": {\"x\": \"iks\"}, \"t\": \"te\", \"b\": {\"y\": \"ypsilon\"}, \"c\": {}}"}));
    m_state->groupView()->setAllGroupsExpanded(true);
    GroupListModel &m = *model();
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // The whole key path is used because "p" lies inside "o": its row reads "b/o/p" before the
    // move and "c/o/p" after. Header bars and gaps have an empty path and read as "A/".
    const auto keysOfRows = [&m] {
        QStringList keys;
        for (int row = 0; row < m.rowCount(); ++row) {
            if (kindOf(m, row) != int(GroupListModel::StripRow))
                keys << role(m, row, GroupListModel::GroupKeyRole).toString() + "/"
                            + role(m, row, GroupListModel::KeyPathRole).toStringList().join(QLatin1Char('/'));
        }
        return keys;
    };
    const QStringList before = keysOfRows();
    // The first key names the entry at the top and the rest the path below it, which is empty for
    // "t". The sheet has to be opened for a key before its field is filled and accepted; the
    // result tells whether the change went through.
    const auto change = [this](const QString &mode, const QStringList &keys, const QString &typed) {
        m_state->rowActions()->changeKey(mode, keys.first(), keys.mid(1));
        m_state->keySheet()->field()->setText(typed);
        return m_state->keySheet()->accept();
    };

    QVERIFY(change(QStringLiteral("rename"), {"a"}, QStringLiteral("A")));
    QVERIFY(change(QStringLiteral("rename"), {"t"}, QStringLiteral("T")));
    // For a move the typed text is the group to move into, not a new name.
    QVERIFY(change(QStringLiteral("move"), {"b", "o"}, QStringLiteral("c")));
    QVERIFY(change(QStringLiteral("rename"), {"b", "y"}, QStringLiteral("Y")));
    // Each group: its header bar, its rows, the space below it.
    QCOMPARE(keysOfRows(), (QStringList{"A/", "A/x", "A/", "T/", "b/", "b/Y", "b/", "c/", "c/z", "c/o", "c/o/p", "c/"}));
    // Four changes take four undos, so the move between groups must be a single step, like the
    // renames.
    for (int i = 0; i < 4; ++i)
        m_state->undo();
    QCOMPARE(keysOfRows(), before);
    QCOMPARE(reset.count(), 0);
}

void GroupListModelTest::rejectedSetShowsNoGroups()
{
    // A good set is shown first, so that rows left over from it would be noticed below.
    m_state->commitLoadedSet(makeSet({R"({"g": {"a": "1"}})"}));
    QCOMPARE(model()->rowCount(), 3);
    m_state->reset();
    // The two files have no group in common.
    m_state->commitRejectedSet(makeSet({R"({"x": {"a": "1"}})", R"({"y": {"a": "1"}})"}));
    QCOMPARE(model()->rowCount(), 0);
    QCOMPARE(m_state->languageCount(), 0);
    // Nothing a user can still reach in that state fails.
    m_state->toggleGroup(0);
    m_state->revealItem(0, QStringLiteral("a"));
    QCOMPARE(model()->rowCount(), 0);
    // For a group that does not exist the answer is Text, and the call does not fail.
    QCOMPARE(model()->cellKind(0, QStringLiteral("a"), 0), int(CellKind::Text));
}

void GroupListModelTest::loadThroughTheDialogStartsCollapsed()
{
    tallywick::test::TempSet files;
    auto *dialog = tallywick::test::FakeFileDialog::install();
    // The paths are queued before openFiles() runs, as the fake dialog answers from this list.
    dialog->queued << QStringList{files.write("en.json", R"({"a": {"x": "X"}, "b": {"y": "Y"}})"),
                                  files.write("de.json", R"({"a": {"x": "iks"}, "b": {}})")};
    // The spy is set up before the load starts. wait() then runs the event loop until the signal
    // comes, for five seconds at most.
    QSignalSpy finished(m_state.get(), &MyHomePageState::loadFinished);
    m_state->openFiles();
    QVERIFY(finished.wait(5000));

    QVERIFY(m_state->hasFiles());
    QCOMPARE(model()->rowCount(), 6);
    QCOMPARE(*m_state->groupExpanded(), (std::vector<bool>{false, false}));
    m_state->toggleGroup(1);
    // The "b" of de.json is empty, so its cell for "y" is missing.
    QCOMPARE(cellKinds(*model(), model()->stringRow(1, QStringLiteral("y"))),
             (QList<int>{int(CellKind::Text), int(CellKind::Missing)}));
}

void GroupListModelTest::offsetsAndRowsAgree()
{
    // Two of the six groups are opened, so that rows of all four kinds are measured.
    m_state->commitLoadedSet(generatedSet(1, 6, 4));
    m_state->toggleGroup(1);
    m_state->toggleGroup(4);
    const GroupListModel &m = *model();
    qreal expectedTop = 0;
    for (int row = 0; row < m.rowCount(); ++row) {
        const qreal height = role(m, row, GroupListModel::RowHeightRole).toReal();
        QCOMPARE(m.rowTop(row), expectedTop);
        // A row owns the offsets from its top edge up to, but not including, its bottom edge,
        // which already belongs to the next row. rowTop() and rowAtOffset() must agree on that for
        // each row.
        QCOMPARE(m.rowAtOffset(expectedTop), row);
        QCOMPARE(m.rowAtOffset(expectedTop + height - 0.5), row);
        expectedTop += height;
    }
    QCOMPARE(m.contentHeight(), expectedTop);
    // Offsets before the start or past the end give the first or the last row, not -1.
    QCOMPARE(m.rowAtOffset(-5), 0);
    QCOMPARE(m.rowAtOffset(expectedTop + 100), m.rowCount() - 1);
}

void GroupListModelTest::searchSwitchKeepsTheTopGroupInPlace()
{
    m_state->commitLoadedSet(generatedSet(2, 300, 20));
    GroupListModel &m = *model();
    m_state->scrollKeeper()->setViewportHeight(600);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    // The view's top is 7 into the header bar of group 50.
    m_state->setGroupListScroll(m.rowTop(m.headerRow(50)) + 7);
    m_state->searchSwitch();
    // The switch touches 300 groups at once and is sent as one reset, not as hundreds of small
    // changes.
    QCOMPARE(reset.count(), 1);
    // With all groups open, each has a header bar, 20 keys and a gap: 300 * 22 = 6600 rows.
    QCOMPARE(m.rowCount(), 300 * (2 + 20));
    // The rows opened above moved group 50 far down, and the offset went with it, still 7 into the
    // header bar.
    QCOMPARE(m_state->groupListScroll(), m.rowTop(m.headerRow(50)) + 7);

    // Inside the rows of group 120, then every group collapses: its header
    // bar comes to the top.
    m_state->setGroupListScroll(m.rowTop(m.stringRow(120, QStringLiteral("k5"))) + 3);
    m_state->searchSwitch();
    QCOMPARE(reset.count(), 2);
    // The row for "k5" no longer exists, so the 3 that the view stood inside it are dropped as
    // well.
    QCOMPARE(m_state->groupListScroll(), m.rowTop(m.headerRow(120)));
}

void GroupListModelTest::changesAboveTheTopMoveTheOffsetWithThem()
{
    m_state->commitLoadedSet(generatedSet(1, 40, 5));
    GroupListModel &m = *model();
    m_state->scrollKeeper()->setViewportHeight(300);
    // The view starts 4 into the header bar of group 10, so that a lost remainder would show too.
    const qreal top = m.rowTop(m.headerRow(10)) + 4;
    m_state->setGroupListScroll(top);

    m_state->toggleGroup(2); // above the top: its rows push it down
    // Five string rows take the place of one strip above the view, and the offset grows by the
    // difference.
    QCOMPARE(m_state->groupListScroll(), top + 5 * stringRow - strip);
    m_state->toggleGroup(30); // below: nothing moves
    QCOMPARE(m_state->groupListScroll(), top + 5 * stringRow - strip);
    m_state->deleteItem(QStringLiteral("g2"), QStringLiteral("k1"));
    // The deleted key was above the view, so the offset loses the height of one row.
    QCOMPARE(m_state->groupListScroll(), top + 4 * stringRow - strip);
    m_state->toggleGroup(2);
    // Closing swaps the four keys left for the strip, which cancels the rest of the shift exactly.
    QCOMPARE(m_state->groupListScroll(), top);
    QCOMPARE(m.rowAtOffset(m_state->groupListScroll()), m.headerRow(10));
}

void GroupListModelTest::offsetComesBackWithinRangeWhenTheListShrinks()
{
    m_state->commitLoadedSet(generatedSet(1, 3, 30));
    GroupListModel &m = *model();
    m_state->scrollKeeper()->setViewportHeight(400);
    m_state->toggleGroup(2);
    // The last offset in range: the end of the list meets the bottom of the view.
    m_state->setGroupListScroll(m.contentHeight() - 400);

    m_state->toggleGroup(2);
    // The three closed groups are lower than the view, so contentHeight() - 400 is negative and
    // the range is just 0.
    QCOMPARE(m_state->groupListScroll(), std::max<qreal>(0, m.contentHeight() - 400));
    QCOMPARE(m_state->groupListScroll(), 0.0);

    // A taller view has less range.
    m_state->toggleGroup(0);
    m_state->setGroupListScroll(m.contentHeight() - 400);
    m_state->scrollKeeper()->setViewportHeight(800);
    // The same list in a view 400 higher ends 400 earlier, so the offset has to come back by that
    // much.
    QCOMPARE(m_state->groupListScroll(), m.contentHeight() - 800);
}

void GroupListModelTest::theRangeIsTheOneAfterTheWholeChange()
{
    // At the end of the list, the last group opens: its strip goes (the list
    // is shorter for a moment) and its keys come. The view stays where it
    // was, and comes back to the end when the group closes again.
    m_state->commitLoadedSet(generatedSet(1, 20, 5));
    GroupListModel &m = *model();
    m_state->scrollKeeper()->setViewportHeight(400);
    // Worked out from the row heights and not asked of the model, for 20 closed groups.
    const qreal end = 20 * (header + strip + gap) - 400;
    m_state->setGroupListScroll(end);

    m_state->toggleGroup(19);
    // Limiting the offset as soon as the strip is removed would pull it back by the height of the
    // strip, and the keys that follow would not restore it. The range may be applied only when the
    // whole toggle is done.
    QCOMPARE(m_state->groupListScroll(), end);
    m_state->setGroupListScroll(m.contentHeight() - 400);
    m_state->toggleGroup(19);
    // The offset was at the end of the longer list and has to come back to the end of the shorter
    // one.
    QCOMPARE(m_state->groupListScroll(), end);
}

void GroupListModelTest::aViewTakingAResetDoesNotMoveTheOffset()
{
    m_state->commitLoadedSet(generatedSet(1, 100, 10));
    GroupListModel &m = *model();
    ScrollKeeper &keeper = *m_state->scrollKeeper();
    keeper.setViewportHeight(300);
    // The view stands 5 into the header bar of group 40, far from the 0 that gets reported during
    // the reset.
    keeper.setOffset(m.rowTop(m.headerRow(40)) + 5);
    // A view goes back to its start while it takes a reset, and reports that
    // as where it stands.
    connect(&m, &QAbstractItemModel::modelReset, &keeper, [&keeper] { keeper.setOffset(0); });

    // The slot connected above calls setOffset(0) while modelReset is being sent. That call must
    // not replace the place kept from before the reset.
    m_state->searchSwitch();
    QCOMPARE(m_state->groupListScroll(), m.rowTop(m.headerRow(40)) + 5);
    // Once the reset is over, what a view reports is a move again.
    keeper.setOffset(20);
    QCOMPARE(m_state->groupListScroll(), 20.0);
}

void GroupListModelTest::aNewSetKeepsTheOffset()
{
    m_state->commitLoadedSet(generatedSet(1, 100, 10));
    m_state->scrollKeeper()->setViewportHeight(300);
    m_state->setGroupListScroll(1000);
    m_state->commitLoadedSet(generatedSet(1, 50, 3));
    // Fifty closed groups are still long enough for an offset of 1000, so it stays, although other
    // rows now stand there.
    QCOMPARE(m_state->groupListScroll(), 1000.0);
    // Within the range of the new list.
    m_state->commitLoadedSet(generatedSet(1, 5, 3));
    // Five groups are not, so the offset stops where their end meets the bottom of the view.
    QCOMPARE(m_state->groupListScroll(), 5 * (header + strip + gap) - 300);
}

// settle() is told where the view stands and returns the offset that holds. That is the view's
// position if the view moved last, and otherwise the keeper's own offset.
void GroupListModelTest::settlingTakesWhicheverMovedLast()
{
    m_state->commitLoadedSet(generatedSet(1, 40, 5));
    GroupListModel &m = *model();
    ScrollKeeper &keeper = *m_state->scrollKeeper();
    keeper.setViewportHeight(300);
    const qreal top = m.rowTop(m.headerRow(20));

    // The view moved last: where it stands when it settles is the offset,
    // even where its report while it moved was off.
    keeper.viewMoved(top + 3);
    // The earlier report of top + 3 gives way to the place where the view came to rest.
    QCOMPARE(keeper.settle(top), top);
    QCOMPARE(keeper.offset(), top);
    // Then it follows the keeper again.
    QCOMPARE(keeper.settle(top + 9), top);

    // Rows opened above it after the view moved: the rows moved last.
    keeper.viewMoved(top);
    m_state->toggleGroup(2);
    // The view still reports its old place. Taking it would undo the shift made for the rows
    // opened above.
    QCOMPARE(keeper.settle(top), top + 5 * stringRow - strip);
    // Rows below it do not move the offset, and leave the view's move last.
    keeper.viewMoved(top + 1);
    m_state->toggleGroup(30);
    // The toggle sent row changes, but they lie below the view, so the view's own position still
    // holds.
    QCOMPARE(keeper.settle(top + 2), top + 2);

    // The state moved it after the view.
    keeper.viewMoved(top);
    m_state->setGroupListScroll(40);
    QCOMPARE(keeper.settle(top), 40.0);
}

void GroupListModelTest::revealMovesAsLittleAsItTakes_data()
{
    // One group of 40 keys, expanded; string row k is list row k + 1 and
    // starts at header + k * stringRow. The view is 200 high, its lower
    // `margin` covered (by the floating "+").
    QTest::addColumn<qreal>("from");
    QTest::addColumn<int>("key"); // -1: the header bar
    QTest::addColumn<qreal>("margin");
    QTest::addColumn<qreal>("to");

    QTest::newRow("in view: no move") << header + 10 * stringRow << 11 << 0.0 << header + 10 * stringRow;
    // Row k ends at header + (k + 1) * stringRow. For key 10 that is header + 11 * stringRow, and
    // taking off the view's height of 200 puts this edge at the bottom of the view.
    QTest::newRow("below: its bottom at the view's") << 0.0 << 10 << 0.0 << header + 11 * stringRow - 200;
    QTest::newRow("partly below") << header + 10 * stringRow << 14 << 0.0 << header + 15 * stringRow - 200;
    QTest::newRow("above: its top at the view's") << header + 20 * stringRow << 5 << 0.0 << header + 5 * stringRow;
    QTest::newRow("partly above") << header + 5 * stringRow + 9 << 5 << 0.0 << header + 5 * stringRow;
    QTest::newRow("the header bar") << 500.0 << -1 << 0.0 << 0.0;
    // The result stops at the bottom of the row and leaves the gap below the group out of view.
    QTest::newRow("the last row") << 0.0 << 39 << 0.0 << header + 40 * stringRow - 200;

    QTest::newRow("margin: in view above it, no move") << header + 10 * stringRow << 11 << 72.0 << header + 10 * stringRow;
    // A margin of 72 leaves 200 - 72 = 128 of the view uncovered, so 128 takes the place of 200.
    QTest::newRow("margin: below, its bottom above the margin") << 0.0 << 10 << 72.0 << header + 11 * stringRow - 128;
    // The row lies inside the view but partly behind the covered part, so it counts as not
    // visible.
    QTest::newRow("margin: in view under the margin") << header + 10 * stringRow << 13 << 72.0 << header + 14 * stringRow - 128;
    // This offset can lie past the end of the list, which the margin allows.
    QTest::newRow("margin: the last row, past the list's end") << 0.0 << 39 << 72.0 << header + 40 * stringRow - 128;
    QTest::newRow("margin: above, its top at the view's") << header + 20 * stringRow << 5 << 72.0 << header + 5 * stringRow;
    // Only 30 of the view is uncovered, too little for a row. Aligning the bottom would push the
    // row's top out of view, so the top edge wins.
    QTest::newRow("margin: no room above it, its top at the view's") << 0.0 << 10 << 170.0 << header + 10 * stringRow;
}

void GroupListModelTest::revealMovesAsLittleAsItTakes()
{
    QFETCH(qreal, from);
    QFETCH(int, key);
    QFETCH(qreal, margin);
    QFETCH(qreal, to);
    m_state->commitLoadedSet(generatedSet(1, 1, 40));
    m_state->toggleGroup(0);
    GroupListModel &m = *model();
    ScrollKeeper &keeper = *m_state->scrollKeeper();
    keeper.setBottomMargin(margin);

    // No view: nothing to move.
    keeper.setOffset(from);
    // The header bar is list row 0, so key k is at row k + 1 and -1 stands for row 0.
    keeper.reveal(key < 0 ? 0 : key + 1);
    QCOMPARE(keeper.offset(), from);

    keeper.setViewportHeight(200);
    // Set again now that the view has a height, so that the reveal starts from `from`.
    keeper.setOffset(from);
    keeper.reveal(key < 0 ? m.headerRow(0) : m.stringRow(0, QStringLiteral("k%1").arg(key)));
    QCOMPARE(keeper.offset(), to);
    // -1 is no row, and the offset stays as it is.
    keeper.reveal(-1);
    QCOMPARE(keeper.offset(), to);
    // The list scrolls past its end by the margin, and no further.
    keeper.setOffset(1e6);
    // 1e6 lies far past the end. Without the margin the last offset would be contentHeight() -
    // 200.
    QCOMPARE(keeper.offset(), m.contentHeight() + margin - 200);
}

TALLYWICK_TEST_MAIN(GroupListModelTest)
#include "tst_group_list_model.moc"
