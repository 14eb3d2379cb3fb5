// SPDX-License-Identifier: MIT
#include "editor/group_list_model.h"

#include "editor/my_home_page_state.h"
#include "json/text.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallywick {

namespace {

// A change of more groups than this at once replaces the layout instead of
// announcing each group's rows: a view then rebuilds what it shows once.
constexpr std::size_t maxFineGrainedGroups = 8;

} // namespace

const boost::json::object *groupObjectOf(const boost::json::object &content, boost::json::string_view groupKey)
{
    const auto it = content.find(groupKey);
    if (it == content.end() || !it->value().is_object())
        return nullptr;
    return &it->value().get_object();
}

CellKind cellKindOf(const boost::json::object *group, boost::json::string_view stringKey)
{
    if (!group)
        return CellKind::Missing;
    const auto it = group->find(stringKey);
    if (it == group->end())
        return CellKind::Missing;
    switch (it->value().kind()) {
    case boost::json::kind::string:
        return CellKind::Text;
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
        return CellKind::Number;
    case boost::json::kind::bool_:
        return CellKind::Boolean;
    case boost::json::kind::null:
        return CellKind::Null;
    case boost::json::kind::object:
        return CellKind::Object;
    case boost::json::kind::array:
        return CellKind::Array;
    }
    return CellKind::Missing;
}

GroupListModel::GroupListModel(MyHomePageState *state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
    , m_firstRow{0}
    , m_firstY{0}
{
    connect(state, &MyHomePageState::filesChanged, this, [this] { relayout(); });
    connect(state, &MyHomePageState::setChanged, this, [this] { relayout(); });
    connect(state, &MyHomePageState::groupExpandedChanged, this, [this] { relayout(); });
    connect(state, &MyHomePageState::contentsChanged, this, [this] {
        relayout();
        // Texts and keys may have changed anywhere; only the rows in view
        // read them again.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1));
    });
    connect(state, &MyHomePageState::searchTextChanged, this, &GroupListModel::recolour);
    connect(state, &MyHomePageState::isSearchingChanged, this, &GroupListModel::recolour);
    connect(state, &MyHomePageState::isDarkModeChanged, this, &GroupListModel::recolour);
}

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_firstRow.back();
}

QHash<int, QByteArray> GroupListModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {RowHeightRole, "rowHeight"},
        {GroupIndexRole, "groupIndex"},
        {GroupKeyRole, "groupKey"},
        {TitleRole, "title"},
        {ExpandedRole, "expanded"},
        {KeyIndexRole, "keyIndex"},
        {StringKeyRole, "stringKey"},
        {TextsRole, "texts"},
        {CellKindsRole, "cellKinds"},
        {RowColorRole, "rowColor"},
    };
}

QVariant GroupListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const int group = groupOfRow(index.row());
    const int offset = index.row() - m_firstRow[std::size_t(group)];
    const RowKind kind = kindAt(group, offset);

    switch (role) {
    case KindRole:
        return kind;
    case RowHeightRole:
        switch (kind) {
        case HeaderRow: return headerHeight;
        case StripRow: return stripHeight;
        case StringRow: return stringRowHeight;
        case GapRow: return gapHeight;
        }
        return 0.0;
    case GroupIndexRole:
        return group;
    case GroupKeyRole:
        return groupKey(group);
    case TitleRole:
        return QStringLiteral("(%1)  %2").arg(group + 1).arg(groupKey(group));
    case ExpandedRole:
        return m_layout[std::size_t(group)].expanded;
    case KeyIndexRole:
        return kind == StringRow ? offset - 1 : -1;
    default:
        break;
    }

    // The roles of a string row; other rows answer with empty values of the
    // same types, so that a reused delegate never sees a wrong type.
    const boost::json::object *reference = kind == StringRow ? referenceGroup(group) : nullptr;
    const std::size_t keyIndex = std::size_t(offset - 1);
    if (!reference || keyIndex >= reference->size()) {
        switch (role) {
        case StringKeyRole: return QString();
        case TextsRole: return QStringList();
        case CellKindsRole: return QVariantList();
        case RowColorRole: return QColor(Qt::transparent);
        default: return {};
        }
    }
    const auto key = (reference->begin() + std::ptrdiff_t(keyIndex))->key();
    if (role == StringKeyRole)
        return json::toQString(key);

    const auto *contents = m_state->jsonContents();
    const auto gkey = (contents->front().begin() + group)->key();
    const int files = m_state->languageCount();
    QStringList texts;
    QVariantList kinds;
    QStringList collected;
    for (int f = 0; f < files; ++f) {
        const auto *object = std::size_t(f) < contents->size() ? groupObjectOf((*contents)[std::size_t(f)], gkey) : nullptr;
        const CellKind cell = cellKindOf(object, key);
        QString text;
        if (cell == CellKind::Text) {
            text = json::toQString(object->find(key)->value().get_string());
            collected << text;
        }
        texts << text;
        kinds << int(cell);
    }
    switch (role) {
    case TextsRole: return texts;
    case CellKindsRole: return kinds;
    case RowColorRole: return m_state->_getRowColor(json::toQString(key), collected);
    default: return {};
    }
}

