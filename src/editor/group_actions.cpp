// SPDX-License-Identifier: MIT
// The handlers of the group list and of search.
#include "editor/my_home_page_state.h"

#include "editor/group_list_model.h"
#include "editor/palette.h"
#include "json/text.h"

namespace tallywick {

void MyHomePageState::ensureGroupFlags()
{
    if (!m_groupExpanded || !m_jsonContents || m_jsonContents->empty())
        return;
    const std::size_t groups = m_jsonContents->front().size();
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

void MyHomePageState::setAllGroupsExpanded(bool expanded)
{
    if (!m_groupExpanded)
        return;
    ensureGroupFlags();
    std::fill(m_groupExpanded->begin(), m_groupExpanded->end(), expanded);
    emit groupExpandedChanged();
}

void MyHomePageState::searchSwitch()
{
    // Search belongs to an open set; the button is off without one.
    if (!hasFiles() && !m_isSearching)
        return;
    m_isSearching = !m_isSearching;
    if (m_isSearching) {
        setAllGroupsExpanded(true);
    } else {
        m_searchFieldText->clear();
        const bool hadText = m_searchText != noSearchText;
        m_searchText = noSearchText;
        if (hadText)
            emit searchTextChanged();
        setAllGroupsExpanded(false);
    }
    emit isSearchingChanged();
}

void MyHomePageState::searchFieldChanged(const QString &text)
{
    const QString next = text.isEmpty() ? noSearchText : text;
    if (next == m_searchText)
        return;
    m_searchText = next;
    emit searchTextChanged();
}

bool MyHomePageState::isSearchHit(const QString &stringKey, const QStringList &texts) const
{
    if (!m_isSearching)
        return false;
    const SearchNeedle needle(m_searchText);
    if (needle.foundIn(stringKey))
        return true;
    for (const QString &text : texts) {
        if (needle.foundIn(text))
            return true;
    }
    return false;
}

QColor MyHomePageState::_getRowColor(const QString &stringKey, const QStringList &texts) const
{
    if (isSearchHit(stringKey, texts))
        return QColor::fromRgba(palette::red500);
    return QColor::fromRgba(m_isDarkMode ? palette::grey500 : palette::grey400);
}

void MyHomePageState::revealItem(int groupIndex, const QString &stringKey)
{
    ensureGroupFlags();
    if (!m_groupExpanded || groupIndex < 0 || groupIndex >= int(m_groupExpanded->size()))
        return;
    if (!(*m_groupExpanded)[groupIndex]) {
        (*m_groupExpanded)[groupIndex] = true;
        emit groupExpandedChanged();
    }
    emit revealRequested(groupIndex, stringKey);
}

void MyHomePageState::revealSearchHit(bool backwards)
{
    if (!m_isSearching || !m_jsonContents || m_jsonContents->empty())
        return;
    const RowPlace from = m_groupList->placeAtOffset(m_groupListScroll);
    const auto hit = m_searchHits->step(backwards, from);
    if (!hit)
        return;
    const auto &reference = m_jsonContents->front();
    if (std::size_t(hit->group) >= reference.size())
        return;
    const auto *group = groupObjectOf(reference, (reference.begin() + hit->group)->key());
    if (!group || std::size_t(hit->key) >= group->size())
        return;
    revealItem(hit->group, json::toQString((group->begin() + hit->key)->key()));
}

void MyHomePageState::deleteItem(const QString &groupKey, const QString &stringKey)
{
    std::optional<ChangeRecorder> recorder;
    if (m_jsonContents) {
        recorder.emplace(*m_jsonContents);
        const QByteArray group = json::toUtf8(groupKey);
        const QByteArray key = json::toUtf8(stringKey);
        for (std::size_t i = 0; i < m_jsonContents->size(); ++i)
            recorder->watchKey(i, json::view(group), json::view(key));
    }
    setEdited(true);
    m_groupList->removeStringKey(groupKey, stringKey, [&] { _deleteItem(groupKey, stringKey); });
    noteContentsChanged();
    if (recorder) {
        std::vector<PlaceChange> places = recorder->finish();
        if (!places.empty()) {
            const QString shown = json::escapedForMessage(stringKey);
            pushStep({.label = QStringLiteral("delete \"%1\"").arg(shown), .places = std::move(places)});
            offerUndo(QStringLiteral("Deleted \"%1\"").arg(shown));
        }
    }
}

void MyHomePageState::_deleteItem(const QString &groupKey, const QString &stringKey)
{
    if (!m_jsonContents)
        return;
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    for (auto &content : *m_jsonContents) {
        auto it = content.find(json::view(group));
        if (it == content.end() || !it->value().is_object())
            continue;
        auto &object = it->value().get_object();
        auto entry = object.find(json::view(key));
        if (entry != object.end())
            object.stable_erase(entry);
    }
}

void MyHomePageState::addStringPressed(int groupIndex)
{
    if (!hasFiles() || !m_jsonContents || m_jsonContents->empty())
        return;
    const auto &reference = m_jsonContents->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    m_groupKeyText->setText(json::toQString((reference.begin() + groupIndex)->key()));
    _rowAddNewGroupOrString(groupIndex);
}

} // namespace tallywick
