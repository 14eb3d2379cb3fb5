// SPDX-License-Identifier: MIT
// EditActions on its own: the edit sheet's "Save changes", delete and the
// add sheet's "Add" as steps of its history, undo and redo, the edited mark
// that follows, and the steps it hands back to the set's controller.
#include "document_fixture.h"
#include "test_main.h"

#include "editor/edit_actions.h"
#include "editor/edit_sheet_backend.h"
#include "editor/session.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"

#include <QSignalSpy>
#include <QTest>

using tallywick::EditActions;
using tallywick::EditStep;
using tallywick::GroupView;
using tallywick::LoadedSet;
using tallywick::test::DocumentFixture;
using tallywick::test::Files;
using tallywick::test::twoFiles;

namespace {

/// The editor's parts that EditActions works with, around a document.
struct Edits
{
    explicit Edits(const Files &files = twoFiles)
        : fixture(files)
    {
        editors.makeValueTexts(std::size_t(files.size()));
        view.startSet(2);
    }
    void typeValues(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            editors.valueText(i)->setText(texts[i]);
    }

    DocumentFixture fixture;
    tallywick::SheetEditors editors;
    GroupView view{&fixture.document};
    tallywick::TransientMessage message;
    tallywick::FileSession session;
    EditActions edits{&fixture.document, &editors, &view, &message, &session};
};

/// Stands in for the set's controller: records what the history hands it.
class RecordingSetSteps : public tallywick::SetSteps
{
public:
    explicit RecordingSetSteps(tallywick::LanguageSet &document)
        : m_document(document)
    {
    }
    void closeSet(EditStep &step) override
    {
        calls << QStringLiteral("close");
        step.closed = tallywick::ClosedSet{m_document.close(), {}};
    }
    void reopenSet(EditStep &step) override
    {
        calls << QStringLiteral("reopen");
        m_document.install(std::move(step.closed->set), true);
        step.closed.reset();
    }
    void appendLanguages(LoadedSet &&set) override { calls << QStringLiteral("append %1").arg(set.files.join(',')); }
    LoadedSet takeLanguages(int count) override
    {
        calls << QStringLiteral("take %1").arg(count);
        LoadedSet set;
        set.files << QStringLiteral("/x/fr.json") << QStringLiteral("/x/it.json");
        return set;
    }
    void moveLanguage(int from, int to) override { calls << QStringLiteral("move %1 to %2").arg(from).arg(to); }
    QStringList calls;

private:
    tallywick::LanguageSet &m_document;
};

} // namespace

class EditActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void saveChangesIsOneStepThatUndoTakesBack();
    void aChangeOfNothingLeavesNoStep();
    void deleteOffersTheUndoOfItsOwnStep();
    void addRevealsWhatItAdded();
    void setStepsGoBackToTheSetController();
    void savedSetClosedAfterAnotherReferenceGoesAtTheNextLoad();
    void editSheetBackendHoldsTheTextItWasRaisedFor();
};

void EditActionsTest::saveChangesIsOneStepThatUndoTakesBack()
{
    Edits e;
    QSignalSpy sheet(&e.edits, &EditActions::editSheetRequested);
    e.edits.editItemDialogAt("g", {"b"});
    QCOMPARE(sheet.count(), 1);
    QCOMPARE(e.editors.valueTextAt(0), QStringLiteral("B"));
    QCOMPARE(e.editors.valueTextAt(1), QString());

    e.typeValues({"B", "Bd"});
    QSignalSpy edited(&e.edits, &EditActions::isEditedChanged);
    e.edits.saveItemChangesAt("g", {"b"});
    QCOMPARE(e.fixture.textAt(1, "g", {"b"}), QStringLiteral("Bd"));
    // Something to save at once; the header's mark half a second later.
    QVERIFY(e.edits.hasUnsavedChanges());
    QVERIFY(!e.edits.isEdited());
    QVERIFY(e.edits.editedMarkTimer()->isActive());
    QVERIFY(edited.wait());
    QVERIFY(e.edits.isEdited());

    e.edits.undo();
    QCOMPARE(e.fixture.textAt(1, "g", {"b"}), QString());
    QVERIFY(!e.edits.hasUnsavedChanges());
    QVERIFY(!e.edits.isEdited());
    QCOMPARE(e.message.text(), QStringLiteral("Undone: edit \"b\""));
    QVERIFY(e.edits.canRedo());

    e.edits.redo();
    QCOMPARE(e.fixture.textAt(1, "g", {"b"}), QStringLiteral("Bd"));
    QVERIFY(e.edits.hasUnsavedChanges());
    QVERIFY(e.edits.isEdited()); // a redo shows the mark at once
    QCOMPARE(e.message.text(), QStringLiteral("Redone: edit \"b\""));
}

