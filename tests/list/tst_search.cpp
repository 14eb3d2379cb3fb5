// SPDX-License-Identifier: MIT
// Search through the real editor state: the hit test and the row colour, the
// search switch and field, the count of hits that runs between events, and
// Enter stepping through the hits.
#include "editor/group_list_model.h"
#include "editor/my_home_page_state.h"
#include "editor/search_hits.h"
#include "list_support.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tallywick;
using tallywick::test::generatedSet;
using tallywick::test::makeSet;

namespace {

// Colours are compared as opaque ARGB values. A hit is red in either look, while a miss is grey500
// until toggleDarkMode() turns it to grey400.
constexpr QRgb red500 = 0xFFF44336;
constexpr QRgb grey500 = 0xFF9E9E9E;
constexpr QRgb grey400 = 0xFFBDBDBD;

// Asks the model through its role, as a view would, so a test also covers the path from state to
// model. Row 0 is a group's header when the list starts with one, so the first key of an open
// first group is row 1.
QRgb rowColour(const GroupListModel &model, int row)
{
    return model.data(model.index(row), GroupListModel::RowColorRole).value<QColor>().rgba();
}

// Does both halves of an edit: the field gets its text, then the change handler is called by hand.
// Both are needed, because tests read the field as well as the search that the handler starts.
void type(MyHomePageState &state, const QString &text)
{
    state.searchFieldText()->setText(text);
    state.searchFieldChanged(text);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Every test builds its own
// MyHomePageState, so none depends on what another left behind.
class SearchTest : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void utf8TestAgreesWithTheQStringTest_data();
    void utf8TestAgreesWithTheQStringTest();
    void rowColourFollowsTheSearchAndTheLook();
    void switchExpandsAllThenEmptiesAndCollapsesAll();
    void countRunsBetweenEventsAndStartsAgainOnEachEdit();
    void enterStepsThroughHitsFromTheTopOfTheView();
    void missingFilterOverPlainKeysKeepsTheViewOnItsRow();
    void oneRowIsCurrentWhicheverStepMovedIt();
    void leavingSearchKeepsTheFilteredRowsShown();
    void stepMarksItsCellAndScrollsTheColumnsToIt_data();
    void stepMarksItsCellAndScrollsTheColumnsToIt();
};

// Each row gives the text in the field, one key with its texts per language, and whether that
// counts as a hit.
void SearchTest::hitTest_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("hit");

    QTest::newRow("lower case finds an upper-case key") << "title" << "MAIN_TITLE" << QStringList{} << true;
    QTest::newRow("upper case finds a lower-case text") << "WORLD" << "k" << QStringList{"hello world"} << true;
    QTest::newRow("hit only in the second language") << "bonjour" << "greeting" << QStringList{"Hello", "Bonjour"}
                                                     << true;
    QTest::newRow("no hit anywhere") << "xyz" << "greeting" << QStringList{"Hello", "Bonjour"} << false;
    // Only upper-casing makes this match: "Hauptstraße" becomes "HAUPTSTRASSE", which holds
    // "STRASSE". Comparing in lower case would leave the ß as it is and miss.
    QTest::newRow("sharp s is SS in upper case") << "strasse" << "k" << QStringList{"Hauptstraße"} << true;
    QTest::newRow("non-ASCII letters") << "öffnen" << "k" << QStringList{"ÖFFNEN"} << true;
    // Trimmed to "ab", the search would hit both the key "abc" and the text "xab", so a miss
    // proves the leading blank counts.
    QTest::newRow("blanks are not trimmed") << " ab" << "abc" << QStringList{"xab"} << false;
    // Read as a pattern, "a.c" would match "abc"; as plain text it does not.
    QTest::newRow("no patterns") << "a.c" << "abc" << QStringList{"abc"} << false;
    QTest::newRow("empty field searches for the placeholder") << "" << "x---**y" << QStringList{} << true;
    QTest::newRow("empty field hits nothing else") << "" << "abc" << QStringList{"def"} << false;
}

