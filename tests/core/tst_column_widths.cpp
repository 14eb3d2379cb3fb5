// SPDX-License-Identifier: MIT
// The widths of the key column and the value columns: shared until the user
// sets the key column's width, then the key column's and the rest shared;
// the width set kept within range, and across runs in the application's
// settings (a temporary folder here), only where the application names its
// organisation.
#include "editor/column_widths.h"
#include "editor/my_home_page_state.h"
#include "loaded_set.h"
#include "test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tallywick;
using tallywick::test::makeSet;

// Drives ColumnWidths by itself and then inside a MyHomePageState, and compares the widths it
// reports. Its inputs are the body's width, the number of languages and an optional width for the
// key column; the other figures follow from those three. The last two tests build several states
// in turn to see what one leaves behind for the next. They can do so because cleanup() empties the
// settings folder and clears the organisation's name after each test.
class ColumnWidthsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void widths_data();
    void widths();
    void theWidthSetIsKeptWithinRange();
    void resetSharesTheWidthAgain();
    void theStateCountsTheLanguages();
    void theWidthOutlivesTheState();
    void withoutAnOrganisationNothingIsKept();

private:
    QTemporaryDir m_settings;
};

// Points both formats, native and INI, at the temporary folder, since a path set for one does not
// move the other. setPath() has no effect on QSettings objects that already exist, so it has to
// come before the first state. A failed check here keeps the test functions from running.
void ColumnWidthsTest::initTestCase()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

// Runs after each test, and after each row of widths(). The folder is made anew because the paths
// set in initTestCase() still name it.
void ColumnWidthsTest::cleanup()
{
    QCoreApplication::setOrganizationName(QString());
    QDir(m_settings.path()).removeRecursively();
    QDir().mkpath(m_settings.path());
}

void ColumnWidthsTest::widths_data()
{
    QTest::addColumn<qreal>("available");
    QTest::addColumn<int>("languages");
    QTest::addColumn<qreal>("set"); // 0: not set
    QTest::addColumn<qreal>("key");
    QTest::addColumn<qreal>("cell");
    QTest::addColumn<bool>("sideways");

    // With nothing set, the body is divided by the languages plus one for the key column: 1200 / 2
    // = 600.
    QTest::newRow("shared: one language, half each") << 1200.0 << 1 << 0.0 << 600.0 << 600.0 << false;
    // 1200 / 8 = 150 falls below the minimum, so each column takes 160; seven values then need
    // 1120 where 1040 is left.
    QTest::newRow("shared: seven languages, the minimum") << 1200.0 << 7 << 0.0 << 160.0 << 160.0 << true;
    QTest::newRow("shared: no set") << 1200.0 << 0 << 0.0 << 1200.0 << 1200.0 << false;
    QTest::newRow("set: the rest shared") << 1200.0 << 2 << 400.0 << 400.0 << 400.0 << false;
    // The key column leaves 840, which is 120 for each of seven languages, so the minimum of 160
    // applies.
    QTest::newRow("set: the rest below the minimum") << 1200.0 << 7 << 360.0 << 360.0 << 160.0 << true;
    QTest::newRow("set: narrower than shared") << 1200.0 << 1 << 200.0 << 200.0 << 1000.0 << false;
    // The key column gives way until one value column fits beside it: 800 - 160 = 640.
    QTest::newRow("set wider than the body: one column left") << 800.0 << 3 << 1000.0 << 640.0 << 160.0 << true;
    // Leaving 160 for a value would give the key column only 40, so it stops at 140 and the values
    // show in the remaining 60.
    QTest::newRow("set, a body narrower than both minimums") << 200.0 << 2 << 600.0 << 140.0 << 160.0 << true;
    // With no languages to share the remaining 900, the cell falls back to the minimum.
    QTest::newRow("set, no set open") << 1200.0 << 0 << 300.0 << 300.0 << 160.0 << false;
}

void ColumnWidthsTest::widths()
{
    QFETCH(qreal, available);
    QFETCH(int, languages);
    QFETCH(qreal, set);
    QFETCH(qreal, key);
    QFETCH(qreal, cell);
    QFETCH(bool, sideways);

    ColumnWidths widths;
    widths.setAvailableWidth(available);
    widths.setLanguageCount(languages);
    if (set > 0)
        widths.setKeyColumnWidth(set);
    QCOMPARE(widths.keyWidth(), key);
    QCOMPARE(widths.cellWidth(), cell);
    // valuesWidth() is what the value columns need, valuesShown() what the key column leaves them.
    // In the rows above, sideways is true exactly where the first is the larger.
    QCOMPARE(widths.valuesWidth(), cell * languages);
    QCOMPARE(widths.valuesShown(), std::max<qreal>(0, available - key));
    QCOMPARE(widths.sideways(), sideways);
}

