// SPDX-License-Identifier: MIT
// GroupView on its own: the expansion of groups and objects, the reveals
// that open the way to a row, the layout a closed set keeps, and the
// sideways scroll of the value columns, over a document read from files.
#include "document_fixture.h"
#include "test_main.h"

#include "editor/current_row.h"
#include "editor/group_view.h"

#include <QSignalSpy>
#include <QTest>

using tallywick::CurrentRow;
using tallywick::GroupView;
using tallywick::RowPlace;
using tallywick::test::DocumentFixture;
using tallywick::test::Files;

namespace {

const Files nestedSet = {
    {QStringLiteral("en.json"), R"({"app": {"menu": {"file": {"open": "Open", "close": "Close"}}, "title": "T"}, "misc": {"ok": "OK"}})"},
    {QStringLiteral("de.json"), R"({"app": {"menu": {"file": {"open": "Offnen"}}, "title": ""}, "misc": {"ok": "OK"}})"},
    {QStringLiteral("fr.json"), R"({"app": {"title": "Titre"}, "misc": {}})"},
};

} // namespace

Q_DECLARE_METATYPE(tallywick::RowPlace)

class GroupViewTest : public QObject
{
    Q_OBJECT

private slots:
    void revealOpensEveryLevelAboveTheKey();
    void revealOutsideTheSetAsksNothing();
    void closedSetKeepsItsLayout();
    void newGroupHasItsFlagBeforeTheChangeIsTold();
    void undoneGroupTakesItsFlagAlong();
    void cellOfFindsTheFirstMarkedLanguage_data();
    void cellOfFindsTheFirstMarkedLanguage();
    void stepStartsAtTheViewTopWithoutACurrentRow();
    void revealColumnScrollsAsLittleAsItTakes_data();
    void revealColumnScrollsAsLittleAsItTakes();
};

void GroupViewTest::revealOpensEveryLevelAboveTheKey()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    view.startSet(2);
    QSignalSpy expanded(&view, &GroupView::groupExpandedChanged);
    QSignalSpy reveals(&view, &GroupView::revealRequested);

    const QStringList path{"menu", "file", "open"};
    view.revealPath(0, path);
    QCOMPARE(*view.groupExpanded(), std::vector<bool>({true, false}));
    QVERIFY(view.isNestedOpen(0, {"menu"}));
    QVERIFY(view.isNestedOpen(0, {"menu", "file"}));
    QCOMPARE(expanded.count(), 1);
    QCOMPARE(reveals.count(), 1);
    QCOMPARE(reveals.at(0), QVariantList({0, QStringLiteral("open"), path}));

    // The way is open already: the list is asked again, the flags stay.
    view.revealPath(0, path);
    QCOMPARE(expanded.count(), 1);
    QCOMPARE(reveals.count(), 2);

    // Closing the object keeps the group open; revealing opens it again.
    view.toggleNested(0, {"menu"});
    QVERIFY(!view.isNestedOpen(0, {"menu"}));
    QVERIFY(view.isNestedOpen(0, {"menu", "file"}));
    view.revealPlace(RowPlace{0, 2}); // app › menu › file › open, every level open
    QVERIFY(view.isNestedOpen(0, {"menu"}));
    QCOMPARE(reveals.last().at(2).toStringList(), path);
}

void GroupViewTest::revealOutsideTheSetAsksNothing()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    QSignalSpy reveals(&view, &GroupView::revealRequested);
    view.revealPath(0, {"title"}); // no flags: no set laid out yet
    view.startSet(2);
    view.revealPath(2, {"x"});
    view.revealPath(-1, {});
    QCOMPARE(reveals.count(), 0);
    // A text is no object: nothing to toggle.
    view.toggleNested(0, {"title"});
    QVERIFY(!view.isNestedOpen(0, {"title"}));
    QCOMPARE(view.groupHoldingObject(0, {"title"}), nullptr);
    QVERIFY(view.groupHoldingObject(0, {"menu", "file"}));
}

void GroupViewTest::closedSetKeepsItsLayout()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    view.startSet(2);
    view.toggleGroup(1);
    view.toggleNested(0, {"menu"});

    GroupView::Layout layout = view.takeLayout();
    view.forgetSet();
    QCOMPARE(view.groupExpanded(), nullptr);
    QVERIFY(!view.isNestedOpen(0, {"menu"}));

    // Put back for a set that has a group more since: that one comes closed.
    view.restoreLayout(std::move(layout), 3);
    QCOMPARE(*view.groupExpanded(), std::vector<bool>({false, true, false}));
    QVERIFY(view.isNestedOpen(0, {"menu"}));
}

