// SPDX-License-Identifier: MIT
// The add sheet's backend: "Add" adds in the mode the edits last raised the
// sheet in, on a document read from real files.
#include "document_fixture.h"
#include "test_main.h"

#include "editor/add_sheet_backend.h"
#include "editor/edit_actions.h"
#include "editor/group_view.h"
#include "editor/session.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"

#include <QSignalSpy>
#include <QTest>

using tallywick::AddSheetBackend;
using tallywick::EditActions;
using tallywick::test::DocumentFixture;
using tallywick::test::Files;

class AddSheetBackendTest : public QObject
{
    Q_OBJECT

private slots:
    void addsInTheModeLastRaised();
};

void AddSheetBackendTest::addsInTheModeLastRaised()
{
    DocumentFixture fixture(Files{
        {QStringLiteral("en.json"), R"({"g": {"a": "A"}, "h": {"c": "C"}})"},
        {QStringLiteral("de.json"), R"({"g": {"a": "Ad"}, "h": {"c": "Cd"}})"},
    });
    tallywick::SheetEditors editors;
    editors.makeValueTexts(2);
    tallywick::GroupView view{&fixture.document};
    view.startSet(2);
    tallywick::TransientMessage message;
    tallywick::FileSession session;
    EditActions edits{&fixture.document, &editors, &view, &message, &session};
    AddSheetBackend backend{&fixture.document, &editors, &edits};
    connect(&edits, &EditActions::addSheetRequested, &backend, &AddSheetBackend::raise);
    QSignalSpy modes(&backend, &AddSheetBackend::groupModeChanged);

    // "+ String" of group h: the key goes into h.
    edits.addStringPressed(1);
    QCOMPARE(backend.groupMode(), false);
    QCOMPARE(backend.groupKeyText()->text(), QStringLiteral("h"));
    backend.stringKeyText()->setText("d");
    editors.valueText(0)->setText("D");
    QCOMPARE(backend.save(), QString());
    QCOMPARE(fixture.textAt(0, "h", {"d"}), QStringLiteral("D"));

    // Raised again in string mode: nothing to tell.
    edits.addStringPressed(0);
    QCOMPARE(modes.count(), 1);

    // The floating "+": a new group, not a key of the last group.
    edits.addGroupPressed();
    QCOMPARE(backend.groupMode(), true);
    QCOMPARE(modes.count(), 2);
    backend.groupKeyText()->setText("n");
    backend.stringKeyText()->setText("x");
    editors.valueText(0)->setText("X");
    QCOMPARE(backend.save(), QString());
    QCOMPARE(fixture.textAt(0, "n", {"x"}), QStringLiteral("X"));
    QCOMPARE(fixture.textAt(0, "g", {"x"}), QString());
}

TALLYWICK_TEST_MAIN(AddSheetBackendTest)
#include "tst_add_sheet_backend.moc"
