// SPDX-License-Identifier: MIT
// The editor state on its own: defaults, reset, the look and its colour
// roles, which controls are enabled in each state of the set, and the
// start-up registration of the file dialog.
#include "dialog/file_dialog_service.h"
#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "loaded_set.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <stdexcept>

using namespace tallywick;
using tallywick::test::makeSet;

namespace {

// Drives the editor state through its public calls and checks getters and signal counts. Each slot
// that needs a state builds its own MyHomePageState, so nothing set on one reaches the next slot.
// The colour and enabling slots are table driven: Qt Test runs the _data slot first, then the body
// once per row. The file dialog service is the exception, since it is reached through free
// functions: the two registration slots replace it, the first ending with none and the second with
// a fake installed. Colours are reduced to QRgb so that they compare as plain numbers, alpha
// included.
QRgb argb(const QColor &c) { return c.rgba(); }

} // namespace

class StateTest : public QObject
{
    Q_OBJECT

private slots:
    void freshStateHasDefaults();
    void resetReturnsToNoSetAndKeepsTheLook();
    void colourRoles_data();
    void colourRoles();
    void lookAndStateSignalTogether();
    void enablingInEachState_data();
    void enablingInEachState();
    void setterEmitsOnlyOnChange();
    void sheetEditorsFollowTheSet();
    void registrationFailureWritesOneLine();
    void registrationInstallsTheService();
};

void StateTest::freshStateHasDefaults()
{
    MyHomePageState state;
    QVERIFY(state.isDarkMode());
    QVERIFY(!state.isEdited());
    QVERIFY(!state.isSearching());
    // Without a search, searchText() is this fixed string and not an empty one, while the text of
    // the search field itself is empty.
    QCOMPARE(state.searchText(), QStringLiteral("---**"));
    QVERIFY(!state.hasFiles());
    QVERIFY(!state.hasFileNames());
    // With no set open there is no list at all, which differs from an empty one; code that goes
    // through valueTexts() or jsonContents() has to test it first.
    QVERIFY(!state.valueTexts());
    QVERIFY(!state.jsonContents());
    QVERIFY(!state.groupExpanded());
    QCOMPARE(state.groupListScroll(), 0.0);
    QVERIFY(state.groupKeyText()->text().isEmpty());
    QVERIFY(state.stringKeyText()->text().isEmpty());
    QVERIFY(state.searchFieldText()->text().isEmpty());

    QCOMPARE(argb(state.primaryLight()), 0xFF1E88E5u);
    QCOMPARE(argb(state.primaryDark()), 0xFF0D47A1u);
    QCOMPARE(argb(state.buttonLight()), 0xFFF5F5F5u);
    QCOMPARE(argb(state.sheetLight()), 0xFFF5F5F5u);
    QCOMPARE(argb(state.sheetDark()), 0xFF9E9E9Eu);
    QCOMPARE(argb(state.editedDark()), 0xFFB71C1Cu);
}

// Everything checked after the reset is first moved off its default, so that no check can pass
// merely because the value never changed.
void StateTest::resetReturnsToNoSetAndKeepsTheLook()
{
    MyHomePageState state;
    state.commitLoadedSet(makeSet({R"({"g": {"k": "v"}})", R"({"g": {"k": "w"}})"}));
    state.toggleDarkMode();
    state.searchSwitch();
    // The test both fills the field and calls the change handler, so it does not depend on one
    // leading to the other.
    state.searchFieldText()->setText(QStringLiteral("abc"));
    state.searchFieldChanged(QStringLiteral("abc"));
    // The deletion is what makes the set edited, as the check before the reset confirms.
    state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
    state.groupKeyText()->setText(QStringLiteral("kept"));
    state.setGroupListScroll(120);
    QVERIFY(state.isEdited());

    // The spy starts after the set was committed, so the single signal it counts is the one from
    // reset().
    QSignalSpy files(&state, &MyHomePageState::filesChanged);
    state.reset();

    QCOMPARE(files.count(), 1);
    QVERIFY(!state.isEdited());
    QVERIFY(!state.isSearching());
    QCOMPARE(state.searchText(), QStringLiteral("---**"));
    QVERIFY(state.searchFieldText()->text().isEmpty());
    QVERIFY(!state.hasFiles());
    QVERIFY(!state.hasFileNames());
    QVERIFY(!state.valueTexts());
    QVERIFY(!state.jsonContents());
    QVERIFY(!state.groupExpanded());
    // What reset leaves alone.
    QVERIFY(!state.isDarkMode());
    QCOMPARE(state.groupKeyText()->text(), QStringLiteral("kept"));
    QCOMPARE(state.groupListScroll(), 120.0);

    // Search switched on again starts with an empty field.
    state.commitLoadedSet(makeSet({R"({"g": {}})"}));
    // A set is committed again first because search is not enabled without one. The field must not
    // bring back "abc" from before the reset.
    state.searchSwitch();
    QVERIFY(state.searchFieldText()->text().isEmpty());
    QCOMPARE(state.searchText(), QStringLiteral("---**"));
}

