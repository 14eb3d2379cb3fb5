// SPDX-License-Identifier: MIT
// Keys nested below the groups, through the real editor state and its group
// list: rows that open and close at any depth, every language's cell at
// every level, editing, deleting and adding below a group, undo of each,
// and search across every level. The set is tests/data/nested (see its
// README for what each file holds).
#include "editor/group_list_model.h"
#include "editor/my_home_page_state.h"
#include "editor/load_set.h"
#include "editor/search_hits.h"
#include "save/save_all.h"
#include "../json/node_oracle.h"
#include "temp_set.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

using namespace tallywick;

namespace {

LoadedSet nestedSet()
{
    LoadedSet set;
    for (const char *name : {"en.json", "de.json", "fr.json"}) {
        const QString path = QStringLiteral(TALLYWICK_TEST_DATA "/nested/") + QLatin1String(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        set.files << path;
        set.fileNames << QLatin1String(name);
        set.contents.push_back(boost::json::parse(file.readAll().toStdString()).as_object());
    }
    return set;
}

/// The string rows of group `group` as "KEY" indented two spaces per level,
/// with "+" for a closed object and "-" for an open one.
QStringList shownRows(const GroupListModel &model, int group)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (model.data(index, GroupListModel::KindRole).toInt() != GroupListModel::StringRow
            || model.data(index, GroupListModel::GroupIndexRole).toInt() != group)
            continue;
        QString line = QString(2 * model.data(index, GroupListModel::DepthRole).toInt(), QLatin1Char(' '))
            + model.data(index, GroupListModel::StringKeyRole).toString();
        if (model.data(index, GroupListModel::IsObjectRole).toBool())
            line += model.data(index, GroupListModel::OpenRole).toBool() ? QStringLiteral(" -") : QStringLiteral(" +");
        rows << line;
    }
    return rows;
}

int rowOf(const GroupListModel &model, int group, const QStringList &path)
{
    const int row = model.pathRow(group, path);
    if (row < 0)
        qFatal("no row shown for %s", qPrintable(path.join(QLatin1Char('/'))));
    return row;
}

QString contentJson(const MyHomePageState &state, int file)
{
    return QString::fromStdString(boost::json::serialize((*state.jsonContents())[std::size_t(file)]));
}

enum Group { App = 0, AdfViewer = 1, Flat = 2 };

} // namespace

class NestedTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void objectRowsOpenInPlaceAtAnyDepth();
    void everyLanguageKeepsItsColumnAtEveryLevel();
    void expansionSurvivesChangesAndANewSetStartsClosed();
    void editWritesEveryLanguageAndMakesMissingLevels();
    void deleteTakesTheObjectFromEveryFile();
    void addInsideAnObject_data();
    void addInsideAnObject();
    void searchCountsAndRevealsNestedHits();
    void resetAndUndoWhileNestedRowsShow();
    void savedFilesKeepNodesLayoutAtEveryDepth();
    void completenessFollowsEveryChange();
    void missingFilterKeepsOnlyRowsThatMissATextAtEveryLevel();
    void missingFilterFollowsChangesStepsAndCombinesWithSearch();
    void placeholderDifferencesAreMarkedAndCounted();

private:
    std::unique_ptr<MyHomePageState> m_state;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    GroupListModel *model() { return m_state->groupList(); }
};

