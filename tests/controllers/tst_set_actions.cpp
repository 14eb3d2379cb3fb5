// SPDX-License-Identifier: MIT
// SetActions on its own, with the edits it commits its steps to: opening a
// set from the file dialog or a folder, reset and its undo, a new language,
// another reference, and the question before closing, on real files in a
// temporary folder.
#include "document_fixture.h"
#include "test_main.h"
#include "fake_file_dialog.h"

#include "editor/session.h"
#include "editor/set_actions.h"
#include "editor/sheet_editors.h"
#include "editor/text_editor.h"
#include "editor/transient_message.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <boost/json/parse.hpp>

using tallywick::EditActions;
using tallywick::FileSession;
using tallywick::GroupView;
using tallywick::SetActions;
using tallywick::test::FakeFileDialog;
using tallywick::test::Files;
using tallywick::test::twoFiles;
using tallywick::test::TempSet;

namespace {

/// The editor's parts that SetActions works with, no set open yet.
struct Sets
{
    explicit Sets(const Files &files = twoFiles)
    {
        dialog = FakeFileDialog::install();
        session.setLinePrinter([](tallywick::console::Stream, const QString &) {});
        paths = tallywick::test::writeFiles(dir, files);
    }
    /// Opens the files through the dialog and waits until the load has ended.
    void open()
    {
        dialog->queued << paths;
        QSignalSpy loaded(&session, &FileSession::loadFinished);
        sets.openFiles();
        QVERIFY(loaded.wait());
    }
    /// "Save changes" of `texts` at g › b.
    void edit(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            editors.valueText(i)->setText(texts[i]);
        edits.saveItemChangesAt("g", {"b"});
    }
    QString textAt(int file) const { return document.textsAt({"g", {"b"}}).value(file); }

    TempSet dir;
    QStringList paths;
    FakeFileDialog *dialog = nullptr;
    tallywick::LanguageSet document;
    tallywick::SheetEditors editors;
    GroupView view{&document};
    tallywick::TransientMessage message;
    FileSession session;
    EditActions edits{&document, &editors, &view, &message, &session};
    SetActions sets{&document, &editors, &view, &edits, &session, &message};
};

} // namespace

class SetActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void openInstallsTheSetThenLaysItOut();
    void resetClosesIntoAStepThatUndoReopens();
    void newLanguageJoinsAsAStep();
    void saveAnsweredToTheCloseQuestionWritesThenCloses();
    void aSetWhoseGroupsDifferOpensAnyway_data();
    void aSetWhoseGroupsDifferOpensAnyway();
    void folderOpensItsSet_data();
    void folderOpensItsSet();
    void folderOffersItsNamespaces();
    void folderWithoutASetOpensNothing();
    void aNewLanguageOfLanguageFoldersGetsAFolderOfItsOwn();
    void recentSetsAreKeptLatestFirst();
    void aRecentSetOpensAsItWasOpened();
    void anotherReferenceKeepsTheEditsAndTheirFiles();
};

namespace {

/// The top-level keys of `content`, in its order.
QStringList groupsOf(const boost::json::object &content)
{
    QStringList groups;
    for (const auto &entry : content)
        groups << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return groups;
}

/// Waits until the load that `act` starts has ended.
template<typename Act>
bool loadsAfter(FileSession &session, Act act)
{
    QSignalSpy loaded(&session, &FileSession::loadFinished);
    act();
    return loaded.count() == 1 || loaded.wait();
}

QStringList namesOf(const tallywick::LanguageSet &document)
{
    return document.fileNames() ? *document.fileNames() : QStringList();
}

} // namespace

