// SPDX-License-Identifier: MIT
#pragma once

// Undo and redo of the changes to the contents. A step keeps only what it
// touched: for every place it changed (a group, or a key at any depth below
// a group, in one file) the value and position there before and after. Undoing a
// step puts the "before" of each place back, in reverse order; redoing puts
// the "after" back, in order. A step never copies a whole content, so a set
// of a million keys costs a step no more than the texts it changed.

#include <QtGlobal>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tallywick {

/// What one place held: nothing, or a value at a position of its object.
struct PlaceState
{
    std::optional<boost::json::value> value;
    std::size_t index = 0;
};

/// One changed place: group `group` of file `file`, or the key reached from
/// it through `keys` (each key but the last naming an object).
struct PlaceChange
{
    std::size_t file = 0;
    std::string group;
    std::vector<std::string> keys;
    PlaceState before;
    PlaceState after;
};

/// Notes what places hold before a change and after it, and hands over the
/// places that the change altered.
class ChangeRecorder
{
public:
    explicit ChangeRecorder(const std::vector<boost::json::object> &contents) : m_contents(contents) {}

    /// Watches group `group` of file `file` as a whole. Only for a group that
    /// is missing or holds no object (or a new, small one): a group object
    /// that the change only adds to is watched key by key instead.
    void watchGroup(std::size_t file, std::string_view group);
    /// Watches the key at `keys` below group `group` of file `file`.
    void watchPath(std::size_t file, std::string_view group, std::vector<std::string> keys);
    /// The places watched so far, with what they hold now.
    const std::vector<PlaceChange> &watched() const { return m_places; }
    /// The watched places whose value or position the change altered.
    std::vector<PlaceChange> finish();

private:
    void watch(PlaceChange place);
    PlaceState stateOf(const PlaceChange &place) const;

    const std::vector<boost::json::object> &m_contents;
    std::vector<PlaceChange> m_places;
};

/// Puts `state` back at `place` in `contents`: the value at its position
/// (replacing what the place holds, or inserted there), or no value.
void restorePlace(std::vector<boost::json::object> &contents, const PlaceChange &place, const PlaceState &state);

} // namespace tallywick
