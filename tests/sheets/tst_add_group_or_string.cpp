// SPDX-License-Identifier: MIT
// "Add" of the add sheet: a new group or a new string key in every file, the
// refusals that change nothing, and a saved set that opens again.
#include "sheet_set.h"
#include "test_main.h"

using tallywick::MyHomePageState;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

// de holds h as an empty object, fr as "" (a group without keys) and a
// group of its own after the reference file's groups; fr also holds h2/k,
// which the reference lacks.
const FileList threeFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A"}, "h": {"x": "X"}, "h2": {}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad"}, "h": {}, "h2": {}})"},
    {QStringLiteral("fr.json"), R"({"g": {"a": "Af"}, "h": "", "h2": {"k": "Kf"}, "extra": {"e": "E"}})"},
};

// The three files as compact JSON, the form SheetSet::contents() returns. They serve as the state
// before a change and as the proof that a refusal left nothing behind, including the "" that fr
// holds for h.
const QByteArray en = R"({"g":{"a":"A"},"h":{"x":"X"},"h2":{}})";
const QByteArray de = R"({"g":{"a":"Ad"},"h":{},"h2":{}})";
const QByteArray fr = R"({"g":{"a":"Af"},"h":"","h2":{"k":"Kf"},"extra":{"e":"E"}})";

/// Raises the add sheet the way its buttons do and fills it in.
void fillSheet(SheetSet &set, bool groupMode, int groupIndex, const QString &groupKey, const QString &stringKey,
               const QStringList &texts)
{
    // The press comes first because raising the sheet empties the fields, so anything filled in
    // earlier would be lost.
    if (groupMode)
        set.state.addGroupPressed();
    else
        set.state.addStringPressed(groupIndex);
    // In string mode the press sets the group key from groupIndex and the groupKey argument is
    // ignored. That is why some string rows pass an empty one.
    if (groupMode)
        set.state.groupKeyText()->setText(groupKey);
    set.state.stringKeyText()->setText(stringKey);
    // Editors beyond the given texts stay empty, as the press left them.
    for (int i = 0; i < texts.size(); ++i)
        set.type(i, texts.at(i));
}

} // namespace

class AddGroupOrStringTest : public QObject
{
    Q_OBJECT

private slots:
    void addsInEveryFile_data();
    void addsInEveryFile();
    void refusesAndChangesNothing_data();
    void refusesAndChangesNothing();
    void successMarksExpandsAndReveals_data();
    void successMarksExpandsAndReveals();
    void raisingEmptiesTheFields();
    void withNoSetNothingFails();
    void savedSetOpensAgainWithoutMismatch();
};