void SetActionsTest::openInstallsTheSetThenLaysItOut()
{
    Sets s;
    // The list follows these three: the files and names first, the groups'
    // flags last, so that it lays the new set out once.
    QStringList told;
    connect(&s.sets, &SetActions::filesChanged, this, [&] { told << "files"; });
    connect(&s.sets, &SetActions::setChanged, this, [&] { told << "set"; });
    connect(&s.view, &GroupView::groupExpandedChanged, this, [&] { told << "flags"; });
    s.open();

    QCOMPARE(told, QStringList({"files", "files", "set", "flags"})); // the pick, then the set
    QCOMPARE(*s.document.fileNames(), QStringList({"en.json", "de.json"}));
    QCOMPARE(*s.view.groupExpanded(), std::vector<bool>({false, false}));
    QCOMPARE(s.editors.valueTexts()->size(), std::size_t(2));
    QVERIFY(!s.edits.canUndo());
    QCOMPARE(s.sets.windowTitle(), QStringLiteral("en.json + 1 more \u2014 tallywick"));
    QCOMPARE(s.dialog->requests.size(), 1);

    // "open" is off while a set is open.
    s.sets.openFiles();
    QCOMPARE(s.dialog->requests.size(), 1);
}

void SetActionsTest::resetClosesIntoAStepThatUndoReopens()
{
    Sets s;
    s.open();
    s.view.toggleGroup(1);
    s.edit({"B", "Bd"});
    s.sets.reset();
    QVERIFY(!s.document.isOpen());
    QCOMPARE(s.view.groupExpanded(), nullptr);
    QCOMPARE(s.editors.valueTexts(), nullptr);
    QCOMPARE(s.message.text(), QStringLiteral("The set is closed"));
    QCOMPARE(s.message.actionText(), QStringLiteral("Undo"));

    // Back with its layout and its unsaved edit.
    s.edits.undo();
    QVERIFY(s.document.isOpen());
    QCOMPARE(*s.document.files(), s.paths);
    QCOMPARE(*s.view.groupExpanded(), std::vector<bool>({false, true}));
    QCOMPARE(s.editors.valueTexts()->size(), std::size_t(2));
    QCOMPARE(s.textAt(1), QStringLiteral("Bd"));
    QVERIFY(s.edits.hasUnsavedChanges());

    s.edits.redo();
    QVERIFY(!s.document.isOpen());
}

void SetActionsTest::newLanguageJoinsAsAStep()
{
    Sets s;
    s.open();
    QCOMPARE(s.sets.addNewLanguage("de.json"), QStringLiteral("de.json is open already"));
    QCOMPARE(s.sets.addNewLanguage("fr.json"), QString());
    QCOMPARE(*s.document.fileNames(), QStringList({"en.json", "de.json", "fr.json"}));
    QCOMPARE(s.editors.valueTexts()->size(), std::size_t(3));
    QVERIFY(s.edits.hasUnsavedChanges());

    s.edits.undo();
    QCOMPARE(s.document.languageCount(), 2);
    QCOMPARE(s.editors.valueTexts()->size(), std::size_t(2));
    QVERIFY(!s.edits.hasUnsavedChanges());
    s.edits.redo();
    QCOMPARE(s.document.languageCount(), 3);
    QCOMPARE(s.document.files()->last(), QDir(s.dir.path()).filePath("fr.json"));
}

void SetActionsTest::saveAnsweredToTheCloseQuestionWritesThenCloses()
{
    Sets s;
    s.open();
    QVERIFY(s.sets.closeRequested()); // nothing to save: it closes at once
    s.edit({"B", "Bd"});
    s.dialog->closeAnswers << tallywick::CloseAnswer::Save;
    QSignalSpy approved(&s.sets, &SetActions::closeApproved);
    QVERIFY(!s.sets.closeRequested());
    QVERIFY(approved.wait());
    QCOMPARE(s.dialog->questions, QStringList({"en.json + 1 more"}));
    QVERIFY(!s.edits.hasUnsavedChanges());
    const auto saved = boost::json::parse(TempSet::read(s.paths[1] + ".1.json").toStdString());
    QCOMPARE(std::string_view(saved.at("g").at("b").as_string()), std::string_view("Bd"));
    QVERIFY(s.message.text().startsWith(QStringLiteral("Saved 2 files: ")));
    QVERIFY(s.sets.closeRequested());
}

