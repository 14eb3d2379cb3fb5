// SPDX-License-Identifier: MIT
// Around the window: its title, the question before unsaved work is closed,
// the files named on the command line, and the message after a save.
#include "sheet_set.h"
#include "test_main.h"

#include <QDir>

using tallywick::CloseAnswer;
using tallywick::MyHomePageState;
using tallywick::test::FileList;
using tallywick::test::SheetSet;

namespace {

// Runs a MyHomePageState inside a SheetSet, which writes the files to a folder and stands in for
// the user's dialogs. Each test builds a set of its own, acts on its state, then compares the
// state, its signals and the questions and requests the dialog recorded. Loads and answers to the
// close question arrive later than the call that starts them, so the tests set up their signal
// spies first and then wait. Two tests are table-driven: their _data slot fills the rows, and Qt
// Test runs the test once for each row.
const FileList closeFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A", "b": "B"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad", "b": "Bd"}})"},
    {QStringLiteral("fr.json"), R"({"g": {"a": "Af"}})"},
};

// Folder makes a save fail: a directory takes the name of the first file to be written.
enum class SaveTarget { Writable, Folder };

} // namespace

// Lets the data table's columns hold these enums. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseAnswer)
Q_DECLARE_METATYPE(SaveTarget)

class CloseTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutChangesTheWindowClosesAtOnce();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();
    void titleNamesTheSet();
    void filesGivenAtStartOpenAsAPick();
    void droppedFilesOpenAsASet_data();
    void droppedFilesOpenAsASet();
    void saveSaysWhereTheFilesWent();
};

// Covers both cases with nothing to lose, no set open and a set just loaded: closeRequested()
// returns true and no question is recorded.
void CloseTest::withoutChangesTheWindowClosesAtOnce()
{
    SheetSet set;
    QVERIFY(set.state.closeRequested());
    set.open(closeFiles);
    QVERIFY(set.state.closeRequested());
    QCOMPARE(set.dialog->questions, QStringList());
}

void CloseTest::unsavedChangesAsk_data()
{
    QTest::addColumn<CloseAnswer>("answer");
    QTest::addColumn<SaveTarget>("target");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("Cancel keeps the window") << CloseAnswer::Cancel << SaveTarget::Writable << false << false;
    QTest::newRow("Discard closes, writes nothing") << CloseAnswer::Discard << SaveTarget::Writable << true << false;
    QTest::newRow("Save writes, then closes") << CloseAnswer::Save << SaveTarget::Writable << true << true;
    QTest::newRow("Save that fails keeps the window") << CloseAnswer::Save << SaveTarget::Folder << false << false;
}

// closeRequested() does not wait for the user: with unsaved work it returns false and puts the
// question, and a later closeApproved signal tells the window that it may close.
void CloseTest::unsavedChangesAsk()
{
    QFETCH(CloseAnswer, answer);
    QFETCH(SaveTarget, target);
    QFETCH(bool, closes);
    QFETCH(bool, written);

    SheetSet set;
    set.open(closeFiles);
    // A save writes beside the original, so en.json goes to en.json.1.json. This path shows
    // whether anything was written, and in the Folder row it is the name that gets blocked.
    const QString firstTarget = set.state.files().front() + QStringLiteral(".1.json");
    if (target == SaveTarget::Folder)
        QVERIFY(QDir().mkdir(firstTarget)); // cannot be replaced by a file
    set.state.deleteItem("g", "b");
    // The answer has to be in the list before closeRequested() puts the question.
    set.dialog->closeAnswers << answer;
    QSignalSpy approved(&set.state, &MyHomePageState::closeApproved);
    QSignalSpy messages(&set.state, &MyHomePageState::messageRequested);

    QCOMPARE(set.state.closeRequested(), false);
    QCOMPARE(set.dialog->questions, QStringList{"en.json + 2 more"});
    // A second close while the question is up asks nothing more.
    QCOMPARE(set.state.closeRequested(), false);
    QCOMPARE(set.dialog->questions.size(), 1);

    // The failing save never approves the close, so its error message is what shows that the
    // attempt is over.
    if (closes)
        QVERIFY(approved.wait(10000));
    else if (answer == CloseAnswer::Save)
        QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 10000);
    else
        QTRY_COMPARE(set.state.closeRequested() || set.dialog->questions.size() > 1, false);
    QCOMPARE(approved.count(), closes ? 1 : 0);
    QCOMPARE(QFileInfo(firstTarget).isFile(), written);
    // Only a completed save clears the edit. After Discard the set still counts as edited,
    // although the close was approved.
    QCOMPARE(set.state.isEdited(), !written);
    // In the Discard row the edit is still there, so this true comes from the approval already
    // given and not from a set without changes.
    if (closes)
        QVERIFY(set.state.closeRequested()); // the window's own close goes through now
}

