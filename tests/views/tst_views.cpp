// SPDX-License-Identifier: MIT
// The views that follow the document: the header's figures, the "missing"
// filter and the search count. After each edit each must stand where a count
// of the whole set would put it, at once and without counting everything
// again; the current row stays current while it is still among the rows.
#include "document/language_set.h"
#include "editor/completeness.h"
#include "editor/missing_rows.h"
#include "editor/my_home_page_state.h"
#include "editor/search_hits.h"
#include "editor/translation_status.h"
#include "loaded_set.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace tallywick;
using tallywick::test::makeSet;

namespace {

// Groups of plain keys and of objects; texts empty, missing and with
// placeholders that differ.
LoadedSet viewsFixture()
{
    return makeSet({
        R"({"app": {"title": "Hello {name}", "menu": {"open": "Open", "quit": ""}}, "flat": {"one": "One", "two": "Two"}, "more": {"x": "X"}})",
        R"({"app": {"title": "Hallo {name}", "menu": {"open": "Öffnen"}}, "flat": {"one": "Eins", "two": ""}, "more": {"x": "X"}})",
        R"({"app": {"title": "Salut", "menu": {"open": "Ouvrir", "quit": "Quitter"}}, "flat": {"one": "Un", "two": "Deux"}, "more": {}})",
    });
}

QVariantList walkedShares(const std::vector<boost::json::object> &contents)
{
    std::size_t total = 0;
    QVariantList shares;
    for (const std::size_t n : filledTexts(contents, &total))
        shares << (total == 0 ? 100 : int(n * 100 / total));
    return shares;
}

QVariantList walkedPlaceholders(const std::vector<boost::json::object> &contents)
{
    std::size_t total = 0;
    std::vector<std::size_t> differences;
    filledTexts(contents, &total, &differences);
    QVariantList out;
    for (const std::size_t n : differences)
        out << int(n);
    return out;
}

// The rows whose key or some file's text holds `needle`, counted the slow
// way: every row of the reference, with every level open.
std::vector<RowPlace> hitsOf(const std::vector<boost::json::object> &contents, const QString &needle)
{
    std::vector<RowPlace> hits;
    const auto &reference = contents.front();
    int group = 0;
    for (const auto &entry : reference) {
        int place = 0;
        std::function<void(const boost::json::object &, std::vector<std::string>)> walk =
            [&](const boost::json::object &object, std::vector<std::string> path) {
                for (const auto &item : object) {
                    path.push_back(std::string(item.key()));
                    bool hit = QString::fromUtf8(item.key().data(), qsizetype(item.key().size())).contains(needle, Qt::CaseInsensitive);
                    for (const auto &content : contents) {
                        const boost::json::value *at = content.if_contains(entry.key());
                        for (const std::string &key : path) {
                            at = at && at->is_object() ? at->get_object().if_contains(key) : nullptr;
                        }
                        if (at && at->is_string()) {
                            const auto &s = at->get_string();
                            hit = hit || QString::fromUtf8(s.data(), qsizetype(s.size())).contains(needle, Qt::CaseInsensitive);
                        }
                    }
                    if (hit)
                        hits.push_back({group, place});
                    ++place;
                    if (item.value().is_object())
                        walk(item.value().get_object(), path);
                    path.pop_back();
                }
            };
        if (entry.value().is_object())
            walk(entry.value().get_object(), {});
        ++group;
    }
    return hits;
}

using Edit = std::function<void(MyHomePageState &)>;

// How many edits of the document a row of the table makes.
int stepsOf(const char *tag)
{
    return QByteArray(tag) == "a removal undone" ? 2 : 1;
}

// Edits of every kind through the document, and their undo and redo.
void addEdits()
{
    QTest::addColumn<Edit>("edit");
    LanguageSet *(*doc)(MyHomePageState &) = [](MyHomePageState &s) { return s.document(); };
    QTest::newRow("a missing text written") << Edit([=](MyHomePageState &s) {
        doc(s)->writeTexts({"app", {"menu", "quit"}}, {"Quit", "Beenden", "Quitter"});
    });
    QTest::newRow("a text emptied") << Edit([=](MyHomePageState &s) {
        doc(s)->writeTexts({"flat", {"one"}}, {"One", "", "Un"});
    });
    QTest::newRow("a placeholder mended") << Edit([=](MyHomePageState &s) {
        doc(s)->writeTexts({"app", {"title"}}, {"Hello {name}", "Hallo {name}", "Salut {name}"});
    });
    QTest::newRow("a key added") << Edit([=](MyHomePageState &s) {
        doc(s)->addKey({"app", {"menu", "save"}}, {"Save", "", "Enregistrer"});
    });
    QTest::newRow("an object removed") << Edit([=](MyHomePageState &s) { doc(s)->removeKey({"app", {"menu"}}); });
    QTest::newRow("a group added") << Edit([=](MyHomePageState &s) { doc(s)->addGroup("new", "k", {"K", "", "K"}); });
    QTest::newRow("a removal undone") << Edit([=](MyHomePageState &s) {
        s.deleteItemAt("flat", {"two"});
        s.undo();
    });
}

// A set whose count takes a while: small groups that the count soon has
// behind it, one group of many keys where it stops inside the group, and
// small groups after it. The second file lacks every third text, the third
// has other placeholders in some.
LoadedSet largeSet(int bigKeys, const std::string &prefix = "t")
{
    std::string files[3];
    for (std::string &file : files)
        file = "{";
    const auto add = [&](const std::string &group, int keys) {
        for (int f = 0; f < 3; ++f) {
            files[f] += (files[f].size() == 1 ? "\"" : ",\"") + group + "\": {";
            for (int k = 0; k < keys; ++k) {
                const std::string key = "\"k" + std::to_string(k) + "\": ";
                std::string text = prefix + std::to_string(k) + (k % 5 ? "" : " {n}");
                if (f == 1 && k % 3 == 0)
                    text.clear();
                if (f == 2 && k % 7 == 0)
                    text = "other";
                files[f] += (k ? "," : "") + key + "\"" + text + "\"";
            }
            files[f] += "}";
        }
    };
    for (int g = 0; g < 40; ++g)
        add("g" + std::to_string(g), 20);
    add("big", bigKeys);
    for (int g = 40; g < 60; ++g)
        add("g" + std::to_string(g), 20);
    return makeSet({files[0] + "}", files[1] + "}", files[2] + "}"});
}

// One change, made while the set is counted; `round` varies it.
using RacingChange = std::function<void(MyHomePageState &, int round)>;

} // namespace

class ViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void figuresAreCountedOnceBetweenEventsThenFollowEdits_data() { addEdits(); }
    void figuresAreCountedOnceBetweenEventsThenFollowEdits();
    void anEditWhileTheSetIsCountedIsCountedToo();
    void aNewSetThrowsAwayTheCountOfTheOneBefore();
    void changesWhileTheCountRunsAreCounted_data();
    void changesWhileTheCountRunsAreCounted();
    void missingRowsFollowEditsAndKeepTheCurrentRow_data() { addEdits(); }
    void missingRowsFollowEditsAndKeepTheCurrentRow();
    void searchHitsFollowEditsAndKeepTheCurrentHit_data() { addEdits(); }
    void searchHitsFollowEditsAndKeepTheCurrentHit();

private:
    std::unique_ptr<MyHomePageState> m_state;
    const std::vector<boost::json::object> &contents() { return *m_state->jsonContents(); }
    // Where the current row stands among `places`; -1 when it is not there.
    int indexOfCurrent(const std::vector<RowPlace> &places)
    {
        const auto place = m_state->currentRow()->place();
        const auto it = place ? std::find(places.begin(), places.end(), *place) : places.end();
        return it == places.end() ? -1 : int(it - places.begin());
    }
};

void ViewsTest::init()
{
    m_state = std::make_unique<MyHomePageState>();
}

void ViewsTest::cleanup()
{
    m_state.reset();
}

void ViewsTest::figuresAreCountedOnceBetweenEventsThenFollowEdits()
{
    QFETCH(Edit, edit);
    Completeness &figures = *m_state->completeness();
    QSignalSpy changed(&figures, &Completeness::changed);
    QSignalSpy counting(&figures, &Completeness::countingChanged);
    m_state->commitLoadedSet(viewsFixture());
    // The set is counted in slices between events; meanwhile no figure is
    // shown.
    QVERIFY(figures.counting());
    QCOMPARE(figures.shares(), QVariantList());
    QTRY_VERIFY(!figures.counting());
    QCOMPARE(figures.shares(), (QVariantList{83, 66, 83}));
    QCOMPARE(figures.placeholderDifferences(), (QVariantList{0, 0, 1}));

    // An edit is counted as it ends, at its places: no count of the set.
    counting.clear();
    changed.clear();
    const QVariantList before = figures.shares();
    const QVariantList placeholdersBefore = figures.placeholderDifferences();
    edit(*m_state);
    QCOMPARE(counting.count(), 0);
    QCOMPARE(figures.shares(), walkedShares(contents()));
    QCOMPARE(figures.placeholderDifferences(), walkedPlaceholders(contents()));
    // One signal for an edit that moved a figure, none for one that did not.
    const bool moved = figures.shares() != before || figures.placeholderDifferences() != placeholdersBefore;
    if (stepsOf(QTest::currentDataTag()) == 1)
        QCOMPARE(changed.count(), moved ? 1 : 0);
}