void SetActionsTest::aSetWhoseGroupsDifferOpensAnyway_data()
{
    QTest::addColumn<bool>("fromCommandLine");
    QTest::newRow("the message's \"Open anyway\"") << false;
    QTest::newRow("--open-anyway") << true;
}

void SetActionsTest::aSetWhoseGroupsDifferOpensAnyway()
{
    QFETCH(bool, fromCommandLine);
    // de lacks the group g, holds h at another place and a group of its own.
    Sets s({{"en.json", R"({"g": {"a": "A", "b": "B"}, "h": {"c": "C"}})"},
            {"de.json", R"({"h": {"c": "Cd"}, "old": {"x": "X"}})"}});
    QSignalSpy loaded(&s.session, &FileSession::loadFinished);
    QSignalSpy told(&s.sets, &SetActions::messageRequested);
    if (fromCommandLine) {
        s.sets.openPathsAnyway(s.paths);
        QVERIFY(loaded.wait());
    } else {
        s.dialog->queued << s.paths;
        s.sets.openFiles();
        QVERIFY(loaded.wait());
        // Rejected as ever, with the offer.
        QVERIFY(!s.document.isOpen());
        QCOMPARE(s.message.actionText(), QStringLiteral("Open anyway"));
        QVERIFY(s.message.text().startsWith(QStringLiteral("Not supported: the files dont match\n")));
        s.message.trigger();
    }
    QCOMPARE(told.count(), 1);
    QVERIFY(told.first().first().toString().startsWith(QStringLiteral("Not supported: the files dont match\n")));
    QVERIFY(s.document.isOpen());
    QCOMPARE(*s.document.files(), s.paths);
    QCOMPARE(s.document.groupsOnlyInFiles(), (QList<QStringList>{{}, {"old"}}));
    QCOMPARE(s.document.textsAt({"h", {"c"}}), QStringList({"C", "Cd"}));
    QCOMPARE(s.document.textsAt({"g", {"a"}}), QStringList({"A", ""}));

    // A text written into the group de lacks makes it where the
    // reference's order puts it; the rest keeps de's order.
    s.edit({"B", "Bd"});
    QCOMPARE(groupsOf((*s.document.contents())[1]), QStringList({"g", "h", "old"}));
    s.edits.undo();
    QCOMPARE(groupsOf((*s.document.contents())[1]), QStringList({"h", "old"}));
    s.edits.redo();

    QSignalSpy saved(&s.session, &FileSession::saveFinished);
    s.sets.save();
    QVERIFY(saved.wait());
    const auto written = boost::json::parse(TempSet::read(s.paths[1] + ".1.json").toStdString()).as_object();
    QCOMPARE(groupsOf(written), QStringList({"g", "h", "old"}));
    QCOMPARE(std::string_view(written.at("old").at("x").as_string()), std::string_view("X"));
}

void SetActionsTest::folderOpensItsSet_data()
{
    QTest::addColumn<QString>("by"); // the dialog, a path (the command line) or a drop
    QTest::newRow("open folder") << "dialog";
    QTest::newRow("a path") << "path";
    QTest::newRow("dropped") << "drop";
    QTest::newRow("dropped over a set without changes") << "drop over a set";
}