void SearchTest::hitTest()
{
    QFETCH(QString, field);
    QFETCH(QString, key);
    QFETCH(QStringList, texts);
    QFETCH(bool, hit);

    MyHomePageState state;
    // The loaded set holds just an empty group. The key and texts under test go straight to
    // isSearchHit() and _getRowColor(), not through the set.
    state.commitLoadedSet(makeSet({R"({"g": {}})"}));
    // With search off nothing is a hit, even when one of the texts is exactly what will be typed.
    QVERIFY(!state.isSearchHit(key, texts + QStringList{field}));

    state.searchSwitch();
    type(state, field);
    QCOMPARE(state.isSearchHit(key, texts), hit);
    QCOMPARE(state._getRowColor(key, texts).rgba(), hit ? red500 : grey500);
}

// There is no column for the expected result, as the test only asks that both overloads give the
// same answer. The rows mix ASCII and non-ASCII, where a shortcut over raw bytes could differ from
// a comparison of upper-cased strings.
void SearchTest::utf8TestAgreesWithTheQStringTest_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII in ASCII") << "ell" << "HELLO";
    QTest::newRow("ASCII not in ASCII") << "elo" << "HELLO";
    // The upper case of ſ is a plain S, so an ASCII needle can match a text that has no ASCII byte
    // in it.
    QTest::newRow("ASCII needle, long s in the text") << "S" << QString::fromUtf8("ſ");
    QTest::newRow("ASCII needle, dotless i in the text") << "I" << QString::fromUtf8("ı");
    QTest::newRow("non-ASCII needle, ASCII text") << QString::fromUtf8("é") << "e";
    // The reverse case: ß becomes "SS" in upper case, so a non-ASCII needle may not be ruled out
    // just because the text is all ASCII.
    QTest::newRow("sharp s needle, ASCII text") << QString::fromUtf8("ß") << "SS";
    QTest::newRow("needle longer than the text") << "abcdef" << "abc";
    // The match starts at the last position where the needle still fits, which a loop ending one
    // step early would skip.
    QTest::newRow("needle at the very end") << "yz" << "xyz";
}

void SearchTest::utf8TestAgreesWithTheQStringTest()
{
    QFETCH(QString, needle);
    QFETCH(QString, text);
    const SearchNeedle n(needle);
    // The string_view below does not own its bytes, so the array needs a name that outlives the
    // call. A view of a temporary would dangle.
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(n.foundIn(boost::json::string_view(utf8.constData(), std::size_t(utf8.size()))), n.foundIn(text));
    // A needle built from nothing finds nothing, unlike an empty string searched for in the usual
    // way, which is found everywhere.
    QVERIFY(!SearchNeedle().foundIn(text));
}