void ViewsTest::anEditWhileTheSetIsCountedIsCountedToo()
{
    // Groups enough that the count is on its way when the edit changes the
    // first group, counted or not yet. The translation holds half the texts,
    // so one text less shows as 49 %.
    std::string reference = "{";
    std::string translation = "{";
    for (int g = 0; g < 300; ++g) {
        const std::string group = "\"g" + std::to_string(g) + "\": {";
        reference += (g ? "," : "") + group;
        translation += (g ? "," : "") + group;
        for (int k = 0; k < 500; ++k) {
            const std::string key = "\"k" + std::to_string(k) + "\": ";
            reference += (k ? "," : "") + key + "\"text\"";
            translation += (k ? "," : "") + key + (k % 2 ? "\"Text\"" : "\"\"");
        }
        reference += "}";
        translation += "}";
    }
    Completeness &figures = *m_state->completeness();
    m_state->commitLoadedSet(makeSet({reference + "}", translation + "}"}));
    // The count's end comes through the event loop: it still counts.
    QVERIFY(figures.counting());
    m_state->document()->writeTexts({"g0", {"k1"}}, {"text", ""});
    QTRY_VERIFY(!figures.counting());
    QCOMPARE(figures.shares(), (QVariantList{100, 49}));
    QCOMPARE(figures.shares(), walkedShares(contents()));
}

void ViewsTest::aNewSetThrowsAwayTheCountOfTheOneBefore()
{
    Completeness &figures = *m_state->completeness();
    QList<QVariantList> shown;
    connect(&figures, &Completeness::changed, this, [&] { shown << figures.shares(); });
    m_state->commitLoadedSet(viewsFixture());
    m_state->commitLoadedSet(makeSet({R"({"g": {"a": "A", "b": "B"}})", R"({"g": {"a": "A"}})"}));
    QTRY_VERIFY(!figures.counting());
    QCOMPARE(figures.shares(), (QVariantList{100, 50}));
    // The first set's figures never showed.
    for (const QVariantList &shares : shown)
        QVERIFY2(shares.isEmpty() || shares == QVariantList({100, 50}), qPrintable(QVariant(shares).toString()));
    // Reset: no set, no figures, no walk.
    m_state->reset();
    QVERIFY(!figures.counting());
    QCOMPARE(figures.shares(), QVariantList());
}

void ViewsTest::changesWhileTheCountRunsAreCounted_data()
{
    QTest::addColumn<RacingChange>("change");
    QTest::addColumn<bool>("finishAtOnce");
    const auto key = [](int round) { return QStringLiteral("k%1").arg(round * 997 % 200000); };
    const RacingChange writes = [=](MyHomePageState &s, int round) {
        // In the large group and in small ones before and after it.
        s.document()->writeTexts({"big", {key(round)}}, {"x", round % 2 ? "" : "y {n}", "z"});
        s.document()->writeTexts({"g0", {"k1"}}, {"a", "", "c"});
        s.document()->writeTexts({"g39", {QStringLiteral("k%1").arg(round)}}, {"a {n}", "b", ""});
        s.document()->writeTexts({"g59", {QStringLiteral("k%1").arg(round)}}, {"", "b", "c"});
    };
    QTest::newRow("texts written") << writes << false;
    QTest::newRow("texts written, then the count finished at once") << writes << true;
    QTest::newRow("keys added and removed") << RacingChange([=](MyHomePageState &s, int round) {
        s.document()->addKey({"big", {QStringLiteral("new%1").arg(round)}}, {"n", "", "n"});
        s.document()->removeKey({"g3", {QStringLiteral("k%1").arg(round)}});
        s.document()->addKey({"g50", {QStringLiteral("new%1").arg(round)}}, {"n", "", "n"});
    }) << false;
    QTest::newRow("a removal undone and redone") << RacingChange([=](MyHomePageState &s, int round) {
        s.deleteItemAt("big", {key(round)});
        s.undo();
        if (round % 2)
            s.redo();
    }) << false;
    QTest::newRow("groups added and taken back") << RacingChange([](MyHomePageState &s, int round) {
        const EditResult added = s.document()->addGroup(QStringLiteral("new%1").arg(round), "k", {"K", "", "K"});
        if (round % 2)
            s.document()->restore(added.places, false);
    }) << false;
    QTest::newRow("languages taken off and added again") << RacingChange([](MyHomePageState &s, int) {
        s.document()->appendLanguages(s.document()->takeLanguages(1));
    }) << false;
    QTest::newRow("the set replaced") << RacingChange([](MyHomePageState &s, int round) {
        if (round % 3 == 0)
            s.commitLoadedSet(largeSet(50000, "r" + std::to_string(round)));
        else
            s.document()->writeTexts({"big", {"k5"}}, {"x", "", QStringLiteral("%1").arg(round)});
    }) << false;
}

