// SPDX-License-Identifier: MIT
// The edit sheet's handlers: filling the value editors from every file,
// "Save changes" writing them back in place, and the edited mark after it.
#include "sheet_set.h"
#include "test_main.h"


using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

// en holds every key; de holds a number under h/x, lacks h/z and keeps its
// own order in h; fr lacks g/b and holds a key of its own in h.
const FileList threeFiles = {
    {QStringLiteral("en.json"),
     R"({"g": {"a": "A", "b": "B", "c": "C\nsecond line"}, "h": {"x": "X", "y": "Y", "z": "Z"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad", "b": "Bd", "c": "Cd"}, "h": {"y": "Yd", "x": 7}})"},
    {QStringLiteral("fr.json"), R"({"g": {"a": "Af", "c": "Cf"}, "h": {"q": "Qf"}})"},
};

// The contents after loading, in compact form. In these raw strings \n is the JSON escape, two
// characters, not a line break. The 7 in de stays a number and its h keeps y before x.
const QByteArray en = R"({"g":{"a":"A","b":"B","c":"C\nsecond line"},"h":{"x":"X","y":"Y","z":"Z"}})";
const QByteArray de = R"({"g":{"a":"Ad","b":"Bd","c":"Cd"},"h":{"y":"Yd","x":7}})";
const QByteArray fr = R"({"g":{"a":"Af","c":"Cf"},"h":{"q":"Qf"}})";

// The texts now in the value editors, one for each file in the order of the set.
QStringList texts(const SheetSet &set)
{
    QStringList all;
    for (int i = 0; i < set.state.languageCount(); ++i)
        all << set.state.valueText(i)->text();
    return all;
}

} // namespace

class EditStringTest : public QObject
{
    Q_OBJECT

private slots:
    void fillsTheFieldsFromEveryFile_data();
    void fillsTheFieldsFromEveryFile();
    void saveWritesEveryTextInPlace_data();
    void saveWritesEveryTextInPlace();
    void cancelWritesNothingAndReopeningShowsStoredTexts();
    void editedMarkFollowsHalfASecondLater();
    void editedMarkIsDroppedWithTheSet_data();
    void editedMarkIsDroppedWithTheSet();
    void anEditCountsBeforeItsMarkShows_data();
    void anEditCountsBeforeItsMarkShows();
    void savedFilesKeepKeyOrderAndTexts();
};

// expectedLocked has one entry for each file: the stored value as text where it cannot be edited,
// and an empty string where the field is open for typing.
void EditStringTest::fillsTheFieldsFromEveryFile_data()
{
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("stringKey");
    QTest::addColumn<QStringList>("expectedTexts");
    QTest::addColumn<QStringList>("expectedLocked");

    QTest::newRow("a text in every file, line breaks kept")
        << 0 << "c" << QStringList{"C\nsecond line", "Cd", "Cf"} << QStringList{"", "", ""};
    QTest::newRow("a missing key opens empty")
        << 0 << "b" << QStringList{"B", "Bd", ""} << QStringList{"", "", ""};
    // The 7 of de shows up only in the locked list while its editor stays empty. fr has no h/x, so
    // both its entries are empty, which is how a missing key differs from a locked one.
    QTest::newRow("a number is shown read-only, a missing key empty")
        << 1 << "x" << QStringList{"X", "", ""} << QStringList{"", "7", ""};
}

void EditStringTest::fillsTheFieldsFromEveryFile()
{
    QFETCH(int, groupIndex);
    QFETCH(QString, stringKey);
    QFETCH(QStringList, expectedTexts);
    QFETCH(QStringList, expectedLocked);

    SheetSet set;
    set.open(threeFiles);
    // Left-overs of an earlier sheet must not survive the filling.
    for (int i = 0; i < 3; ++i)
        set.type(i, QStringLiteral("typed before"));
    QSignalSpy raised(&set.state, &tallywick::MyHomePageState::editSheetRequested);

    set.state.editItemPressed(groupIndex, stringKey);

    QCOMPARE(texts(set), expectedTexts);
    QCOMPARE(raised.count(), 1);
    // The rows give a position in en, while the signal and lockedValues() use the key.
    const QString groupKey = groupIndex == 0 ? QStringLiteral("g") : QStringLiteral("h");
    // The signal carries the group key, the string key and a list holding that one key.
    QCOMPARE(raised.first(), (QVariantList{groupKey, stringKey, QStringList{stringKey}}));
    QCOMPARE(set.state.lockedValues(groupKey, stringKey), expectedLocked);
    QCOMPARE(set.state.isEdited(), false);
}