void SearchTest::rowColourFollowsTheSearchAndTheLook()
{
    MyHomePageState state;
    // Checks the model's signals and indexes on every change and reports a breach as a failure of
    // this test.
    QAbstractItemModelTester tester(state.groupList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    state.commitLoadedSet(makeSet({R"({"g": {"plain": "Hello", "second": "x", "count": 42}})",
                                   R"({"g": {"plain": "Hallo", "second": "Bonjour", "count": 42}})"}));
    // Opens the only group, so that rows 1, 2 and 3 are "plain", "second" and "count".
    state.toggleGroup(0);
    const GroupListModel &model = *state.groupList();
    // Created after the load and the toggle, so that whatever it records comes from the search.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    state.searchSwitch();
    type(state, QStringLiteral("bonjour"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(rowColour(model, 1), grey500);
    QCOMPARE(rowColour(model, 2), red500);
    // A number is never searched, even where it holds the search text.
    type(state, QStringLiteral("42"));
    QCOMPARE(rowColour(model, 3), grey500);

    // "L" is in "Hello" and "Hallo" but neither in "second" nor in its texts, so row 1 is a hit
    // and row 2 a miss when the look changes.
    type(state, QStringLiteral("L"));
    QCOMPARE(rowColour(model, 1), red500);
    state.toggleDarkMode();
    QCOMPARE(rowColour(model, 2), grey400);
    QCOMPARE(rowColour(model, 1), red500);

    // Deleting the whole text turns every row back at once.
    type(state, QString());
    // The field is empty, but the search text falls back to a placeholder that none of these rows
    // contains. That is why every row becomes a miss instead of a hit.
    QCOMPARE(state.searchText(), QStringLiteral("---**"));
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(rowColour(model, row), grey400);
}

void SearchTest::switchExpandsAllThenEmptiesAndCollapsesAll()
{
    MyHomePageState state;
    state.commitLoadedSet(generatedSet(2, 3, 2));
    state.searchSwitch();
    QVERIFY(state.isSearching());
    QCOMPARE(*state.groupExpanded(), (std::vector<bool>{true, true, true}));

    type(state, QStringLiteral("text"));
    // A group can still be closed by hand during a search, and the text typed before does not hold
    // it open.
    state.toggleGroup(1);
    QCOMPARE(*state.groupExpanded(), (std::vector<bool>{true, false, true}));

    state.searchSwitch();
    QVERIFY(!state.isSearching());
    QVERIFY(state.searchFieldText()->text().isEmpty());
    QCOMPARE(state.searchText(), QStringLiteral("---**"));
    QCOMPARE(*state.groupExpanded(), (std::vector<bool>{false, false, false}));
    QCOMPARE(state.groupList()->rowCount(), 9);

    // Switching on again opens all groups and does not bring back the state from the last search,
    // where group 1 was closed.
    state.searchSwitch();
    QCOMPARE(*state.groupExpanded(), (std::vector<bool>{true, true, true}));
    QVERIFY(state.searchFieldText()->text().isEmpty());
}

void SearchTest::countRunsBetweenEventsAndStartsAgainOnEachEdit()
{
    MyHomePageState state;
    // 400 groups of 500 keys in two files: 200,000 rows, far more than one
    // slice counts.
    state.commitLoadedSet(generatedSet(2, 400, 500));
    SearchHits &hits = *state.searchHits();
    state.searchSwitch();
    QVERIFY(!hits.active()); // an empty field counts nothing

    type(state, QStringLiteral("1.7.49")); // "text 1.7.49" and "text 1.7.490" to "text 1.7.499"
    QVERIFY(hits.active());
    QVERIFY(hits.counting());
    // The count runs from the event loop, which has not turned since the edit. QTRY_VERIFY below
    // turns it until the count is done.
    QCOMPARE(hits.count(), 0); // nothing counted while the edit is handled
    QTRY_VERIFY_WITH_TIMEOUT(!hits.counting(), 10000);
    QCOMPARE(hits.count(), 11);

    // Typed in upper case, it matches the key "k499", which each of the 400 groups has once. The
    // 11 hits of the search before must be gone at once.
    type(state, QStringLiteral("K499"));
    QVERIFY(hits.counting());
    QCOMPARE(hits.count(), 0);
    // Completes the count on the spot, without waiting for the event loop.
    hits.finish();
    QCOMPARE(hits.count(), 400);

    // A change of the contents counts again.
    state.deleteItem(QStringLiteral("g0"), QStringLiteral("k499"));
    hits.finish();
    QCOMPARE(hits.count(), 399);

    state.searchSwitch();
    QVERIFY(!hits.active());
    QCOMPARE(hits.count(), 0);
}

void SearchTest::enterStepsThroughHitsFromTheTopOfTheView()
{
    MyHomePageState state;
    state.commitLoadedSet(makeSet({R"({"a": {"x": "hit", "y": "no"}, "b": {"z": "no"}, "c": {"w": "HIT", "v": "hit"}})"}));
    GroupListModel &model = *state.groupList();
    state.scrollKeeper()->setViewportHeight(100);
    state.searchSwitch();
    type(state, QStringLiteral("hit"));
    QSignalSpy reveal(&state, &MyHomePageState::revealRequested);

    // Takes one step and returns the revealed place as "group/key". takeLast() also removes the
    // signal, so the spy is empty after each step, which the last check of this test relies on.
    const auto step = [&](bool backwards) {
        state.revealSearchHit(backwards);
        const QList<QVariant> args = reveal.takeLast();
        return QStringLiteral("%1/%2").arg(args[0].toInt()).arg(args[1].toString());
    };

    // From the top of the view, which is at group "b".
    state.setGroupListScroll(model.rowTop(model.headerRow(1)));
    state.toggleGroup(2); // a hit in a collapsed group is opened when stepped to
    QCOMPARE(step(false), QStringLiteral("2/w"));
    QCOMPARE(state.groupExpanded()->at(2), true);
    // Hits are numbered from 0 in list order: a/x is 0, c/w is 1 and c/v is 2.
    QCOMPARE(state.searchHits()->current(), 1);
    QCOMPARE(step(false), QStringLiteral("2/v"));
    QCOMPARE(step(false), QStringLiteral("0/x")); // wraps around
    QCOMPARE(step(true), QStringLiteral("2/v"));

    // A new search text starts again from the view.
    type(state, QStringLiteral("hi"));
    QCOMPARE(state.searchHits()->current(), -1);
    // Going back from the view's top at "b" gives a/x. Had the step gone on from the earlier hit
    // c/v, it would have given c/w.
    QCOMPARE(step(true), QStringLiteral("0/x"));

    // Without hits a step must emit nothing, so the spy stays empty.
    type(state, QStringLiteral("nowhere"));
    state.revealSearchHit(false);
    QCOMPARE(reveal.count(), 0);
}

void SearchTest::missingFilterOverPlainKeysKeepsTheViewOnItsRow()
{
    MyHomePageState state;
    QAbstractItemModelTester tester(state.groupList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    state.commitLoadedSet(makeSet({R"({"a": {"x": "X"}, "b": {"p": "P", "q": "Q", "r": "R", "s": "S"}, "c": {"v": "V", "w": "W"}})",
                                   R"({"a": {"x": "X"}, "b": {"p": "P", "q": "", "r": "R", "s": 5}, "c": {"v": "V"}})"}));
    GroupListModel &model = *state.groupList();
    state.scrollKeeper()->setViewportHeight(100);
    for (int group = 0; group < 3; ++group)
        state.toggleGroup(group);
    // The view's top a little below the top of row "s".
    state.setGroupListScroll(model.rowTop(model.stringRow(1, QStringLiteral("s"))) + 7);

    state.missingFilterSwitch();
    // All three kinds of gap count: "q" is empty, "s" holds a number where the other file has a
    // text, and "w" is absent from the second file.
    QCOMPARE(state.missingRows()->count(), 3);
    // Group "a" misses nothing, so the filter removes its header too, and headerRow() answers -1.
    QCOMPARE(model.headerRow(0), -1);
    const auto keys = [&](int group) {
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            if (model.data(index, GroupListModel::KindRole).toInt() == GroupListModel::StringRow
                && model.data(index, GroupListModel::GroupIndexRole).toInt() == group)
                shown << model.data(index, GroupListModel::StringKeyRole).toString();
        }
        return shown;
    };
    QCOMPARE(keys(1), (QStringList{"q", "s"}));
    QCOMPARE(keys(2), QStringList{"w"});
    // The key index still counts the unfiltered keys p, q, r, s, so "s" is 3 although it is the
    // second row shown in its group.
    QCOMPARE(model.data(model.index(model.stringRow(1, QStringLiteral("s"))), GroupListModel::KeyIndexRole).toInt(), 3);
    // Group "a" and the rows "p" and "r" above "s" have gone, so the top of "s" has moved. The
    // scroll has to move with it and keep the 7 px offset.
    QCOMPARE(state.groupListScroll(), model.rowTop(model.stringRow(1, QStringLiteral("s"))) + 7);

    state.missingFilterSwitch();
    QCOMPARE(keys(1), (QStringList{"p", "q", "r", "s"}));
    QCOMPARE(state.groupListScroll(), model.rowTop(model.stringRow(1, QStringLiteral("s"))) + 7);
}

void SearchTest::oneRowIsCurrentWhicheverStepMovedIt()
{
    MyHomePageState state;
    state.commitLoadedSet(makeSet({R"({"a": {"x": "find me", "y": "Y"}, "b": {"z": "Z"}})",
                                   R"({"a": {"x": "", "y": ""}, "b": {"z": "Z"}})"}));
    GroupListModel &model = *state.groupList();
    state.scrollKeeper()->setViewportHeight(400);
    // Collects the keys of all rows marked as current. Comparing the whole list also catches a
    // second row that kept its mark.
    const auto framed = [&] {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), GroupListModel::CurrentHitRole).toBool())
                rows << model.data(model.index(row), GroupListModel::StringKeyRole).toString();
        }
        return rows;
    };

    // Ctrl+M, Enter: the first row that misses a text.
    state.missingFilterSwitch();
    state.revealMissing(false);
    QCOMPARE(framed(), QStringList{"x"});
    // Ctrl+F, a text, Enter: the hit is the one current row.
    state.searchSwitch();
    // Matches only the key "y" and its text "Y", so there is one hit, number 0.
    type(state, QStringLiteral("y"));
    state.revealSearchHit(false);
    QCOMPARE(framed(), QStringList{"y"});
    QCOMPARE(state.searchHits()->current(), 0);
    QCOMPARE(state.missingRows()->current(), -1); // the count of a step shows where that step went
    // And back: the missing step moves the same row.
    state.revealMissing(false);
    QCOMPARE(framed(), QStringList{"x"});
    QCOMPARE(state.searchHits()->current(), -1);
}