void ColumnWidthsTest::theWidthSetIsKeptWithinRange()
{
    ColumnWidths widths;
    // Wide enough that the body does not narrow the key column, so keyWidth() shows the limits of
    // the range itself.
    widths.setAvailableWidth(4000);
    widths.setLanguageCount(2);
    QSignalSpy set(&widths, &ColumnWidths::keyColumnWidthChanged);
    QSignalSpy shown(&widths, &ColumnWidths::widthsChanged);

    widths.setKeyColumnWidth(12);
    QCOMPARE(widths.keyColumnWidth(), ColumnWidths::minimumKeyWidth);
    QCOMPARE(widths.keyWidth(), ColumnWidths::minimumKeyWidth);
    widths.setKeyColumnWidth(9000);
    QCOMPARE(widths.keyColumnWidth(), ColumnWidths::maximumKeyWidth);
    QCOMPARE(widths.keyWidth(), ColumnWidths::maximumKeyWidth);
    QCOMPARE(set.count(), 2);
    QCOMPARE(shown.count(), 2);

    // The same width again, or one that comes to it, says nothing.
    widths.setKeyColumnWidth(9500);
    widths.setKeyColumnWidth(ColumnWidths::maximumKeyWidth);
    widths.setAvailableWidth(4000);
    widths.setLanguageCount(2);
    QCOMPARE(set.count(), 2);
    QCOMPARE(shown.count(), 2);

    // The body's width and the languages move the columns, not the width set.
    widths.setAvailableWidth(3000);
    widths.setLanguageCount(3);
    // Each of the two calls moves the columns once: 2 + 2 = 4.
    QCOMPARE(shown.count(), 4);
    QCOMPARE(set.count(), 2);
}

void ColumnWidthsTest::resetSharesTheWidthAgain()
{
    ColumnWidths widths;
    widths.setAvailableWidth(900);
    widths.setLanguageCount(2);
    widths.setKeyColumnWidth(500);
    // (900 - 500) / 2 = 200; after the reset all three columns get 900 / 3 = 300.
    QCOMPARE(widths.cellWidth(), 200.0);
    QSignalSpy set(&widths, &ColumnWidths::keyColumnWidthChanged);
    widths.resetKeyColumnWidth();
    QCOMPARE(widths.keyColumnWidth(), 0.0);
    QCOMPARE(widths.keyWidth(), 300.0);
    QCOMPARE(widths.cellWidth(), 300.0);
    QCOMPARE(set.count(), 1);
    // Nothing is set any more, so a second reset must stay silent.
    widths.resetKeyColumnWidth();
    QCOMPARE(set.count(), 1);
}

void ColumnWidthsTest::theStateCountsTheLanguages()
{
    MyHomePageState state;
    // The reference is held across commitLoadedSet() and reset(), so the state has to keep the
    // same object throughout. The body's width stays as well: 1200 / 4 = 300 with three languages,
    // then 1200 for the key column alone.
    ColumnWidths &widths = *state.columnWidths();
    widths.setAvailableWidth(1200);
    state.commitLoadedSet(makeSet({R"({"g": {"k": "a"}})", R"({"g": {"k": "b"}})", R"({"g": {"k": "c"}})"}));
    QCOMPARE(widths.languageCount(), 3);
    QCOMPARE(widths.cellWidth(), 300.0);
    state.reset();
    QCOMPARE(widths.languageCount(), 0);
    QCOMPARE(widths.keyWidth(), 1200.0);
}

void ColumnWidthsTest::theWidthOutlivesTheState()
{
    QCoreApplication::setOrganizationName(QStringLiteral("tallywick-test"));
    {
        MyHomePageState state;
        QCOMPARE(state.columnWidths()->keyColumnWidth(), 0.0);
        // No event loop runs in this block, so the width must reach the settings without one by
        // the time the state is gone; the later of the two widths counts.
        state.columnWidths()->setKeyColumnWidth(250);
        state.columnWidths()->setKeyColumnWidth(320);
    }
    // Written where the settings were pointed, nowhere else.
    QVERIFY(!QDir(m_settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    {
        MyHomePageState state;
        QCOMPARE(state.columnWidths()->keyColumnWidth(), 320.0);
        // Written once the width rests, before the state goes.
        state.columnWidths()->setKeyColumnWidth(200);
        // QTRY_COMPARE runs the event loop while it waits, so a delayed write can happen with the
        // state still alive. Each try opens the settings again.
        QTRY_COMPARE(QSettings().value(QStringLiteral("columns/keyWidth")).toReal(), 200.0);
        // The reset has to be kept too, or the next state would start with 200.
        state.columnWidths()->resetKeyColumnWidth();
    }
    MyHomePageState state;
    QCOMPARE(state.columnWidths()->keyColumnWidth(), 0.0);
}

// Relies on the organisation's name being empty, as cleanup() leaves it after the test before.
void ColumnWidthsTest::withoutAnOrganisationNothingIsKept()
{
    {
        MyHomePageState state;
        state.columnWidths()->setKeyColumnWidth(320);
    }
    MyHomePageState state;
    QCOMPARE(state.columnWidths()->keyColumnWidth(), 0.0);
    QCOMPARE(QDir(m_settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TALLYWICK_TEST_MAIN(ColumnWidthsTest)

#include "tst_column_widths.moc"
