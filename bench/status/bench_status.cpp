// SPDX-License-Identifier: MIT
// The translation status of a set of a million texts: a reference file of
// 100 groups, each holding 10 x 10 x 10 x 10 texts four levels below it, and
// a translation of it that misses one text in a hundred, holds another one
// in a hundred empty, and holds a text of its own in every deepest object.
//
//   bench_status [REPEATS]
//
//   status_million_texts_ms           translationStatus over the set
//   status_million_texts_document_ms  its JSON document written
//
// each the median over REPEATS runs (5 unless given).
#include "editor/translation_status.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace tallywick;

namespace {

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
                        levelC.emplace(key("TEXT_", d), empty ? std::string() : "Text number " + std::to_string(text));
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
        if (status.texts != 1000000 || status.languages[1].missing.size() != 10000 || status.languages[1].extra.size() != 100000) {
            std::fprintf(stderr, "bench_status: the status is not the one the set was made for\n");
            return 1;
        }
        clock.restart();
        bytes = statusDocument(status).size();
        documentMs.push_back(clock.elapsed());
    }
    std::printf("status_million_texts_ms: %lld\n", static_cast<long long>(median(statusMs)));
    std::printf("status_million_texts_document_ms: %lld\n", static_cast<long long>(median(documentMs)));
    std::printf("status_million_texts_document_bytes: %zu\n", bytes);
    return 0;
}