qreal GroupListModel::contentHeight() const
{
    return m_firstY.back();
}

void GroupListModel::setViewportHeight(qreal height)
{
    if (qFuzzyCompare(m_viewportHeight + 1, height + 1))
        return;
    m_viewportHeight = height;
    emit viewportHeightChanged();
    keepScrollInRange();
}

int GroupListModel::headerRow(int group) const
{
    if (group < 0 || std::size_t(group) >= m_layout.size())
        return -1;
    return m_firstRow[std::size_t(group)];
}

int GroupListModel::stringRow(int group, const QString &stringKey) const
{
    if (group < 0 || std::size_t(group) >= m_layout.size() || !m_layout[std::size_t(group)].expanded)
        return -1;
    const auto *reference = referenceGroup(group);
    if (!reference)
        return -1;
    const QByteArray key = json::toUtf8(stringKey);
    const auto it = reference->find(json::view(key));
    if (it == reference->end())
        return -1;
    const int keyIndex = int(it - reference->begin());
    if (keyIndex >= m_layout[std::size_t(group)].shownKeys)
        return -1;
    return m_firstRow[std::size_t(group)] + 1 + keyIndex;
}

qreal GroupListModel::rowTop(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const int group = groupOfRow(row);
    const int offset = row - m_firstRow[std::size_t(group)];
    const Entry &entry = m_layout[std::size_t(group)];
    const qreal top = m_firstY[std::size_t(group)];
    if (offset == 0)
        return top;
    if (entry.expanded)
        return top + headerHeight + stringRowHeight * (std::min(offset, entry.shownKeys + 1) - 1);
    return top + headerHeight + (offset == 1 ? 0 : stripHeight);
}

int GroupListModel::rowAtOffset(qreal offset) const
{
    if (m_layout.empty())
        return -1;
    if (offset >= contentHeight())
        return rowCount() - 1;
    offset = std::max<qreal>(offset, 0);
    const auto end = m_firstY.begin() + std::ptrdiff_t(m_layout.size());
    const std::size_t group = std::size_t(std::upper_bound(m_firstY.begin(), end, offset) - m_firstY.begin() - 1);
    const Entry &entry = m_layout[group];
    const int first = m_firstRow[group];
    const qreal local = offset - m_firstY[group];
    if (local < headerHeight)
        return first;
    const qreal rest = local - headerHeight;
    if (entry.expanded) {
        const int keyRow = int(std::floor(rest / stringRowHeight));
        return first + 1 + std::min(keyRow, entry.shownKeys);
    }
    return first + (rest < stripHeight ? 1 : 2);
}

