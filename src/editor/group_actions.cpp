// SPDX-License-Identifier: MIT
// The handlers of the group list and of search.
#include "editor/my_home_page_state.h"

#include "editor/group_list_model.h"
#include "editor/sheet_entries.h"
#include "json/text.h"

namespace tallywick {

void MyHomePageState::ensureGroupFlags()
{
    if (!m_groupExpanded || !m_document->contents() || m_document->contents()->empty())
        return;
    const std::size_t groups = m_document->contents()->front().size();
    if (m_groupExpanded->size() < groups) {
        m_groupExpanded->resize(groups, false);
        emit groupExpandedChanged();
    }
}

void MyHomePageState::toggleGroup(int groupIndex)
{
    ensureGroupFlags();
    if (!m_groupExpanded || groupIndex < 0 || groupIndex >= int(m_groupExpanded->size()))
        return;
    (*m_groupExpanded)[groupIndex] = !(*m_groupExpanded)[groupIndex];
    emit groupExpandedChanged();
}

const boost::json::key_value_pair *MyHomePageState::groupHoldingObject(int groupIndex, const QStringList &keyPath) const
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

void MyHomePageState::toggleNested(int groupIndex, const QStringList &keyPath)
{
    const auto *group = groupHoldingObject(groupIndex, keyPath);
    if (!group)
        return;
    m_nested.toggle(QStringList(json::toQString(group->key())) + keyPath);
    emit groupExpandedChanged();
}

bool MyHomePageState::isNestedOpen(int groupIndex, const QStringList &keyPath) const
{
    if (!m_document->contents() || m_document->contents()->empty() || groupIndex < 0 || groupIndex >= int(m_document->contents()->front().size()))
        return false;
    return m_nested.isOpen(QStringList(json::toQString((m_document->contents()->front().begin() + groupIndex)->key())) + keyPath);
}

void MyHomePageState::setAllGroupsExpanded(bool expanded)
{
    if (!m_groupExpanded)
        return;
    ensureGroupFlags();
    std::fill(m_groupExpanded->begin(), m_groupExpanded->end(), expanded);
    m_nested.setAll(expanded);
    emit groupExpandedChanged();
}

void MyHomePageState::searchSwitch()
{
    // Search belongs to an open set; the button is off without one.
    const bool on = !m_search->isSearching();
    if (!hasFiles() && on)
        return;
    // On, every group opens; off, the field empties and every group closes,
    // unless the "missing" filter is on: the rows it shows stay shown.
    if (on)
        setAllGroupsExpanded(true);
    m_search->setSearching(on);
    if (!on && !m_missingRows->active())
        setAllGroupsExpanded(false);
}

void MyHomePageState::searchFieldChanged(const QString &text)
{
    m_search->fieldChanged(text);
}

bool MyHomePageState::isSearchHit(const QString &stringKey, const QStringList &texts) const
{
    return m_search->isHit(stringKey, texts);
}

QColor MyHomePageState::_getRowColor(const QString &stringKey, const QStringList &texts) const
{
    return m_look->rowFill(isSearchHit(stringKey, texts));
}

void MyHomePageState::revealItem(int groupIndex, const QString &stringKey)
{
    revealPath(groupIndex, stringKey.isEmpty() ? QStringList() : QStringList{stringKey});
}

void MyHomePageState::revealPath(int groupIndex, const QStringList &keyPath)
{
    ensureGroupFlags();
    if (!m_groupExpanded || groupIndex < 0 || groupIndex >= int(m_groupExpanded->size()))
        return;
    bool changed = false;
    if (!(*m_groupExpanded)[groupIndex]) {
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

RowPlace MyHomePageState::stepStart() const
{
    // A step goes on from the current row, else from the top of the view.
    return m_currentRow->place().value_or(m_groupList->placeAtOffset(groupListScroll()));
}

namespace {

/// The step goes to the first row at or after the place returned (the last
/// before it); from the current row, it goes past that row.
RowPlace stepFrom(RowPlace start, bool fromCurrent, bool backwards)
{
    return fromCurrent && !backwards ? RowPlace{start.group, start.key + 1} : start;
}

} // namespace

int MyHomePageState::cellOf(RowPlace place, const std::function<bool(const boost::json::value *)> &marked) const
{
    const auto &reference = m_document->contents()->front();
    const auto gkey = (reference.begin() + place.group)->key();
    const auto *group = groupObjectOf(reference, gkey);
    const QStringList keys = group ? nested::keysAt(*group, std::uint32_t(place.key)) : QStringList();
    if (keys.isEmpty())
        return CurrentRow::noCell;
    for (int f = 0; f < languageCount() && std::size_t(f) < m_document->contents()->size(); ++f) {
        if (marked(nested::valueAt(groupObjectOf((*m_document->contents())[std::size_t(f)], gkey), keys)))
            return f;
    }
    return CurrentRow::noCell;
}

void MyHomePageState::revealSearchHit(bool backwards)
{
    if (!isSearching() || !m_document->contents() || m_document->contents()->empty())
        return;
    const auto hit = m_search->hits()->step(backwards, stepFrom(stepStart(), m_currentRow->isSet(), backwards));
    if (!hit)
        return;
    // The cell marked is the first text that holds the search text; the key
    // cell when only the key does.
    const SearchNeedle needle(searchText());
    int cell = cellOf(*hit, [&](const boost::json::value *value) {
        return value && value->is_string() && needle.foundIn(boost::json::string_view(value->get_string()));
    });
    if (cell == CurrentRow::noCell)
        cell = CurrentRow::keyCell;
    m_currentRow->set(*hit, cell, CurrentRow::Origin::Search);
    revealPlace(*hit);
    revealColumn(cell);
}

void MyHomePageState::missingFilterSwitch()
{
    // Like search, the filter belongs to an open set; off, it can always go.
    if (!hasFiles() && !m_missingRows->active())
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

void MyHomePageState::revealMissing(bool backwards)
{
    if (!m_missingRows->active() || !m_document->contents() || m_document->contents()->empty())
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

void MyHomePageState::revealPlace(RowPlace place)
{
    const auto &reference = m_document->contents()->front();
    if (place.group < 0 || std::size_t(place.group) >= reference.size())
        return;
    const auto *group = groupObjectOf(reference, (reference.begin() + place.group)->key());
    if (!group)
        return;
    const QStringList keys = nested::keysAt(*group, std::uint32_t(place.key));
    if (!keys.isEmpty())
        revealPath(place.group, keys);
}

void MyHomePageState::deleteItem(const QString &groupKey, const QString &stringKey)
{
    deleteItemAt(groupKey, QStringList{stringKey});
}

void MyHomePageState::deleteItemAt(const QString &groupKey, const QStringList &keyPath)
{
    if (keyPath.isEmpty())
        return;
    EditResult result = m_document->removeKey({groupKey, keyPath});
    if (!result.changed())
        return;
    const QString shown = json::escapedForMessage(keyPath.last());
    // The offer names the whole path: the same key may stand in several
    // groups and objects.
    commit({.label = QStringLiteral("delete \"%1\"").arg(shown), .places = std::move(result.places)},
           {.offer = QStringLiteral("Deleted \"%1\"").arg(json::escapedForMessage(nested::pathTitle(groupKey, keyPath)))});
}

void MyHomePageState::_deleteItem(const QString &groupKey, const QString &stringKey)
{
    _deleteItemAt(groupKey, QStringList{stringKey});
}

void MyHomePageState::_deleteItemAt(const QString &groupKey, const QStringList &keyPath)
{
    if (!keyPath.isEmpty())
        m_document->removeKey({groupKey, keyPath});
}

void MyHomePageState::addStringPressed(int groupIndex)
{
    if (!hasFiles() || !m_document->contents() || m_document->contents()->empty())
        return;
    const auto &reference = m_document->contents()->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    m_sheetEditors->groupKeyText()->setText(json::toQString((reference.begin() + groupIndex)->key()));
    setAddPath({});
    _rowAddNewGroupOrString(groupIndex);
}

void MyHomePageState::addStringInPressed(int groupIndex, const QStringList &keyPath)
{
    const auto *group = hasFiles() ? groupHoldingObject(groupIndex, keyPath) : nullptr;
    if (!group)
        return;
    m_sheetEditors->groupKeyText()->setText(json::toQString(group->key()));
    setAddPath(keyPath);
    _rowAddNewGroupOrString(groupIndex);
}

} // namespace tallywick
