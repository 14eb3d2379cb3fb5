// SPDX-License-Identifier: MIT
#include "editor/translation_status.h"

#include "editor/load_set.h"
#include "editor/placeholders.h"
#include "json/writer.h"
#include "views/missing_places.h"
#include "views/text_tally.h"
#include "views/text_walk.h"

#include <boost/json/object.hpp>

#include <algorithm>

namespace tallywick {

namespace bj = boost::json;

namespace {

using walk::Beside;
using walk::childText;
using walk::othersOf;
using walk::TextAt;
using walk::walkTexts;

// Compares the files of a set with the first one, the reference, and writes the result as JSON.
// One walk over the reference sorts its texts into missing, empty or differing placeholders for
// each other file, and a second walk per file finds extra texts. Paths are copied into owned
// strings, so a status does not hold views into the contents. The functions at the end give counts
// and row places in place of paths.
TextPath pathOf(const std::vector<bj::string_view> &above, bj::string_view key)
{
    TextPath path;
    path.reserve(above.size() + 1);
    for (bj::string_view k : above)
        path.emplace_back(k.data(), k.size());
    path.emplace_back(key.data(), key.size());
    return path;
}

// Writes an array of arrays, so a single path of a and b becomes [["a","b"]] and no paths become
// []. Keys stay separate strings whatever characters they hold.
void writePaths(const std::vector<TextPath> &paths, std::string &out)
{
    out.push_back('[');
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        out.push_back('[');
        for (std::size_t k = 0; k < paths[i].size(); ++k) {
            if (k > 0)
                out.push_back(',');
            json::writeString(paths[i][k], out);
        }
        out.push_back(']');
    }
    out.push_back(']');
}

// A file name's byte that is not UTF-8 (a lone surrogate, see
// pathFromNative) is written as U+FFFD, as node and other UTF-8 readers
// name it; QString::toUtf8 would make it "?".
void writeName(const QString &name, std::string &out)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        // A high surrogate followed by a low one is a valid pair, and the extra step skips its
        // second half so that it is not taken for a lone one. Each replacement is one unit for
        // one, so the length and the index stay right.
        if (c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    const QByteArray utf8 = shown.toUtf8();
    json::writeString(bj::string_view(utf8.constData(), std::size_t(utf8.size())), out);
}

} // namespace

// A status without languages counts as complete as long as groupsMatch is true, because all_of
// holds for an empty list.
bool SetStatus::complete() const
{
    return groupsMatch && std::all_of(languages.begin(), languages.end(), [](const LanguageStatus &l) { return l.missing.empty(); });
}

SetStatus translationStatus(const LoadedSet &set)
{
    SetStatus status;
    const std::vector<bj::object> &contents = set.contents;
    if (contents.empty())
        return status;
    status.reference = set.fileNames.value(0);
    status.groupsMatch = groupsMatch(contents);
    // Sized once, before references to its elements are taken below; growing the vector later
    // would leave those references dangling.
    status.languages.resize(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i)
        status.languages[i].file = set.fileNames.value(qsizetype(i));

    const std::vector<const bj::object *> others = othersOf(contents);

    // The reference gets a count and its empty texts; its missing, extra and placeholders lists
    // stay empty, as neither walk fills them.
    LanguageStatus &reference = status.languages[0];
    walkTexts(contents[0], others, [&](const TextAt &t, Beside *at) {
        ++status.texts;
        ++reference.texts;
        if (t.text.empty())
            reference.empty.push_back(pathOf(t.above, t.key));
        for (std::size_t i = 0; i < others.size(); ++i) {
            // The others start at file 1, so other file i has its status at i + 1: others[0] fills
            // languages[1].
            LanguageStatus &language = status.languages[i + 1];
            const bj::string *held = childText(at[i], t.key);
            // No text at the key means missing, and the path is not counted in the file's texts.
            // If the reference has three texts and a file lacks one and holds one empty, that file
            // gets texts 2, missing 1 and empty 1.
            if (!held) {
                language.missing.push_back(pathOf(t.above, t.key));
            } else {
                ++language.texts;
                // An empty translation is listed as empty and not compared for placeholders, so a
                // path lands in at most one of the file's lists during this walk.
                if (held->empty())
                    language.empty.push_back(pathOf(t.above, t.key));
                else if (!samePlaceholders(std::string_view(t.text.data(), t.text.size()), std::string_view(held->data(), held->size())))
                    language.placeholders.push_back(pathOf(t.above, t.key));
            }
        }
    });

    // The roles are swapped for the extra texts: each other file is walked with the reference as
    // the one object beside it, hence at[0]. A text whose path holds another kind of value in the
    // reference is extra too.
    const std::vector<const bj::object *> referenceOnly = {&contents[0]};
    for (std::size_t i = 1; i < contents.size(); ++i) {
        LanguageStatus &language = status.languages[i];
        walkTexts(contents[i], referenceOnly, [&](const TextAt &t, Beside *at) {
            if (!childText(at[0], t.key))
                language.extra.push_back(pathOf(t.above, t.key));
        });
    }
    return status;
}

// The document is put together by hand, which fixes the order of the keys and leaves no blanks.
// File names go through writeName, since they may hold lone surrogates; the path keys are already
// UTF-8 and are written directly.
std::string statusDocument(const SetStatus &status)
{
    std::string out = "{\"reference\":";
    writeName(status.reference, out);
    out += ",\"texts\":";
    out += std::to_string(status.texts);
    out += ",\"groupsMatch\":";
    out += status.groupsMatch ? "true" : "false";
    out += ",\"languages\":[";
    for (std::size_t i = 0; i < status.languages.size(); ++i) {
        const LanguageStatus &language = status.languages[i];
        if (i > 0)
            out.push_back(',');
        out += "{\"file\":";
        writeName(language.file, out);
        out += ",\"texts\":";
        out += std::to_string(language.texts);
        out += ",\"missing\":";
        writePaths(language.missing, out);
        out += ",\"empty\":";
        writePaths(language.empty, out);
        out += ",\"extra\":";
        writePaths(language.extra, out);
        out += ",\"placeholders\":";
        writePaths(language.placeholders, out);
        out.push_back('}');
    }
    out += "]}";
    return out;
}

} // namespace tallywick

namespace tallywick {

// Both out parameters may be null, and their counts are then dropped. The explicit move on return
// is needed because a member of a local object is not moved implicitly; without it the vector
// would be copied.
std::vector<std::size_t> filledTexts(const std::vector<bj::object> &contents, std::size_t *referenceTexts,
                                     std::vector<std::size_t> *placeholderDifferences)
{
    TextTally tally = TextTally::of(contents);
    if (referenceTexts)
        *referenceTexts = tally.referenceTexts;
    if (placeholderDifferences)
        *placeholderDifferences = std::move(tally.placeholderDifferences);
    return std::move(tally.filled);
}

std::vector<RowPlace> rowsMissingTexts(const std::vector<bj::object> &contents)
{
    std::vector<RowPlace> rows;
    // Without contents there are zero groups, so contents[0] is not read.
    const std::size_t groups = contents.empty() ? 0 : contents[0].size();
    for (std::size_t g = 0; g < groups; ++g) {
        // Walking the groups by index, and taking each group's places in the order given, puts the
        // rows of an earlier group before those of a later one.
        for (const std::uint32_t place : missingPlacesIn(contents, g))
            rows.push_back({int(g), int(place)});
    }
    return rows;
}

} // namespace tallywick
