// SPDX-License-Identifier: MIT
// Texts and values at the top of the files, in place of groups or beside
// them (flat files, metadata): edited, added, deleted and undone like any
// text, counted, found and listed, and saved as they were.
#include "../json/node_oracle.h"
#include "sheet_set.h"
#include "test_main.h"

#include "editor/completeness.h"
#include "editor/edit_sheet_backend.h"
#include "editor/group_list_model.h"
#include "editor/missing_rows.h"
#include "editor/search_hits.h"
#include "editor/translation_status.h"

#include <QAbstractItemModelTester>

#include <functional>

using namespace tallywick;
using namespace tallywick::test;

namespace {

// en holds texts at the top with a group and a value among them. de lacks
// "b", holds "c" empty, an object at "d" and a text of its own; fr holds a
// number at "a" and lacks "n".
const FileList flatFiles = {
    {QStringLiteral("en.json"), R"({"a": "A", "b": "B", "g": {"x": "X"}, "c": "C", "d": "D", "n": [1], "z": "Z"})"},
    {QStringLiteral("de.json"), R"({"a": "Ad", "g": {"x": "Xd"}, "c": "", "d": {"k": "K"}, "n": [1], "own": "O", "z": "Zd"})"},
    {QStringLiteral("fr.json"), R"({"a": 1, "b": "Bf", "g": {"x": ""}, "c": "Cf", "d": "Df", "z": "Zf"})"},
};

const QByteArrayList flatOpened = {
    R"({"a":"A","b":"B","g":{"x":"X"},"c":"C","d":"D","n":[1],"z":"Z"})",
    R"({"a":"Ad","g":{"x":"Xd"},"c":"","d":{"k":"K"},"n":[1],"own":"O","z":"Zd"})",
    R"({"a":1,"b":"Bf","g":{"x":""},"c":"Cf","d":"Df","z":"Zf"})",
};

using Change = std::function<void(SheetSet &)>;

// The edit sheet of the text at the top-level key `key`, saved with `texts`.
void edit(SheetSet &set, const QString &key, const QStringList &texts)
{
    set.state.editItemAt(set.state.document()->groupIndex(key), {});
    for (int i = 0; i < texts.size(); ++i)
        set.type(i, texts[i]);
    set.state.editSheet()->save();
}

QString addAtTheTop(SheetSet &set, const QString &key, const QStringList &texts)
{
    set.state.addGroupPressed();
    set.state.groupKeyText()->setText(key);
    set.state.stringKeyText()->setText(QString());
    for (int i = 0; i < texts.size(); ++i)
        set.type(i, texts[i]);
    return set.state.addGroupOrString(true);
}

// The figures a walk of the contents counts, as the header shows them.
QVariantList walkedShares(const std::vector<boost::json::object> &contents)
{
    std::size_t total = 0;
    QVariantList shares;
    for (const std::size_t n : filledTexts(contents, &total))
        shares << (total == 0 ? 100 : int(n * 100 / total));
    return shares;
}

// Each row of the group list: "H key" for a header, "T" and "G" for a strip
// and a gap, and for a string row its group, its path and each file's cell
// (the text, or the kind of value held).
QStringList listRows(const GroupListModel &list)
{
    static const QStringList kinds = {"", "missing", "number", "boolean", "null", "object", "array"};
    QStringList rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QModelIndex at = list.index(r);
        switch (list.data(at, GroupListModel::KindRole).toInt()) {
        case GroupListModel::HeaderRow:
            rows << QStringLiteral("H ") + list.data(at, GroupListModel::GroupKeyRole).toString();
            break;
        case GroupListModel::StripRow:
            rows << QStringLiteral("T");
            break;
        case GroupListModel::GapRow:
            rows << QStringLiteral("G");
            break;
        default: {
            const QStringList texts = list.data(at, GroupListModel::TextsRole).toStringList();
            const QVariantList cells = list.data(at, GroupListModel::CellKindsRole).toList();
            QStringList shown;
            for (int f = 0; f < cells.size(); ++f)
                shown << (cells[f].toInt() == int(CellKind::Text) ? texts[f] : kinds[cells[f].toInt()]);
            rows << QStringLiteral("%1 [%2] %3 %4")
                        .arg(list.data(at, GroupListModel::GroupKeyRole).toString(),
                             list.data(at, GroupListModel::KeyPathRole).toStringList().join(u','),
                             list.data(at, GroupListModel::StringKeyRole).toString(), shown.join(u'|'));
        }
        }
    }
    return rows;
}

} // namespace


