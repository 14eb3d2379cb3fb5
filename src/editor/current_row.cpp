// SPDX-License-Identifier: MIT
#include "editor/current_row.h"

#include "editor/group_list_model.h"
#include "document/language_set.h"
#include "editor/load_set.h"
#include "editor/nested_rows.h"
#include "json/text.h"

namespace tallywick {

namespace {

// Keeps one row of the group list current, both as a place and as the keys that lead to it. Places
// and keys are read from the first language's contents, the reference. Setting a row turns its
// place into keys; after a change of the contents, follow() turns the keys back into a place or
// clears the row. A key's move has to be noted before the contents change and followed after it.
const boost::json::object *referenceGroup(const LanguageSet &document, int group)
{
    const auto *contents = document.contents();
    if (!contents || contents->empty() || group < 0 || std::size_t(group) >= contents->front().size())
        return nullptr;
    const auto &reference = contents->front();
    return groupObjectOf(reference, (reference.begin() + group)->key());
}

} // namespace

CurrentRow::CurrentRow(LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
}

void CurrentRow::fitLanguages()
{
    // Language cells count from 0: with three languages left, a mark at 3 goes and one at 2 stays.
    if (m_cell >= m_document->languageCount()) {
        m_cell = noCell;
        emit changed();
    }
}

void CurrentRow::set(RowPlace place, int cell, Origin origin)
{
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || place.group < 0 || std::size_t(place.group) >= contents->front().size())
        return;
    QStringList keys;
    // A text or value at the top is a row of its own, at place 0.
    if (!isGroupValue((contents->front().begin() + place.group)->value())) {
        if (place.key > 0)
            return;
        // A place of -1 becomes 0 here too, the same place follow() gives such a row.
        place.key = 0;
    } else if (place.key >= 0) {
        // Only a header bar, at -1, gets past this branch with no keys.
        const boost::json::object *group = referenceGroup(*m_document, place.group);
        keys = group ? nested::keysAt(*group, std::uint32_t(place.key)) : QStringList();
        if (keys.isEmpty())
            return;
    }
    if (m_place == place && m_cell == cell && m_origin == origin)
        return;
    m_origin = origin;
    m_place = place;
    m_cell = cell;
    m_groupKey = json::toQString((contents->front().begin() + place.group)->key());
    m_keys = keys;
    m_path = nested::pathTitle(m_groupKey, m_keys);
    emit changed();
}

void CurrentRow::clear()
{
    if (!m_place)
        return;
    m_place.reset();
    m_cell = noCell;
    m_groupKey.clear();
    m_keys.clear();
    m_path.clear();
    m_moved = false;
    emit changed();
}

void CurrentRow::clearFrom(Origin origin)
{
    // clear() leaves the origin as it was, so the origin alone does not tell that a row is set.
    if (m_place && m_origin == origin)
        clear();
}

void CurrentRow::noteKeyAboutToMove(const KeyRef &from, const KeyRef &to)
{
    if (!m_place)
        return;
    const QStringList fromPath = QStringList(from.group) + from.keys;
    const QStringList path = QStringList(m_groupKey) + m_keys;
    // The length is compared first, as std::equal reads as many keys of the row's path as the
    // moved path has.
    if (path.size() < fromPath.size() || !std::equal(fromPath.begin(), fromPath.end(), path.begin()))
        return;
    // The keys below the moved one are kept: for a row at A › b › c, moving A › b to D › e gives D
    // › e › c.
    const QStringList moved = QStringList(to.group) + to.keys + path.mid(fromPath.size());
    m_groupKey = moved.first();
    m_keys = moved.mid(1);
    m_path = nested::pathTitle(m_groupKey, m_keys);
    // The place is found again once the key has moved; the path has changed
    // even where the place stays.
    m_moved = true;
}

void CurrentRow::follow()
{
    if (!m_place)
        return;
    const auto *contents = m_document->contents();
    if (!contents || contents->empty()) {
        clear();
        return;
    }
    const QByteArray wanted = json::toUtf8(m_groupKey);
    const auto &reference = contents->front();
    const auto it = reference.find(json::view(wanted));
    if (it == reference.end()) {
        clear();
        return;
    }
    RowPlace place{int(it - reference.begin()), -1};
    if (!isGroupValue(it->value())) {
        place.key = 0;
    } else if (!m_keys.isEmpty()) {
        const boost::json::object *group = it->value().if_object();
        const auto key = group ? nested::placeOf(*group, m_keys) : std::nullopt;
        if (!key) {
            clear();
            return;
        }
        place.key = int(*key);
    }
    // A rename may leave the row at the same place, yet path() reads differently, so the noted
    // move alone is enough to signal.
    if (place == *m_place && !m_moved)
        return;
    m_moved = false;
    m_place = place;
    emit changed();
}

} // namespace tallywick
