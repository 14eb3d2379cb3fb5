// SPDX-License-Identifier: MIT
#pragma once

#include "editor/search_hits.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallywick {

class MyHomePageState;

/// The "missing" filter: the rows where some language of the open set lacks
/// a text of the reference, holds a value of another kind there, or holds
/// the empty text (the reference's own empty texts included). While the
/// filter is on, the group list shows only these rows, with the groups and
/// objects above them, and Enter steps through them.
///
/// While the filter is on, the rows are found again after every change of
/// the contents or the set, at the first question asked after it (by the
/// group list as it lays itself out) or else as the change is announced, so
/// that every reader sees the rows of the contents as they are.
class MissingRows : public QObject
{
    Q_OBJECT

    /// The filter is on.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    /// How many rows miss a text; 0 while the filter is off.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Position among the rows of the current row, when a "missing" step put
    /// it there; else -1.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)

public:
    explicit MissingRows(MyHomePageState *state);

    bool active() const { return m_active; }
    void setActive(bool active);
    int count() const { return m_count; }
    int current() const;

    /// Every row that misses a text, in row order; empty while off.
    const std::vector<RowPlace> &places();
    /// The places (with every level open) of the rows of group `group` that
    /// miss a text, in order; empty while off.
    std::span<const std::uint32_t> placesIn(int group);
    /// The row at `place` misses a text (false while off).
    bool contains(RowPlace place);
    /// Changes whenever the rows or the switch change, so that the group
    /// list knows when to build its rows again.
    quint64 generation();

    /// The place of the next row (or the previous one), as SearchHits::step
    /// finds it. Nothing when no row misses a text.
    std::optional<RowPlace> step(bool backwards, RowPlace from);

signals:
    void activeChanged();
    void countChanged();
    void currentChanged();

private:
    void refresh();

    MyHomePageState *m_state;
    bool m_active = false;
    bool m_fresh = false;
    quint64 m_set = 0;
    quint64 m_revision = 0;
    quint64 m_generation = 1;
    std::vector<RowPlace> m_places;
    /// The `key` of each place, and where each group's start among them
    /// (one more entry than groups).
    std::vector<std::uint32_t> m_keys;
    std::vector<std::size_t> m_groupStart;
    int m_count = 0;
};

} // namespace tallywick
