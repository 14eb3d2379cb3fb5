// SPDX-License-Identifier: MIT
#include "views/text_tally.h"

#include "editor/placeholders.h"
#include "views/text_walk.h"

#include <QByteArray>

#include <algorithm>
#include <string_view>

namespace tallywick {

namespace bj = boost::json;

namespace {

std::string_view view(const bj::string &s)
{
    return {s.data(), s.size()};
}

// The view borrows the array's bytes, so the QByteArray must outlive it. That is why at() converts
// all keys of a place into a vector first and only then takes views of them.
bj::string_view keyView(const QByteArray &key)
{
    return {key.constData(), std::size_t(key.size())};
}

// Adds one text of the reference, `held[i]` being what file i + 1 holds
// there when it is a text.
template<class Held>
void count(TextTally &tally, const bj::string &text, std::size_t others, Held held)
{
    ++tally.referenceTexts;
    // An empty reference text counts in referenceTexts but not in filled[0]. A reference of four
    // texts with one empty thus shows 75 for itself in shares().
    if (!text.empty())
        ++tally.filled[0];
    for (std::size_t i = 0; i < others; ++i) {
        const bj::string *translation = held(i);
        if (!translation || translation->empty())
            continue;
        ++tally.filled[i + 1];
        // Reached only for a translation that is there and not empty, so a missing text is never
        // counted as a placeholder difference as well.
        if (!samePlaceholders(view(text), view(*translation)))
            ++tally.placeholderDifferences[i + 1];
    }
}

void addUp(std::vector<std::size_t> &to, const std::vector<std::size_t> &from, bool subtract)
{
    // A default-constructed tally has no per-file counts yet. Growing it with zeros lets a
    // follower start from nothing and take shares of any number of files.
    if (to.size() < from.size())
        to.resize(from.size(), 0);
    // Subtracting may pass below zero for a while: 0 - 3 wraps, and adding 5 later gives 2, since
    // unsigned arithmetic is modular.
    for (std::size_t i = 0; i < from.size(); ++i)
        to[i] = subtract ? to[i] - from[i] : to[i] + from[i];
}

} // namespace

TextTally TextTally::empty(std::size_t files)
{
    TextTally tally;
    tally.filled.assign(files, 0);
    tally.placeholderDifferences.assign(files, 0);
    return tally;
}

TextTally TextTally::of(const std::vector<bj::object> &contents, const std::atomic<bool> *cancel)
{
    TextTally tally = empty(contents.size());
    if (contents.empty())
        return tally;
    const std::vector<const bj::object *> others = walk::othersOf(contents);
    walk::walkTexts(contents[0], others, [&](const walk::TextAt &t, walk::Beside *at) {
        count(tally, t.text, others.size(), [&](std::size_t i) { return walk::childText(at[i], t.key); });
    }, cancel);
    return tally;
}

bool TextTally::countGroups(TextTally &tally, std::size_t &next, const std::vector<bj::object> &contents,
                            const std::atomic<bool> *cancel, std::atomic<std::size_t> *progress)
{
    if (contents.empty())
        return true;
    while (next < contents[0].size()) {
        // Many small groups are looked at between them too.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        // `next` has not moved yet, so a later call with the same `tally` and `next` starts this
        // group over from its first text.
        if (!countGroup(tally, next, contents, cancel))
            return false;
        ++next;
        // Stored after the group is in `tally`. The order is relaxed, so another thread may read
        // the number but must not take it as leave to read the tally.
        if (progress)
            progress->store(next, std::memory_order_relaxed);
    }
    return true;
}

bool TextTally::countGroup(TextTally &tally, std::size_t group, const std::vector<bj::object> &contents,
                           const std::atomic<bool> *cancel)
{
    if (contents.empty())
        return true;
    const std::vector<const bj::object *> others = walk::othersOf(contents);
    // The group is counted apart and added in one step, so that a walk stopped halfway leaves
    // nothing of it behind.
    TextTally share = empty(contents.size());
    const bool whole = walk::walkGroup(contents[0], others, group, [&](const walk::TextAt &t, walk::Beside *at) {
        count(share, t.text, others.size(), [&](std::size_t i) { return walk::childText(at[i], t.key); });
    }, cancel);
    if (!whole)
        return false;
    tally += share;
    return true;
}

TextTally TextTally::at(const std::vector<bj::object> &contents, const KeyRef &place, KeyRef *root)
{
    // Set before the first return, so the caller gets a usable root even where the share turns out
    // to be nothing.
    if (root)
        *root = place;
    TextTally share = empty(contents.size());
    if (contents.empty())
        return share;
    const std::size_t others = contents.size() - 1;
    const QByteArray group = place.group.toUtf8();
    const bj::value *value = contents[0].if_contains(keyView(group));
    // An empty string at the top is not a text. It falls through to the object test below, which
    // fails, and the share stays zero.
    if (const bj::string *text = value ? value->if_string() : nullptr; text && !text->empty()) {
        // A text at the top: the place is the text, or one below a file's
        // object there.
        if (root)
            *root = {place.group, {}};
        count(share, *text, others, [&](std::size_t i) -> const bj::string * {
            const bj::value *held = contents[i + 1].if_contains(keyView(group));
            return held ? held->if_string() : nullptr;
        });
        return share;
    }
    const bj::object *object = value ? value->if_object() : nullptr;
    if (!object)
        return share; // a group that holds no object holds no texts
    // The objects at the same keys in the other files, down the path.
    std::vector<const bj::object *> beside(others, nullptr);
    for (std::size_t i = 0; i < others; ++i) {
        const bj::value *v = contents[i + 1].if_contains(keyView(group));
        beside[i] = v ? v->if_object() : nullptr;
    }
    std::vector<QByteArray> keys;
    keys.reserve(std::size_t(place.keys.size()));
    for (const QString &key : place.keys)
        keys.push_back(key.toUtf8());
    // `beside` lags one level behind `value` here: while keys[depth] is looked up, it still holds
    // the parents, which the text branch needs to find the translations.
    for (std::size_t depth = 0; depth < keys.size(); ++depth) {
        const bj::string_view key = keyView(keys[depth]);
        value = object->if_contains(key);
        if (!value)
            return share;
        if (const bj::string *text = value->if_string()) {
            // With keys a, b, c and a reference text at b, depth is 1 and the root becomes the
            // group with a, b.
            if (root)
                *root = {place.group, place.keys.first(qsizetype(depth) + 1)};
            // A text at the place or above it: its share is its own.
            count(share, *text, others, [&](std::size_t i) -> const bj::string * {
                const bj::value *held = beside[i] ? beside[i]->if_contains(key) : nullptr;
                return held ? held->if_string() : nullptr;
            });
            return share;
        }
        object = value->if_object();
        if (!object)
            return share;
        for (const bj::object *&b : beside) {
            const bj::value *v = b ? b->if_contains(key) : nullptr;
            b = v ? v->if_object() : nullptr;
        }
    }
    // The path ended at an object of the reference, or had no keys and names the whole group, so
    // each text below it belongs to the share.
    std::vector<walk::Beside> start;
    start.reserve(others);
    for (const bj::object *b : beside)
        start.push_back({b, 0});
    std::vector<bj::string_view> above{keyView(group)};
    for (const QByteArray &k : keys)
        above.push_back(keyView(k));
    walk::walkBelow(*object, above, start, 0, [&](const walk::TextAt &t, walk::Beside *at) {
        count(share, t.text, others, [&](std::size_t i) { return walk::childText(at[i], t.key); });
    });
    return share;
}

void TallyFollower::reset(TextTally tally)
{
    m_tally = std::move(tally);
    m_taken.clear();
    m_added.clear();
    m_adding = false;
}

void TallyFollower::aboutToChange(const std::vector<bj::object> &contents, const KeyRef &place)
{
    // changed() ran since the last call, so the edit before is complete and its roots no longer
    // apply.
    if (m_adding) {
        // The first place of the next edit.
        m_taken.clear();
        m_added.clear();
        m_adding = false;
    }
    KeyRef root;
    const TextTally share = TextTally::at(contents, place, &root);
    // A root other than the place is a text above it. If other files hold x and y below the
    // reference text g.a, both places give root g.a, and the second returns here without
    // subtracting again.
    if (root != place) {
        if (std::find(m_taken.begin(), m_taken.end(), root) != m_taken.end())
            return;
        m_taken.push_back(root);
    }
    m_tally -= share;
}

void TallyFollower::changed(const std::vector<bj::object> &contents, const KeyRef &place)
{
    m_adding = true;
    KeyRef root;
    const TextTally share = TextTally::at(contents, place, &root);
    if (root != place) {
        if (std::find(m_added.begin(), m_added.end(), root) != m_added.end())
            return;
        m_added.push_back(root);
    }
    m_tally += share;
}

std::vector<int> TextTally::shares() const
{
    std::vector<int> shares;
    shares.reserve(filled.size());
    // Multiplying before dividing keeps the percentage: 2 of 3 texts give 200 / 3 = 66, where 2 /
    // 3 first would give 0.
    for (const std::size_t n : filled)
        shares.push_back(referenceTexts == 0 ? 100 : int(n * 100 / referenceTexts));
    return shares;
}

TextTally &TextTally::operator+=(const TextTally &other)
{
    referenceTexts += other.referenceTexts;
    addUp(filled, other.filled, false);
    addUp(placeholderDifferences, other.placeholderDifferences, false);
    return *this;
}

TextTally &TextTally::operator-=(const TextTally &other)
{
    referenceTexts -= other.referenceTexts;
    addUp(filled, other.filled, true);
    addUp(placeholderDifferences, other.placeholderDifferences, true);
    return *this;
}

} // namespace tallywick
