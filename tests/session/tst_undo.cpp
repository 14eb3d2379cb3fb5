// SPDX-License-Identifier: MIT
// Undo and redo of every change to the contents, and the edited mark that
// follows the history.
#include "sheet_set.h"
#include "test_main.h"

#include <functional>

using tallywick::MyHomePageState;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

// de holds a group without keys as "", fr lacks g/b and holds h as [].
const FileList threeFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A", "b": "B", "c": "C"}, "h": {"x": "X"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad", "b": "Bd", "c": "Cd"}, "h": ""})"},
    {QStringLiteral("fr.json"), R"({"g": {"a": "Af", "c": "Cf"}, "h": []})"},
};

using Change = std::function<void(SheetSet &)>;

// Goes the way of the edit sheet: the press fills the value editors, the texts are typed over
// them, and the save writes them back. With fewer texts than files, the remaining editors keep
// what the press filled in, so those files stay as they are.
void edit(SheetSet &set, int group, const QString &key, const QStringList &texts)
{
    // Has to come before the typing, because it refills the value editors and would overwrite
    // anything typed earlier.
    set.state.editItemPressed(group, key);
    for (int i = 0; i < texts.size(); ++i)
        set.type(i, texts[i]);
    // `group` is a position in the first file's object, while saving takes the key itself: with
    // threeFiles, 0 gives "g" and 1 gives "h". The key comes as a view, so its length is passed
    // along with its data.
    const auto groupKey = set.state.jsonContents()->front().begin()[group].key();
    set.state.saveItemChanges(QString::fromUtf8(groupKey.data(), qsizetype(groupKey.size())), key);
}

// Returns what addGroupOrString returns: an empty string when the key was added, otherwise the
// refusal. In string mode a group other than "g" is taken as index 1, so only "g" and "h" fit
// here.
QString add(SheetSet &set, bool groupMode, const QString &group, const QString &key, const QStringList &texts)
{
    if (groupMode)
        set.state.addGroupPressed();
    else
        set.state.addStringPressed(group == QLatin1String("g") ? 0 : 1);
    // Set after the press, since raising the sheet empties the fields. In string mode the press
    // has already put the group's key there.
    set.state.groupKeyText()->setText(group);
    set.state.stringKeyText()->setText(key);
    for (int i = 0; i < texts.size(); ++i)
        set.type(i, texts[i]);
    return set.state.addGroupOrString(groupMode);
}

} // namespace


class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void everyChangeUndoesAndRedoesExactly_data();
    void everyChangeUndoesAndRedoesExactly();
    void editedMarkFollowsTheHistory();
    void aNewStepAfterUndoingPastTheSavedStateKeepsTheMark();
    void undoingResetBringsTheSetBackWithItsEdits();
    void messageOffersUndoForTheStepItNames();
    void aNewSetStartsANewHistory();
    void historyKeepsTheLatestSteps();
};

void UndoTest::everyChangeUndoesAndRedoesExactly_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("edit texts") << Change([](SheetSet &s) { edit(s, 0, "a", {"A2", "Ad2", "Af2"}); });
    // Only fr changes, as "B" and "Bd" are the stored texts. Undo must remove g/b from fr again;
    // leaving it as an empty text would not match the opened contents.
    QTest::newRow("edit adds a missing key in its place")
        << Change([](SheetSet &s) { edit(s, 0, "b", {"B", "Bd", "Bf"}); });
    // Undo has to restore the "" of de and the [] of fr as they were, not as empty objects.
    QTest::newRow("edit turns a group held as \"\" or [] into an object")
        << Change([](SheetSet &s) { edit(s, 1, "x", {"X2", "Xd", "Xf"}); });
    QTest::newRow("delete") << Change([](SheetSet &s) { s.state.deleteItem("g", "b"); });
    // A failing QCOMPARE returns from the lambda only. The test body goes on after it, with the
    // failure already recorded.
    QTest::newRow("add group") << Change([](SheetSet &s) { QCOMPARE(add(s, true, "n", "k", {"K", "Kd", "Kf"}), QString()); });
    QTest::newRow("add key to groups held as \"\" and []")
        << Change([](SheetSet &s) { QCOMPARE(add(s, false, "h", "y", {"Y", "Yd", "Yf"}), QString()); });
}