void SetActionsTest::folderOpensItsSet()
{
    QFETCH(QString, by);
    Sets s;
    TempSet folder;
    const QString locales = folder.path();
    for (const char *name : {"fr.json", "en.json", "de.json"})
        folder.write(QString::fromLatin1(name), R"({"g": {"a": "A"}})");
    folder.write("README.md", "# locales");
    if (by == u"drop over a set")
        s.open();

    QVERIFY(loadsAfter(s.session, [&] {
        if (by == u"dialog") {
            s.dialog->queued << QStringList{locales};
            s.sets.openFolder();
        } else if (by == u"path") {
            s.sets.openPaths({locales});
        } else {
            s.sets.openDropped({QUrl::fromLocalFile(locales)});
        }
    }));
    QVERIFY(s.document.isOpen());
    QCOMPARE(*s.document.files(), (QStringList{locales + "/en.json", locales + "/de.json", locales + "/fr.json"}));
    QCOMPARE(namesOf(s.document), (QStringList{"en.json", "de.json", "fr.json"}));
    QCOMPARE(s.sets.folderNamespaces(), QStringList());
    if (by == u"dialog") {
        QCOMPARE(s.dialog->requests.size(), 1);
        QVERIFY(s.dialog->requests.front().folder);
    }
}

void SetActionsTest::folderOffersItsNamespaces()
{
    Sets s;
    TempSet folder;
    for (const char *name : {"en/common.json", "en/home.json", "de/common.json", "de/home.json", "fr/common.json"})
        folder.write(QString::fromLatin1(name), R"({"g": {"a": "A"}})");
    QSignalSpy offered(&s.sets, &SetActions::namespaceChoiceRequested);
    QSignalSpy messages(&s.sets, &SetActions::messageRequested);

    // Nothing opens until a namespace is chosen.
    s.sets.openPaths({folder.path()});
    QCOMPARE(offered.count(), 1);
    QVERIFY(!s.session.isLoading());
    QVERIFY(!s.document.hasNames());
    QCOMPARE(s.sets.folderNamespaces(), (QStringList{"common", "home"}));

    QVERIFY(loadsAfter(s.session, [&] { s.sets.openNamespace("home"); }));
    QCOMPARE(namesOf(s.document), (QStringList{"en/home.json", "de/home.json"}));
    QCOMPARE(s.sets.folderNamespace(), QStringLiteral("home"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.takeFirst().first().toString(), QStringLiteral("fr lacks home.json: left out of the set"));

    // Another namespace in place of a set with nothing unsaved; what was
    // left out of the last one is no longer said.
    s.message.showError(QStringLiteral("fr lacks home.json: left out of the set"));
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openNamespace("common"); }));
    QCOMPARE(namesOf(s.document), (QStringList{"en/common.json", "de/common.json", "fr/common.json"}));
    QCOMPARE(messages.count(), 0);
    QVERIFY(!s.message.shown());

    // Not over unsaved changes.
    s.edit({"B", "Bd", "Bf"});
    s.sets.openNamespace("home");
    QVERIFY(!s.session.isLoading());
    QCOMPARE(namesOf(s.document), (QStringList{"en/common.json", "de/common.json", "fr/common.json"}));
    QCOMPARE(messages.takeFirst().first().toString(),
             QStringLiteral("Save or reset the open set before opening another namespace"));

    // Files opened otherwise end the folder's choice.
    s.sets.reset();
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openPaths(s.paths); }));
    QCOMPARE(s.sets.folderNamespaces(), QStringList());
}

// A language folder whose name is not UTF-8 opens by its bytes; "+ lang"
// names the new language's folder, which the save makes.
void SetActionsTest::aNewLanguageOfLanguageFoldersGetsAFolderOfItsOwn()
{
    Sets s;
    TempSet folder;
    const QString latin1 = QStringLiteral("d") + QChar(0xDCE9); // "d\xE9", Latin-1
    folder.write("en/home.json", R"({"g": {"a": "A", "b": "B"}})");
    folder.write(latin1 + "/home.json", R"({"g": {"a": "Ad"}})");
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openPaths({folder.path()}); }));
    QCOMPARE(namesOf(s.document), (QStringList{"en/home.json", latin1 + "/home.json"}));
    QCOMPARE(s.document.textsAt({"g", {"a"}}), (QStringList{"A", "Ad"}));

    QCOMPARE(s.sets.addNewLanguage("en.json"), QStringLiteral("en/home.json is open already"));
    QCOMPARE(s.sets.addNewLanguage("fr.json"), QString());
    QCOMPARE(s.document.files()->last(), folder.path() + "/fr/home.json");
    QCOMPARE(namesOf(s.document), (QStringList{"en/home.json", latin1 + "/home.json", "fr/home.json"}));

    s.edit({"B", "Bd", "Bf"});
    QSignalSpy saved(&s.session, &FileSession::saveFinished);
    s.sets.save();
    QVERIFY(saved.wait());
    QCOMPARE(TempSet::read(folder.path() + "/fr/home.json.1.json"), QByteArray("{\n    \"g\": {\n        \"b\": \"Bf\"\n    }\n}"));
    QCOMPARE(TempSet::read(folder.path() + "/" + latin1 + "/home.json.1.json"),
             QByteArray("{\n    \"g\": {\n        \"a\": \"Ad\",\n        \"b\": \"Bd\"\n    }\n}"));
    QVERIFY(!QFileInfo::exists(folder.path() + "/fr/home.json"));
}