RowPlace GroupListModel::placeAtOffset(qreal offset) const
{
    const int row = rowAtOffset(offset);
    if (row < 0)
        return {};
    const int group = groupOfRow(row);
    const int within = row - m_firstRow[std::size_t(group)];
    switch (kindAt(group, within)) {
    case StringRow:
        return {group, within - 1};
    case GapRow:
        return {group, std::numeric_limits<int>::max()};
    default:
        return {group, -1};
    }
}

int GroupListModel::cellKind(int group, const QString &stringKey, int file) const
{
    const auto *contents = m_state->jsonContents();
    if (!contents || contents->empty() || file < 0 || std::size_t(file) >= contents->size() || group < 0
        || std::size_t(group) >= contents->front().size())
        return int(CellKind::Missing);
    const auto gkey = (contents->front().begin() + group)->key();
    const QByteArray key = json::toUtf8(stringKey);
    return int(cellKindOf(groupObjectOf((*contents)[std::size_t(file)], gkey), json::view(key)));
}

qreal GroupListModel::heightOf(const Entry &entry)
{
    return headerHeight + (entry.expanded ? stringRowHeight * entry.shownKeys : stripHeight) + gapHeight;
}

int GroupListModel::groupOfRow(int row) const
{
    const auto end = m_firstRow.begin() + std::ptrdiff_t(m_layout.size());
    return int(std::upper_bound(m_firstRow.begin(), end, row) - m_firstRow.begin() - 1);
}

GroupListModel::RowKind GroupListModel::kindAt(int group, int offset) const
{
    if (offset == 0)
        return HeaderRow;
    const Entry &entry = m_layout[std::size_t(group)];
    if (entry.expanded)
        return offset <= entry.shownKeys ? StringRow : GapRow;
    return offset == 1 ? StripRow : GapRow;
}

const boost::json::object *GroupListModel::referenceGroup(int group) const
{
    const auto *contents = m_state->jsonContents();
    if (!contents || contents->empty() || group < 0 || std::size_t(group) >= contents->front().size())
        return nullptr;
    const auto &entry = *(contents->front().begin() + group);
    return entry.value().is_object() ? &entry.value().get_object() : nullptr;
}

QString GroupListModel::groupKey(int group) const
{
    const auto *contents = m_state->jsonContents();
    if (!contents || contents->empty() || group < 0 || std::size_t(group) >= contents->front().size())
        return {};
    return json::toQString((contents->front().begin() + group)->key());
}

std::vector<GroupListModel::Entry> GroupListModel::wantedLayout() const
{
    const auto *contents = m_state->jsonContents();
    // The group list shows a set only while it is open; a rejected set has no
    // languages to show its texts in.
    if (!m_state->hasFiles() || !contents || contents->empty())
        return {};
    const auto &reference = contents->front();
    const auto *flags = m_state->groupExpanded();
    std::vector<Entry> layout(reference.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const auto &value = (reference.begin() + std::ptrdiff_t(i))->value();
        Entry &entry = layout[i];
        entry.keys = value.is_object() ? int(value.get_object().size()) : 0;
        entry.expanded = flags && i < flags->size() && (*flags)[i];
        entry.shownKeys = entry.expanded ? entry.keys : 0;
    }
    return layout;
}

