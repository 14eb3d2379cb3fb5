// SPDX-License-Identifier: MIT
// The header's figures and the rows of the "missing" filter, kept up to date
// place by place: after any edit, what was taken off and added at the edit's
// place must leave what a walk of the whole set counts.
#include "editor/translation_status.h"
#include "test_main.h"
#include "views/missing_places.h"
#include "views/text_tally.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QtTest>

#include <atomic>
#include <functional>
#include <optional>
#include <random>

using namespace tallywick;
namespace bj = boost::json;

// Lets a table column hold either a JSON value or nothing, which the edits read as "delete the
// key".
Q_DECLARE_METATYPE(std::optional<bj::value>)

namespace {

// A view without a copy: the byte array must outlive it. A temporary from toUtf8() lasts to the
// end of its full expression, which is enough for a lookup in the same statement.
bj::string_view utf8(const QByteArray &b)
{
    return {b.constData(), std::size_t(b.size())};
}

// Sets `value` at `place` of `content` (nothing: takes the key away), making
// objects on the path where there are none, or something else.
void apply(bj::object &content, const KeyRef &place, const std::optional<bj::value> &value)
{
    const QByteArray group = place.group.toUtf8();
    if (place.isGroup()) {
        if (value)
            content[utf8(group)] = *value;
        else
            content.erase(utf8(group));
        return;
    }
    // operator[] adds a null where the group is missing; when there is a value to set, the loop
    // turns that null into an object.
    bj::value *at = &content[utf8(group)];
    for (qsizetype i = 0; i < place.keys.size(); ++i) {
        const QByteArray key = place.keys[i].toUtf8();
        // Whatever is in the way gives way to an object: writing "Ouvrir" at app/menu/open in the
        // French file replaces the text "menu" with {"open": "Ouvrir"}.
        if (!at->is_object()) {
            if (!value)
                return; // nothing to take away there
            *at = bj::object();
        }
        bj::object &object = at->get_object();
        if (i + 1 == place.keys.size()) {
            if (value)
                object[utf8(key)] = *value;
            else
                object.erase(utf8(key));
            return;
        }
        // The pointer stays good while walking down, because from here on only objects below it
        // are changed, not the one that holds it.
        at = &object[utf8(key)];
    }
}

// `file` is an index into the contents, where 0 is the reference and the others are translations.
struct Write
{
    std::size_t file;
    KeyRef place;
    std::optional<bj::value> value; ///< nothing: the key goes
};

// One edit as a view follows it, told as the document tells it: every place
// before the edit, then every place after it.
void edit(std::vector<bj::object> &contents, TallyFollower &tally, MissingPlaces &missing, const std::vector<Write> &writes)
{
    // The followers must see the old values of every place here, since apply() overwrites them and
    // they can't be read afterwards.
    for (const Write &w : writes) {
        tally.aboutToChange(contents, w.place);
        missing.aboutToChange(contents, w.place);
    }
    for (const Write &w : writes)
        apply(contents[w.file], w.place, w.value);
    for (const Write &w : writes) {
        tally.changed(contents, w.place);
        missing.changed(contents, w.place);
    }
}

// The order of the files matters: the first is the reference against which the others are counted.
// Text that isn't valid JSON, or isn't an object at the top, throws.
std::vector<bj::object> set(std::initializer_list<const char *> files)
{
    std::vector<bj::object> contents;
    for (const char *file : files)
        contents.push_back(bj::parse(file).as_object());
    return contents;
}

QString describe(const std::vector<bj::object> &contents)
{
    QString out;
    for (const auto &content : contents)
        out += QString::fromStdString(bj::serialize(content)) + u'\n';
    return out;
}

// The fixture of the table: nested keys, a text above deeper places in
// other files, values of other kinds, an empty group and placeholders.
const char *const referenceFile = R"({"app": {"title": "Hello {name}", "menu": {"open": "Open", "quit": "", "n": 3}},
    "empty": {}, "list": [], "about": {"text": "%d items"}})";
// Here about.text is an object where the reference has a text, so German has no filled text at
// that place.
const char *const germanFile = R"({"app": {"title": "Hallo {name}", "menu": {"open": "Öffnen", "quit": "Ende"}},
    "empty": {}, "list": [], "about": {"text": {"deep": "x"}}})";
const char *const frenchFile = R"({"app": {"title": "Salut", "menu": "menu"}, "about": {"text": "%s articles"}})";