void AddGroupOrStringTest::addsInEveryFile_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("groupKey");
    QTest::addColumn<QString>("stringKey");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArrayList>("expected");

    // The new group goes after the last group of the reference file, so in fr it lands between h2
    // and extra. The empty text for de still creates the key, as "", so that the key exists in
    // each file. The index -1 is unused in group mode.
    QTest::newRow("group with a string key, before a file's own groups")
        << true << -1 << "new" << "k" << QStringList{"K", "", "Kf\nline"}
        << QByteArrayList{R"({"g":{"a":"A"},"h":{"x":"X"},"h2":{},"new":{"k":"K"}})",
                          R"({"g":{"a":"Ad"},"h":{},"h2":{},"new":{"k":""}})",
                          R"({"g":{"a":"Af"},"h":"","h2":{"k":"Kf"},"new":{"k":"Kf\nline"},"extra":{"e":"E"}})"};
    // An empty string key with no texts is allowed in group mode and gives an empty object in each
    // file. The space inside the group key is kept.
    QTest::newRow("empty group")
        << true << -1 << "New Group" << "" << QStringList{"", "", ""}
        << QByteArrayList{R"({"g":{"a":"A"},"h":{"x":"X"},"h2":{},"New Group":{}})",
                          R"({"g":{"a":"Ad"},"h":{},"h2":{},"New Group":{}})",
                          R"({"g":{"a":"Af"},"h":"","h2":{"k":"Kf"},"New Group":{},"extra":{"e":"E"}})"};
    QTest::newRow("string at the end of the group")
        << false << 0 << "g" << "b" << QStringList{"B", "Bd", "Bf"}
        << QByteArrayList{R"({"g":{"a":"A","b":"B"},"h":{"x":"X"},"h2":{}})",
                          R"({"g":{"a":"Ad","b":"Bd"},"h":{},"h2":{}})",
                          R"({"g":{"a":"Af","b":"Bf"},"h":"","h2":{"k":"Kf"},"extra":{"e":"E"}})"};
    // The "" that fr holds for h becomes an object to take the key, even though the text typed for
    // fr is empty.
    QTest::newRow("string into groups held empty and as \"\"")
        << false << 1 << "h" << "y" << QStringList{"Y", "Yd", ""}
        << QByteArrayList{R"({"g":{"a":"A"},"h":{"x":"X","y":"Y"},"h2":{}})",
                          R"({"g":{"a":"Ad"},"h":{"y":"Yd"},"h2":{}})",
                          R"({"g":{"a":"Af"},"h":{"y":""},"h2":{"k":"Kf"},"extra":{"e":"E"}})"};
    // en and de lack h2/k while fr holds "Kf". The empty field for fr means "keep", so fr comes
    // out unchanged and the other two gain the key.
    QTest::newRow("a file that holds the key already keeps its text")
        << false << 2 << "h2" << "k" << QStringList{"K", "Kd", ""}
        << QByteArrayList{R"({"g":{"a":"A"},"h":{"x":"X"},"h2":{"k":"K"}})",
                          R"({"g":{"a":"Ad"},"h":{},"h2":{"k":"Kd"}})", fr};
}

void AddGroupOrStringTest::addsInEveryFile()
{
    QFETCH(bool, groupMode);
    QFETCH(int, groupIndex);
    QFETCH(QString, groupKey);
    QFETCH(QString, stringKey);
    QFETCH(QStringList, texts);
    QFETCH(QByteArrayList, expected);

    SheetSet set;
    set.open(threeFiles);
    // Pins the starting point, so that a difference further down comes from the add and not from
    // the load.
    QCOMPARE(set.contents(), (QByteArrayList{en, de, fr}));
    fillSheet(set, groupMode, groupIndex, groupKey, stringKey, texts);
    // Read after the sheet is filled, so the increase checked below belongs to the add alone.
    const quint64 revision = set.state.contentsRevision();

    QCOMPARE(set.state.addGroupOrString(groupMode), QString());

    QCOMPARE(set.contents(), expected);
    QVERIFY(set.state.contentsRevision() > revision);
}

void AddGroupOrStringTest::refusesAndChangesNothing_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("groupKey");
    QTest::addColumn<QString>("stringKey");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty group key") << true << -1 << "" << "k" << QStringList{"K"} << "Type a group key";
    // Spaces alone count as no key.
    QTest::newRow("blank group key") << true << -1 << "  " << "" << QStringList{} << "Type a group key";
    QTest::newRow("existing group") << true << -1 << "h" << "" << QStringList{}
                                    << "The group \"h\" already exists";
    // The check covers the groups of all files, not just the reference: extra exists only in fr.
    QTest::newRow("group that only another file holds")
        << true << -1 << "extra" << "" << QStringList{} << "The group \"extra\" already exists";
    // The same empty string key passes when there are no texts, as an empty group. Here "Kd" would
    // have no key to go under, so the add is refused.
    QTest::newRow("texts without a string key")
        << true << -1 << "new" << "" << QStringList{"", "Kd"} << "Type a string key for the texts";
    // Unlike an empty string key, which asks for an empty group, a blank one is refused.
    QTest::newRow("blank string key in group mode")
        << true << -1 << "new" << " " << QStringList{} << "Type a string key";
    QTest::newRow("empty string key") << false << 0 << "" << "" << QStringList{"B"} << "Type a string key";
    QTest::newRow("existing string key") << false << 0 << "" << "a" << QStringList{"A2"}
                                         << "The string key \"a\" already exists in this group";
    // fr holds "Kf" under h2/k and the sheet offers "Kf2". Adding does not overwrite a stored
    // text, and the refusal names the file. Leaving that field empty is the accepted case in
    // addsInEveryFile.
    QTest::newRow("another text for a key another file holds")
        << false << 2 << "" << "k" << QStringList{"K", "", "Kf2"}
        << "fr.json already holds \"k\" in this group: empty its field to keep its value";
}