// Follows the title through its forms: the bare program name, the first file plus a count of the
// others (three files give "+ 2 more"), a leading * once edited, and the bare name again after a
// reset.
void CloseTest::titleNamesTheSet()
{
    SheetSet set;
    QSignalSpy changed(&set.state, &MyHomePageState::windowTitleChanged);
    QCOMPARE(set.state.windowTitle(), QStringLiteral("tallywick"));
    set.open(closeFiles);
    QCOMPARE(set.state.windowTitle(), QStringLiteral("en.json + 2 more \u2014 tallywick"));
    set.state.deleteItem("g", "b");
    QCOMPARE(set.state.windowTitle(), QStringLiteral("*en.json + 2 more \u2014 tallywick"));
    // A lower bound, since opening and deleting each change the title, and further signals would
    // do no harm.
    QVERIFY(changed.count() >= 2);
    set.state.reset();
    QCOMPARE(set.state.windowTitle(), QStringLiteral("tallywick"));

    // With a single file there are no others to count, so the "+ N more" part is left out.
    set.open({closeFiles.front()});
    QCOMPARE(set.state.windowTitle(), QStringLiteral("en.json \u2014 tallywick"));
}

void CloseTest::filesGivenAtStartOpenAsAPick()
{
    SheetSet set;
    QStringList paths;
    for (const auto &[name, bytes] : closeFiles)
        paths << set.folder.write(name, bytes);
    QSignalSpy finished(&set.state, &MyHomePageState::loadFinished);
    set.state.openPaths(paths);
    // The load may already have finished inside openPaths(). wait() only sees signals still to
    // come, so the count is checked first.
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QCOMPARE(set.state.files(), paths);
    QCOMPARE(set.state.fileNames(), (QStringList{"en.json", "de.json", "fr.json"}));
    // The paths are known already, so the file dialog must not be asked for them.
    QCOMPARE(set.dialog->requests.size(), 0);

    // While a set is open, "open" is off, and so is this.
    set.state.openPaths({paths.front()});
    QCOMPARE(set.state.isLoading(), false);
    QCOMPARE(set.state.files(), paths);
}

void CloseTest::droppedFilesOpenAsASet_data()
{
    QTest::addColumn<QString>("before");  // "", "open" or "edited"
    QTest::addColumn<QStringList>("drop"); // names in the folder; "http:" for a remote file
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    const QStringList set{"de.json", "en.json"};
    QTest::newRow("JSON files, in the order dropped") << "" << set << true << "";
    QTest::newRow("over an open set without changes") << "open" << set << true << "";
    QTest::newRow("over a set with unsaved changes")
        << "edited" << set << false << "Save or reset the open set before opening other files";
    QTest::newRow("a folder") << "" << QStringList{"en.json", "sub"} << false
                              << "sub is a folder: drop one folder alone, or JSON language files";
    // The unsuitable file comes first and a good one follows: one bad entry refuses the whole
    // drop, and the message names that entry.
    QTest::newRow("a file that is not JSON") << "" << QStringList{"notes.txt", "en.json"} << false
                                             << "notes.txt is not a JSON file: drop language files ending in .json";
    QTest::newRow("a remote file") << "" << QStringList{"http:"} << false
                                   << "Cannot open http://example.org/en.json: only files on this computer open";
}

void CloseTest::droppedFilesOpenAsASet()
{
    QFETCH(QString, before);
    QFETCH(QStringList, drop);
    QFETCH(bool, opens);
    QFETCH(QString, message);

    SheetSet set;
    QStringList kept;
    if (!before.isEmpty()) {
        set.open({{QStringLiteral("old.json"), R"({"o": {"k": "K"}})"}});
        // What must still be open after a refused drop; it stays empty when no set was open
        // before.
        kept = set.state.files();
        if (before == u"edited")
            set.state.deleteItem("o", "k");
    }
    for (const auto &[name, bytes] : closeFiles)
        set.folder.write(name, bytes);
    // The content is valid JSON, so the refusal of this file rests on its name.
    set.folder.write(QStringLiteral("notes.txt"), "{}");
    QVERIFY(QDir(set.folder.path()).mkdir(QStringLiteral("sub")));
    QList<QUrl> urls;
    QStringList paths;
    for (const QString &name : drop) {
        const QString path = QDir(set.folder.path()).filePath(name);
        urls << (name == u"http:" ? QUrl(QStringLiteral("http://example.org/en.json")) : QUrl::fromLocalFile(path));
        paths << path;
    }
    // Created after the first set was opened, so both spies count only what the drop causes.
    QSignalSpy messages(&set.state, &MyHomePageState::messageRequested);
    QSignalSpy finished(&set.state, &MyHomePageState::loadFinished);

    set.state.openDropped(urls);
    if (opens) {
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QCOMPARE(set.state.files(), paths);
        QCOMPARE(set.state.fileNames(), drop);
        QCOMPARE(messages.count(), 0);
    } else {
        // A refusal is complete when openDropped() returns, so nothing is waited for here.
        QCOMPARE(set.state.isLoading(), false);
        QCOMPARE(set.state.files(), kept);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), message);
        QCOMPARE(set.state.hasUnsavedChanges(), before == u"edited");
    }
    // The one request comes from set.open() for the earlier set; the drop itself adds none.
    QCOMPARE(set.dialog->requests.size(), before.isEmpty() ? 0 : 1);
}

// The message gives the full path of the first file written and counts the rest, here 3 files as
// one path "and 2 more". fr.json never held the deleted text, yet it is saved and counted too.
void CloseTest::saveSaysWhereTheFilesWent()
{
    SheetSet set;
    set.open(closeFiles);
    set.state.deleteItem("g", "b");
    QVERIFY(set.save());
    QCOMPARE(set.state.message()->text(),
             QStringLiteral("Saved 3 files: %1.1.json and 2 more").arg(set.state.files().front()));
}

TALLYWICK_TEST_MAIN(CloseTest)
#include "tst_close.moc"