void SearchTest::leavingSearchKeepsTheFilteredRowsShown()
{
    MyHomePageState state;
    QAbstractItemModelTester tester(state.groupList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    state.commitLoadedSet(makeSet({R"({"a": {"x": "X", "y": "Y"}, "b": {"z": "Z", "w": {"v": "V"}}})",
                                   R"({"a": {"x": "", "y": "Y"}, "b": {"z": "Z", "w": {"v": ""}}})"}));
    GroupListModel &model = *state.groupList();
    const auto shownKeys = [&] {
        QStringList keys;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row), GroupListModel::KindRole).toInt() == GroupListModel::StringRow)
                keys << model.data(model.index(row), GroupListModel::StringKeyRole).toString();
        }
        return keys;
    };
    state.missingFilterSwitch();
    // "w" misses nothing itself, but stays as the parent of "v", which does. So three rows are
    // shown while the count of missing rows is 2.
    QCOMPARE(shownKeys(), (QStringList{"x", "w", "v"}));
    state.searchSwitch();
    type(state, QStringLiteral("x"));
    // Leaving search closes all groups when no filter is on. Here that would hide the very rows
    // the filter is meant to show.
    state.searchSwitch();
    QVERIFY(!state.isSearching());
    QCOMPARE(state.missingRows()->count(), 2);
    QCOMPARE(shownKeys(), (QStringList{"x", "w", "v"}));
    // Without the filter, leaving search closes every group as before.
    state.missingFilterSwitch();
    state.searchSwitch();
    state.searchSwitch();
    QCOMPARE(shownKeys(), QStringList());
}