std::vector<bj::object> fixture()
{
    return set({referenceFile, germanFile, frenchFile});
}

} // namespace

class TextTallyTest : public QObject
{
    Q_OBJECT

private slots:
    void aWalkCountsFilledTextsAndPlaceholders();
    void theShareAtAPlace_data();
    void theShareAtAPlace();
    void anEditLeavesTheTallyOfAWalk_data();
    void anEditLeavesTheTallyOfAWalk();
    void randomEditsLeaveTheTallyAndRowsOfAWalk();
    void aRaisedCancelStopsTheWalk();
};

void TextTallyTest::aWalkCountsFilledTextsAndPlaceholders()
{
    const TextTally tally = TextTally::of(fixture());
    // The reference's texts: title, open, quit (empty), about.text.
    QCOMPARE(tally.referenceTexts, std::size_t(4));
    // The reference leaves quit empty. German fills title, open and quit but has an object at
    // about.text. French fills title and about.text; its menu is a text, so it has neither open
    // nor quit.
    QCOMPARE(tally.filled, (std::vector<std::size_t>{3, 3, 2}));
    // fr's title lacks {name}; its "%s" is not the reference's "%d".
    QCOMPARE(tally.placeholderDifferences, (std::vector<std::size_t>{0, 0, 2}));
    // Percentages of the four reference texts: 3 of 4 is 75, 2 of 4 is 50.
    QCOMPARE(tally.shares(), (std::vector<int>{75, 75, 50}));
    QCOMPARE(TextTally::of({}).shares(), std::vector<int>{});
    // A reference with a number but no text leaves nothing to translate, so both files count as
    // complete instead of dividing by zero.
    QCOMPARE(TextTally::of(set({R"({"g": {"n": 1}})", "{}"})).shares(), (std::vector<int>{100, 100}));
}

void TextTallyTest::theShareAtAPlace_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<std::size_t>("texts");
    QTest::addColumn<std::vector<std::size_t>>("filled");

    using Filled = std::vector<std::size_t>;
    // Title, open and quit lie in the group: the reference fills two, German all three and French
    // only title.
    QTest::newRow("a group") << "app" << QStringList{} << std::size_t(3) << Filled{2, 3, 1};
    QTest::newRow("an object") << "app" << QStringList{"menu"} << std::size_t(2) << Filled{1, 2, 0};
    QTest::newRow("a text") << "app" << QStringList{"menu", "quit"} << std::size_t(1) << Filled{0, 1, 0};
    // A place below a reference text counts as that text, because writing there would replace it.
    // The share is that of about.text: filled in the reference and in French, but an object in
    // German.
    QTest::newRow("below a text") << "about" << QStringList{"text", "deep"} << std::size_t(1) << Filled{1, 0, 1};
    // Numbers, arrays and missing places hold no text, so this row and those after it expect
    // zeros, still with one figure per file.
    QTest::newRow("a value of another kind") << "app" << QStringList{"menu", "n"} << std::size_t(0) << Filled{0, 0, 0};
    QTest::newRow("below another kind") << "list" << QStringList{"x"} << std::size_t(0) << Filled{0, 0, 0};
    QTest::newRow("no such key") << "app" << QStringList{"menu", "save", "as"} << std::size_t(0) << Filled{0, 0, 0};
    QTest::newRow("no such group") << "nothing" << QStringList{} << std::size_t(0) << Filled{0, 0, 0};
}

void TextTallyTest::theShareAtAPlace()
{
    QFETCH(QString, group);
    QFETCH(QStringList, keys);
    QFETCH(std::size_t, texts);
    QFETCH(std::vector<std::size_t>, filled);
    const TextTally share = TextTally::at(fixture(), {group, keys});
    QCOMPARE(share.referenceTexts, texts);
    QCOMPARE(share.filled, filled);
}