void SetActionsTest::recentSetsAreKeptLatestFirst()
{
    TempSet dir;
    const QString file = dir.path() + "/settings.ini";
    const auto set = [](int i) {
        return tallywick::RecentSets::Set{{QStringLiteral("/s%1/en.json").arg(i)}, {}, {}, QStringLiteral("en.json")};
    };
    {
        tallywick::RecentSets recent(std::make_unique<QSettings>(file, QSettings::IniFormat));
        for (int i = 0; i < 12; ++i)
            recent.note(set(i));
        recent.note(set(5)); // again: to the front, once
        QCOMPARE(recent.count(), 10);
        QCOMPARE(recent.at(0)->files, set(5).files);
        QCOMPARE(recent.at(1)->files, set(11).files);
        QCOMPARE(recent.at(9)->files, set(2).files); // 0 and 1 fell off
    }
    tallywick::RecentSets again(std::make_unique<QSettings>(file, QSettings::IniFormat));
    QCOMPARE(again.count(), 10);
    QCOMPARE(again.at(0)->files, set(5).files);
    QCOMPARE(again.folders().value(0), QStringLiteral("/s5"));
    QCOMPARE(again.titles().value(9), QStringLiteral("en.json"));
}

// From its files, or its folder straight to its namespace; a set whose
// files are gone leaves the list, one that fails to parse stays.
void SetActionsTest::aRecentSetOpensAsItWasOpened()
{
    Sets s;
    TempSet folder;
    for (const char *name : {"en/common.json", "en/home.json", "de/common.json", "de/home.json"})
        folder.write(QString::fromLatin1(name), R"({"g": {"a": "A"}})");
    s.open();
    s.sets.reset();
    s.sets.openPaths({folder.path()});
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openNamespace("home"); }));
    s.sets.reset();
    tallywick::RecentSets *recent = s.sets.recentSets();
    QCOMPARE(recent->titles(), (QStringList{"en/home.json + 1 more", "en.json + 1 more"}));
    QCOMPARE(recent->folders(), (QStringList{folder.path(), s.dir.path()}));

    QVERIFY(loadsAfter(s.session, [&] { s.sets.openRecent(1); }));
    QCOMPARE(*s.document.files(), s.paths);
    QCOMPARE(recent->titles().value(0), QStringLiteral("en.json + 1 more"));
    s.sets.reset();
    QSignalSpy offered(&s.sets, &SetActions::namespaceChoiceRequested);
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openRecent(1); }));
    QCOMPARE(offered.count(), 0);
    QCOMPARE(namesOf(s.document), (QStringList{"en/home.json", "de/home.json"}));
    s.sets.reset();

    QVERIFY(QFile::remove(folder.path() + "/de/home.json"));
    s.dir.write("de.json", "{");
    QSignalSpy messages(&s.sets, &SetActions::messageRequested);
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openRecent(1); })); // the broken file
    QVERIFY(!s.document.isOpen());
    QCOMPARE(recent->count(), 2);
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openRecent(0); })); // the folder, one language short
    QCOMPARE(namesOf(s.document), QStringList{"home.json"});
    s.sets.reset();
    QVERIFY(QFile::remove(s.paths[1]));
    QVERIFY(loadsAfter(s.session, [&] { s.sets.openRecent(1); }));
    QCOMPARE(recent->titles(), QStringList{"home.json"});
    QCOMPARE(messages.size(), 3);
}