void StateTest::colourRoles_data()
{
    // The column names are looked up as strings by QFETCH and QTEST in colourRoles(), so renaming
    // one here means renaming it there too.
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QRgb>("accent");
    QTest::addColumn<QRgb>("buttonFill");
    QTest::addColumn<QRgb>("sheetFill");
    QTest::addColumn<QRgb>("separator");
    QTest::addColumn<QRgb>("header");
    QTest::addColumn<QRgb>("background");

    // Unedited, the header has the accent colour. The dark background has alpha 0xDD, so it is not
    // fully opaque, unlike the other colours in the row.
    QTest::newRow("dark, unedited") << true << false << 0xFF0D47A1u << 0xFF000000u << 0xFF9E9E9Eu
                                    << 0xFF000000u << 0xFF0D47A1u << 0xDD000000u;
    QTest::newRow("dark, edited") << true << true << 0xFF0D47A1u << 0xFF000000u << 0xFF9E9E9Eu
                                  << 0xFF000000u << 0xFFB71C1Cu << 0xDD000000u;
    QTest::newRow("light, unedited") << false << false << 0xFF1E88E5u << 0xFFF5F5F5u << 0xFFF5F5F5u
                                     << 0xFFFFFFFFu << 0xFF1E88E5u << 0xFFFFFFFFu;
    // Compared with the unedited row of the same look, only the header differs: the edited mark
    // touches no other role.
    QTest::newRow("light, edited") << false << true << 0xFF1E88E5u << 0xFFF5F5F5u << 0xFFF5F5F5u
                                   << 0xFFFFFFFFu << 0xFFF44336u << 0xFFFFFFFFu;
}

void StateTest::colourRoles()
{
    QFETCH(bool, dark);
    QFETCH(bool, edited);
    MyHomePageState state;
    QSignalSpy header(&state, &MyHomePageState::headerFillChanged);
    if (!dark)
        state.toggleDarkMode();
    state.setEdited(edited);
    // A new state is dark and unedited, so each departure from that signals once. "light, edited"
    // gives 1 + 1 = 2, and "dark, unedited" gives 0, since setEdited(false) changes nothing.
    QCOMPARE(header.count(), int(!dark) + int(edited));

    QTEST(argb(state.accent()), "accent");
    QTEST(argb(state.buttonFill()), "buttonFill");
    QTEST(argb(state.sheetFill()), "sheetFill");
    QTEST(argb(state.separatorColor()), "separator");
    QTEST(argb(state.headerFill()), "header");
    // Checked against the header column as well, so this getter and headerFill() must agree in all
    // four rows.
    QTEST(argb(state._getEditedColor()), "header");
    QTEST(argb(state.screenBackground()), "background");
}