void GroupListModel::relayout()
{
    if (m_relayouting)
        return;
    m_relayouting = true;
    if (m_state->hasFiles())
        m_state->ensureGroupFlags();

    std::vector<Entry> wanted = wantedLayout();
    const auto *contents = m_state->jsonContents();
    const void *identity = m_state->hasFiles() && contents ? contents->data() : nullptr;

    if (identity != m_setIdentity) {
        // A new set (or none): a new list, at the offset the state keeps.
        m_setIdentity = identity;
        replaceLayout(std::move(wanted), false);
    } else {
        std::vector<std::size_t> changed;
        const std::size_t common = std::min(wanted.size(), m_layout.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (wanted[i].expanded != m_layout[i].expanded || wanted[i].keys != m_layout[i].keys)
                changed.push_back(i);
        }
        if (wanted.size() < m_layout.size() || changed.size() > maxFineGrainedGroups) {
            replaceLayout(std::move(wanted), true);
        } else if (!changed.empty() || wanted.size() > m_layout.size()) {
            m_scroll = m_state->groupListScroll();
            for (const std::size_t group : changed) {
                const Entry &want = wanted[group];
                Entry &have = m_layout[group];
                if (want.expanded && !have.expanded) {
                    setExpanded(group, true);
                    showKeys(group, want.keys);
                } else if (!want.expanded && have.expanded) {
                    showKeys(group, 0);
                    setExpanded(group, false);
                } else if (want.expanded) {
                    showKeys(group, want.keys);
                }
                have.keys = want.keys;
                const QModelIndex header = index(m_firstRow[group]);
                emit dataChanged(header, header, {ExpandedRole});
            }
            if (wanted.size() > m_layout.size()) {
                // Groups added at the end.
                const int first = rowCount();
                int rows = 0;
                for (std::size_t i = m_layout.size(); i < wanted.size(); ++i)
                    rows += rowsOf(wanted[i]);
                beginInsertRows({}, first, first + rows - 1);
                const std::size_t from = m_layout.size();
                m_layout.insert(m_layout.end(), wanted.begin() + std::ptrdiff_t(from), wanted.end());
                recomputeFrom(from);
                endInsertRows();
            }
            m_state->setGroupListScroll(m_scroll);
            keepScrollInRange();
            emit geometryChanged();
        }
    }
    m_relayouting = false;
}

void GroupListModel::replaceLayout(std::vector<Entry> layout, bool keepAnchor)
{
    const Anchor anchor = anchorAt(m_state->groupListScroll());
    emit layoutAboutToBeReplaced();
    beginResetModel();
    m_layout = std::move(layout);
    recomputeFrom(0);
    endResetModel();
    if (keepAnchor)
        m_state->setGroupListScroll(offsetOf(anchor));
    keepScrollInRange();
    emit layoutReplaced();
    emit geometryChanged();
}

void GroupListModel::recomputeFrom(std::size_t group)
{
    m_firstRow.resize(m_layout.size() + 1);
    m_firstY.resize(m_layout.size() + 1);
    if (group == 0) {
        m_firstRow[0] = 0;
        m_firstY[0] = 0;
    }
    for (std::size_t i = group; i < m_layout.size(); ++i) {
        m_firstRow[i + 1] = m_firstRow[i] + rowsOf(m_layout[i]);
        m_firstY[i + 1] = m_firstY[i] + heightOf(m_layout[i]);
    }
}

void GroupListModel::setExpanded(std::size_t group, bool expanded)
{
    // Only the strip comes or goes here; the string rows come and go in
    // showKeys, while the entry is expanded.
    Entry &entry = m_layout[group];
    const int strip = m_firstRow[group] + 1;
    const qreal top = m_firstY[group] + headerHeight;
    if (expanded) {
        beginRemoveRows({}, strip, strip);
        entry.expanded = true;
        entry.shownKeys = 0;
        recomputeFrom(group);
        scrollForRemoval(top, top + stripHeight);
        endRemoveRows();
    } else {
        Q_ASSERT(entry.shownKeys == 0);
        beginInsertRows({}, strip, strip);
        entry.expanded = false;
        recomputeFrom(group);
        scrollForInsertion(top, stripHeight);
        endInsertRows();
    }
}

void GroupListModel::showKeys(std::size_t group, int keys)
{
    Entry &entry = m_layout[group];
    const int shown = entry.shownKeys;
    if (keys == shown)
        return;
    const int first = m_firstRow[group] + 1;
    const qreal top = m_firstY[group] + headerHeight;
    if (keys > shown) {
        beginInsertRows({}, first + shown, first + keys - 1);
        entry.shownKeys = keys;
        recomputeFrom(group);
        scrollForInsertion(top + stringRowHeight * shown, stringRowHeight * (keys - shown));
        endInsertRows();
    } else {
        beginRemoveRows({}, first + keys, first + shown - 1);
        entry.shownKeys = keys;
        recomputeFrom(group);
        scrollForRemoval(top + stringRowHeight * keys, top + stringRowHeight * shown);
        endRemoveRows();
    }
}