void EditActionsTest::aChangeOfNothingLeavesNoStep()
{
    Edits e;
    QSignalSpy history(&e.edits, &EditActions::historyChanged);
    e.typeValues({"A", "Ad"}); // what the files hold already
    e.edits.saveItemChangesAt("g", {"a"});
    e.edits.deleteItemAt("g", {"nothing"});
    e.edits.deleteItemAt("g", {});
    e.editors.groupKeyText()->setText("g");
    e.editors.stringKeyText()->setText("a");
    QVERIFY(!e.edits.addGroupOrString(false).isEmpty()); // the key exists
    QVERIFY(!e.edits.addGroupOrString(true).isEmpty());  // so does the group
    QCOMPARE(history.count(), 0);
    QVERIFY(!e.edits.canUndo());
    QVERIFY(!e.edits.hasUnsavedChanges());
}

void EditActionsTest::deleteOffersTheUndoOfItsOwnStep()
{
    Edits e;
    e.edits.deleteItemAt("g", {"a"});
    QCOMPARE(e.fixture.textAt(0, "g", {"a"}), QString());
    QCOMPARE(e.message.text(), QStringLiteral("Deleted \"g \u203a a\""));
    QCOMPARE(e.message.actionText(), QStringLiteral("Undo"));
    e.message.trigger();
    QCOMPARE(e.fixture.textAt(0, "g", {"a"}), QStringLiteral("A"));
    QCOMPARE(e.fixture.textAt(1, "g", {"a"}), QStringLiteral("Ad"));

    // Another change after the delete: the offer goes, and with it the
    // chance of taking back the wrong step.
    e.edits.deleteItemAt("g", {"a"});
    QVERIFY(e.message.shown());
    e.typeValues({"C2", "Cd"});
    e.edits.saveItemChangesAt("h", {"c"});
    QVERIFY(!e.message.shown());
    e.message.trigger();
    QCOMPARE(e.fixture.textAt(0, "h", {"c"}), QStringLiteral("C2"));
    QCOMPARE(e.fixture.textAt(0, "g", {"a"}), QString());
}

void EditActionsTest::addRevealsWhatItAdded()
{
    Edits e;
    QSignalSpy reveals(&e.view, &GroupView::revealRequested);
    QSignalSpy sheet(&e.edits, &EditActions::addSheetRequested);
    e.edits.addStringPressed(1);
    QCOMPARE(sheet.count(), 1);
    QCOMPARE(sheet.at(0).at(0).toBool(), false); // string mode
    QCOMPARE(e.editors.groupKeyText()->text(), QStringLiteral("h"));

    e.editors.stringKeyText()->setText("d");
    e.typeValues({"D", ""});
    QCOMPARE(e.edits.addGroupOrString(false), QString());
    QCOMPARE(e.fixture.textAt(0, "h", {"d"}), QStringLiteral("D"));
    QCOMPARE(*e.view.groupExpanded(), std::vector<bool>({false, true}));
    QCOMPARE(reveals.count(), 1);
    QCOMPARE(reveals.at(0), QVariantList({1, QStringLiteral("d"), QStringList{"d"}}));
    QVERIFY(e.edits.isEdited());
}

