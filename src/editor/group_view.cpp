// SPDX-License-Identifier: MIT
#include "editor/group_view.h"

#include "document/language_set.h"
#include "editor/current_row.h"
#include "editor/group_list_model.h"
#include "editor/load_set.h"
#include "editor/missing_rows.h"
#include "editor/search.h"
#include "editor/search_hits.h"
#include "json/text.h"

#include <algorithm>

namespace tallywick {

GroupView::GroupView(LanguageSet *document, CurrentRow *currentRow, Search *search, MissingRows *missingRows,
                     QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_currentRow(currentRow)
    , m_search(search)
    , m_missingRows(missingRows)
{
}

std::size_t GroupView::referenceGroups() const
{
    const auto *contents = m_document->contents();
    return contents && !contents->empty() ? contents->front().size() : 0;
}

void GroupView::ensureGroupFlags()
{
    if (!m_groupExpanded || !m_document->contents() || m_document->contents()->empty())
        return;
    const std::size_t groups = referenceGroups();
    if (m_groupExpanded->size() < groups) {
        m_groupExpanded->resize(groups, false);
        emit groupExpandedChanged();
    }
}

void GroupView::noteContentsChanged()
{
    if (m_document->isOpen() && m_groupExpanded && m_document->contents() && !m_document->contents()->empty()
        && m_groupExpanded->size() < referenceGroups())
        m_groupExpanded->resize(referenceGroups(), false);
    emit contentsChanged();
}

void GroupView::noteAboutToChange(const KeyRef &place)
{
    if (place.isGroup())
        m_indexBefore.emplace_back(place.group, m_document->groupIndex(place.group));
}

void GroupView::noteChanged(const KeyRef &place)
{
    if (!place.isGroup())
        return;
    const auto pending = std::find_if(m_indexBefore.begin(), m_indexBefore.end(), [&](const auto &p) { return p.first == place.group; });
    if (pending == m_indexBefore.end())
        return;
    const int before = pending->second;
    m_indexBefore.erase(pending);
    const int after = m_document->groupIndex(place.group);
    if (!m_groupExpanded || before == after)
        return;
    auto &flags = *m_groupExpanded;
    if (before >= 0 && after < 0 && std::size_t(before) < flags.size())
        flags.erase(flags.begin() + before);
    else if (before < 0 && after >= 0 && std::size_t(after) <= flags.size())
        flags.insert(flags.begin() + after, false);
}

void GroupView::noteKeyAboutToMove(const KeyRef &from, const KeyRef &)
{
    m_movingOpen = false;
    if (!from.isGroup()) {
        m_movingOpen = m_nested.isOpen(QStringList(from.group) + from.keys);
        return;
    }
    const int index = m_document->groupIndex(from.group);
    if (m_groupExpanded && index >= 0 && std::size_t(index) < m_groupExpanded->size())
        m_movingOpen = (*m_groupExpanded)[std::size_t(index)];
}

void GroupView::noteKeyMoved(const KeyRef &from, const KeyRef &to)
{
    const QStringList toPath = QStringList(to.group) + to.keys;
    m_nested.move(QStringList(from.group) + from.keys, toPath);
    if (!to.isGroup()) {
        m_nested.setOpen(toPath, m_movingOpen);
        return;
    }
    // A group's own flag says whether it is open; an object's toggle that
    // came along says nothing there.
    m_nested.setOpen(toPath, m_nested.openByDefault());
    const int index = m_document->groupIndex(to.group);
    if (m_groupExpanded && index >= 0 && std::size_t(index) < m_groupExpanded->size())
        (*m_groupExpanded)[std::size_t(index)] = m_movingOpen;
}

void GroupView::toggleGroup(int groupIndex)
{
    ensureGroupFlags();
    if (!m_groupExpanded || groupIndex < 0 || groupIndex >= int(m_groupExpanded->size()))
        return;
    (*m_groupExpanded)[groupIndex] = !(*m_groupExpanded)[groupIndex];
    emit groupExpandedChanged();
}

const boost::json::key_value_pair *GroupView::groupHoldingObject(int groupIndex, const QStringList &keyPath) const
{
    if (!m_document->contents() || m_document->contents()->empty() || keyPath.isEmpty())
        return nullptr;
    const auto &reference = m_document->contents()->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return nullptr;
    const auto &group = *(reference.begin() + groupIndex);
    const boost::json::value *value = nested::valueAt(group.value().if_object(), keyPath);
    return value && value->is_object() ? &group : nullptr;
}

void GroupView::toggleNested(int groupIndex, const QStringList &keyPath)
{
    const auto *group = groupHoldingObject(groupIndex, keyPath);
    if (!group)
        return;
    m_nested.toggle(QStringList(json::toQString(group->key())) + keyPath);
    emit groupExpandedChanged();
}

bool GroupView::isNestedOpen(int groupIndex, const QStringList &keyPath) const
{
    if (groupIndex < 0 || std::size_t(groupIndex) >= referenceGroups())
        return false;
    return m_nested.isOpen(QStringList(json::toQString((m_document->contents()->front().begin() + groupIndex)->key())) + keyPath);
}

void GroupView::setAllGroupsExpanded(bool expanded)
{
    if (!m_groupExpanded)
        return;
    ensureGroupFlags();
    std::fill(m_groupExpanded->begin(), m_groupExpanded->end(), expanded);
    m_nested.setAll(expanded);
    emit groupExpandedChanged();
}

void GroupView::searchSwitch()
{
    // Search belongs to an open set; the button is off without one.
    if (!m_search || !m_missingRows)
        return;
    const bool on = !m_search->isSearching();
    if (!m_document->isOpen() && on)
        return;
    // On, every group opens; off, the field empties and every group closes,
    // unless the "missing" filter is on: the rows it shows stay shown.
    if (on)
        setAllGroupsExpanded(true);
    m_search->setSearching(on);
    if (!on && !m_missingRows->active())
        setAllGroupsExpanded(false);
}

void GroupView::missingFilterSwitch()
{
    // Like search, the filter belongs to an open set; off, it can always go.
    if (!m_missingRows || (!m_document->isOpen() && !m_missingRows->active()))
        return;
    const bool on = !m_missingRows->active();
    if (on) {
        // Every level opens with the filter, and the list is laid out once,
        // as the filter comes on: a layout of every row, then another of
        // the few the filter keeps, would build the rows in view twice.
        ensureGroupFlags();
        if (m_groupExpanded)
            std::fill(m_groupExpanded->begin(), m_groupExpanded->end(), true);
        m_nested.setAll(true);
    }
    m_missingRows->setActive(on);
    if (on)
        emit groupExpandedChanged();
}

void GroupView::revealPath(int groupIndex, const QStringList &keyPath)
{
    ensureGroupFlags();
    if (!m_groupExpanded || groupIndex < 0 || groupIndex >= int(m_groupExpanded->size()))
        return;
    bool changed = false;
    // A text or value at the top shows its row whatever its flag says.
    const bool isGroup = !m_document->isTopLevelValue(m_document->groupKey(groupIndex));
    if (isGroup && !(*m_groupExpanded)[groupIndex]) {
        (*m_groupExpanded)[groupIndex] = true;
        changed = true;
    }
    if (keyPath.size() > 1 && m_document->contents() && !m_document->contents()->empty()) {
        // Every object above the key opens.
        QStringList path(json::toQString((m_document->contents()->front().begin() + groupIndex)->key()));
        for (qsizetype i = 0; i + 1 < keyPath.size(); ++i) {
            path << keyPath[i];
            if (!m_nested.isOpen(path)) {
                m_nested.setOpen(path, true);
                changed = true;
            }
        }
    }
    if (changed)
        emit groupExpandedChanged();
    emit revealRequested(groupIndex, keyPath.isEmpty() ? QString() : keyPath.last(), keyPath);
}

void GroupView::revealPlace(RowPlace place)
{
    const auto &reference = m_document->contents()->front();
    if (place.group < 0 || std::size_t(place.group) >= reference.size())
        return;
    if (!isGroupValue((reference.begin() + place.group)->value())) {
        revealPath(place.group, {});
        return;
    }
    const auto *group = groupObjectOf(reference, (reference.begin() + place.group)->key());
    if (!group)
        return;
    const QStringList keys = nested::keysAt(*group, std::uint32_t(place.key));
    if (!keys.isEmpty())
        revealPath(place.group, keys);
}

RowPlace GroupView::stepStart() const
{
    // A step goes on from the current row, else from the top of the view.
    const RowPlace top = m_viewTop ? m_viewTop() : RowPlace{};
    return m_currentRow ? m_currentRow->place().value_or(top) : top;
}

namespace {

/// The step goes to the first row at or after the place returned (the last
/// before it); from the current row, it goes past that row.
RowPlace stepFrom(RowPlace start, bool fromCurrent, bool backwards)
{
    return fromCurrent && !backwards ? RowPlace{start.group, start.key + 1} : start;
}

} // namespace

int GroupView::cellOf(RowPlace place, const std::function<bool(const boost::json::value *)> &marked) const
{
    const auto &reference = m_document->contents()->front();
    const auto gkey = (reference.begin() + place.group)->key();
    const auto *group = groupObjectOf(reference, gkey);
    const QStringList keys = group ? nested::keysAt(*group, std::uint32_t(place.key)) : QStringList();
    if (keys.isEmpty())
        return CurrentRow::noCell;
    for (int f = 0; f < m_document->languageCount() && std::size_t(f) < m_document->contents()->size(); ++f) {
        if (marked(nested::valueAt(groupObjectOf((*m_document->contents())[std::size_t(f)], gkey), keys)))
            return f;
    }
    return CurrentRow::noCell;
}

void GroupView::revealSearchHit(bool backwards)
{
    if (!m_search || !m_currentRow || !m_search->isSearching() || !m_document->contents() || m_document->contents()->empty())
        return;
    const auto hit = m_search->hits()->step(backwards, stepFrom(stepStart(), m_currentRow->isSet(), backwards));
    if (!hit)
        return;
    // The cell marked is the first text that holds the search text; the key
    // cell when only the key does.
    const SearchNeedle needle(m_search->searchText());
    int cell = cellOf(*hit, [&](const boost::json::value *value) {
        return value && value->is_string() && needle.foundIn(boost::json::string_view(value->get_string()));
    });
    if (cell == CurrentRow::noCell)
        cell = CurrentRow::keyCell;
    m_currentRow->set(*hit, cell, CurrentRow::Origin::Search);
    revealPlace(*hit);
    revealColumn(cell);
}

void GroupView::revealMissing(bool backwards)
{
    if (!m_missingRows || !m_currentRow || !m_missingRows->active() || !m_document->contents() || m_document->contents()->empty())
        return;
    const auto row = m_missingRows->step(backwards, stepFrom(stepStart(), m_currentRow->isSet(), backwards));
    if (!row)
        return;
    // The cell marked is the first language that lacks the text.
    const int cell = cellOf(*row, [](const boost::json::value *value) {
        return !value || !value->is_string() || value->get_string().empty();
    });
    m_currentRow->set(*row, cell, CurrentRow::Origin::Missing);
    revealPlace(*row);
    revealColumn(cell);
}

void GroupView::setColumnScroll(qreal offset)
{
    offset = std::max<qreal>(0, offset);
    if (qFuzzyCompare(m_columnScroll + 1, offset + 1))
        return;
    m_columnScroll = offset;
    emit columnScrollChanged();
}

void GroupView::setColumnWidth(qreal width)
{
    if (qFuzzyCompare(m_columnWidth + 1, width + 1))
        return;
    m_columnWidth = width;
    emit columnViewChanged();
}

void GroupView::setColumnsShownWidth(qreal width)
{
    if (qFuzzyCompare(m_columnsShownWidth + 1, width + 1))
        return;
    m_columnsShownWidth = width;
    emit columnViewChanged();
}

void GroupView::revealColumn(int file)
{
    const int languages = m_document->languageCount();
    if (file < 0 || file >= languages || m_columnWidth <= 0)
        return;
    // As the view reads the offset: within the columns' range.
    const qreal most = std::max<qreal>(0, m_columnWidth * languages - m_columnsShownWidth);
    const qreal shown = std::min(m_columnScroll, most);
    const qreal left = m_columnWidth * file;
    const qreal right = left + m_columnWidth;
    if (left < shown || m_columnWidth > m_columnsShownWidth)
        setColumnScroll(std::min(left, most));
    else if (right > shown + m_columnsShownWidth)
        setColumnScroll(std::min(right - m_columnsShownWidth, most));
}

void GroupView::startSet(std::size_t groups)
{
    m_groupExpanded = std::vector<bool>(groups, false);
    m_nested.setAll(false);
}

void GroupView::forgetSet()
{
    m_groupExpanded.reset();
    m_nested.setAll(false);
    // The filter and search belong to the set too; they go off before the
    // set's signals, so that the list is laid out once, for no set.
    if (m_missingRows)
        m_missingRows->setActive(false);
    if (m_search)
        m_search->setSearching(false);
}

GroupView::Layout GroupView::takeLayout()
{
    Layout layout;
    if (m_groupExpanded)
        layout.groupExpanded = std::move(*m_groupExpanded);
    layout.nested = m_nested;
    return layout;
}

void GroupView::restoreLayout(Layout layout, std::size_t groups)
{
    layout.groupExpanded.resize(groups, false);
    m_groupExpanded = std::move(layout.groupExpanded);
    m_nested = std::move(layout.nested);
}

void GroupView::dropGoneGroups()
{
    const std::size_t groups = referenceGroups();
    if (m_groupExpanded && m_groupExpanded->size() > groups) {
        m_groupExpanded->resize(groups);
        emit groupExpandedChanged();
    }
}

} // namespace tallywick