void GroupViewTest::newGroupHasItsFlagBeforeTheChangeIsTold()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    view.startSet(2);
    connect(&fixture.document, &tallywick::LanguageSet::contentsChanged, &view, &GroupView::noteContentsChanged);
    std::size_t flagsWhenTold = 0;
    connect(&view, &GroupView::contentsChanged, this, [&] { flagsWhenTold = view.groupExpanded()->size(); });

    QVERIFY(fixture.document.addGroup("extra", "k", {"K", "", ""}).changed());
    QCOMPARE(flagsWhenTold, std::size_t(3));
    QCOMPARE(view.groupExpanded()->back(), false);
}

void GroupViewTest::undoneGroupTakesItsFlagAlong()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    connect(&fixture.document, &tallywick::LanguageSet::contentsChanged, &view, &GroupView::noteContentsChanged);
    view.startSet(2);
    const auto added = fixture.document.addGroup("extra", "k", {"K", "", ""});
    view.toggleGroup(2);
    QCOMPARE(view.groupExpanded()->size(), std::size_t(3));

    QSignalSpy expanded(&view, &GroupView::groupExpandedChanged);
    fixture.document.restore(added.places, false);
    view.dropGoneGroups();
    QCOMPARE(*view.groupExpanded(), std::vector<bool>({false, false}));
    QCOMPARE(expanded.count(), 1);
    view.dropGoneGroups(); // nothing more to drop: nothing told
    QCOMPARE(expanded.count(), 1);
}

void GroupViewTest::cellOfFindsTheFirstMarkedLanguage_data()
{
    QTest::addColumn<RowPlace>("place");
    QTest::addColumn<int>("missing"); // the first language lacking a text there
    // Places with every level open: app: menu 0, file 1, open 2, close 3, title 4.
    QTest::newRow("held by the first two, the third lacks the objects") << RowPlace{0, 2} << 2;
    QTest::newRow("only the reference holds it") << RowPlace{0, 3} << 1;
    QTest::newRow("an empty text counts as missing") << RowPlace{0, 4} << 1;
    QTest::newRow("a group's key the last file lacks") << RowPlace{1, 0} << 2;
    QTest::newRow("past the group's rows") << RowPlace{1, 5} << int(CurrentRow::noCell);
}

void GroupViewTest::cellOfFindsTheFirstMarkedLanguage()
{
    QFETCH(RowPlace, place);
    QFETCH(int, missing);
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    const int cell = view.cellOf(place, [](const boost::json::value *value) {
        return !value || !value->is_string() || value->get_string().empty();
    });
    QCOMPARE(cell, missing);
}

void GroupViewTest::stepStartsAtTheViewTopWithoutACurrentRow()
{
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    QCOMPARE(view.stepStart(), RowPlace{});
    view.setViewTop([] { return RowPlace{1, 0}; });
    QCOMPARE(view.stepStart(), (RowPlace{1, 0}));
}

void GroupViewTest::revealColumnScrollsAsLittleAsItTakes_data()
{
    // Three languages, each column 200 wide.
    QTest::addColumn<qreal>("shown");  // the width the view gives the columns
    QTest::addColumn<qreal>("scroll"); // where they stand
    QTest::addColumn<int>("file");
    QTest::addColumn<qreal>("expected");
    QTest::newRow("in view: stays") << 400.0 << 0.0 << 1 << 0.0;
    QTest::newRow("right of the view: its end comes in") << 400.0 << 0.0 << 2 << 200.0;
    QTest::newRow("left of the view: its start comes in") << 400.0 << 200.0 << 0 << 0.0;
    QTest::newRow("wider than the view: its start") << 150.0 << 0.0 << 1 << 200.0;
    QTest::newRow("no such language: stays") << 400.0 << 100.0 << 3 << 100.0;
}

void GroupViewTest::revealColumnScrollsAsLittleAsItTakes()
{
    QFETCH(qreal, shown);
    QFETCH(qreal, scroll);
    QFETCH(int, file);
    QFETCH(qreal, expected);
    DocumentFixture fixture(nestedSet);
    GroupView view(&fixture.document);
    view.setColumnWidth(200);
    view.setColumnsShownWidth(shown);
    view.setColumnScroll(scroll);
    view.revealColumn(file);
    QCOMPARE(view.columnScroll(), expected);
}

TALLYWICK_TEST_MAIN(GroupViewTest)
#include "tst_group_view.moc"