void TextTallyTest::anEditLeavesTheTallyOfAWalk_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<std::optional<bj::value>>("value");

    // An empty optional, which apply() takes as a deletion.
    const std::optional<bj::value> gone;
    QTest::newRow("a translation written") << 2 << "app" << QStringList{"title"} << std::optional<bj::value>("Salut {name}");
    QTest::newRow("a translation emptied") << 1 << "app" << QStringList{"menu", "open"} << std::optional<bj::value>("");
    QTest::newRow("a reference text changed") << 0 << "app" << QStringList{"title"} << std::optional<bj::value>("Hi");
    QTest::newRow("a reference text deleted") << 0 << "app" << QStringList{"menu", "open"} << gone;
    QTest::newRow("a translation deleted") << 1 << "app" << QStringList{"menu", "quit"} << gone;
    QTest::newRow("a key added to the reference") << 0 << "app" << QStringList{"menu", "save"} << std::optional<bj::value>("Save");
    // The French menu is a text, so it has to become an object before open can be written in it.
    QTest::newRow("objects made on the way") << 2 << "app" << QStringList{"menu", "open"} << std::optional<bj::value>("Ouvrir");
    QTest::newRow("a key added under a group not in the reference") << 0 << "new" << QStringList{"a", "b"} << std::optional<bj::value>("B");
    // French loses its text at about.text: its filled count goes from 2 to 1, although a text was
    // written.
    QTest::newRow("a translated text made an object") << 2 << "about" << QStringList{"text", "deep"} << std::optional<bj::value>("z");
    QTest::newRow("an object deleted") << 0 << "app" << QStringList{"menu"} << gone;
    QTest::newRow("a text turned into a number") << 1 << "app" << QStringList{"title"} << std::optional<bj::value>(7);
    // Deleting in the reference changes every file's figures: only about.text is left to count,
    // filled in the reference and in French.
    QTest::newRow("a group deleted") << 0 << "app" << QStringList{} << gone;
    QTest::newRow("a group deleted in a translation") << 1 << "app" << QStringList{} << gone;
    QTest::newRow("a group replaced by an array") << 0 << "about" << QStringList{} << std::optional<bj::value>(bj::array{"x"});
    // The reference goes from 4 texts to 5 and its own filled count from 3 to 4, while the
    // translations keep their counts and get lower shares.
    QTest::newRow("an empty group filled") << 0 << "empty" << QStringList{"k"} << std::optional<bj::value>("v");
    // The empty text at more/y/z counts as a reference text but not as a filled one, as quit does:
    // 6 texts, 4 of them filled.
    QTest::newRow("a group added") << 0 << "more" << QStringList{} << std::optional<bj::value>(bj::parse(R"({"x": "1", "y": {"z": ""}})"));
}

void TextTallyTest::anEditLeavesTheTallyOfAWalk()
{
    QFETCH(int, file);
    QFETCH(QString, group);
    QFETCH(QStringList, keys);
    QFETCH(std::optional<bj::value>, value);
    std::vector<bj::object> contents = fixture();
    TallyFollower tally;
    // The follower starts from a full walk and from then on hears only of the edited places, so
    // any slip in its bookkeeping shows up against the fresh walk below.
    tally.reset(TextTally::of(contents));
    MissingPlaces missing;
    missing.recountAll(contents);
    const TextTally before = tally.tally();
    edit(contents, tally, missing, {{std::size_t(file), {group, keys}, value}});
    QCOMPARE(tally.tally(), TextTally::of(contents));
    QCOMPARE(missing.places(), rowsMissingTexts(contents));
    // Every edit of the table changes a figure or a row.
    QVERIFY(!(tally.tally() == before) || missing.places() != rowsMissingTexts(fixture()));
}