void EditStringTest::saveWritesEveryTextInPlace_data()
{
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QString>("stringKey");
    // A null entry leaves the field as the sheet filled it.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QByteArrayList>("expected");

    // A default-constructed QString is null, while "" is empty but not null. The test uses this to
    // tell "leave the field alone" from "empty the field".
    const QString keep;
    QTest::newRow("nothing changed") << 0 << "b" << QStringList{keep, keep, keep} << QByteArrayList{en, de, fr};
    // The text is replaced where it stands. Removing the key and adding it again would move b
    // behind c.
    QTest::newRow("the middle key keeps its place")
        << 0 << "b" << QStringList{"B2", "Bd2", keep}
        << QByteArrayList{R"({"g":{"a":"A","b":"B2","c":"C\nsecond line"},"h":{"x":"X","y":"Y","z":"Z"}})",
                          R"({"g":{"a":"Ad","b":"Bd2","c":"Cd"},"h":{"y":"Yd","x":7}})", fr};
    // The key exists in de, so emptying its field stores "" and does not remove the key.
    QTest::newRow("an emptied field writes an empty text")
        << 0 << "a" << QStringList{keep, "", keep}
        << QByteArrayList{en, R"({"g":{"a":"","b":"Bd","c":"Cd"},"h":{"y":"Yd","x":7}})", fr};
    QTest::newRow("line breaks and quotes are kept")
        << 0 << "c" << QStringList{"one\ntwo\n", "\"quoted\"", keep}
        << QByteArrayList{R"({"g":{"a":"A","b":"B","c":"one\ntwo\n"},"h":{"x":"X","y":"Y","z":"Z"}})",
                          R"({"g":{"a":"Ad","b":"Bd","c":"\"quoted\""},"h":{"y":"Yd","x":7}})", fr};
    // The reference order is a, b, c. fr holds a, the nearest key before b, so b goes right after
    // it and ahead of c.
    QTest::newRow("a missing key typed into goes after the nearest earlier key")
        << 0 << "b" << QStringList{keep, keep, "Bf"}
        << QByteArrayList{en, de, R"({"g":{"a":"Af","b":"Bf","c":"Cf"},"h":{"q":"Qf"}})"};
    // In en the order is x, y, z, so the nearest key before z is y. de holds y first and x second,
    // and z goes directly behind y, which puts it between the two.
    QTest::newRow("a missing key follows the reference order, not the file's")
        << 1 << "z" << QStringList{keep, "Zd", keep}
        << QByteArrayList{en, R"({"g":{"a":"Ad","b":"Bd","c":"Cd"},"h":{"y":"Yd","z":"Zd","x":7}})", fr};
    // x is the first key of h in en, so no earlier key can serve as an anchor. It goes to the
    // front, ahead of fr's own q.
    QTest::newRow("a missing key with no earlier key held goes first")
        << 1 << "x" << QStringList{keep, keep, "Xf"}
        << QByteArrayList{en, de, R"({"g":{"a":"Af","c":"Cf"},"h":{"x":"Xf","q":"Qf"}})"};
    // The counterpart of the emptied field above: fr never held g/b, so an empty text creates
    // nothing there.
    QTest::newRow("a missing key left empty stays missing")
        << 0 << "b" << QStringList{"B2", keep, ""}
        << QByteArrayList{R"({"g":{"a":"A","b":"B2","c":"C\nsecond line"},"h":{"x":"X","y":"Y","z":"Z"}})", de, fr};
    // "over" is typed into the editor of a locked value. de keeps its 7 while the text for en is
    // still saved.
    QTest::newRow("a number is never overwritten")
        << 1 << "x" << QStringList{"X2", "over", keep}
        << QByteArrayList{R"({"g":{"a":"A","b":"B","c":"C\nsecond line"},"h":{"x":"X2","y":"Y","z":"Z"}})", de, fr};
}

void EditStringTest::saveWritesEveryTextInPlace()
{
    QFETCH(int, groupIndex);
    QFETCH(QString, stringKey);
    QFETCH(QStringList, typed);
    QFETCH(QByteArrayList, expected);

    SheetSet set;
    set.open(threeFiles);
    QCOMPARE(set.contents(), (QByteArrayList{en, de, fr}));
    QSignalSpy raised(&set.state, &tallywick::MyHomePageState::editSheetRequested);
    set.state.editItemPressed(groupIndex, stringKey);
    QCOMPARE(raised.count(), 1);
    for (int i = 0; i < typed.size(); ++i) {
        // Only entries that are not null are typed. The others keep what the sheet filled in and
        // so save the stored text again.
        if (!typed.at(i).isNull())
            set.type(i, typed.at(i));
    }
    const quint64 revision = set.state.contentsRevision();

    // The keys are taken from the signal, the way the sheet itself gets them, and not from the
    // test row.
    set.state.saveItemChanges(raised.first().at(0).toString(), raised.first().at(1).toString());

    QCOMPARE(set.contents(), expected);
    // A save that changes no text is no change at all.
    QCOMPARE(set.state.contentsRevision() > revision, expected != (QByteArrayList{en, de, fr}));
}