// Compares whole serialized contents, so key order and the kind of each value count as well as the
// texts.
void UndoTest::everyChangeUndoesAndRedoesExactly()
{
    QFETCH(Change, change);
    SheetSet set;
    set.open(threeFiles);
    const QByteArrayList opened = set.contents();
    QCOMPARE(set.state.canUndo(), false);

    change(set);
    const QByteArrayList changed = set.contents();
    // Without this check, a change that did nothing would let the undo comparison below pass.
    QVERIFY(changed != opened);
    QVERIFY(set.state.canUndo());

    QSignalSpy contentsChanged(&set.state, &MyHomePageState::contentsChanged);
    set.state.undo();
    QCOMPARE(set.contents(), opened);
    // One undo sends one signal, even where the step touched all three files.
    QCOMPARE(contentsChanged.count(), 1);
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(set.state.canUndo(), false);
    QCOMPARE(set.state.canRedo(), true);
    // The group list shows what the contents hold again.
    QCOMPARE(int(set.state.groupExpanded()->size()), int(set.state.jsonContents()->front().size()));

    set.state.redo();
    QCOMPARE(set.contents(), changed);
    QCOMPARE(set.state.isEdited(), true);
    QCOMPARE(set.state.canRedo(), false);
}

// The history has three positions: 0 as opened, 1 with g/a deleted and saved, 2 with g/b deleted
// too. The mark is off only at 1, and undo and redo walk 2, 1, 0, 1, 2 to show it from both sides.
void UndoTest::editedMarkFollowsTheHistory()
{
    SheetSet set;
    set.open(threeFiles);
    set.state.deleteItem("g", "a");
    QVERIFY(set.save());
    QCOMPARE(set.state.isEdited(), false);

    set.state.deleteItem("g", "b");
    QCOMPARE(set.state.isEdited(), true);
    set.state.undo(); // back at the saved state
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(set.state.saveEnabled(), false);
    set.state.undo(); // before the save: differs from the files
    QCOMPARE(set.state.isEdited(), true);
    set.state.redo();
    QCOMPARE(set.state.isEdited(), false);
    set.state.redo();
    QCOMPARE(set.state.isEdited(), true);

    // Undo within the half second of "Save changes" stops its mark.
    set.state.undo();
    // The undo just before went back to position 1, the saved state, so this edit is the only
    // difference from it.
    edit(set, 0, "c", {"C2", "Cd", "Cf"});
    QVERIFY(set.state.editedMarkPending());
    set.state.undo();
    // A mark left pending would come on later, over contents that equal the saved ones.
    QCOMPARE(set.state.editedMarkPending(), false);
    QCOMPARE(set.state.isEdited(), false);
}

// Saves after deleting g/a, goes back to the start and deletes g/c instead. The redo at the end is
// again one step from the start, as the save was, but holds other contents, so counting steps
// alone would wrongly clear the mark.
void UndoTest::aNewStepAfterUndoingPastTheSavedStateKeepsTheMark()
{
    SheetSet set;
    set.open(threeFiles);
    set.state.deleteItem("g", "a");
    QVERIFY(set.save());
    set.state.undo();
    set.state.deleteItem("g", "c"); // the saved state cannot come back by undo or redo
    set.state.undo();
    QCOMPARE(set.state.isEdited(), true);
    QCOMPARE(set.state.canRedo(), true);
    set.state.redo();
    QCOMPARE(set.state.isEdited(), true);
}