// The darkmode switch toggles the look itself, and the group list listens to
// the state: each side's change reaches the other's signals, once.
void StateTest::lookAndStateSignalTogether()
{
    MyHomePageState state;
    Look *look = state.look();
    QSignalSpy stateDark(&state, &MyHomePageState::isDarkModeChanged);
    QSignalSpy stateHeader(&state, &MyHomePageState::headerFillChanged);
    QSignalSpy lookHeader(look, &Look::headerFillChanged);

    // The change is made on the look and not through the state, so the state's signals can only
    // come from its listening to the look.
    look->toggleDarkMode();
    QVERIFY(!state.isDarkMode());
    QCOMPARE(stateDark.count(), 1);
    QCOMPARE(stateHeader.count(), 1);
    QCOMPARE(argb(state._getRowColor(QString(), {})), 0xFFBDBDBDu);

    state.setEdited(true);
    // One signal came from the toggle above and one from the edited mark, which this time was set
    // on the state and passed on to the look.
    QCOMPARE(lookHeader.count(), 2);
    QCOMPARE(argb(look->headerFill()), 0xFFF44336u);
    QCOMPARE(argb(state.headerFill()), 0xFFF44336u);

    // Setting what is already set says nothing.
    state.setEdited(true);
    // The repeat is tried from both sides, because an unconditional forward in either direction
    // would raise one of the counts.
    look->setEdited(true);
    QCOMPARE(lookHeader.count(), 2);
    QCOMPARE(stateHeader.count(), 2);

    state.toggleDarkMode();
    QVERIFY(look->isDarkMode());
    QCOMPARE(stateDark.count(), 2);
    // The edited mark outlives the change of look, so the header turns to the dark edited red and
    // not back to the accent.
    QCOMPARE(argb(look->headerFill()), 0xFFB71C1Cu);
}

void StateTest::enablingInEachState_data()
{
    // open, save, reset, search, plus shown, plus enabled
    QTest::addColumn<QString>("setup");
    // The six flags travel as one list, so a failed comparison reports the index of the first flag
    // that differs, counted in the order given above.
    QTest::addColumn<QList<bool>>("expected");

    QTest::newRow("no set") << "none" << QList<bool>{true, false, false, false, false, false};
    QTest::newRow("set open") << "open" << QList<bool>{false, false, true, true, true, true};
    QTest::newRow("set open, unsaved changes") << "edited" << QList<bool>{false, true, true, true, true, true};
    // A rejected set leaves open enabled, as with no set, yet still shows the plus, disabled. This
    // is the one row where shown and enabled differ.
    QTest::newRow("rejected set") << "rejected" << QList<bool>{true, false, false, false, true, false};
    QTest::newRow("after reset") << "reset" << QList<bool>{true, false, false, false, false, false};
}

void StateTest::enablingInEachState()
{
    QFETCH(QString, setup);
    QFETCH(QList<bool>, expected);
    MyHomePageState state;
    const LoadedSet set = makeSet({R"({"g": {"k": "v"}})"});
    // Edited and reset both start from an open set, so they share this step and add their own
    // below. "none" matches no branch and leaves the state new.
    if (setup == u"open" || setup == u"edited" || setup == u"reset")
        state.commitLoadedSet(set);
    if (setup == u"edited")
        state.deleteItem(QStringLiteral("g"), QStringLiteral("k"));
    if (setup == u"rejected")
        state.commitRejectedSet(set);
    if (setup == u"reset")
        state.reset();

    // The order must match that of the expected lists, since the flags are compared by position
    // only.
    const QList<bool> actual{state.openEnabled(), state.saveEnabled(), state.resetEnabled(),
                             state.searchEnabled(), state.plusShown(), state.plusEnabled()};
    QCOMPARE(actual, expected);
}

void StateTest::setterEmitsOnlyOnChange()
{
    MyHomePageState state;
    QSignalSpy scroll(&state, &MyHomePageState::groupListScrollChanged);
    QSignalSpy text(state.searchFieldText(), &TextEditor::textChanged);
    state.setGroupListScroll(10);
    // The scroll starts at 0, so the first call is a change and this repeat is not.
    state.setGroupListScroll(10);
    state.searchFieldText()->setText(QStringLiteral("a"));
    state.searchFieldText()->setText(QStringLiteral("a"));
    QCOMPARE(scroll.count(), 1);
    QCOMPARE(text.count(), 1);
}