// The count runs on a thread of its own while the set changes under it:
// each change stops it first and it goes on, or starts again, after. The
// changes come while it runs (the first before its end can be told), and the
// figures it ends with are those of a whole walk of the set as it is then.
void ViewsTest::changesWhileTheCountRunsAreCounted()
{
    QFETCH(RacingChange, change);
    QFETCH(bool, finishAtOnce);
    Completeness &figures = *m_state->completeness();
    m_state->commitLoadedSet(largeSet(200000));
    for (int round = 0; round < 6; ++round) {
        QVERIFY(round > 0 || figures.counting());
        change(*m_state, round);
        // The next change comes once the count has the small groups before
        // the large one behind it, while it counts that one.
        QVERIFY(QTest::qWaitFor([&] { return !figures.counting() || figures.groupsCounted() >= 40; }, 30000));
    }
    if (finishAtOnce) {
        change(*m_state, 6);
        figures.finish();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!figures.counting(), 30000);
    QCOMPARE(figures.shares(), walkedShares(contents()));
    QCOMPARE(figures.placeholderDifferences(), walkedPlaceholders(contents()));
    QVERIFY(!figures.shares().isEmpty());
}

void ViewsTest::missingRowsFollowEditsAndKeepTheCurrentRow()
{
    QFETCH(Edit, edit);
    m_state->commitLoadedSet(viewsFixture());
    MissingRows &missing = *m_state->missingRows();
    m_state->missingFilterSwitch();
    QVERIFY(missing.active());
    QCOMPARE(missing.places(), rowsMissingTexts(contents()));
    // The current row: "more" / "x", which fr lacks and no edit touches.
    const RowPlace last = missing.places().back();
    m_state->currentRow()->set(last, 2, CurrentRow::Origin::Missing);
    QCOMPARE(missing.current(), missing.count() - 1);

    QSignalSpy count(&missing, &MissingRows::countChanged);
    const int before = missing.count();
    edit(*m_state);
    QCOMPARE(missing.places(), rowsMissingTexts(contents()));
    QCOMPARE(missing.count(), int(missing.places().size()));
    if (stepsOf(QTest::currentDataTag()) == 1)
        QCOMPARE(count.count(), missing.count() == before ? 0 : 1);
    QVERIFY(missing.current() >= 0);
    QCOMPARE(missing.current(), indexOfCurrent(missing.places()));
    QCOMPARE(m_state->currentRow()->keys(), QStringList{"x"});
}

void ViewsTest::searchHitsFollowEditsAndKeepTheCurrentHit()
{
    QFETCH(Edit, edit);
    m_state->commitLoadedSet(viewsFixture());
    SearchHits &hits = *m_state->searchHits();
    m_state->searchSwitch();
    m_state->searchFieldText()->setText(QStringLiteral("x"));
    m_state->searchFieldChanged(QStringLiteral("x"));
    hits.finish();
    QCOMPARE(hits.places(), hitsOf(contents(), "x"));
    // The current hit: "more" / "x", which no edit touches.
    m_state->currentRow()->set(hits.places().back(), CurrentRow::keyCell, CurrentRow::Origin::Search);
    QCOMPARE(hits.current(), hits.count() - 1);

    edit(*m_state);
    // Counted again at once, where the edit was; the current hit stays.
    QVERIFY(!hits.counting());
    QCOMPARE(hits.places(), hitsOf(contents(), "x"));
    QVERIFY(hits.current() >= 0);
    QCOMPARE(hits.current(), indexOfCurrent(hits.places()));
    QCOMPARE(m_state->currentRow()->keys(), QStringList{"x"});
}

TALLYWICK_TEST_MAIN(ViewsTest)
#include "tst_views.moc"
