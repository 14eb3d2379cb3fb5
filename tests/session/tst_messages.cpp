// SPDX-License-Identifier: MIT
// The message bar's texts: how long each kind stays, the "Undo" offer that
// goes with the next change, and the place the bar leaves, which keeps a
// press aimed at it.
#include "sheet_set.h"
#include "test_main.h"

using tallywick::MyHomePageState;
using tallywick::TransientMessage;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

// Checks the message bar's text at two levels. The first two tests go through a SheetSet, where
// loads, saves and edits put up messages and take them down; the last drives a TransientMessage
// alone, so that each way of ending can be called directly. A message is shown until it expires,
// is dismissed, triggered, withdrawn or replaced, and after that its place may stay guarded
// against a press meant for it.
const FileList messageFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A", "b": "B"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad", "b": "Bd"}})"},
};

} // namespace

Q_DECLARE_METATYPE(TransientMessage::Kind)

class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void eachKindStaysAsLongAsItMatters_data();
    void eachKindStaysAsLongAsItMatters();
    void anUndoOfferGoesWithTheNextChange();
    void theBarsPlaceKeepsAPressAimedAtIt_data();
    void theBarsPlaceKeepsAPressAimedAtIt();
};

// The action column picks the steps that bring the message up. The text column holds only its
// beginning, so the paths and details that follow are not compared.
void MessagesTest::eachKindStaysAsLongAsItMatters_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<TransientMessage::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("a file that does not read") << "broken" << TransientMessage::Kind::Error << "Cannot load";
    QTest::newRow("groups that do not match offer to open anyway") << "mismatch" << TransientMessage::Kind::Offer
                                                                   << "Not supported: the files dont match";
    QTest::newRow("a save that cannot write") << "unwritable" << TransientMessage::Kind::Error << "Cannot save";
    QTest::newRow("a delete offers Undo") << "delete" << TransientMessage::Kind::Offer << "Deleted \"g › b\"";
    QTest::newRow("a save says where it wrote") << "save" << TransientMessage::Kind::Information << "Saved 2 files";
}

void MessagesTest::eachKindStaysAsLongAsItMatters()
{
    QFETCH(QString, action);
    QFETCH(TransientMessage::Kind, kind);
    QFETCH(QString, text);

    SheetSet set;
    TransientMessage *message = set.state.message();
    if (action == u"broken") {
        // The JSON breaks off in the middle of an object, so the load fails while reading and no
        // set opens.
        set.open({{QStringLiteral("en.json"), R"({"g": {"a": )"}});
    } else if (action == u"mismatch") {
        // Both files are valid JSON, but one has the group g and the other h, so the load ends in
        // an offer rather than an error.
        set.open({messageFiles[0], {QStringLiteral("de.json"), R"({"h": {"a": "Ad"}})"}});
    } else {
        set.open(messageFiles);
        // A directory under the first output name cannot be replaced by a file. It has to exist
        // before the save below.
        if (action == u"unwritable")
            QVERIFY(QDir().mkdir(set.state.files().front() + QStringLiteral(".1.json")));
        // Serves three rows: the delete brings up the Undo offer itself, and it gives the two save
        // rows a change to write. Their result then replaces the offer.
        set.state.deleteItem(QStringLiteral("g"), QStringLiteral("b"));
        if (action != u"delete")
            set.save();
    }

    QVERIFY(message->shown());
    QCOMPARE(message->kind(), kind);
    QVERIFY2(message->text().startsWith(text), qPrintable(message->text()));
    // Only plain information has a time; the rest stays until the user
    // dismisses it (or, for an offer, the next change).
    QCOMPARE(message->timer()->isActive(), kind == TransientMessage::Kind::Information);
    message->dismiss();
    QVERIFY(!message->shown());
}

// An offer speaks of one particular step, so it may outlive actions that leave the texts alone but
// not another edit.
void MessagesTest::anUndoOfferGoesWithTheNextChange()
{
    SheetSet set;
    set.open(messageFiles);
    TransientMessage *message = set.state.message();
    set.state.deleteItem(QStringLiteral("g"), QStringLiteral("b"));
    QCOMPARE(message->actionText(), QStringLiteral("Undo"));

    // Looking around changes nothing.
    set.state.toggleGroup(0);
    set.state.searchSwitch();
    set.state.searchSwitch();
    QVERIFY(message->shown());

    // The next change takes the offer away: its "Undo" would take back
    // another step than the one it names.
    set.state.editItemPressed(0, QStringLiteral("a"));
    set.type(0, QStringLiteral("A2"));
    set.state.saveItemChanges(QStringLiteral("g"), QStringLiteral("a"));
    QVERIFY(!message->shown());
    // Taken after the edit, so an Undo that still worked would show as a difference, whichever
    // step it took back.
    const QByteArrayList edited = set.contents();
    message->trigger();
    QCOMPARE(set.contents(), edited);
}

void MessagesTest::theBarsPlaceKeepsAPressAimedAtIt_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("pointerOver");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("its time ran out under the pointer") << "expire" << true << true;
    QTest::newRow("its time ran out, the pointer elsewhere") << "expire" << false << false;
    QTest::newRow("dismissed with its ×") << "dismiss" << true << true;
    QTest::newRow("its action taken") << "trigger" << true << true;
    QTest::newRow("withdrawn by the next change") << "withdraw" << true << true;
    // The new text fills the bar at once, so no empty place is left to guard, even with the
    // pointer over it.
    QTest::newRow("another text on show") << "replace" << true << false;
}

// The guard is for a user about to press: it is set when the bar goes away while the pointer is
// over it, and it lasts until releaseGuard().
void MessagesTest::theBarsPlaceKeepsAPressAimedAtIt()
{
    QFETCH(QString, end);
    QFETCH(bool, pointerOver);
    QFETCH(bool, guarded);

    TransientMessage message;
    QSignalSpy triggered(&message, &TransientMessage::actionTriggered);
    message.offer(QStringLiteral("Deleted \"g › b\""), QStringLiteral("Undo"));
    // Set before the message ends, because the guard depends on where the pointer is at that
    // moment.
    message.setPointerOver(pointerOver);
    // Each ending is called directly. An offer has no running timer, so waiting would never bring
    // the expire row about.
    if (end == u"expire")
        message.expire();
    else if (end == u"dismiss")
        message.dismiss();
    else if (end == u"trigger")
        message.trigger();
    else if (end == u"withdraw")
        message.withdrawOffer();
    else
        message.show(QStringLiteral("Saved 1 file: en.json.1.json"));

    QCOMPARE(message.shown(), end == u"replace");
    QCOMPARE(message.guarded(), guarded);
    // Only taking the action emits the signal; an offer that ends in another way must not carry it
    // out.
    QCOMPARE(triggered.count(), end == u"trigger" ? 1 : 0);
    // The bar keeps its size where it stood: the last text stays readable.
    QVERIFY(!message.text().isEmpty());
    // Also runs in the rows without a guard, where releasing must change nothing.
    message.releaseGuard();
    QCOMPARE(message.guarded(), false);
}

TALLYWICK_TEST_MAIN(MessagesTest)
#include "tst_messages.moc"