class TopLevelTest : public QObject
{
    Q_OBJECT

private slots:
    // A set saved without an edit comes back byte for byte, as node writes it.
    void savedUneditedAsTheyWere_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("key"); // a text at the top that de.json lacks or holds empty
        QTest::newRow("flat") << "flat" << QStringList{"en.json", "de.json", "fr.json"} << "Save";
        QTest::newRow("metadata") << "metadata" << QStringList{"en.json", "de.json"} << "pluralForm";
    }
    void savedUneditedAsTheyWere()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, names);
        QFETCH(QString, key);
        FileList files;
        for (const QString &name : names)
            files << qMakePair(name, TempSet::read(QStringLiteral(TALLYWICK_TEST_DATA "/%1/%2").arg(folder, name)));
        SheetSet set;
        set.open(files);
        QVERIFY(set.state.hasFiles());
        set.state.markUnsaved();
        QVERIFY(set.save());
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(set.saved(i), files[i].second);
            QString error;
            QCOMPARE(nodeIndented(set.state.files().at(i) + QStringLiteral(".1.json"), &error), files[i].second);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }

        // An edit, saved: what node writes for the saved text, and de.json's
        // text in its place.
        edit(set, key, {QStringLiteral("Übersetzt \"1\""), QStringLiteral("Übersetzt \"2\"")});
        QVERIFY(set.save());
        for (int i = 0; i < files.size(); ++i) {
            QString error;
            QCOMPARE(nodeIndented(set.state.files().at(i) + QStringLiteral(".1.json"), &error), set.saved(i));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QVERIFY(set.saved(1).contains("\"" + key.toUtf8() + "\": \"Übersetzt \\\"2\\\"\""));
    }

    // Each change, its undo and its redo, with the figures, the "missing"
    // rows and the search following the edit rather than a count of the set.
    void topLevelTextsChangeLikeAnyText_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArrayList>("changed");
        QTest::newRow("edit puts a text a file lacks in the reference's order")
            << Change([](SheetSet &s) { edit(s, "b", {"B", "Bd", "Bf"}); })
            << QByteArrayList{flatOpened[0], R"({"a":"Ad","b":"Bd","g":{"x":"Xd"},"c":"","d":{"k":"K"},"n":[1],"own":"O","z":"Zd"})", flatOpened[2]};
        QTest::newRow("edit keeps a value of another kind")
            << Change([](SheetSet &s) { edit(s, "a", {"A2", "Ad2", "Af2"}); })
            << QByteArrayList{R"({"a":"A2","b":"B","g":{"x":"X"},"c":"C","d":"D","n":[1],"z":"Z"})",
                              R"({"a":"Ad2","g":{"x":"Xd"},"c":"","d":{"k":"K"},"n":[1],"own":"O","z":"Zd"})", flatOpened[2]};
        QTest::newRow("the reference's text is not emptied into a group")
            << Change([](SheetSet &s) { edit(s, "z", {"", "", "Zf"}); })
            << QByteArrayList{flatOpened[0], R"({"a":"Ad","g":{"x":"Xd"},"c":"","d":{"k":"K"},"n":[1],"own":"O","z":""})", flatOpened[2]};
        QTest::newRow("delete")
            << Change([](SheetSet &s) { s.state.deleteItemAt("c", {}); })
            << QByteArrayList{R"({"a":"A","b":"B","g":{"x":"X"},"d":"D","n":[1],"z":"Z"})",
                              R"({"a":"Ad","g":{"x":"Xd"},"d":{"k":"K"},"n":[1],"own":"O","z":"Zd"})",
                              R"({"a":1,"b":"Bf","g":{"x":""},"d":"Df","z":"Zf"})"};
        QTest::newRow("add, where a text is typed")
            << Change([](SheetSet &s) { QCOMPARE(addAtTheTop(s, "new", {"N", "", "Nf"}), QString()); })
            << QByteArrayList{R"({"a":"A","b":"B","g":{"x":"X"},"c":"C","d":"D","n":[1],"z":"Z","new":"N"})", flatOpened[1],
                              R"({"a":1,"b":"Bf","g":{"x":""},"c":"Cf","d":"Df","z":"Zf","new":"Nf"})"};
    }
    void topLevelTextsChangeLikeAnyText()
    {
        QFETCH(Change, change);
        QFETCH(QByteArrayList, changed);
        SheetSet set;
        set.open(flatFiles);
        QCOMPARE(set.contents(), flatOpened);
        Completeness &figures = *set.state.completeness();
        QTRY_VERIFY(!figures.counting());
        QCOMPARE(figures.shares(), (QVariantList{100, 50, 66}));
        set.state.missingRows()->setActive(true);
        // a, b, g › x, c and d miss a text somewhere; z does not, n is a value.
        QCOMPARE(set.state.missingRows()->places(), (std::vector<RowPlace>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
        set.state.missingRows()->setActive(false);
        set.state.searchSwitch();
        set.state.searchFieldChanged(QStringLiteral("d"));
        set.state.searchHits()->finish();
        // Keys and texts holding "d": de's texts, and "d" itself.
        QCOMPARE(set.state.searchHits()->places(), (std::vector<RowPlace>{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
        QCOMPARE(set.state.document()->textsAt({"z", {}}), (QStringList{"Z", "Zd", "Zf"}));

        QSignalSpy counting(&figures, &Completeness::countingChanged);
        const auto follows = [&] {
            QCOMPARE(figures.shares(), walkedShares(*set.state.jsonContents()));
            set.state.missingRows()->setActive(true);
            QCOMPARE(set.state.missingRows()->places(), rowsMissingTexts(*set.state.jsonContents()));
            set.state.missingRows()->setActive(false);
        };
        change(set);
        QCOMPARE(set.contents(), changed);
        follows();
        set.state.undo();
        QCOMPARE(set.contents(), flatOpened);
        follows();
        QCOMPARE(figures.shares(), (QVariantList{100, 50, 66}));
        set.state.redo();
        QCOMPARE(set.contents(), changed);
        follows();
        QCOMPARE(counting.count(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a key a file holds") << "own" << QStringList{"O"} << "The key \"own\" already exists";
        QTest::newRow("a group's key") << "g" << QStringList{"G"} << "The group \"g\" already exists";
    }
    void refusals()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, texts);
        QFETCH(QString, refusal);
        SheetSet set;
        set.open(flatFiles);
        QCOMPARE(addAtTheTop(set, key, texts), refusal);
        QCOMPARE(set.contents(), flatOpened);
        // A value is read-only: neither edited nor deleted.
        edit(set, "n", {"N", "N", "N"});
        set.state.deleteItemAt("n", {});
        QCOMPARE(set.contents(), flatOpened);
        QCOMPARE(set.state.canUndo(), false);
    }

    // The edit sheet of a text at the top shows its key, and locks what a
    // file holds of another kind there.
    void theEditSheetLocksOtherKinds()
    {
        SheetSet set;
        set.open(flatFiles);
        EditSheetBackend &sheet = *set.state.editSheet();
        set.state.editItemAt(4, {});
        QCOMPARE(sheet.groupKey(), QStringLiteral("d"));
        QCOMPARE(sheet.stringKey(), QStringLiteral("d"));
        QCOMPARE(sheet.keyPath(), QStringList());
        QCOMPARE(sheet.lockedValues(), (QStringList{"", R"({"k":"K"})", ""}));
        QCOMPARE(set.state.valueText(0)->text(), QStringLiteral("D"));
        QCOMPARE(set.state.valueText(2)->text(), QStringLiteral("Df"));
        set.state.editItemAt(5, {});
        QCOMPARE(sheet.lockedValues(), (QStringList{"[1]", "[1]", ""}));
    }

    // Each text or value at the top is a row of its own where the reference
    // holds it, with no header; a group keeps its open or closed state when
    // a row before it goes and comes back.
    void theListShowsTopLevelRows()
    {
        SheetSet set;
        set.open(flatFiles);
        GroupListModel &list = *set.state.groupList();
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(listRows(list), (QStringList{"a [] a A|Ad|number", "b [] b B|missing|Bf", "H g", "T", "G", "c [] c C||Cf",
                                              "d [] d D|object|Df", "n [] n array|array|missing", "z [] z Z|Zd|Zf"}));
        set.state.toggleGroup(2);
        QCOMPARE(listRows(list).mid(2, 3), (QStringList{"H g", "g [x] x X|Xd|", "G"}));
        // Numbered among the groups, as the group check counts them.
        QCOMPARE(list.data(list.index(2), GroupListModel::TitleRole).toString(), QStringLiteral("(1)  g"));

        set.state.deleteItemAt("b", {});
        QCOMPARE(*set.state.groupExpanded(), (std::vector<bool>{false, true, false, false, false, false}));
        QCOMPARE(listRows(list).mid(1, 3), (QStringList{"H g", "g [x] x X|Xd|", "G"}));
        set.state.undo();
        QCOMPARE(*set.state.groupExpanded(), (std::vector<bool>{false, false, true, false, false, false, false}));
        QCOMPARE(listRows(list).mid(1, 4), (QStringList{"b [] b B|missing|Bf", "H g", "g [x] x X|Xd|", "G"}));

        // The "missing" filter keeps the rows that miss a text.
        set.state.missingFilterSwitch();
        QCOMPARE(listRows(list), (QStringList{"a [] a A|Ad|number", "b [] b B|missing|Bf", "H g", "g [x] x X|Xd|", "G",
                                              "c [] c C||Cf", "d [] d D|object|Df"}));
        // A step of the filter lands on a row at the top, and reveals it.
        QSignalSpy revealed(&set.state, &MyHomePageState::revealRequested);
        set.state.revealMissing(false);
        QCOMPARE(revealed.count(), 1);
        QCOMPARE(revealed.first().first().toInt(), 0);
        QCOMPARE(set.state.currentRow()->group(), 0);
        QCOMPARE(set.state.currentRow()->key(), 0);
        QCOMPARE(list.rowOfPlace({0, 0}), 0);
        set.state.missingFilterSwitch();

        QCOMPARE(addAtTheTop(set, "new", {"N", "Nd", ""}), QString());
        QCOMPARE(listRows(list).last(), QStringLiteral("new [] new N|Nd|missing"));
    }
};

TALLYWICK_TEST_MAIN(TopLevelTest)
#include "tst_top_level.moc"