void AddGroupOrStringTest::refusesAndChangesNothing()
{
    QFETCH(bool, groupMode);
    QFETCH(int, groupIndex);
    QFETCH(QString, groupKey);
    QFETCH(QString, stringKey);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);

    SheetSet set;
    set.open(threeFiles);
    fillSheet(set, groupMode, groupIndex, groupKey, stringKey, texts);
    const quint64 revision = set.state.contentsRevision();
    // Both spies start after the sheet is filled, so what raising it may send is not counted.
    QSignalSpy revealed(&set.state, &MyHomePageState::revealRequested);
    QSignalSpy flags(&set.state, &MyHomePageState::groupExpandedChanged);

    QCOMPARE(set.state.addGroupOrString(groupMode), message);

    // A refusal must leave no partial add: when fr, the last file, is the cause, en and de have to
    // be unchanged too.
    QCOMPARE(set.contents(), (QByteArrayList{en, de, fr}));
    QCOMPARE(set.state.contentsRevision(), revision);
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(revealed.count(), 0);
    QCOMPARE(flags.count(), 0);
}

// The reference has the groups g, h and h2 at 0 to 2, so a new group is revealed at 3. A string
// added to h is revealed at 1.
void AddGroupOrStringTest::successMarksExpandsAndReveals_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("stringKey");
    QTest::addColumn<int>("revealedGroup");

    QTest::newRow("group") << true << -1 << "k" << 3;
    QTest::newRow("empty group") << true << -1 << "" << 3;
    QTest::newRow("string") << false << 1 << "y" << 1;
}

void AddGroupOrStringTest::successMarksExpandsAndReveals()
{
    QFETCH(bool, groupMode);
    QFETCH(int, groupIndex);
    QFETCH(QString, stringKey);
    QFETCH(int, revealedGroup);

    SheetSet set;
    set.open(threeFiles);
    set.state.ensureGroupFlags();
    // Opens g beforehand. The flags compared at the end then show that adding keeps the state of
    // other groups instead of closing them.
    set.state.toggleGroup(0);
    // No texts are given: an add with a string key and empty texts still succeeds.
    fillSheet(set, groupMode, groupIndex, QStringLiteral("new"), stringKey, {});
    QSignalSpy revealed(&set.state, &MyHomePageState::revealRequested);
    QSignalSpy edited(&set.state, &MyHomePageState::isEditedChanged);

    QCOMPARE(set.state.addGroupOrString(groupMode), QString());

    // Edited at once, not half a second later.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(set.state.isEdited(), true);
    QCOMPARE(revealed.count(), 1);
    // The signal carries the group's index, the string key and a list of the keys to show. For an
    // empty group the key is empty and the list has no entries.
    QCOMPARE(revealed.first(), (QVariantList{revealedGroup, stringKey,
                                             stringKey.isEmpty() ? QStringList() : QStringList{stringKey}}));
    // The group is open, and no other group changed.
    std::vector<bool> expanded(4, false);
    // The number of groups depends on the row: adding a group makes four, adding a string leaves
    // three. The flags must match that number exactly.
    expanded.resize(set.state.jsonContents()->front().size());
    expanded[0] = true;
    expanded[std::size_t(revealedGroup)] = true;
    QCOMPARE(*set.state.groupExpanded(), expanded);
}

