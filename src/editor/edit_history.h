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
#include <deque>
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
    /// Watches key `key` of group `group` of file `file`.
    void watchKey(std::size_t file, std::string_view group, std::string_view key);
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

/// The steps that can be undone and redone, oldest first, and where in them
/// the contents stand. At most `limit` steps are kept; the oldest go first.
/// Positions count every step ever added, so that a position taken before
/// old steps were dropped still names the same state of the contents.
template<typename Step>
class History
{
public:
    explicit History(std::size_t limit) : m_limit(limit) {}

    bool canUndo() const { return m_cursor > 0; }
    bool canRedo() const { return m_cursor < m_steps.size(); }
    /// Where the contents stand: the number of steps done since the start.
    quint64 position() const { return m_dropped + m_cursor; }

    /// Adds a step just done; the steps undone before it are gone for good.
    void push(Step step)
    {
        m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_cursor), m_steps.end());
        m_steps.push_back(std::move(step));
        ++m_cursor;
        while (m_steps.size() > m_limit) {
            m_steps.pop_front();
            --m_cursor;
            ++m_dropped;
        }
    }
    /// The step to undo; call only when canUndo. Moves the cursor back.
    Step &undo() { return m_steps[--m_cursor]; }
    /// The step to redo; call only when canRedo. Moves the cursor on.
    Step &redo() { return m_steps[m_cursor++]; }
    /// The step that undo would take back, or null.
    const Step *top() const { return m_cursor > 0 ? &m_steps[m_cursor - 1] : nullptr; }

    /// Forgets every step: a new set starts a new history.
    void clear()
    {
        m_dropped += m_steps.size() + 1; // no earlier position is reachable again
        m_steps.clear();
        m_cursor = 0;
    }

private:
    std::deque<Step> m_steps;
    std::size_t m_cursor = 0;
    std::size_t m_limit;
    quint64 m_dropped = 0;
};

} // namespace tallywick
