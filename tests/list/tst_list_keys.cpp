// SPDX-License-Identifier: MIT
// The keys of the group list through the real editor state: the current row
// that Up and Down move over header bars and key rows, Left and Right that
// close and open, Enter, Delete with its question, the scrolling keys, and
// the current row kept through edits.
#include "editor/group_list_model.h"
#include "editor/my_home_page_state.h"
#include "list_support.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tallywick;
using tallywick::test::generatedSet;
using tallywick::test::makeSet;

class ListKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_state.reset(); }
    void arrowsWalkOpenAndCloseGroupsAndObjects();
    void enterEditsATextAndOpensTheRest();
    void deleteAsksFirstAndGoesToTheNextRow();
    void currentRowFollowsItsKeyThroughEdits();
    void pageKeysScroll();
    void keysWithCtrlOrAltAreLeftToOthers();

private:
    /// "group/key.key" of the current row, "group/" for a header bar, "" for none.
    QString current() const;
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return m_state->listKeys()->press(key, int(modifiers));
    }

    std::unique_ptr<MyHomePageState> m_state;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void ListKeysTest::init()
{
    m_state = std::make_unique<MyHomePageState>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_state->groupList(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    const char *text = R"({"a": {"x": "X", "o": {"p": "P", "q": "Q"}, "y": "Y"}, "b": {"z": "Z"}})";
    m_state->commitLoadedSet(makeSet({text, text}));
    m_state->scrollKeeper()->setViewportHeight(1000);
}

QString ListKeysTest::current() const
{
    const CurrentRow *row = m_state->currentRow();
    if (!row->isSet())
        return {};
    // The frame is drawn on the row the model says is current, and on one row only.
    const GroupListModel &model = *m_state->groupList();
    int framed = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        framed += model.data(model.index(r), GroupListModel::CurrentHitRole).toBool() ? 1 : 0;
    if (framed != 1)
        return QStringLiteral("%1 rows framed").arg(framed);
    return row->groupKey() + QLatin1Char('/') + row->keys().join(QLatin1Char('.'));
}

void ListKeysTest::arrowsWalkOpenAndCloseGroupsAndObjects()
{
    const GroupListModel &model = *m_state->groupList();
    QCOMPARE(current(), QString());
    QVERIFY(press(Qt::Key_Down)); // the first row, from none
    QCOMPARE(current(), QStringLiteral("a/"));
    QVERIFY(press(Qt::Key_Down)); // past the strip and gap of the closed group
    QCOMPARE(current(), QStringLiteral("b/"));
    press(Qt::Key_Down); // the last row: stays
    QCOMPARE(current(), QStringLiteral("b/"));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QCOMPARE(current(), QStringLiteral("a/"));

    press(Qt::Key_Right); // opens the group, stays on its header
    QCOMPARE(m_state->groupExpanded()->at(0), true);
    QCOMPARE(current(), QStringLiteral("a/"));
    press(Qt::Key_Right); // open already: to its first row
    QCOMPARE(current(), QStringLiteral("a/x"));
    press(Qt::Key_Right); // a text: nothing to open
    QCOMPARE(current(), QStringLiteral("a/x"));
    press(Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("a/o"));
    press(Qt::Key_Right);
    QVERIFY(m_state->isNestedOpen(0, {"o"}));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("a/o.q"));
    QCOMPARE(model.data(model.index(model.pathRow(0, {"o", "q"})), GroupListModel::CurrentCellRole).toInt(),
             int(CurrentRow::noCell));

    press(Qt::Key_Left); // inside: up to the object
    QCOMPARE(current(), QStringLiteral("a/o"));
    press(Qt::Key_Left); // closes it
    QVERIFY(!m_state->isNestedOpen(0, {"o"}));
    press(Qt::Key_Down); // its keys are gone from the walk
    QCOMPARE(current(), QStringLiteral("a/y"));
    press(Qt::Key_Left);
    QCOMPARE(current(), QStringLiteral("a/"));
    press(Qt::Key_Left);
    QCOMPARE(m_state->groupExpanded()->at(0), false);

    // A row inside a group closed by a tap: the walk goes on from the group.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(current(), QStringLiteral("a/x"));
    m_state->toggleGroup(0);
    press(Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("b/"));
}