// The sheets' editors are the state's sub-object: QML reaches them through
// either name, the add path's signal reaches the state, and the value
// editors come new with each set.
void StateTest::sheetEditorsFollowTheSet()
{
    MyHomePageState state;
    SheetEditors *editors = state.sheetEditors();
    // These compare pointers: both names must give the same object, not two editors with equal
    // text.
    QCOMPARE(state.groupKeyText(), editors->groupKeyText());
    QCOMPARE(state.stringKeyText(), editors->stringKeyText());
    QCOMPARE(state.languageNameText(), editors->languageNameText());

    QSignalSpy path(&state, &MyHomePageState::addPathChanged);
    editors->setAddPath({QStringLiteral("MENU")});
    // The path was already set through the editors, so the same value set through the state must
    // add no second signal.
    state.setAddPath({QStringLiteral("MENU")});
    QCOMPARE(path.count(), 1);
    QCOMPARE(state.addPath(), QStringList{QStringLiteral("MENU")});

    state.commitLoadedSet(makeSet({R"({"g": {"k": "v"}})", R"({"g": {"k": "w"}})"}));
    // There is one value editor for each file of the set, so the valid indexes here are 0 and 1.
    // An index past either end gives null.
    QCOMPARE(state.valueTexts()->size(), std::size_t(2));
    QCOMPARE(state.valueText(1), editors->valueText(1));
    QVERIFY(!state.valueText(2));
    QVERIFY(!state.valueText(-1));
    state.groupKeyText()->setText(QStringLiteral("g"));
    state.stringKeyText()->setText(QStringLiteral("k"));
    state.valueText(0)->setText(QStringLiteral("typed"));
    // Clears the string key and the value texts but keeps the group key.
    state._clearEditTexts();
    QCOMPARE(state.groupKeyText()->text(), QStringLiteral("g"));
    QVERIFY(state.stringKeyText()->text().isEmpty());
    QVERIFY(state.valueText(0)->text().isEmpty());

    // A new set brings editors of its own, empty.
    state.valueText(0)->setText(QStringLiteral("typed"));
    state.commitLoadedSet(makeSet({R"({"g": {}})"}));
    QCOMPARE(state.valueTexts()->size(), std::size_t(1));
    QVERIFY(state.valueText(0)->text().isEmpty());
}

void StateTest::registrationFailureWritesOneLine()
{
    // A temporary file takes the place of the error stream, so that the written line can be read
    // back.
    std::FILE *out = std::tmpfile();
    QVERIFY(out);
    setFileDialogService(nullptr);
    // The factory throws a text with a line break in it. The failure must be caught and turned
    // into a false result, and the break must come out as a space to keep the report on one line.
    const bool ok = registerFileDialogService(
        []() -> std::unique_ptr<FileDialogService> { throw std::runtime_error("no display\nat all"); }, out);
    QVERIFY(!ok);
    QVERIFY(!fileDialogService());

    std::rewind(out);
    char buffer[512] = {};
    // Reading one byte less than the zeroed buffer holds keeps a terminating zero after the text.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    const QByteArray written(buffer, qsizetype(n));
    QCOMPARE(written.count('\n'), 1);
    QVERIFY(written.endsWith('\n'));
    QVERIFY2(written.contains("file dialog service") && written.contains("no display at all"), written.constData());

    // With no service, "open" tells the user instead of doing nothing.
    MyHomePageState state;
    // This part relies on the failed registration above having left no service installed.
    QSignalSpy message(&state, &MyHomePageState::messageRequested);
    state.openFiles();
    QCOMPARE(message.count(), 1);
    QVERIFY(!state.hasFiles());
}

void StateTest::registrationInstallsTheService()
{
    std::FILE *out = std::tmpfile();
    test::FakeFileDialog *fake = nullptr;
    QVERIFY(registerFileDialogService([&fake] {
        auto service = std::make_unique<test::FakeFileDialog>();
        // The raw pointer is taken before ownership moves to the registration. It stays usable
        // only while that service is installed.
        fake = service.get();
        return service;
    }, out));
    // The position at the end of the file is its size, so 0 means that a successful registration
    // writes nothing.
    std::fseek(out, 0, SEEK_END);
    QCOMPARE(std::ftell(out), 0L);
    std::fclose(out);
    QCOMPARE(fileDialogService(), fake);

    // The open handler asks the dialog for exactly what the editor offers.
    MyHomePageState state;
    state.openFiles();
    // A failed comparison leaves the slot here, so first() below is never called on an empty list.
    QCOMPARE(fake->requests.size(), 1);
    const FileDialogOptions &options = fake->requests.first();
    QVERIFY(options.multipleSelection);
    QVERIFY(options.filesOnly);
    QCOMPARE(options.filterLabel, QStringLiteral("json-files"));
    QCOMPARE(options.extensions, QStringList{QStringLiteral("json")});
    QCOMPARE(options.confirmText, QStringLiteral("abrir todos"));
}

TALLYWICK_TEST_MAIN(StateTest)
#include "tst_state.moc"
