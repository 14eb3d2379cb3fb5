// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "editor/search_hits.h"
#include "views/missing_places.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallywick {

class CurrentRow;
class LanguageSet;

/// The "missing" filter: the rows where some language of the open set lacks
/// a text of the reference, holds a value of another kind there, or holds
/// the empty text (the reference's own empty texts included). While the
/// filter is on, the group list shows only these rows, with the groups and
/// objects above them, and Enter steps through them.
///
/// While the filter is on, it follows the document's changes: each group a
/// change touched is walked again (every group from it on, when a group came
/// or went), at the first question asked after the change (by the group
/// list as it lays itself out) or else when the edit ends, so that every
/// reader sees the rows of the contents as they are. The filter walks the
/// whole set when it comes on and when the set is replaced under it. The
/// current row stays current while it still misses a text.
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
    MissingRows(LanguageSet *document, CurrentRow *currentRow, QObject *parent = nullptr);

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
    /// Brings the rows up to the contents: every group, or those of the
    /// changes told since.
    void refresh();

    LanguageSet *m_document;
    CurrentRow *m_currentRow;
    bool m_active = false;
    /// The whole set is to be walked, and the places changed since the rows
    /// were last brought up to the contents.
    bool m_whole = false;
    std::vector<KeyRef> m_changed;
    quint64 m_generation = 1;
    MissingPlaces m_rows;
    int m_count = 0;
};

} // namespace tallywick
