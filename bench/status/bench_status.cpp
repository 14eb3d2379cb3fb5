// SPDX-License-Identifier: MIT
// The translation status of a set of a million texts: a reference file of
// 100 groups, each holding 10 x 10 x 10 x 10 texts four levels below it, and
// a translation of it that misses one text in a hundred, holds another one
// in a hundred empty, and holds a text of its own in every deepest object.
// One text in ten holds placeholders, which the translation keeps, mostly
// in another order, except in one text in a thousand.
//
//   bench_status [REPEATS]
//
//   status_million_texts_ms             translationStatus over the set, the
//                                       placeholder check included
//   status_million_texts_document_ms    its JSON document written
//   placeholder_check_million_texts_ms  samePlaceholders alone over a million
//                                       pairs of texts that all hold
//                                       placeholders: kept in order, in
//                                       another order, or not kept
//   tally_million_texts_ms              TextTally::of, the header's figures
//                                       counted whole (in slices between
//                                       events, in the editor)
//   tally_copy_million_texts_ms         a copy of the contents, which a count
//                                       on a worker would need while the
//                                       contents can change under it
//   tally_edit_text_us                  the figures following the edit of
//                                       one text: its share taken off and
//                                       added, median over 1000 texts
//
// each the median over REPEATS runs (5 unless given).
#include "editor/placeholders.h"
#include "editor/translation_status.h"
#include "views/text_tally.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace tallywick;

namespace {

// Text number `n` of the reference or of its translation.
std::string textOf(std::size_t n, bool translation)
{
    const std::string number = std::to_string(n);
    if (n % 10 != 0)
        return (translation ? "Text Nummer " : "Text number ") + number;
    if (!translation)
        return "Hello {{ name }}, text " + number + " has %d of {0}";
    if (n % 1000 == 10)
        return "Hallo, Text " + number + " hat %d"; // lacks two
    if (n % 20 == 0)
        return "Hallo {{name}}, Text " + number + " hat %d von {0}";
    return "{0}: Text " + number + " hat %d f\xc3\xbcr {{ name }}";
}

// A million pairs of texts with placeholders, for the check alone.
std::vector<std::pair<std::string, std::string>> makePairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(1000000);
    for (std::size_t n = 0; n < 1000000; ++n) {
        const std::string number = std::to_string(n);
        switch (n % 4) {
        case 0:
            pairs.emplace_back("Hello {{ name }}, you have %d new messages in {folder} (" + number + ")",
                               "Hallo {{name}}, du hast %d neue Nachrichten in {folder} (" + number + ")");
            break;
        case 1:
            pairs.emplace_back("%1$s sent %2$d files to {0}, " + number, "{0} a re\xc3\xa7u %2$d fichiers de %1$s, " + number);
            break;
        case 2:
            pairs.emplace_back("100%% of {{ count }} items, " + number, "{{ count }} Artikel zu 100 %%, " + number);
            break;
        default:
            pairs.emplace_back("%s of %s, " + number, "%s, " + number);
            break;
        }
    }
    return pairs;
}

