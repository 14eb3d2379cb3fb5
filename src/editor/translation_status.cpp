// SPDX-License-Identifier: MIT
#include "editor/translation_status.h"

#include "editor/load_set.h"
#include "editor/placeholders.h"
#include "json/writer.h"

#include <boost/json/object.hpp>

#include <algorithm>

namespace tallywick {

namespace bj = boost::json;

namespace {

// An object of another file, walked beside the reference's: where the key
// after the last one found there should stand. The files of a set mostly
// hold the reference's keys in its order, a few missing or added, so the
// key at that place is compared first, and the hash lookup runs only where
// it is another.
struct Beside
{
    const bj::object *object = nullptr;
    std::size_t next = 0;
};

// What `beside` holds under `key`; none when there is no object.
const bj::value *childValue(Beside &beside, bj::string_view key)
{
    if (!beside.object)
        return nullptr;
    const bj::key_value_pair *begin = beside.object->begin();
    if (beside.next < beside.object->size() && begin[beside.next].key() == key)
        return &begin[beside.next++].value();
    const auto it = beside.object->find(key);
    if (it == beside.object->end())
        return nullptr; // the next key may still stand at `next`
    beside.next = std::size_t(it - begin) + 1;
    return &it->value();
}

// The object under `key`; none when it holds nothing or something else there.
const bj::object *childObject(Beside &beside, bj::string_view key)
{
    const bj::value *value = childValue(beside, key);
    return value ? value->if_object() : nullptr;
}

// The text under `key`, as childObject finds objects.
const bj::string *childText(Beside &beside, bj::string_view key)
{
    const bj::value *value = childValue(beside, key);
    return value ? value->if_string() : nullptr;
}

TextPath pathOf(const std::vector<bj::string_view> &above, bj::string_view key)
{
    TextPath path;
    path.reserve(above.size() + 1);
    for (bj::string_view k : above)
        path.emplace_back(k.data(), k.size());
    path.emplace_back(key.data(), key.size());
    return path;
}

// Walks the texts of `content`, group by group and depth first, each object
// in its key order, and follows the same keys in each of `others` alongside.
// For each text it calls onText(text, at): `text` says where the text stands
// and holds it, and at[i] follows the object at the same keys in others[i]
// (null where others[i] has no object on that path). An explicit stack
// instead of recursion: the reader lets files nest 512 levels deep.
struct TextAt
{
    const std::vector<bj::string_view> &above; ///< the keys from the group down to the object holding the text
    bj::string_view key;
    const bj::string &text;
    RowPlace place;     ///< group index, and the place in the group with every level open
};

template<class OnText>
void walkTexts(const bj::object &content, const std::vector<const bj::object *> &others, OnText onText)
{
    struct Level
    {
        const bj::key_value_pair *next;
        const bj::key_value_pair *end;
    };
    const std::size_t n = others.size();
    std::vector<Level> levels;
    std::vector<bj::string_view> above;
    // The objects of the others, n per level: those of levels[d] from d * n on.
    std::vector<Beside> at;
    std::vector<Beside> roots;
    for (const bj::object *other : others)
        roots.push_back({other, 0});

    int groupIndex = -1;
    for (const bj::key_value_pair &group : content) {
        ++groupIndex;
        const bj::object *object = group.value().if_object();
        if (!object)
            continue;
        levels.push_back({object->begin(), object->end()});
        above.push_back(group.key());
        for (Beside &root : roots)
            at.push_back({childObject(root, group.key()), 0});

        int place = 0;
        while (!levels.empty()) {
            Level &level = levels.back();
            if (level.next == level.end) {
                levels.pop_back();
                above.pop_back();
                at.resize(levels.size() * n);
                continue;
            }
            const bj::key_value_pair &entry = *level.next++;
            const std::size_t base = (levels.size() - 1) * n;
            const RowPlace here{groupIndex, place++};
            if (const bj::string *text = entry.value().if_string()) {
                onText(TextAt{above, entry.key(), *text, here}, at.data() + base);
            } else if (const bj::object *child = entry.value().if_object()) {
                for (std::size_t i = 0; i < n; ++i)
                    at.push_back({childObject(at[base + i], entry.key()), 0});
                levels.push_back({child->begin(), child->end()});
                above.push_back(entry.key());
            }
        }
    }
}

// Every content but the reference (the first), walked beside it.
std::vector<const bj::object *> othersOf(const std::vector<bj::object> &contents)
{
    std::vector<const bj::object *> others;
    for (std::size_t i = 1; i < contents.size(); ++i)
        others.push_back(&contents[i]);
    return others;
}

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

void writeName(const QString &name, std::string &out)
{
    const QByteArray utf8 = name.toUtf8();
    json::writeString(bj::string_view(utf8.constData(), std::size_t(utf8.size())), out);
}

} // namespace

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
    status.languages.resize(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i)
        status.languages[i].file = set.fileNames.value(qsizetype(i));

    const std::vector<const bj::object *> others = othersOf(contents);

    LanguageStatus &reference = status.languages[0];
    walkTexts(contents[0], others, [&](const TextAt &t, Beside *at) {
        ++status.texts;
        ++reference.texts;
        if (t.text.empty())
            reference.empty.push_back(pathOf(t.above, t.key));
        for (std::size_t i = 0; i < others.size(); ++i) {
            LanguageStatus &language = status.languages[i + 1];
            const bj::string *held = childText(at[i], t.key);
            if (!held) {
                language.missing.push_back(pathOf(t.above, t.key));
            } else {
                ++language.texts;
                if (held->empty())
                    language.empty.push_back(pathOf(t.above, t.key));
                else if (!samePlaceholders(std::string_view(t.text.data(), t.text.size()), std::string_view(held->data(), held->size())))
                    language.placeholders.push_back(pathOf(t.above, t.key));
            }
        }
    });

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

std::vector<std::size_t> filledTexts(const std::vector<bj::object> &contents, std::size_t *referenceTexts,
                                     std::vector<std::size_t> *placeholderDifferences)
{
    if (placeholderDifferences)
        placeholderDifferences->assign(contents.size(), 0);
    std::vector<std::size_t> filled(contents.size(), 0);
    if (referenceTexts)
        *referenceTexts = 0;
    if (contents.empty())
        return filled;
    const std::vector<const bj::object *> others = othersOf(contents);
    walkTexts(contents[0], others, [&](const TextAt &t, Beside *at) {
        if (referenceTexts)
            ++*referenceTexts;
        if (!t.text.empty())
            ++filled[0];
        for (std::size_t i = 0; i < others.size(); ++i) {
            const bj::string *held = childText(at[i], t.key);
            if (!held || held->empty())
                continue;
            ++filled[i + 1];
            if (placeholderDifferences
                && !samePlaceholders(std::string_view(t.text.data(), t.text.size()), std::string_view(held->data(), held->size())))
                ++(*placeholderDifferences)[i + 1];
        }
    });
    return filled;
}

std::vector<RowPlace> rowsMissingTexts(const std::vector<bj::object> &contents)
{
    std::vector<RowPlace> rows;
    if (contents.empty())
        return rows;
    const std::vector<const bj::object *> others = othersOf(contents);
    walkTexts(contents[0], others, [&](const TextAt &t, Beside *at) {
        bool missing = t.text.empty();
        for (std::size_t i = 0; !missing && i < others.size(); ++i) {
            const bj::string *held = childText(at[i], t.key);
            missing = !held || held->empty();
        }
        if (missing)
            rows.push_back(t.place);
    });
    return rows;
}

} // namespace tallywick