void AddGroupOrStringTest::raisingEmptiesTheFields()
{
    SheetSet set;
    set.open(threeFiles);
    QSignalSpy raised(&set.state, &MyHomePageState::addSheetRequested);
    fillSheet(set, true, -1, QStringLiteral("typed"), QStringLiteral("typed"), {"1", "2", "3"});

    // Goes straight from a filled group sheet to the string sheet, so left-overs from the other
    // mode would show.
    set.state.addStringPressed(1);
    QCOMPARE(raised.count(), 2);
    QCOMPARE(raised.last().first().toBool(), false);
    // Not empty in string mode: the press fills in the key of group 1.
    QCOMPARE(set.state.groupKeyText()->text(), QStringLiteral("h"));
    QCOMPARE(set.state.stringKeyText()->text(), QString());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(set.state.valueText(i)->text(), QString());

    set.state.stringKeyText()->setText(QStringLiteral("typed"));
    set.state.addGroupPressed();
    QCOMPARE(raised.last().first().toBool(), true);
    // The "h" from the string sheet must be gone too, or a new group would start with an existing
    // group's key.
    QCOMPARE(set.state.groupKeyText()->text(), QString());
    QCOMPARE(set.state.stringKeyText()->text(), QString());
}

// Uses a bare MyHomePageState with no files opened. Calls that work on a set must then neither
// crash nor leave a mark behind.
void AddGroupOrStringTest::withNoSetNothingFails()
{
    MyHomePageState state;
    state.groupKeyText()->setText(QStringLiteral("g"));
    state.stringKeyText()->setText(QStringLiteral("typed"));
    QSignalSpy raised(&state, &MyHomePageState::addSheetRequested);

    state._clearEditTexts();
    QCOMPARE(state.stringKeyText()->text(), QString());
    // Clearing the edit texts empties the string key but leaves the group key alone.
    QCOMPARE(state.groupKeyText()->text(), QStringLiteral("g"));

    state.addGroupPressed();
    QCOMPARE(raised.count(), 0);
    // An empty result would mean success, so without a set there has to be a refusal text.
    QVERIFY(!state.addGroupOrString(true).isEmpty());
    state.saveItemChanges(QStringLiteral("g"), QStringLiteral("k"));
    QVERIFY(!state.editedMarkTimer()->isActive());
    QCOMPARE(state.isEdited(), false);
    QVERIFY(!state.jsonContents());
}

void AddGroupOrStringTest::savedSetOpensAgainWithoutMismatch()
{
    SheetSet set;
    set.open(threeFiles);
    fillSheet(set, true, -1, QStringLiteral("new"), QStringLiteral("k"), {"K", "Kd", "Kf"});
    QCOMPARE(set.state.addGroupOrString(true), QString());
    // The group comes from index 1, so the empty group key has no effect. The string goes into h,
    // which de holds as {} and fr as "", so the saved set includes groups that were turned into
    // filled objects.
    fillSheet(set, false, 1, QString(), QStringLiteral("y"), {"Y", "Yd", "Yf"});
    QCOMPARE(set.state.addGroupOrString(false), QString());
    const QByteArrayList added = set.contents();

    QVERIFY(set.save());

    QStringList savedPaths;
    // Collected before the reset closes the set. The names follow the same pattern that
    // SheetSet::saved() reads.
    for (const QString &path : set.state.files())
        savedPaths << path + QStringLiteral(".1.json");
    set.state.reset();
    // Created after the reset, so only messages from the load count.
    QSignalSpy messages(&set.state, &MyHomePageState::messageRequested);
    set.openPaths(savedPaths);
    // The saved files still differ: fr alone holds extra, and only en has h/x. The load must
    // accept that without a message.
    QCOMPARE(messages.count(), 0);
    QCOMPARE(set.state.hasFiles(), true);
    QCOMPARE(set.contents(), added);
}

TALLYWICK_TEST_MAIN(AddGroupOrStringTest)
#include "tst_add_group_or_string.moc"