void UndoTest::undoingResetBringsTheSetBackWithItsEdits()
{
    SheetSet set;
    set.open(threeFiles);
    const QStringList paths = set.state.files();
    set.state.deleteItem("g", "b");
    // Opens h so that its flag differs from the default. Toggling adds no step of its own: after
    // the reset is undone, the next undo takes back the delete.
    set.state.toggleGroup(1);
    const QByteArrayList edited = set.contents();

    set.state.reset();
    QCOMPARE(set.state.hasFiles(), false);
    // The mark goes off with the set although the delete was never saved, so undoing the reset has
    // to bring it back.
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(set.state.message()->text(), QStringLiteral("The set is closed"));
    QCOMPARE(set.state.message()->actionText(), QStringLiteral("Undo"));

    set.state.undo();
    QCOMPARE(set.state.files(), paths);
    QCOMPARE(set.state.fileNames(), (QStringList{"en.json", "de.json", "fr.json"}));
    QCOMPARE(set.contents(), edited);
    QCOMPARE(set.state.isEdited(), true);
    QCOMPARE(*set.state.groupExpanded(), (std::vector<bool>{false, true}));
    QCOMPARE(set.state.languageCount(), 3);
    QVERIFY(set.state.valueText(2));

    // The delete before the reset is still there to undo.
    set.state.undo();
    QCOMPARE(set.state.isEdited(), false);
    set.state.redo();
    set.state.redo(); // the reset again
    QCOMPARE(set.state.hasFiles(), false);
    // Takes back the second reset, so the save below runs on a restored set and shows that its
    // paths and contents can still be written.
    set.state.undo();
    QVERIFY(set.save());
    QCOMPARE(set.saved(0), QByteArray("{\n    \"g\": {\n        \"a\": \"A\",\n        \"c\": \"C\"\n    },\n    \"h\": {\n        \"x\": \"X\"\n    }\n}"));
}

void UndoTest::messageOffersUndoForTheStepItNames()
{
    SheetSet set;
    set.open(threeFiles);
    const QByteArrayList opened = set.contents();
    set.state.deleteItem("g", "b");
    QCOMPARE(set.state.message()->text(), QStringLiteral("Deleted \"g › b\""));
    QCOMPARE(set.state.message()->actionText(), QStringLiteral("Undo"));
    QVERIFY(set.state.message()->shown());
    // Runs the message's own action instead of calling undo() directly.
    set.state.message()->trigger();
    QCOMPARE(set.contents(), opened);
    QCOMPARE(set.state.message()->actionText(), QString());

    // Once another step came after it, the offer undoes nothing.
    set.state.deleteItem("g", "b");
    edit(set, 0, "a", {"A2", "Ad2", "Af2"});
    const QByteArrayList later = set.contents();
    // A plain undo here would take back the edit of g/a, not the delete that the message names.
    set.state.message()->trigger();
    QCOMPARE(set.contents(), later);

    // A key is named with its control characters escaped.
    QCOMPARE(add(set, false, "g", "\x1b[31mred", {"R", "Rd", "Rf"}), QString());
    set.state.deleteItem("g", "\x1b[31mred");
    QCOMPARE(set.state.message()->text(), QStringLiteral("Deleted \"g › \\u001b[31mred\""));
}

void UndoTest::aNewSetStartsANewHistory()
{
    SheetSet set;
    set.open(threeFiles);
    const QStringList paths = set.state.files();
    set.state.deleteItem("g", "b");
    set.state.reset();
    // Until this point undo could still bring the closed set back. Opening a set ends that, even
    // when the files are the same ones.
    set.openPaths(paths);
    QCOMPARE(set.state.hasFiles(), true);
    QCOMPARE(set.state.canUndo(), false);
    QCOMPARE(set.state.canRedo(), false);
}

void UndoTest::historyKeepsTheLatestSteps()
{
    SheetSet set;
    set.open(threeFiles);
    const int steps = int(MyHomePageState::undoLimit) + 3;
    // Each round writes a different number, so each is a step of its own and the text later tells
    // where undo stopped.
    for (int i = 1; i <= steps; ++i)
        edit(set, 0, "a", {QString::number(i), "Ad", "Af"});
    while (set.state.canUndo())
        set.state.undo();
    // The three oldest steps are gone: undo stops at the third edit.
    set.state.editItemPressed(0, "a");
    // A history without a limit would go back to "A". With three steps more than the limit, the
    // edits to 1, 2 and 3 can no longer be undone, which leaves "3".
    QCOMPARE(set.state.valueText(0)->text(), QStringLiteral("3"));
    // The opened state fell out of the history with those steps, so the mark stays on although
    // nothing is left to undo.
    QCOMPARE(set.state.isEdited(), true);
}

TALLYWICK_TEST_MAIN(UndoTest)
#include "tst_undo.moc"