void GroupListModel::scrollForInsertion(qreal at, qreal height)
{
    // Rows put in above the top of the view push it down with them, so that
    // the view goes on showing what it showed.
    if (m_scroll > at)
        m_scroll += height;
}

void GroupListModel::scrollForRemoval(qreal from, qreal to)
{
    if (m_scroll >= to)
        m_scroll -= to - from;
    else if (m_scroll > from)
        m_scroll = from;
}

GroupListModel::Anchor GroupListModel::anchorAt(qreal offset) const
{
    const int row = rowAtOffset(offset);
    if (row < 0)
        return {};
    const int group = groupOfRow(row);
    const int within = row - m_firstRow[std::size_t(group)];
    const RowKind kind = kindAt(group, within);
    return {group, kind == StringRow ? within - 1 : -1, kind, offset - rowTop(row)};
}

qreal GroupListModel::offsetOf(const Anchor &anchor) const
{
    if (anchor.group < 0 || std::size_t(anchor.group) >= m_layout.size())
        return 0;
    const std::size_t group = std::size_t(anchor.group);
    const Entry &entry = m_layout[group];
    const qreal top = m_firstY[group];
    switch (anchor.piece) {
    case HeaderRow:
        return top + anchor.delta;
    case StripRow:
        // An expanded entry has no strip: its header stands at the top.
        return entry.expanded ? top : top + headerHeight + anchor.delta;
    case StringRow:
        if (entry.expanded && anchor.key < entry.shownKeys)
            return top + headerHeight + stringRowHeight * anchor.key + anchor.delta;
        return top;
    default:
        return m_firstY[group + 1] - gapHeight + anchor.delta;
    }
}

void GroupListModel::keepScrollInRange()
{
    // Only a list that is shown has a range; with no view the offset waits.
    if (m_viewportHeight <= 0)
        return;
    const qreal most = std::max<qreal>(0, contentHeight() - m_viewportHeight);
    if (m_state->groupListScroll() > most)
        m_state->setGroupListScroll(most);
    else if (m_state->groupListScroll() < 0)
        m_state->setGroupListScroll(0);
}

void GroupListModel::recolour()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {RowColorRole});
}

GroupListModel::Removal GroupListModel::beginKeyRemoval(const QString &groupKey, const QString &stringKey)
{
    const auto *contents = m_state->jsonContents();
    if (!contents || contents->empty() || m_layout.empty())
        return {};
    const QByteArray gkey = json::toUtf8(groupKey);
    const auto &reference = contents->front();
    const auto groupIt = reference.find(json::view(gkey));
    if (groupIt == reference.end())
        return {};
    const int group = int(groupIt - reference.begin());
    if (std::size_t(group) >= m_layout.size())
        return {};
    const int row = stringRow(group, stringKey);
    if (row < 0)
        return {group, -1};
    m_scroll = m_state->groupListScroll();
    beginRemoveRows({}, row, row);
    return {group, row};
}

void GroupListModel::endKeyRemoval(const Removal &removal)
{
    if (removal.group < 0)
        return;
    const std::size_t group = std::size_t(removal.group);
    const auto *reference = referenceGroup(removal.group);
    Entry &entry = m_layout[group];
    if (removal.row < 0) {
        // A collapsed entry: no row to take away, just the count.
        entry.keys = reference ? int(reference->size()) : 0;
        return;
    }
    const qreal top = rowTop(removal.row);
    entry.keys -= 1;
    entry.shownKeys -= 1;
    recomputeFrom(group);
    scrollForRemoval(top, top + stringRowHeight);
    endRemoveRows();
    m_state->setGroupListScroll(m_scroll);
    keepScrollInRange();
    emit geometryChanged();
}

} // namespace tallywick