// Each row gives the search, the column scroll before the step, the cell it must mark and the
// scroll after it. Cells are numbered from 0 by language, and -1 is the key cell.
void SearchTest::stepMarksItsCellAndScrollsTheColumnsToIt_data()
{
    QTest::addColumn<QString>("search"); // empty: a "missing" step
    QTest::addColumn<qreal>("scrolledBefore");
    QTest::addColumn<int>("cell");
    QTest::addColumn<qreal>("scrolledAfter");

    // 40 columns of 160 px, 800 px of them in view.
    QTest::newRow("a word only the last language holds") << "needle" << 0.0 << 39 << 40 * 160.0 - 800;
    QTest::newRow("a text only the last language lacks") << "" << 0.0 << 39 << 40 * 160.0 - 800;
    QTest::newRow("the first language, scrolled far away") << "plain" << 3000.0 << 0 << 0.0;
    // Column 20 spans 3200 to 3360 px, inside the view of 3000 to 3800, so nothing moves.
    QTest::newRow("a column in view already stays") << "twenty" << 3000.0 << 20 << 3000.0;
    // The view ends at 2800 px, left of column 20. It scrolls just far enough to bring the
    // column's right edge, 3360, to the view's right edge: 3360 - 800 = 2560.
    QTest::newRow("a column just right of the view") << "twenty" << 2000.0 << 20 << 21 * 160.0 - 800;
    // "ke" is in the key "key" but in none of the texts, so no language column is marked.
    QTest::newRow("only the key: the key cell, no scrolling") << "ke" << 3000.0 << -1 << 3000.0;
}

