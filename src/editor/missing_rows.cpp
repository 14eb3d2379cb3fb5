// SPDX-License-Identifier: MIT
#include "editor/missing_rows.h"

#include "document/language_set.h"
#include "editor/current_row.h"
#include "editor/search_hits.h"

#include <algorithm>

namespace tallywick {

// Keeps the rows of the missing filter in step with the document while the filter is active.
// Changes are only noted as they arrive, as places in `m_changed` or as `m_whole` for a full
// recount, and `refresh` settles them in one go. The non-const accessors refresh first, so a
// caller never reads rows with changes still pending.
MissingRows::MissingRows(LanguageSet *document, CurrentRow *currentRow, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_currentRow(currentRow)
{
    // The rows follow every change: where a group stands is taken before
    // the change, and the groups it touched are walked again by whoever asks
    // first after it, or when the edit ends, for the count on screen.
    connect(document, &LanguageSet::aboutToChange, this, [this](const KeyRef &place) {
        // A pending full recount walks everything anyway, so the standing before the change is not
        // needed then.
        const auto *contents = m_document->contents();
        if (m_active && !m_whole && contents)
            m_rows.aboutToChange(*contents, place);
    });
    connect(document, &LanguageSet::changed, this, [this](const KeyRef &place) {
        if (m_active && !m_whole)
            m_changed.push_back(place);
    });
    connect(document, &LanguageSet::setReplaced, this, [this] {
        if (m_active) {
            m_whole = true;
            refresh();
        }
    });
    connect(document, &LanguageSet::contentsChanged, this, &MissingRows::refresh);
    connect(currentRow, &CurrentRow::changed, this, &MissingRows::currentChanged);
}

// Does not refresh: the index refers to the rows as last settled, which is why `step` refreshes
// before asking.
int MissingRows::current() const
{
    return currentAmong(*m_currentRow, m_rows.places(), CurrentRow::Origin::Missing);
}

void MissingRows::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Switching on asks for a full recount, as changes were not noted while inactive; switching
    // off leaves nothing pending.
    m_whole = active;
    m_changed.clear();
    ++m_generation;
    // A row stepped to belongs to the filter's steps, which end with it.
    if (!active)
        m_currentRow->clearFrom(CurrentRow::Origin::Missing);
    if (active) {
        refresh();
    } else {
        m_rows.clear();
        if (m_count != 0) {
            m_count = 0;
            emit countChanged();
        }
    }
    emit activeChanged();
}

const std::vector<RowPlace> &MissingRows::places()
{
    refresh();
    return m_rows.places();
}

std::span<const std::uint32_t> MissingRows::placesIn(int group)
{
    refresh();
    return m_rows.placesIn(group);
}

bool MissingRows::contains(RowPlace place)
{
    refresh();
    // The binary search relies on the places being in ascending order.
    return std::binary_search(m_rows.places().begin(), m_rows.places().end(), place);
}

quint64 MissingRows::generation()
{
    refresh();
    return m_generation;
}

void MissingRows::refresh()
{
    // With nothing pending this returns at once, leaving the generation as it is and emitting
    // nothing.
    if (!m_active || (!m_whole && m_changed.empty()))
        return;
    const auto *contents = m_document->contents();
    const bool open = m_document->isOpen() && contents && !contents->empty();
    if (!open) {
        m_rows.clear();
    } else if (m_whole) {
        m_rows.recountAll(*contents);
    } else {
        for (const KeyRef &place : m_changed)
            m_rows.changed(*contents, place);
    }
    // Cleared before the signals, so that a slot asking for the rows does not start the same work
    // again.
    m_whole = false;
    m_changed.clear();
    ++m_generation;
    if (int(m_rows.places().size()) != m_count) {
        m_count = int(m_rows.places().size());
        emit countChanged();
    }
    // Emitted even when the count stays: one row gone and another added can still move the current
    // index.
    emit currentChanged();
}

std::optional<RowPlace> MissingRows::step(bool backwards, RowPlace from)
{
    refresh();
    const int next = stepAmong(m_rows.places(), current(), backwards, from);
    if (next < 0)
        return std::nullopt;
    return m_rows.places()[std::size_t(next)];
}

} // namespace tallywick