void EditStringTest::cancelWritesNothingAndReopeningShowsStoredTexts()
{
    SheetSet set;
    set.open(threeFiles);
    set.state.editItemPressed(0, QStringLiteral("b"));
    set.type(0, QStringLiteral("typed"));
    set.type(2, QStringLiteral("typed too"));
    const quint64 revision = set.state.contentsRevision();

    // Cancel closes the sheet and calls nothing; raising it again refills it.
    set.state.editItemPressed(0, QStringLiteral("b"));

    // fr shows an empty field again: "typed too" went into a key that fr lacks, and refilling has
    // to clear such a field as well.
    QCOMPARE(texts(set), (QStringList{"B", "Bd", ""}));
    QCOMPARE(set.contents(), (QByteArrayList{en, de, fr}));
    QCOMPARE(set.state.contentsRevision(), revision);
    // A running timer would mean that the typing alone had been taken for an edit.
    QVERIFY(!set.state.editedMarkTimer()->isActive());
    QCOMPARE(set.state.isEdited(), false);
}

void EditStringTest::editedMarkFollowsHalfASecondLater()
{
    SheetSet set;
    set.open(threeFiles);
    set.state.editItemPressed(0, QStringLiteral("a"));
    QSignalSpy edited(&set.state, &tallywick::MyHomePageState::isEditedChanged);
    const QTimer *mark = set.state.editedMarkTimer();

    set.type(0, QStringLiteral("A2"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    // Only the header's mark waits; what there is to save counts at once.
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(set.state.hasUnsavedChanges(), true);
    QCOMPARE(set.state.saveEnabled(), true);
    // The title names the first file and counts the others, here 3 - 1 = 2. The star is there
    // already, before the header's mark comes on.
    QCOMPARE(set.state.windowTitle(), QStringLiteral("*en.json + 2 more \u2014 tallywick"));
    QVERIFY(mark->isActive());
    QVERIFY(mark->isSingleShot());
    QCOMPARE(mark->interval(), 500);

    // A second edit before the mark does not put it off.
    const int remaining = mark->remainingTime();
    // Uses a new text, A3, so the second save is a real edit and not one that changes nothing.
    set.type(0, QStringLiteral("A3"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    // Restarting the timer would put the remaining time back to the full 500 ms. Equal values are
    // allowed because both readings may fall in the same millisecond.
    QVERIFY(mark->remainingTime() <= remaining);

    // 5000 ms is only the upper bound. The wait ends with the signal, about half a second after
    // the first edit.
    QVERIFY(edited.wait(5000));
    // Two edits under one timer give one change of the mark.
    QCOMPARE(edited.count(), 1);
    QVERIFY(!mark->isActive());
    QCOMPARE(set.state.isEdited(), true);
    QCOMPARE(set.state.saveEnabled(), true);
    QCOMPARE(set.state.headerFill(), set.state.editedDark());
}

void EditStringTest::editedMarkIsDroppedWithTheSet_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("reset") << false;
    QTest::newRow("reset, then the set opened again") << true;
}

void EditStringTest::editedMarkIsDroppedWithTheSet()
{
    QFETCH(bool, reopen);

    SheetSet set;
    set.open(threeFiles);
    // Copied now because the reset closes the set, and reopening needs the paths.
    const QStringList paths = set.state.files();
    set.state.editItemPressed(0, QStringLiteral("a"));
    set.type(0, QStringLiteral("A2"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));

    // Makes sure a mark is really waiting. Otherwise the checks after the reset would prove
    // nothing.
    QVERIFY(set.state.editedMarkTimer()->isActive());
    set.state.reset();
    // A timer that outlived the set could mark the empty state, or the freshly opened set, as
    // edited.
    QVERIFY(!set.state.editedMarkTimer()->isActive());
    if (reopen)
        set.openPaths(paths);

    QVERIFY(!set.state.editedMarkTimer()->isActive());
    QCOMPARE(set.state.isEdited(), false);
    QCOMPARE(set.state.hasFiles(), reopen);
}

// What the user does within the half second after "Save changes" sees the
// edit already.
void EditStringTest::anEditCountsBeforeItsMarkShows_data()
{
    // Names what happens right after "Save changes". The test body branches on this string, and a
    // value it does not know runs as "same text", so a new row needs a branch of its own.
    QTest::addColumn<QString>("then");
    QTest::newRow("save writes it, no mark follows") << "save";
    QTest::newRow("closing asks first") << "close";
    QTest::newRow("reset, then undo brings it back marked") << "reset";
    QTest::newRow("an edit that changes nothing marks nothing") << "same text";
}

void EditStringTest::anEditCountsBeforeItsMarkShows()
{
    QFETCH(QString, then);

    SheetSet set;
    set.open(threeFiles);
    set.state.editItemPressed(0, QStringLiteral("a"));
    // In the "same text" row the field keeps the stored "A", so the save below writes nothing new.
    if (then != u"same text")
        set.type(0, QStringLiteral("A2"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));

    if (then == u"save") {
        // The save must include an edit whose mark is still waiting, and must leave nothing for
        // that mark to announce.
        QVERIFY(set.save());
        QVERIFY(set.saved(0).contains("A2"));
        QCOMPARE(set.state.hasUnsavedChanges(), false);
    } else if (then == u"close") {
        // The answer is queued first, because closeRequested() asks its question through the fake
        // dialog. Cancel makes it return false, so the window stays open.
        set.dialog->closeAnswers << tallywick::CloseAnswer::Cancel;
        QCOMPARE(set.state.closeRequested(), false);
        // Exactly one question, naming the set as the window title does but without the star.
        QCOMPARE(set.dialog->questions, QStringList{"en.json + 2 more"});
    } else if (then == u"reset") {
        set.state.reset();
        set.state.undo();
        QCOMPARE(set.state.hasUnsavedChanges(), true);
        // After the undo the mark is on at once, with no second wait of half a second.
        QCOMPARE(set.state.isEdited(), true);
        // The expected text is derived from en by changing A to A2. The copy is needed because
        // replace() works in place and en is const.
        QCOMPARE(set.content(0), QByteArray(en).replace(R"("a":"A")", R"("a":"A2")"));
    } else {
        QCOMPARE(set.state.hasUnsavedChanges(), false);
        QCOMPARE(set.state.saveEnabled(), false);
    }
    // Lets a pending mark run out before the final checks. Where none is pending this passes at
    // once.
    QTRY_VERIFY(!set.state.editedMarkPending());
    // Only the cancelled close and the undone reset still hold an unsaved edit. After the save, or
    // an edit that changed nothing, no mark may turn up late.
    QCOMPARE(set.state.isEdited(), then == u"close" || then == u"reset");
    QCOMPARE(set.state.hasUnsavedChanges(), then == u"close" || then == u"reset");
}

void EditStringTest::savedFilesKeepKeyOrderAndTexts()
{
    SheetSet set;
    set.open(threeFiles);
    set.state.editItemPressed(0, QStringLiteral("b"));
    // A line break and quotes, the characters that need escaping in the written JSON.
    set.type(0, QStringLiteral("B\n\"2\""));
    // de already holds g/b, so the empty text is stored as "". The key is new to fr, which shows
    // up as an inserted line in its file.
    set.type(1, QString());
    set.type(2, QStringLiteral("Bf"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("b"));
    // Waits for the mark, so this save starts with it on. The save before the mark shows is
    // covered in anEditCountsBeforeItsMarkShows.
    QTRY_VERIFY_WITH_TIMEOUT(set.state.isEdited(), 3000);

    QVERIFY(set.save());

    // Compared byte for byte: four spaces for each level, keys in their loaded order and no line
    // break after the last brace.
    QCOMPARE(set.saved(0), QByteArray("{\n"
                                      "    \"g\": {\n"
                                      "        \"a\": \"A\",\n"
                                      "        \"b\": \"B\\n\\\"2\\\"\",\n"
                                      "        \"c\": \"C\\nsecond line\"\n"
                                      "    },\n"
                                      "    \"h\": {\n"
                                      "        \"x\": \"X\",\n"
                                      "        \"y\": \"Y\",\n"
                                      "        \"z\": \"Z\"\n"
                                      "    }\n"
                                      "}"));
    // The 7 is written without quotes, and y stays ahead of x although en orders them the other
    // way.
    QCOMPARE(set.saved(1), QByteArray("{\n"
                                      "    \"g\": {\n"
                                      "        \"a\": \"Ad\",\n"
                                      "        \"b\": \"\",\n"
                                      "        \"c\": \"Cd\"\n"
                                      "    },\n"
                                      "    \"h\": {\n"
                                      "        \"y\": \"Yd\",\n"
                                      "        \"x\": 7\n"
                                      "    }\n"
                                      "}"));
    // b stands between a and c as in en, and q, which only fr holds, is kept.
    QCOMPARE(set.saved(2), QByteArray("{\n"
                                      "    \"g\": {\n"
                                      "        \"a\": \"Af\",\n"
                                      "        \"b\": \"Bf\",\n"
                                      "        \"c\": \"Cf\"\n"
                                      "    },\n"
                                      "    \"h\": {\n"
                                      "        \"q\": \"Qf\"\n"
                                      "    }\n"
                                      "}"));
    QCOMPARE(set.state.isEdited(), false);
}

TALLYWICK_TEST_MAIN(EditStringTest)
#include "tst_edit_string.moc"