void SearchTest::stepMarksItsCellAndScrollsTheColumnsToIt()
{
    QFETCH(QString, search);
    QFETCH(qreal, scrolledBefore);
    QFETCH(int, cell);
    QFETCH(qreal, scrolledAfter);

    LoadedSet set;
    for (int f = 0; f < 40; ++f) {
        boost::json::object group;
        // Of the 40 files, only the last holds "needle" and only number 20 holds "twenty". "plain"
        // is in all the others, and the first of them must win.
        group["key"] = f == 39 ? "a needle" : f == 20 ? "twenty" : "plain";
        // Empty in the last file alone, which makes "other" the single missing row, with its gap
        // in cell 39.
        group["other"] = f == 39 ? "" : "full";
        boost::json::object content;
        content["g"] = std::move(group);
        set.files << QStringLiteral("/nowhere/%1.json").arg(f);
        set.fileNames << QStringLiteral("%1.json").arg(f);
        set.contents.push_back(std::move(content));
    }
    MyHomePageState state;
    state.commitLoadedSet(std::move(set));
    GroupListModel &model = *state.groupList();
    state.scrollKeeper()->setViewportHeight(400);
    // Both widths are set before the scroll, so that the starting position refers to the layout
    // the table assumes.
    state.setColumnWidth(160);
    state.setColumnsShownWidth(800);
    state.setColumnScroll(scrolledBefore);

    int row = -1;
    if (search.isEmpty()) {
        state.missingFilterSwitch();
        state.revealMissing(false);
        // Looked up after the filter is on and the step is done, because the filter changes row
        // numbers.
        row = model.stringRow(0, QStringLiteral("other"));
    } else {
        state.searchSwitch();
        type(state, search);
        state.revealSearchHit(false);
        row = model.stringRow(0, QStringLiteral("key"));
    }
    QCOMPARE(state.currentRow()->cell(), cell);
    QCOMPARE(model.data(model.index(row), GroupListModel::CurrentHitRole).toBool(), true);
    QCOMPARE(model.data(model.index(row), GroupListModel::CurrentCellRole).toInt(), cell);
    QCOMPARE(state.columnScroll(), scrolledAfter);
    // The path names the group and the key, but not the language, so it is the same whichever cell
    // is marked.
    QCOMPARE(state.currentRow()->path(), search.isEmpty() ? QStringLiteral("g › other") : QStringLiteral("g › key"));
}

// The class uses Q_OBJECT inside a .cpp file, so moc's output has to be included below it. Without
// that the class's meta-object would be undefined at link time.
TALLYWICK_TEST_MAIN(SearchTest)
#include "tst_search.moc"