void SetActionsTest::folderWithoutASetOpensNothing()
{
    Sets s;
    TempSet folder;
    folder.write("notes.txt", "{}");
    QSignalSpy messages(&s.sets, &SetActions::messageRequested);
    QSignalSpy files(&s.sets, &SetActions::filesChanged);
    s.sets.openDropped({QUrl::fromLocalFile(folder.path())});
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(),
             QStringLiteral("Cannot open %1: the folder holds no language files, neither <lang>.json files nor "
                            "<lang>/<name>.json folders (it holds notes.txt)")
                 .arg(folder.path()));
    QVERIFY(!s.session.isLoading());
    QCOMPARE(files.count(), 0);
    QVERIFY(!s.document.hasNames());

    // A folder among other things dropped opens nothing either.
    s.sets.openDropped({QUrl::fromLocalFile(s.paths.front()), QUrl::fromLocalFile(folder.path())});
    QCOMPARE(messages.count(), 2);
    QVERIFY(!s.session.isLoading());
}

void SetActionsTest::anotherReferenceKeepsTheEditsAndTheirFiles()
{
    Sets s;
    s.open();
    s.edit({"B", "Bd"}); // de gets g › b
    QVERIFY(s.edits.hasUnsavedChanges());

    // A view change: the edits and their undo stay.
    s.sets.makeReference(1);
    QCOMPARE(*s.document.files(), (QStringList{s.paths[1], s.paths[0]}));
    QCOMPARE(namesOf(s.document), (QStringList{"de.json", "en.json"}));
    QCOMPARE(s.textAt(0), QStringLiteral("Bd"));
    QCOMPARE(s.message.text(), QStringLiteral("de.json is the reference"));
    QVERIFY(s.edits.hasUnsavedChanges());
    // The de reference lacks nothing of the groups that were open.
    QCOMPARE(s.view.groupExpanded()->size(), std::size_t(2));

    // An edit after it reaches the files it was made in.
    s.edit({"Bd2", "B2"});
    s.edits.undo();
    s.edits.undo(); // the reference
    QCOMPARE(namesOf(s.document), (QStringList{"en.json", "de.json"}));
    QCOMPARE(s.textAt(0), QStringLiteral("B"));
    QCOMPARE(s.textAt(1), QStringLiteral("Bd"));
    s.edits.undo(); // the first edit
    QVERIFY(!s.edits.hasUnsavedChanges());
    QVERIFY(s.textAt(1).isEmpty());

    // Only another reference since the last save: nothing to save.
    s.sets.makeReference(1);
    QVERIFY(!s.edits.hasUnsavedChanges());
    QCOMPARE(s.sets.windowTitle(), QStringLiteral("de.json + 1 more — tallywick"));

    // Each file is saved with its own texts.
    s.edit({"Bd3", "B3"});
    QVERIFY(s.edits.hasUnsavedChanges());
    QSignalSpy saved(&s.session, &FileSession::saveFinished);
    s.sets.save();
    QVERIFY(saved.wait());
    const auto de = boost::json::parse(TempSet::read(s.paths[1] + ".1.json").toStdString());
    QCOMPARE(std::string_view(de.at("g").at("b").as_string()), std::string_view("Bd3"));
    const auto en = boost::json::parse(TempSet::read(s.paths[0] + ".1.json").toStdString());
    QCOMPARE(std::string_view(en.at("g").at("b").as_string()), std::string_view("B3"));
}

TALLYWICK_TEST_MAIN(SetActionsTest)
#include "tst_set_actions.moc"