void TextTallyTest::randomEditsLeaveTheTallyAndRowsOfAWalk()
{
    // Small sets of few keys, so that edits meet: the same keys at every
    // depth, texts with and without placeholders, empty texts, empty objects
    // and arrays, numbers; places that lie below texts, below other kinds
    // and where the reference holds nothing.
    const QStringList groups{"g", "h", "i"};
    const QStringList keys{"a", "b", "c"};
    // Texts with equal, different and no placeholders, so that the count of placeholder
    // differences moves in both directions.
    const std::vector<bj::value> texts{"", "x", "Hi {name}", "Hi {other}", "%d items", "%s items", "y"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // A generator per seed makes each run repeatable by itself from the seed named in a
        // failure.
        std::mt19937 random(seed);
        // Draws from 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest number.
        auto pick = [&](std::size_t n) { return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(random)); };
        // A std::function because the lambda calls itself by name to fill nested objects.
        std::function<bj::value(int)> value = [&](int depth) -> bj::value {
            // At depth 0 only 0 to 4 are drawn, so case 5, the one that recurses, can't come up
            // and the nesting ends. Draws 3 and 4 have no case of their own and give texts.
            switch (pick(depth > 0 ? 6 : 5)) {
            case 0: return bj::value(bj::array{});
            case 1: return bj::value(3);
            case 2: return bj::value(bj::object{});
            case 5: {
                bj::object object;
                // Up to three draws from three keys; a key drawn twice is overwritten, so objects
                // often have fewer entries.
                for (std::size_t n = pick(4); n > 0; --n)
                    object[utf8(keys[qsizetype(pick(3))].toUtf8())] = value(depth - 1);
                return object;
            }
            default: return texts[pick(texts.size())];
            }
        };
        auto randomPlace = [&] {
            KeyRef place{groups[qsizetype(pick(3))], {}};
            // Between no keys, which is the group itself, and three.
            for (std::size_t depth = pick(4); depth > 0; --depth)
                place.keys << keys[qsizetype(pick(3))];
            return place;
        };
        std::vector<bj::object> contents(1 + pick(3));
        for (bj::object &content : contents) {
            for (std::size_t n = pick(4); n > 0; --n)
                content[utf8(groups[qsizetype(pick(3))].toUtf8())] = value(3);
        }
        // Half the runs start counting from nothing, as while a walk of
        // the set runs, and add the walk's tally at the end.
        const bool fromNothing = seed % 2 == 0;
        const TextTally first = TextTally::of(contents);
        TallyFollower tally;
        // Starting from nothing, an edit takes off texts that were never added. The figures mean
        // something only once `first` is added, which must make up for that.
        tally.reset(fromNothing ? TextTally::empty(contents.size()) : first);
        MissingPlaces missing;
        missing.recountAll(contents);
        for (int step = 0; step < 40; ++step) {
            // Kept for the failure message, which shows the set as it was before the step.
            const std::vector<bj::object> before = contents;
            // One to three places, none under another, in any files.
            std::vector<Write> writes;
            QString told;
            for (std::size_t n = 1 + pick(3); n > 0; --n) {
                // One write in four deletes. The braces fix the order of the draws from left to
                // right, which a repeatable run depends on.
                Write w{pick(contents.size()), randomPlace(), pick(4) == 0 ? std::nullopt : std::optional(value(2))};
                // Overlapping places would count the same text twice: g and g/a both include what
                // lies under g/a. Such a draw is dropped, so a step may write fewer places than
                // drawn, but never none, as the first has nothing to overlap.
                if (std::any_of(writes.begin(), writes.end(), [&](const Write &o) { return o.place.covers(w.place) || w.place.covers(o.place); }))
                    continue;
                // Noted before the write is moved into the list, as `w` can't be relied on
                // afterwards.
                told += QStringLiteral(" file %1 at %2/%3 set to %4;").arg(w.file).arg(w.place.group, w.place.keys.join(u'/'),
                    w.value ? QString::fromStdString(bj::serialize(*w.value)) : QStringLiteral("nothing"));
                writes.push_back(std::move(w));
            }
            edit(contents, tally, missing, writes);
            // A copy, so that adding `first` doesn't get into the follower's own tally, which runs
            // on through the later steps.
            TextTally followed = tally.tally();
            if (fromNothing)
                followed += first;
            // Compared after every step, so the message names the first step that goes wrong and
            // not a later result of it.
            if (!(followed == TextTally::of(contents)) || missing.places() != rowsMissingTexts(contents))
                QFAIL(qPrintable(QStringLiteral("seed %1, step %2:%3 in\n%4").arg(seed).arg(step).arg(told, describe(before))));
        }
    }
}

void TextTallyTest::aRaisedCancelStopsTheWalk()
{
    bj::object group;
    // Large enough that a walk which looks at the flag only now and then still has texts left when
    // it stops.
    for (int i = 0; i < 20000; ++i)
        group[std::to_string(i)] = "text";
    std::vector<bj::object> contents{bj::object{{"g", group}}};
    std::atomic<bool> cancel = false;
    QCOMPARE(TextTally::of(contents, &cancel).referenceTexts, std::size_t(20000));
    cancel = true;
    // The flag is up before the walk begins, yet the test asks only for fewer than all texts, not
    // for none: a cancelled walk may return a partial count, which mustn't be taken for a tally.
    QVERIFY(TextTally::of(contents, &cancel).referenceTexts < 20000);
}

TALLYWICK_TEST_MAIN(TextTallyTest)
#include "tst_text_tally.moc"