void NestedTest::init()
{
    m_state = std::make_unique<MyHomePageState>();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_state->groupList(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_state->scrollKeeper()->setViewportHeight(400);
    m_state->commitLoadedSet(nestedSet());
}

void NestedTest::cleanup()
{
    m_tester.reset();
    m_state.reset();
}

void NestedTest::objectRowsOpenInPlaceAtAnyDepth()
{
    m_state->toggleGroup(App);
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU +", "GREETING"}));
    const QModelIndex menu = model()->index(rowOf(*model(), App, {"MENU"}));
    QCOMPARE(model()->data(menu, GroupListModel::TextCountRole).toInt(), 4);
    QCOMPARE(model()->data(menu, GroupListModel::KeyPathRole).toStringList(), QStringList{"MENU"});

    // Opening adds just the object's keys below it; the rows around stay.
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    m_state->toggleNested(App, {"MENU"});
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT +", "GREETING"}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), rowOf(*model(), App, {"MENU", "OPEN"}));
    QCOMPARE(inserted.first().at(2).toInt(), rowOf(*model(), App, {"MENU", "RECENT"}));
    QCOMPARE(reset.count(), 0);

    m_state->toggleNested(App, {"MENU", "RECENT"});
    QCOMPARE(shownRows(*model(), App),
             (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY", "GREETING"}));
    const QModelIndex clear = model()->index(rowOf(*model(), App, {"MENU", "RECENT", "CLEAR"}));
    QCOMPARE(model()->data(clear, GroupListModel::KeyPathRole).toStringList(), (QStringList{"MENU", "RECENT", "CLEAR"}));

    // Closing the outer object hides everything below it; opened again, the
    // inner object is still open.
    m_state->toggleNested(App, {"MENU"});
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU +", "GREETING"}));
    m_state->toggleNested(App, {"MENU"});
    QCOMPARE(shownRows(*model(), App).size(), 8);

    // A text is not an object: nothing opens.
    m_state->toggleNested(App, {"TITLE"});
    QCOMPARE(shownRows(*model(), App).size(), 8);
    // A group of plain keys shows as ever.
    m_state->toggleGroup(Flat);
    QCOMPARE(shownRows(*model(), Flat), (QStringList{"ONE", "TWO"}));
}

void NestedTest::everyLanguageKeepsItsColumnAtEveryLevel()
{
    m_state->toggleGroup(AdfViewer);
    m_state->toggleNested(AdfViewer, {"ACTIONS"});
    m_state->toggleNested(AdfViewer, {"ACTIONS", "SHARE"});
    QCOMPARE(shownRows(*model(), AdfViewer),
             (QStringList{"ACTIONS -", "  DOWNLOAD", "  a/b.c", "  SHARE -", "    LINK", "LIST", "COUNT", "EMPTY_TEXT"}));

    const auto cells = [&](const QStringList &path) {
        const QModelIndex index = model()->index(rowOf(*model(), AdfViewer, path));
        QStringList out;
        const QStringList texts = model()->data(index, GroupListModel::TextsRole).toStringList();
        const QVariantList kinds = model()->data(index, GroupListModel::CellKindsRole).toList();
        for (int f = 0; f < 3; ++f)
            out << (kinds[f].toInt() == GroupListModel::TextCell ? texts[f] : QString("<%1>").arg(kinds[f].toInt()));
        return out;
    };
    const QString missing = QString("<%1>").arg(GroupListModel::MissingCell);
    const QString object = QString("<%1>").arg(GroupListModel::ObjectCell);
    // de holds a text where the reference holds an object: that row shows
    // the text, every row below it is missing in de.
    QCOMPARE(cells({"ACTIONS"}), (QStringList{object, "Aktionen", object}));
    QCOMPARE(cells({"ACTIONS", "DOWNLOAD"}), (QStringList{"Download", missing, "Télécharger"}));
    QCOMPARE(cells({"ACTIONS", "a/b.c"}), (QStringList{"Slash and dot", missing, "Barre et point"}));
    QCOMPARE(cells({"ACTIONS", "SHARE", "LINK"}), (QStringList{"Copy link", missing, missing}));
    QCOMPARE(cells({"EMPTY_TEXT"}), (QStringList{"", "Leer", ""}));
    QCOMPARE(model()->pathCellKind(AdfViewer, {"LIST"}, 1), int(GroupListModel::ArrayCell));
    QCOMPARE(model()->pathCellKind(AdfViewer, {"ACTIONS", "SHARE"}, 2), int(GroupListModel::ObjectCell));
}

void NestedTest::expansionSurvivesChangesAndANewSetStartsClosed()
{
    m_state->toggleGroup(App);
    m_state->toggleNested(App, {"MENU"});
    const QStringList open = shownRows(*model(), App);

    // An edit elsewhere, and its undo, rebuild the rows; what is open stays.
    m_state->editItemAt(Flat, {"ONE"});
    m_state->valueText(1)->setText(QStringLiteral("Eins!"));
    m_state->saveItemChangesAt(QStringLiteral("FLAT"), {"ONE"});
    m_state->undo();
    QCOMPARE(shownRows(*model(), App), open);
    QVERIFY(m_state->isNestedOpen(App, {"MENU"}));

    // Search switched on and off closes every level; so does a new set.
    m_state->commitLoadedSet(nestedSet());
    m_state->toggleGroup(App);
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU +", "GREETING"}));
}

void NestedTest::editWritesEveryLanguageAndMakesMissingLevels()
{
    const QString before0 = contentJson(*m_state, 0), before1 = contentJson(*m_state, 1), before2 = contentJson(*m_state, 2);
    QSignalSpy raised(m_state.get(), &MyHomePageState::editSheetRequested);
    const QStringList path{"MENU", "RECENT", "CLEAR"};
    m_state->editItemAt(App, path);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(raised.first(), (QVariantList{QStringLiteral("APP"), QStringLiteral("CLEAR"), path}));
    QCOMPARE(m_state->pathTitle(QStringLiteral("APP"), path), QStringLiteral("APP › MENU › RECENT › CLEAR"));
    // Each field holds its file's text; fr lacks the level, de's text is empty.
    QCOMPARE(m_state->valueText(0)->text(), QStringLiteral("Clear recent files"));
    QCOMPARE(m_state->valueText(1)->text(), QString());
    QCOMPARE(m_state->valueText(2)->text(), QString());

    m_state->valueText(1)->setText(QStringLiteral("Liste leeren"));
    m_state->valueText(2)->setText(QStringLiteral("Effacer"));
    m_state->saveItemChangesAt(QStringLiteral("APP"), path);
    QCOMPARE(contentJson(*m_state, 0), before0);
    QVERIFY(contentJson(*m_state, 1).contains(R"("RECENT":{"CLEAR":"Liste leeren","EMPTY")"));
    // fr gets RECENT where en.json places it: after SAVE, before nothing else.
    QVERIFY(contentJson(*m_state, 2).contains(R"("MENU":{"OPEN":"Ouvrir","SAVE":"Enregistrer","RECENT":{"CLEAR":"Effacer"}})"));

    // de holds a text where en.json holds ACTIONS: shown read-only, never
    // overwritten; fr's empty SHARE gets LINK.
    const QStringList link{"ACTIONS", "SHARE", "LINK"};
    m_state->editItemAt(AdfViewer, link);
    QCOMPARE(m_state->lockedValuesAt(QStringLiteral("ADF_VIEWER"), link), (QStringList{"", R"("Aktionen")", ""}));
    m_state->valueText(1)->setText(QStringLiteral("Link kopieren"));
    m_state->valueText(2)->setText(QStringLiteral("Copier le lien"));
    m_state->saveItemChangesAt(QStringLiteral("ADF_VIEWER"), link);
    QVERIFY(contentJson(*m_state, 1).contains(R"("ACTIONS":"Aktionen")"));
    QVERIFY(contentJson(*m_state, 2).contains(R"("SHARE":{"LINK":"Copier le lien"})"));

    // Two steps, undone one by one, give back the bytes of the set as opened.
    m_state->undo();
    m_state->undo();
    QCOMPARE(contentJson(*m_state, 0), before0);
    QCOMPARE(contentJson(*m_state, 1), before1);
    QCOMPARE(contentJson(*m_state, 2), before2);
    m_state->redo();
    QVERIFY(contentJson(*m_state, 2).contains(R"("RECENT":{"CLEAR":"Effacer"})"));
}

void NestedTest::deleteTakesTheObjectFromEveryFile()
{
    m_state->toggleGroup(App);
    m_state->toggleNested(App, {"MENU"});
    m_state->toggleNested(App, {"MENU", "RECENT"});
    const QString before1 = contentJson(*m_state, 1);

    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    m_state->deleteItemAt(QStringLiteral("APP"), {"MENU", "RECENT"});
    // The object's row and the rows shown below it go at once.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(2).toInt() - removed.first().at(1).toInt(), 2);
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "GREETING"}));
    QVERIFY(!contentJson(*m_state, 0).contains("RECENT"));
    QVERIFY(!contentJson(*m_state, 1).contains("RECENT"));
    QVERIFY(m_state->isEdited());
    QCOMPARE(m_state->message()->text(), QStringLiteral("Deleted \"APP › MENU › RECENT\""));

    m_state->undo();
    QCOMPARE(contentJson(*m_state, 1), before1);
    QCOMPARE(shownRows(*model(), App),
             (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY", "GREETING"}));

    // A nested text alone.
    m_state->deleteItemAt(QStringLiteral("APP"), {"MENU", "RECENT", "EMPTY"});
    QVERIFY(contentJson(*m_state, 1).contains(R"("RECENT":{"CLEAR":"","MORE":"Mehr"})"));
}

void NestedTest::addInsideAnObject_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("expected"); // a piece of each file's JSON after the add

    QTest::newRow("into an object every file holds")
        << int(App) << QStringList{"MENU"} << "CLOSE" << QStringList{"Close", "Schließen", "Fermer"} << ""
        << QStringList{R"("EMPTY":"No recent files"},"CLOSE":"Close"})", R"("MORE":"Mehr"},"CLOSE":"Schließen"})",
                       R"("SAVE":"Enregistrer","CLOSE":"Fermer"})"};
    QTest::newRow("a file lacking the level gets it")
        << int(App) << QStringList{"MENU", "RECENT"} << "PIN" << QStringList{"Pin", "", "Épingler"} << ""
        << QStringList{R"("EMPTY":"No recent files","PIN":"Pin"})", R"("MORE":"Mehr","PIN":"")",
                       R"("SAVE":"Enregistrer","RECENT":{"PIN":"Épingler"}})"};
    QTest::newRow("a key that is there is refused")
        << int(App) << QStringList{"MENU"} << "OPEN" << QStringList{"x", "", ""}
        << "The string key \"OPEN\" already exists in APP › MENU" << QStringList{};
    QTest::newRow("a text for a file holding another kind on the way is refused")
        << int(AdfViewer) << QStringList{"ACTIONS", "SHARE"} << "MAIL" << QStringList{"Mail", "Post", ""}
        << "de.json holds a value of another kind on the way to \"MAIL\": empty its field to keep it" << QStringList{};
    QTest::newRow("with its field empty, that file is left as it is")
        << int(AdfViewer) << QStringList{"ACTIONS", "SHARE"} << "MAIL" << QStringList{"Mail", "", "Courriel"} << ""
        << QStringList{R"("LINK":"Copy link","MAIL":"Mail"})", R"("ACTIONS":"Aktionen")", R"("SHARE":{"MAIL":"Courriel"})"};
}

void NestedTest::addInsideAnObject()
{
    QFETCH(int, group);
    QFETCH(QStringList, inside);
    QFETCH(QString, key);
    QFETCH(QStringList, typed);
    QFETCH(QString, problem);
    QFETCH(QStringList, expected);

    const QString before = contentJson(*m_state, 0) + contentJson(*m_state, 1) + contentJson(*m_state, 2);
    QSignalSpy raised(m_state.get(), &MyHomePageState::addSheetRequested);
    QSignalSpy revealed(m_state.get(), &MyHomePageState::revealRequested);
    m_state->addStringInPressed(group, inside);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(raised.first().first().toBool(), false);
    QCOMPARE(m_state->addPath(), inside);
    m_state->stringKeyText()->setText(key);
    for (int f = 0; f < 3; ++f)
        m_state->valueText(f)->setText(typed[f]);

    QCOMPARE(m_state->addGroupOrString(false), problem);
    if (!problem.isEmpty()) {
        QCOMPARE(contentJson(*m_state, 0) + contentJson(*m_state, 1) + contentJson(*m_state, 2), before);
        return;
    }
    for (int f = 0; f < 3; ++f)
        QVERIFY2(contentJson(*m_state, f).contains(expected[f]), qPrintable(contentJson(*m_state, f)));
    QCOMPARE(revealed.count(), 1);
    QCOMPARE(revealed.first().at(2).toStringList(), QStringList(inside) << key);
    QVERIFY(model()->pathRow(group, QStringList(inside) << key) >= 0);

    m_state->undo();
    QCOMPARE(contentJson(*m_state, 0) + contentJson(*m_state, 1) + contentJson(*m_state, 2), before);
}

void NestedTest::searchCountsAndRevealsNestedHits()
{
    m_state->searchSwitch();
    // Every level opens.
    QCOMPARE(shownRows(*model(), App),
             (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY", "GREETING"}));
    m_state->searchFieldText()->setText(QStringLiteral("lien"));
    m_state->searchFieldChanged(QStringLiteral("lien"));
    m_state->searchHits()->finish();
    QCOMPARE(m_state->searchHits()->count(), 0);

    m_state->searchFieldText()->setText(QStringLiteral("recent"));
    m_state->searchFieldChanged(QStringLiteral("recent"));
    m_state->searchHits()->finish();
    // RECENT (its key), CLEAR and EMPTY (en.json's texts).
    QCOMPARE(m_state->searchHits()->count(), 3);

    // Closed by hand, a level opens again when Enter steps into it.
    m_state->toggleNested(App, {"MENU"});
    QSignalSpy revealed(m_state.get(), &MyHomePageState::revealRequested);
    m_state->setGroupListScroll(0);
    m_state->revealSearchHit(false);
    m_state->revealSearchHit(false);
    QCOMPARE(revealed.count(), 2);
    QCOMPARE(revealed.last().at(2).toStringList(), (QStringList{"MENU", "RECENT", "CLEAR"}));
    QVERIFY(m_state->isNestedOpen(App, {"MENU"}));
    const int row = model()->pathRow(App, {"MENU", "RECENT", "CLEAR"});
    QVERIFY(row >= 0);
    QCOMPARE(model()->data(model()->index(row), GroupListModel::KeyIndexRole).toInt(), m_state->currentRow()->key());
    QCOMPARE(model()->data(model()->index(row), GroupListModel::RowColorRole).value<QColor>().rgba(), 0xFFF44336u);

    // Search off closes every level.
    m_state->searchSwitch();
    m_state->toggleGroup(App);
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU +", "GREETING"}));
}

void NestedTest::resetAndUndoWhileNestedRowsShow()
{
    // Reset announces search off before the set is gone from the list: the
    // rows shown then must not be read from the contents it closed.
    m_state->searchSwitch();
    QVERIFY(model()->pathRow(App, {"MENU", "RECENT", "CLEAR"}) >= 0);
    // As a view does: what changes is read again at once.
    QStringList read;
    connect(model(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
        for (int row = from.row(); row <= to.row(); ++row)
            read << model()->data(model()->index(row), GroupListModel::TextsRole).toStringList();
    });
    m_state->reset();
    QCOMPARE(model()->rowCount(), 0);
    // Undo brings the set back as it was closed, every level open.
    m_state->undo();
    QCOMPARE(shownRows(*model(), App),
             (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY", "GREETING"}));
    QCOMPARE(contentJson(*m_state, 1).contains("Keine zuletzt"), true);
}

void NestedTest::savedFilesKeepNodesLayoutAtEveryDepth()
{
    // The set opened from real files, a level made in fr by an edit, then
    // saved: each file is what node writes for it, and reads back as the
    // content it was saved from.
    test::TempSet folder;
    QStringList paths;
    for (const char *name : {"en.json", "de.json", "fr.json"})
        paths << folder.write(QLatin1String(name),
                              test::TempSet::read(QStringLiteral(TALLYWICK_TEST_DATA "/nested/") + QLatin1String(name)));
    LoadResult loaded = loadLanguageSet(paths);
    QCOMPARE(loaded.outcome, LoadOutcome::Matched);
    m_state->commitLoadedSet(std::move(loaded.set));
    m_state->editItemAt(App, {"MENU", "RECENT", "EMPTY"});
    m_state->valueText(2)->setText(QStringLiteral("Aucun \"fichier\"\nrécent"));
    m_state->saveItemChangesAt(QStringLiteral("APP"), {"MENU", "RECENT", "EMPTY"});

    const SaveOutcome saved = saveAll(m_state->files(), *m_state->jsonContents());
    QCOMPARE(saved.status, SaveOutcome::Status::Saved);
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = savePathFor(paths[i]);
        QString error;
        QCOMPARE(test::TempSet::read(path), test::nodeIndented(path, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const LoadResult back = loadLanguageSet({path});
        QCOMPARE(back.outcome, LoadOutcome::Matched);
        QVERIFY(back.set.contents.front() == (*m_state->jsonContents())[std::size_t(i)]);
    }
}

void NestedTest::completenessFollowsEveryChange()
{
    // Of en.json's 12 texts: en holds 11 not empty, de 7, fr 8.
    Completeness &shares = *m_state->completeness();
    QTRY_VERIFY(!shares.counting());
    QCOMPARE(shares.shares(), (QVariantList{91, 58, 66}));

    // Each change shows as it ends.
    m_state->editItemAt(App, {"MENU", "RECENT", "CLEAR"});
    m_state->valueText(2)->setText(QStringLiteral("Effacer"));
    m_state->saveItemChangesAt(QStringLiteral("APP"), {"MENU", "RECENT", "CLEAR"});
    QCOMPARE(shares.shares(), (QVariantList{91, 58, 75}));

    m_state->deleteItemAt(QStringLiteral("ADF_VIEWER"), {"ACTIONS"});
    // 9 texts left in en.json: en holds 8 not empty, de 7, fr 7.
    QCOMPARE(shares.shares(), (QVariantList{88, 77, 77}));

    m_state->undo();
    m_state->undo();
    QCOMPARE(shares.shares(), (QVariantList{91, 58, 66}));

    m_state->reset();
    QCOMPARE(shares.shares(), QVariantList());
}

void NestedTest::missingFilterKeepsOnlyRowsThatMissATextAtEveryLevel()
{
    m_state->toggleGroup(Flat);
    QSignalSpy counted(m_state->missingRows(), &MissingRows::countChanged);
    m_state->missingFilterSwitch();
    QVERIFY(m_state->missingRows()->active());
    QCOMPARE(m_state->missingRows()->count(), 7);
    QCOMPARE(counted.count(), 1);
    // Every level opens; a row stays where some file lacks its text, holds
    // another kind or the empty text there, or the reference's own text is
    // empty, and so do the objects above it. Values that are no texts (LIST,
    // COUNT) and complete texts go.
    QCOMPARE(shownRows(*model(), App), (QStringList{"MENU -", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY"}));
    QCOMPARE(shownRows(*model(), AdfViewer),
             (QStringList{"ACTIONS -", "  DOWNLOAD", "  a/b.c", "  SHARE -", "    LINK", "EMPTY_TEXT"}));
    // A group with nothing missing goes whole, header included (de holds
    // FLAT's keys in the other order, which is no gap).
    QCOMPARE(shownRows(*model(), Flat), QStringList());
    QCOMPARE(model()->headerRow(Flat), -1);
    QCOMPARE(model()->rowCount(), 2 * 2 + 5 + 6);
    QCOMPARE(model()->rowAtOffset(model()->contentHeight() - 1), model()->rowCount() - 1);
    // A closed object keeps its count of every text below it.
    m_state->toggleNested(AdfViewer, {"ACTIONS"});
    QCOMPARE(shownRows(*model(), AdfViewer), (QStringList{"ACTIONS +", "EMPTY_TEXT"}));
    QCOMPARE(model()->data(model()->index(rowOf(*model(), AdfViewer, {"ACTIONS"})), GroupListModel::TextCountRole).toInt(), 3);

    // Off, the rows it hid come back where they were, levels as they are.
    m_state->missingFilterSwitch();
    QCOMPARE(m_state->missingRows()->count(), 0);
    QCOMPARE(shownRows(*model(), App),
             (QStringList{"TITLE", "MENU -", "  OPEN", "  SAVE", "  RECENT -", "    CLEAR", "    EMPTY", "GREETING"}));
    QCOMPARE(shownRows(*model(), AdfViewer), (QStringList{"ACTIONS +", "LIST", "COUNT", "EMPTY_TEXT"}));
    QCOMPARE(shownRows(*model(), Flat), (QStringList{"ONE", "TWO"}));
}

void NestedTest::missingFilterFollowsChangesStepsAndCombinesWithSearch()
{
    m_state->missingFilterSwitch();
    const QString before1 = contentJson(*m_state, 1);

    // Enter steps through the rows in order from the top of the view, and
    // wraps around.
    QSignalSpy revealed(m_state.get(), &MyHomePageState::revealRequested);
    m_state->setGroupListScroll(0);
    m_state->revealMissing(false);
    m_state->revealMissing(false);
    QCOMPARE(revealed.last().at(2).toStringList(), (QStringList{"MENU", "RECENT", "CLEAR"}));
    QCOMPARE(m_state->missingRows()->current(), 1);
    m_state->revealMissing(true);
    m_state->revealMissing(true);
    QCOMPARE(revealed.last().at(0).toInt(), int(AdfViewer));
    QCOMPARE(revealed.last().at(2).toStringList(), QStringList{"EMPTY_TEXT"});
    QVERIFY(model()->pathRow(AdfViewer, {"EMPTY_TEXT"}) >= 0);

    // A text written where it was missing takes its row away; undo brings
    // it back.
    m_state->editItemAt(App, {"MENU", "SAVE"});
    m_state->valueText(1)->setText(QStringLiteral("Speichern"));
    m_state->saveItemChangesAt(QStringLiteral("APP"), {"MENU", "SAVE"});
    QCOMPARE(m_state->missingRows()->count(), 6);
    QCOMPARE(shownRows(*model(), App), (QStringList{"MENU -", "  RECENT -", "    CLEAR", "    EMPTY"}));
    // Emptied, a text comes in; the last row of a group gone, the group goes.
    m_state->editItemAt(App, {"TITLE"});
    m_state->valueText(2)->setText(QString());
    m_state->saveItemChangesAt(QStringLiteral("APP"), {"TITLE"});
    QCOMPARE(shownRows(*model(), App), (QStringList{"TITLE", "MENU -", "  RECENT -", "    CLEAR", "    EMPTY"}));
    m_state->deleteItemAt(QStringLiteral("ADF_VIEWER"), {"ACTIONS"});
    m_state->deleteItemAt(QStringLiteral("ADF_VIEWER"), {"EMPTY_TEXT"});
    QCOMPARE(model()->headerRow(AdfViewer), -1);
    QCOMPARE(m_state->missingRows()->count(), 3);
    for (int i = 0; i < 4; ++i)
        m_state->undo();
    QCOMPARE(contentJson(*m_state, 1), before1);
    QCOMPARE(m_state->missingRows()->count(), 7);
    QCOMPARE(shownRows(*model(), AdfViewer),
             (QStringList{"ACTIONS -", "  DOWNLOAD", "  a/b.c", "  SHARE -", "    LINK", "EMPTY_TEXT"}));

    // With search on too, the hits are those among the rows shown: "open"
    // hits OPEN (complete, hidden) but none the filter keeps; "recent" hits
    // RECENT, CLEAR and EMPTY, RECENT an object with no text of its own.
    m_state->searchSwitch();
    m_state->searchFieldText()->setText(QStringLiteral("open"));
    m_state->searchFieldChanged(QStringLiteral("open"));
    m_state->searchHits()->finish();
    QCOMPARE(m_state->searchHits()->count(), 0);
    m_state->searchFieldText()->setText(QStringLiteral("recent"));
    m_state->searchFieldChanged(QStringLiteral("recent"));
    m_state->searchHits()->finish();
    QCOMPARE(m_state->searchHits()->count(), 2);
    m_state->missingFilterSwitch();
    m_state->searchHits()->finish();
    QCOMPARE(m_state->searchHits()->count(), 3);

    // Reset ends the filter; a new set does not switch it on.
    m_state->missingFilterSwitch();
    m_state->reset();
    QVERIFY(!m_state->missingRows()->active());
    QCOMPARE(m_state->missingRows()->count(), 0);
    m_state->missingFilterSwitch();
    QVERIFY(!m_state->missingRows()->active());
}

void NestedTest::placeholderDifferencesAreMarkedAndCounted()
{
    LoadedSet set;
    for (const char *text : {R"({"g": {"a": {"hi": "Hello {{ name }}, %d new"}, "b": "%s of %s"}})",
                             R"({"g": {"a": {"hi": "Hallo {{name}}, %d neu"}, "b": "%s von"}})",
                             R"({"g": {"a": {"hi": "Salut {name}"}, "b": ""}})"}) {
        set.files << QStringLiteral("/nowhere/%1.json").arg(set.files.size());
        set.fileNames << QStringLiteral("%1.json").arg(set.fileNames.size());
        set.contents.push_back(boost::json::parse(text).as_object());
    }
    m_state->commitLoadedSet(std::move(set));
    m_state->searchSwitch(); // every level open
    const auto issues = [&](const QStringList &path) {
        return model()->data(model()->index(model()->pathRow(0, path)), GroupListModel::PlaceholderIssuesRole).toStringList();
    };
    // Spacing inside {{ }} is no difference; an empty text is none either.
    QCOMPARE(issues({"a", "hi"}), (QStringList{"", "", "lacks {{ name }}; lacks %d; has {name}, not in the reference"}));
    QCOMPARE(issues({"b"}), (QStringList{"", "lacks %s (1 of 2)", ""}));

    Completeness &counts = *m_state->completeness();
    counts.finish();
    QCOMPARE(counts.placeholderDifferences(), (QVariantList{0, 1, 1}));
}

TALLYWICK_TEST_MAIN(NestedTest)
#include "tst_nested.moc"