void ListKeysTest::enterEditsATextAndOpensTheRest()
{
    QSignalSpy sheet(m_state.get(), &MyHomePageState::editSheetRequested);
    QSignalSpy raised(m_state->listKeys(), &ListKeys::editRaised);
    press(Qt::Key_Return); // no row yet: nothing
    QCOMPARE(sheet.count(), 0);
    press(Qt::Key_Down);
    QVERIFY(press(Qt::Key_Enter)); // a header bar opens
    QCOMPARE(m_state->groupExpanded()->at(0), true);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return); // an object opens
    QVERIFY(m_state->isNestedOpen(0, {"o"}));
    QCOMPARE(sheet.count(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Return); // a text: its edit sheet
    QCOMPARE(sheet.count(), 1);
    QCOMPARE(sheet.first().at(0).toString(), QStringLiteral("a"));
    QCOMPARE(sheet.first().at(2).toStringList(), (QStringList{"o", "p"}));
    QCOMPARE(raised.count(), 1);
}

void ListKeysTest::deleteAsksFirstAndGoesToTheNextRow()
{
    QSignalSpy asked(m_state->listKeys(), &ListKeys::deleteAsked);
    press(Qt::Key_Down);
    press(Qt::Key_Delete); // a header bar is not deleted
    QCOMPARE(asked.count(), 0);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QVERIFY(press(Qt::Key_Delete));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().at(0).toString(), QStringLiteral("x"));
    QVERIFY(m_state->jsonContents()->front().at("a").as_object().contains("x")); // not yet
    m_state->listKeys()->confirmDelete();
    QVERIFY(!m_state->jsonContents()->front().at("a").as_object().contains("x"));
    QVERIFY(!m_state->jsonContents()->back().at("a").as_object().contains("x"));
    QCOMPARE(current(), QStringLiteral("a/o"));
    // The answer is given once.
    m_state->listKeys()->confirmDelete();
    QVERIFY(m_state->jsonContents()->front().at("a").as_object().contains("o"));
}

void ListKeysTest::currentRowFollowsItsKeyThroughEdits()
{
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("a/y"));
    QCOMPARE(m_state->currentRow()->key(), 4);
    m_state->deleteItemAt(QStringLiteral("a"), {"x"});
    QCOMPARE(current(), QStringLiteral("a/y"));
    QCOMPARE(m_state->currentRow()->key(), 3);
    m_state->undo();
    QCOMPARE(current(), QStringLiteral("a/y"));
    QCOMPARE(m_state->currentRow()->key(), 4);
    m_state->deleteItemAt(QStringLiteral("a"), {"y"});
    QCOMPARE(current(), QString());
    press(Qt::Key_Down);
    m_state->reset(); // a new set, or none: no row
    QCOMPARE(m_state->currentRow()->isSet(), false);
}

void ListKeysTest::pageKeysScroll()
{
    m_state->commitLoadedSet(generatedSet(2, 40, 3));
    m_state->setAllGroupsExpanded(true);
    ScrollKeeper &keeper = *m_state->scrollKeeper();
    keeper.setViewportHeight(300);
    const qreal end = m_state->groupList()->contentHeight() - 300;
    QVERIFY(press(Qt::Key_PageDown));
    QCOMPARE(keeper.offset(), 300.0);
    press(Qt::Key_End);
    QCOMPARE(keeper.offset(), end);
    press(Qt::Key_PageDown);
    QCOMPARE(keeper.offset(), end);
    press(Qt::Key_PageUp);
    QCOMPARE(keeper.offset(), end - 300);
    press(Qt::Key_Home);
    QCOMPARE(keeper.offset(), 0.0);
    // Down brings the current row into view.
    keeper.setOffset(end);
    press(Qt::Key_Down);
    QCOMPARE(keeper.offset(), 0.0);
    QCOMPARE(current(), QStringLiteral("g0/"));
}

void ListKeysTest::keysWithCtrlOrAltAreLeftToOthers()
{
    QVERIFY(!press(Qt::Key_Down, Qt::ControlModifier));
    QVERIFY(!press(Qt::Key_Return, Qt::AltModifier));
    QVERIFY(!press(Qt::Key_A));
    QCOMPARE(current(), QString());
}

TALLYWICK_TEST_MAIN(ListKeysTest)
#include "tst_list_keys.moc"