void EditActionsTest::setStepsGoBackToTheSetController()
{
    Edits e;
    RecordingSetSteps steps(e.fixture.document);
    e.edits.setSetSteps(&steps);

    // Another reference: undo moves it back, redo moves it again; it leaves
    // the files as they were saved.
    e.edits.commit({.label = QStringLiteral("make the reference"), .makesReference = 1});
    QVERIFY(e.edits.canUndo());
    QVERIFY(!e.edits.hasUnsavedChanges());
    e.edits.undo();
    e.edits.redo();
    QCOMPARE(steps.calls, QStringList({"move 0 to 1", "move 1 to 0"}));
    QVERIFY(!e.edits.hasUnsavedChanges());
    steps.calls.clear();

    // Languages added: undo takes them off, redo hands the same files back.
    e.edits.commit({.label = QStringLiteral("add 2 languages"), .addsLanguages = 2});
    e.edits.undo();
    e.edits.redo();
    QCOMPARE(steps.calls, QStringList({"take 2", "append /x/fr.json,/x/it.json"}));

    // A reset: done by the set's controller before it is committed, taken
    // back only while no set is open, done again only while one is.
    steps.calls.clear();
    EditStep reset{.label = QStringLiteral("reset"), .closesSet = true};
    steps.closeSet(reset);
    e.edits.commit(std::move(reset));
    e.edits.undo();
    QVERIFY(e.fixture.document.isOpen());
    e.edits.undo(); // the languages' step, whose set is open: it goes
    e.edits.redo();
    e.edits.redo();
    QVERIFY(!e.fixture.document.isOpen());
    e.edits.redo(); // nothing left, and no set open
    QCOMPARE(steps.calls, QStringList({"close", "reopen", "take 2", "append /x/fr.json,/x/it.json", "close"}));
}

void EditActionsTest::savedSetClosedAfterAnotherReferenceGoesAtTheNextLoad()
{
    Edits e;
    RecordingSetSteps steps(e.fixture.document);
    e.edits.setSetSteps(&steps);
    e.edits.commit({.label = QStringLiteral("make the reference"), .makesReference = 1});
    EditStep reset{.label = QStringLiteral("reset"), .closesSet = true};
    steps.closeSet(reset);
    e.edits.commit(std::move(reset));

    // What it closed is on disk: the next load need not hold it for undo.
    e.edits.dropSavedReset();
    QVERIFY(!e.edits.canUndo());
}

void EditActionsTest::editSheetBackendHoldsTheTextItWasRaisedFor()
{
    Edits e({
        {QStringLiteral("en.json"), R"({"g": {"menu": {"open": "Open"}}, "h": {}})"},
        {QStringLiteral("de.json"), R"({"g": {"menu": "Menu"}, "h": {}})"},
        {QStringLiteral("fr.json"), R"({"g": {}, "h": {}})"},
    });
    tallywick::EditSheetBackend backend(&e.fixture.document, &e.editors, &e.edits);
    connect(&e.edits, &EditActions::editSheetRequested, &backend, &tallywick::EditSheetBackend::showKey);
    QSignalSpy key(&backend, &tallywick::EditSheetBackend::keyChanged);

    e.edits.editItemAt(0, {"menu", "open"});
    QCOMPARE(key.count(), 1);
    QCOMPARE(backend.groupKey(), QStringLiteral("g"));
    QCOMPARE(backend.stringKey(), QStringLiteral("open"));
    QCOMPARE(backend.title(), QStringLiteral("g › menu › open"));
    // The second file holds a text where the first holds the object: shown,
    // never overwritten; the third lacks the object, which a text brings.
    QCOMPARE(backend.lockedValues(), QStringList({"", "\"Menu\"", ""}));
    QCOMPARE(backend.fileNames(), QStringList({"en.json", "de.json", "fr.json"}));

    e.typeValues({"Open", "Offnen", "Ouvrir"});
    backend.save();
    QCOMPARE(e.fixture.textAt(2, "g", {"menu", "open"}), QStringLiteral("Ouvrir"));
    QCOMPARE(e.fixture.textAt(1, "g", {"menu"}), QStringLiteral("Menu"));
    QVERIFY(e.edits.canUndo());

    // A text of the group's own keys has the sheet's own title.
    e.edits.editItemDialogAt("g", {"menu"});
    QCOMPARE(backend.title(), QStringLiteral("EDIT STRING"));
}

TALLYWICK_TEST_MAIN(EditActionsTest)
#include "tst_edit_actions.moc"
