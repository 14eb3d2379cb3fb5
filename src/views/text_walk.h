// SPDX-License-Identifier: MIT
#pragma once

// The walk of a reference's texts with every other file followed beside it,
// shared by the translation status, the tally of the header's figures and
// the rows of the "missing" filter.
//
// A text is a string reached from a group through objects only, or a
// non-empty string at the top (a text of its own, beside the groups): a string
// in an array is part of a value, and a group that holds "" or an array holds
// no texts.

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <boost/json/string_view.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <cstddef>
#include <vector>

namespace tallywick::walk {

namespace bj = boost::json;

/// An object of another file, walked beside the reference's: where the key
/// after the last one found there should stand. The files of a set mostly
/// hold the reference's keys in its order, a few missing or added, so the key
/// at that place is compared first, and the hash lookup runs only where it is
/// another.
struct Beside
{
    const bj::object *object = nullptr;
    std::size_t next = 0;
};

/// What `beside` holds under `key`; none when there is no object.
inline const bj::value *childValue(Beside &beside, bj::string_view key)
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

/// The object under `key`; none when it holds nothing or something else there.
inline const bj::object *childObject(Beside &beside, bj::string_view key)
{
    const bj::value *value = childValue(beside, key);
    return value ? value->if_object() : nullptr;
}

/// The text under `key`, as childObject finds objects.
inline const bj::string *childText(Beside &beside, bj::string_view key)
{
    const bj::value *value = childValue(beside, key);
    return value ? value->if_string() : nullptr;
}

/// One text of the reference, as the walk meets it.
struct TextAt
{
    /// The keys from the group down to the object holding the text; none for
    /// a text at the top, whose key is its group's.
    const std::vector<bj::string_view> &above;
    bj::string_view key;
    const bj::string &text;
    int group; ///< group index in the reference
    int place; ///< place in the group with every level open
};

/// How often a walk looks at its cancel flag: every this many entries.
inline constexpr int cancelCheckEvery = 4096;

/// Walks the texts below `object` of the reference depth first, each object
/// in its key order, and follows the same keys in the others' objects
/// `beside` (one per other file, null where it has none) alongside. For each
/// text it calls onText(TextAt, Beside *at), at[i] following the object at
/// the same keys in other file i. `above` holds the keys down to `object`
/// and is left as it was given. Places count from `firstPlace`. False when
/// `cancel` was raised and the walk stopped. An explicit stack instead of
/// recursion: the reader lets files nest 512 levels deep.
template<class OnText>
bool walkBelow(const bj::object &object, std::vector<bj::string_view> &above, const std::vector<Beside> &beside,
               int group, OnText &&onText, const std::atomic<bool> *cancel = nullptr, int firstPlace = 0)
{
    struct Level
    {
        const bj::key_value_pair *next;
        const bj::key_value_pair *end;
    };
    const std::size_t n = beside.size();
    const std::size_t depth = above.size();
    std::vector<Level> levels{{object.begin(), object.end()}};
    // The objects of the others, n per level: those of levels[d] from d * n on.
    std::vector<Beside> at = beside;
    int place = firstPlace;
    int sinceCheck = 0;
    while (!levels.empty()) {
        if (cancel && ++sinceCheck == cancelCheckEvery) {
            sinceCheck = 0;
            if (cancel->load(std::memory_order_relaxed)) {
                above.resize(depth);
                return false;
            }
        }
        Level &level = levels.back();
        if (level.next == level.end) {
            levels.pop_back();
            if (!levels.empty())
                above.pop_back();
            at.resize(levels.size() * n);
            continue;
        }
        const bj::key_value_pair &entry = *level.next++;
        const std::size_t base = (levels.size() - 1) * n;
        const int here = place++;
        if (const bj::string *text = entry.value().if_string()) {
            onText(TextAt{above, entry.key(), *text, group, here}, at.data() + base);
        } else if (const bj::object *child = entry.value().if_object()) {
            for (std::size_t i = 0; i < n; ++i)
                at.push_back({childObject(at[base + i], entry.key()), 0});
            levels.push_back({child->begin(), child->end()});
            above.push_back(entry.key());
        }
    }
    return true;
}

/// Walks the group at index `group` of `content` (nothing when it holds no
/// object; the one text, at place 0, where it is a text of the top), following
/// each of `others` alongside.
template<class OnText>
bool walkGroup(const bj::object &content, const std::vector<const bj::object *> &others, std::size_t group,
               OnText &&onText, const std::atomic<bool> *cancel = nullptr)
{
    if (group >= content.size())
        return true;
    const bj::key_value_pair &entry = content.begin()[group];
    if (const bj::string *text = entry.value().if_string(); text && !text->empty()) {
        std::vector<Beside> tops;
        tops.reserve(others.size());
        for (const bj::object *other : others)
            tops.push_back({other, group});
        const std::vector<bj::string_view> none;
        onText(TextAt{none, entry.key(), *text, int(group), 0}, tops.data());
        return true;
    }
    const bj::object *object = entry.value().if_object();
    if (!object)
        return true;
    std::vector<Beside> beside;
    beside.reserve(others.size());
    for (const bj::object *other : others) {
        Beside root{other, group};
        beside.push_back({childObject(root, entry.key()), 0});
    }
    std::vector<bj::string_view> above{entry.key()};
    return walkBelow(*object, above, beside, int(group), onText, cancel);
}

/// Walks the texts of `content`, group by group, following each of `others`
/// alongside. False when `cancel` was raised and the walk stopped.
template<class OnText>
bool walkTexts(const bj::object &content, const std::vector<const bj::object *> &others, OnText &&onText,
               const std::atomic<bool> *cancel = nullptr)
{
    for (std::size_t g = 0; g < content.size(); ++g) {
        if (!walkGroup(content, others, g, onText, cancel))
            return false;
    }
    return true;
}

/// Every content but the reference (the first), to be walked beside it.
inline std::vector<const bj::object *> othersOf(const std::vector<bj::object> &contents)
{
    std::vector<const bj::object *> others;
    for (std::size_t i = 1; i < contents.size(); ++i)
        others.push_back(&contents[i]);
    return others;
}

} // namespace tallywick::walk
