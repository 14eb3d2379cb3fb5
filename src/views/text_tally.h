// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"

#include <boost/json/object.hpp>

#include <atomic>
#include <cstddef>
#include <vector>

namespace tallywick {

/// How far each file of a set holds the reference's (file 0's) texts: the
/// figures of the language header. A tally of the whole set is one walk
/// (of()); after that it follows the edits: the share that lies at the
/// place an edit touches (at()) is taken off before the edit and the share
/// there after it is added, which leaves the tally a walk would count.
///
/// The share at a place is made of every reference text whose path lies at
/// the place, below it, or above it (a text of the reference where another
/// file's edit made an object, or the reference's own text above an added
/// key): whatever an edit confined to a place changes in any file, the
/// reference's texts it can touch are among those.
struct TextTally
{
    /// How many texts the reference holds, empty ones included.
    std::size_t referenceTexts = 0;
    /// Per file, how many of the reference's texts it holds not empty (the
    /// reference's own non-empty texts for file 0).
    std::vector<std::size_t> filled;
    /// Per file, how many of those it holds with placeholders other than the
    /// reference's text (samePlaceholders()); 0 for the reference.
    std::vector<std::size_t> placeholderDifferences;

    /// A tally of nothing for `files` files.
    static TextTally empty(std::size_t files);
    /// The tally of the whole set, in one walk of the reference with every
    /// file followed beside it. When `cancel` is raised the walk stops early
    /// and the tally is incomplete: the caller that raised it throws it away.
    static TextTally of(const std::vector<boost::json::object> &contents, const std::atomic<bool> *cancel = nullptr);
    /// Adds the groups of the set from group `next` on to `tally`, a group
    /// at a time, and moves `next` past each group it added. When `cancel`
    /// is raised it stops within a few thousand keys, also inside a group:
    /// `tally` then holds the groups before `next`, none in part. True when
    /// every group was added. `progress`, when given, follows `next` for
    /// other threads.
    static bool countGroups(TextTally &tally, std::size_t &next, const std::vector<boost::json::object> &contents,
                            const std::atomic<bool> *cancel, std::atomic<std::size_t> *progress = nullptr);
    /// Adds the group at index `group` of the set to `tally`, as
    /// countGroups() adds each. False, and `tally` as it was, when `cancel`
    /// was raised before the group was whole.
    static bool countGroup(TextTally &tally, std::size_t group, const std::vector<boost::json::object> &contents,
                           const std::atomic<bool> *cancel);
    /// The share of the tally at `place` (see above): the reference's texts
    /// below it, or the one text the reference holds at it or above it.
    /// Nothing where the reference holds neither, or a value of another kind
    /// on the way.
    /// `root`, when given, gets where the share lies: the place of that one
    /// text, or `place`.
    static TextTally at(const std::vector<boost::json::object> &contents, const KeyRef &place, KeyRef *root = nullptr);

    /// Each file's share of the reference's texts, a whole percentage rounded
    /// down (100 when the reference holds no text).
    std::vector<int> shares() const;

    TextTally &operator+=(const TextTally &other);
    TextTally &operator-=(const TextTally &other);
    friend bool operator==(const TextTally &, const TextTally &) = default;
};

/// A tally that follows the edits of a set: the share at each place an edit
/// touches is taken off before the edit and added after it. An edit tells
/// all its places before it and all of them after it; places of one edit
/// never lie one under another, but two may lie below the same text of the
/// reference (keys of objects that other files hold there), whose share is
/// then taken off and added once.
///
/// The counts wrap around as unsigned numbers do, so a tally may follow the
/// edits from nothing while a walk of the set it started from runs, and the
/// walk's tally added to it gives the tally of the set as it is then.
class TallyFollower
{
public:
    const TextTally &tally() const { return m_tally; }
    void reset(TextTally tally);
    /// Adds `walked`, the tally of the set as it stood at the last reset.
    void add(const TextTally &walked) { m_tally += walked; }

    void aboutToChange(const std::vector<boost::json::object> &contents, const KeyRef &place);
    void changed(const std::vector<boost::json::object> &contents, const KeyRef &place);

private:
    TextTally m_tally;
    /// The texts of the reference above places of the edit under way whose
    /// share was taken off, and added back.
    std::vector<KeyRef> m_taken;
    std::vector<KeyRef> m_added;
    bool m_adding = false;
};

} // namespace tallywick
