// SPDX-License-Identifier: MIT
#include "editor/missing_rows.h"

#include "editor/current_row.h"
#include "editor/my_home_page_state.h"
#include "editor/translation_status.h"

#include <algorithm>

namespace tallywick {

MissingRows::MissingRows(MyHomePageState *state)
    : QObject(state)
    , m_state(state)
{
    // The count on screen follows every change; the rows are found again
    // once per change, by whoever asks first.
    for (auto signal : {&MyHomePageState::contentsChanged, &MyHomePageState::filesChanged, &MyHomePageState::setChanged})
        connect(state, signal, this, [this] {
            if (m_active)
                refresh();
        });
    connect(state->currentRow(), &CurrentRow::changed, this, &MissingRows::currentChanged);
}

int MissingRows::current() const
{
    return currentAmong(*m_state, m_places, CurrentRow::Origin::Missing);
}

void MissingRows::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_fresh = false;
    ++m_generation;
    // A row stepped to belongs to the filter's steps, which end with it.
    if (!active)
        m_state->currentRow()->clearFrom(CurrentRow::Origin::Missing);
    if (active) {
        refresh();
    } else {
        m_places.clear();
        m_keys.clear();
        m_groupStart.clear();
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
    return m_places;
}

std::span<const std::uint32_t> MissingRows::placesIn(int group)
{
    refresh();
    if (group < 0 || std::size_t(group) + 1 >= m_groupStart.size())
        return {};
    const std::size_t from = m_groupStart[std::size_t(group)];
    return {m_keys.data() + from, m_groupStart[std::size_t(group) + 1] - from};
}

bool MissingRows::contains(RowPlace place)
{
    refresh();
    return std::binary_search(m_places.begin(), m_places.end(), place);
}

quint64 MissingRows::generation()
{
    refresh();
    return m_generation;
}

void MissingRows::refresh()
{
    if (!m_active)
        return;
    const auto *contents = m_state->jsonContents();
    const bool open = m_state->hasFiles() && contents && !contents->empty();
    if (m_fresh && m_set == m_state->setGeneration() && m_revision == m_state->contentsRevision())
        return;
    m_fresh = true;
    m_set = m_state->setGeneration();
    m_revision = m_state->contentsRevision();
    ++m_generation;
    m_places = open ? rowsMissingTexts(*contents) : std::vector<RowPlace>{};
    m_keys.resize(m_places.size());
    const std::size_t groups = open ? contents->front().size() : 0;
    m_groupStart.assign(groups + 1, 0);
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        m_keys[i] = std::uint32_t(m_places[i].key);
        ++m_groupStart[std::size_t(m_places[i].group) + 1];
    }
    for (std::size_t g = 0; g < groups; ++g)
        m_groupStart[g + 1] += m_groupStart[g];
    if (int(m_places.size()) != m_count) {
        m_count = int(m_places.size());
        emit countChanged();
    }
    emit currentChanged();
}

std::optional<RowPlace> MissingRows::step(bool backwards, RowPlace from)
{
    refresh();
    const int next = stepAmong(m_places, current(), backwards, from);
    if (next < 0)
        return std::nullopt;
    return m_places[std::size_t(next)];
}

} // namespace tallywick