boost::json::object makeContent(bool translation)
{
    namespace bj = boost::json;
    bj::object content;
    std::size_t text = 0;
    const auto key = [](const char *prefix, int i) { return prefix + std::to_string(i); };
    for (int g = 0; g < 100; ++g) {
        bj::object &group = content[key("GROUP_", g)].emplace_object();
        for (int a = 0; a < 10; ++a) {
            bj::object &levelA = group[key("area_", a)].emplace_object();
            for (int b = 0; b < 10; ++b) {
                bj::object &levelB = levelA[key("page_", b)].emplace_object();
                for (int c = 0; c < 10; ++c) {
                    bj::object &levelC = levelB[key("part_", c)].emplace_object();
                    levelC.reserve(11);
                    for (int d = 0; d < 10; ++d, ++text) {
                        if (translation && text % 100 == 0)
                            continue;
                        const bool empty = translation && text % 100 == 50;
                        levelC.emplace(key("TEXT_", d), empty ? std::string() : textOf(text, translation));
                    }
                    if (translation)
                        levelC.emplace("ONLY_HERE", "A text of its own");
                }
            }
        }
    }
    return content;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    LoadedSet set;
    set.files = {QStringLiteral("/bench/en.json"), QStringLiteral("/bench/de.json")};
    set.fileNames = {QStringLiteral("en.json"), QStringLiteral("de.json")};
    set.contents.push_back(makeContent(false));
    set.contents.push_back(makeContent(true));

    std::vector<qint64> statusMs;
    std::vector<qint64> documentMs;
    std::size_t bytes = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        const SetStatus status = translationStatus(set);
        statusMs.push_back(clock.elapsed());
        if (status.texts != 1000000 || status.languages[1].missing.size() != 10000 || status.languages[1].extra.size() != 100000
            || status.languages[1].placeholders.size() != 1000) {
            std::fprintf(stderr, "bench_status: the status is not the one the set was made for\n");
            return 1;
        }
        clock.restart();
        bytes = statusDocument(status).size();
        documentMs.push_back(clock.elapsed());
    }

    const std::vector<std::pair<std::string, std::string>> pairs = makePairs();
    std::vector<qint64> checkMs;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        std::size_t differ = 0;
        for (const auto &[reference, translation] : pairs)
            differ += samePlaceholders(reference, translation) ? 0 : 1;
        checkMs.push_back(clock.elapsed());
        if (differ != pairs.size() / 4) {
            std::fprintf(stderr, "bench_status: the placeholder check did not find the differences the pairs were made with\n");
            return 1;
        }
    }

    std::vector<qint64> tallyMs;
    std::vector<qint64> copyMs;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        const TextTally tally = TextTally::of(set.contents);
        tallyMs.push_back(clock.elapsed());
        if (tally.referenceTexts != 1000000 || tally.placeholderDifferences[1] != 1000) {
            std::fprintf(stderr, "bench_status: the tally is not the one the set was made for\n");
            return 1;
        }
        clock.restart();
        const std::vector<boost::json::object> copy = set.contents;
        copyMs.push_back(clock.elapsed());
    }
    std::vector<qint64> editNs;
    TallyFollower follower;
    follower.reset(TextTally::of(set.contents));
    for (int n = 0; n < 1000; ++n) {
        const int g = n % 100;
        const KeyRef place{QStringLiteral("GROUP_%1").arg(g),
                           {QStringLiteral("area_%1").arg(n % 10), QStringLiteral("page_%1").arg(n / 10 % 10),
                            QStringLiteral("part_%1").arg(n / 100), QStringLiteral("TEXT_%1").arg(n % 7)}};
        QElapsedTimer clock;
        clock.start();
        follower.aboutToChange(set.contents, place);
        follower.changed(set.contents, place);
        editNs.push_back(clock.nsecsElapsed());
    }
    if (!(follower.tally() == TextTally::of(set.contents))) {
        std::fprintf(stderr, "bench_status: the followed tally left the walk's\n");
        return 1;
    }

    std::printf("status_million_texts_ms: %lld\n", static_cast<long long>(median(statusMs)));
    std::printf("status_million_texts_document_ms: %lld\n", static_cast<long long>(median(documentMs)));
    std::printf("status_million_texts_document_bytes: %zu\n", bytes);
    std::printf("placeholder_check_million_texts_ms: %lld\n", static_cast<long long>(median(checkMs)));
    std::printf("tally_million_texts_ms: %lld\n", static_cast<long long>(median(tallyMs)));
    std::printf("tally_copy_million_texts_ms: %lld\n", static_cast<long long>(median(copyMs)));
    std::printf("tally_edit_text_us: %.1f\n", double(median(editNs)) / 1000.0);
    return 0;
}
