// SPDX-License-Identifier: MIT
#include "editor/group_list_model.h"

#include "document/language_set.h"
#include "editor/current_row.h"
#include "editor/group_view.h"
#include "editor/load_set.h"
#include "editor/look.h"
#include "editor/missing_rows.h"
#include "editor/search.h"
#include "editor/placeholders.h"
#include "json/text.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tallywick {

namespace {

// A change of more groups than this at once replaces the layout instead of
// announcing each group's rows: a view then rebuilds what it shows once.
constexpr std::size_t maxFineGrainedGroups = 8;

} // namespace

// The returned pointer leads into content itself, so it holds only until that object changes. An
// absent key and a value that is not an object both give null.
const boost::json::object *groupObjectOf(const boost::json::object &content, boost::json::string_view groupKey)
{
    const auto it = content.find(groupKey);
    if (it == content.end() || !it->value().is_object())
        return nullptr;
    return &it->value().get_object();
}

// A null group stands for a file without that group, so the pointer from groupObjectOf can be
// passed straight in. A key absent from an existing group also ends as Missing, because
// if_contains gives null for it.
CellKind cellKindOf(const boost::json::object *group, boost::json::string_view stringKey)
{
    return group ? cellKindOfValue(group->if_contains(stringKey)) : CellKind::Missing;
}

// A null pointer means that there is no value and gives Missing, while a JSON null that is present
// gives Null. The three JSON number kinds fold into one Number, so 1 and 1.5 are the same kind of
// cell.
CellKind cellKindOfValue(const boost::json::value *value)
{
    if (!value)
        return CellKind::Missing;
    switch (value->kind()) {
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

// The two running sums start with their end value 0 already in place, so rowCount and
// contentHeight can read back() before the first relayout. Both lists hold one element more than
// m_layout from then on.
GroupListModel::GroupListModel(LanguageSet *document, GroupView *view, CurrentRow *currentRow,
                               MissingRows *missingRows, Search *search, Look *look, QObject *parent)
    : QAbstractListModel(parent)
    , m_document(document)
    , m_view(view)
    , m_currentRow(currentRow)
    , m_missingRows(missingRows)
    , m_search(search)
    , m_look(look)
    , m_firstRow{0}
    , m_firstY{0}
{
    connect(missingRows, &MissingRows::activeChanged, this, [this] { relayout(); });
    // Moving the current row changes no rows, so it needs just the two highlight roles read again.
    // A change of the missing-rows filter can hide groups and keys and therefore goes through the
    // whole relayout.
    connect(currentRow, &CurrentRow::changed, this, &GroupListModel::reframe);
    // Every change of the rows is one of these.
    connect(this, &QAbstractItemModel::rowsInserted, this, &GroupListModel::contentHeightChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &GroupListModel::contentHeightChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &GroupListModel::contentHeightChanged);
}

void GroupListModel::followContents()
{
    // The layout has to be settled first: the indexes announced below are counted in the new rows,
    // and rows that relayout inserts or removes must already have been announced.
    relayout();
    // Texts and keys may have changed anywhere; only the rows in view read
    // them again.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list: groups and nested keys are rows of one level, told apart by their
    // kind and depth, so no row has children.
    if (parent.isValid())
        return 0;
    // The last running sum is the end of the last group, which is the total. With groups of 3, 0
    // and 4 rows, m_firstRow is 0, 3, 3, 7 and the count is 7.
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
        {DepthRole, "depth"},
        {KeyPathRole, "keyPath"},
        {IsObjectRole, "isObject"},
        {OpenRole, "open"},
        {TextCountRole, "textCount"},
        {PlaceholderIssuesRole, "placeholderIssues"},
        {CurrentHitRole, "currentHit"},
        {CurrentCellRole, "currentCell"},
    };
}

// The row is first split into a group and an offset within it. Roles that hold for rows of several
// kinds are answered straight from the layout; the others need a string row, and the texts of the
// files are looked up last because that costs the most.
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
        return QStringLiteral("(%1)  %2")
            .arg(std::size_t(group) < m_numbers.size() ? m_numbers[std::size_t(group)] : group + 1)
            .arg(groupKey(group));
    case ExpandedRole:
        return m_layout[std::size_t(group)].expanded;
    case KeyIndexRole:
        // This is the key's place with every level open, not its distance from the header. If
        // closed objects above it hide two keys, the index is two higher than the visible row
        // within the group, and it stays the same when those objects open.
        return kind == StringRow ? int(placeOfRow(m_layout[std::size_t(group)], offset - keysFrom(m_layout[std::size_t(group)]))) : -1;
    case CurrentHitRole:
    case CurrentCellRole: {
        const CurrentRow *current = m_currentRow;
        bool isCurrent = false;
        // A negative key in the current row stands for the group's header, otherwise the key is
        // compared as a place. Strip and gap rows are never current.
        if (current->group() == group) {
            if (kind == HeaderRow)
                isCurrent = current->key() < 0;
            else if (kind == StringRow)
                isCurrent = current->key() == int(placeOfRow(m_layout[std::size_t(group)], offset - keysFrom(m_layout[std::size_t(group)])));
        }
        if (role == CurrentHitRole)
            return isCurrent;
        return isCurrent ? current->cell() : CurrentRow::noCell;
    }
    default:
        break;
    }

    // The roles of a string row; other rows answer with empty values of the
    // same types, so that a reused delegate never sees a wrong type.
    const int within = offset - keysFrom(m_layout[std::size_t(group)]);
    // An empty row comes back for other kinds of row and also for a string row whose entry was
    // made for older contents. Both then take the branch with the empty values, which keeps the
    // key lookup below from following a pointer into contents that have changed.
    const nested::Row row = kind == StringRow ? rowOf(m_layout[std::size_t(group)], group, within) : nested::Row{};
    if (!row.parent) {
        switch (role) {
        case StringKeyRole: return QString();
        case TextsRole: return QStringList();
        case CellKindsRole: return QVariantList();
        case RowColorRole: return QColor(Qt::transparent);
        case DepthRole: return 0;
        case KeyPathRole: return QStringList();
        case IsObjectRole: return false;
        case OpenRole: return false;
        case TextCountRole: return 0;
        case PlaceholderIssuesRole: return QStringList();
        default: return {};
        }
    }
    const auto key = (row.parent->begin() + row.index)->key();
    switch (role) {
    case StringKeyRole: return json::toQString(key);
    case DepthRole: return int(row.depth);
    case IsObjectRole: return row.object;
    case OpenRole: return row.open;
    case TextCountRole: return int(row.texts);
    default: break;
    }

    // The path from the group down to this key is needed to find the same value in the other
    // files, whose keys may stand in another order. Without nested rows the path is the one key; a
    // value at the top has an empty path and is found by its group key.
    const Entry &entry = m_layout[std::size_t(group)];
    // A row of its own at the top has no keys below its "group".
    const std::vector<boost::json::string_view> keys = entry.single ? std::vector<boost::json::string_view>{}
        : entry.rows ? nested::keysOf(*entry.rows, std::size_t(within))
                     : std::vector<boost::json::string_view>{key};
    if (role == KeyPathRole) {
        QStringList path;
        for (const auto k : keys)
            path << json::toQString(k);
        return path;
    }

    const Cells &cells = cellsOf(group, row.pre, keys);
    const QStringList &texts = cells.texts;
    const QVariantList &kinds = cells.kinds;
    const int files = int(texts.size());
    if (role == PlaceholderIssuesRole) {
        // Against the reference's text, for every language holding a text
        // that is not empty.
        QStringList issues;
        // The list keeps one element per file so that it lines up with the texts. With kinds Text,
        // Missing, Text the first two elements are empty and just the third can hold a reason. If
        // the reference has no text there is nothing to compare with, and all elements stay empty.
        const bool referenceText = !kinds.isEmpty() && kinds.first().toInt() == int(CellKind::Text);
        for (int f = 0; f < files; ++f) {
            std::optional<QString> reason;
            if (f > 0 && referenceText && kinds[f].toInt() == int(CellKind::Text))
                reason = placeholderDifference(QStringView(texts.first()), QStringView(texts[f]));
            issues << reason.value_or(QString());
        }
        return issues;
    }
    switch (role) {
    case TextsRole: return texts;
    case CellKindsRole: return kinds;
    // The search gets the collected texts rather than the full list, so the empty strings that
    // stand for missing or non-text cells do not take part in the match.
    case RowColorRole: return m_look->rowFill(m_search->isHit(json::toQString(key), cells.collected));
    default: return {};
    }
}

// The answer is a reference to the one cached row, so the next call for another row overwrites it;
// take what is needed before calling again. The keys are not compared: group and place settle them
// as long as generation and revision are the same.
const GroupListModel::Cells &GroupListModel::cellsOf(int group, std::uint32_t place,
                                                     const std::vector<boost::json::string_view> &keys) const
{
    // A view asks for a row's roles one after the other: the files are
    // looked up once for all of them.
    const quint64 set = m_document->generation();
    const quint64 revision = m_document->revision();
    if (m_cells.group == group && m_cells.place == place && m_cells.set == set && m_cells.revision == revision)
        return m_cells;
    Cells cells;
    cells.group = group;
    cells.place = place;
    cells.set = set;
    cells.revision = revision;
    const auto *contents = m_document->contents();
    const auto gkey = (contents->front().begin() + group)->key();
    const int files = m_document->languageCount();
    for (int f = 0; f < files; ++f) {
        const boost::json::value *value = nullptr;
        // There can be more languages than loaded contents. Such a file still gets an element, an
        // empty text of kind Missing, so that the lists stay as long as the number of languages.
        if (std::size_t(f) < contents->size()) {
            const auto &content = (*contents)[std::size_t(f)];
            // With no keys the value is the top-level one under the group key. Otherwise the
            // search starts in this file's own group object, found by key, since the position of
            // the group is known just for the reference.
            value = keys.empty() ? content.if_contains(gkey) : nested::valueAt(groupObjectOf(content, gkey), keys);
        }
        const CellKind cell = cellKindOfValue(value);
        QString text;
        if (cell == CellKind::Text) {
            text = json::toQString(value->get_string());
            cells.collected << text;
        }
        cells.texts << text;
        cells.kinds << int(cell);
    }
    m_cells = std::move(cells);
    return m_cells;
}

qreal GroupListModel::contentHeight() const
{
    return m_firstY.back();
}

// A hidden group keeps its slot in the layout but has no rows. Its m_firstRow is then that of the
// next visible group, which is why it must be refused here instead of being returned.
int GroupListModel::headerRow(int group) const
{
    if (group < 0 || std::size_t(group) >= m_layout.size() || m_layout[std::size_t(group)].hidden)
        return -1;
    return m_firstRow[std::size_t(group)];
}

int GroupListModel::stringRow(int group, const QString &stringKey) const
{
    return pathRow(group, QStringList{stringKey});
}

// Gives the row of a key, or -1 when it is not shown now: the group is collapsed or hidden, the
// path does not exist in the reference, an object above it is closed, or the filter leaves it out.
// A value at the top is asked for with an empty path.
int GroupListModel::pathRow(int group, const QStringList &keyPath) const
{
    if (group < 0 || std::size_t(group) >= m_layout.size() || !m_layout[std::size_t(group)].expanded)
        return -1;
    if (m_layout[std::size_t(group)].single)
        return keyPath.isEmpty() && !m_layout[std::size_t(group)].hidden ? m_firstRow[std::size_t(group)] : -1;
    if (keyPath.isEmpty())
        return -1;
    const auto *reference = referenceGroup(group);
    if (!reference)
        return -1;
    const auto place = nested::placeOf(*reference, keyPath);
    if (!place)
        return -1;
    const Entry &entry = m_layout[std::size_t(group)];
    const int row = rowOfPlace(entry, *place);
    // rowOfPlace gives the first row at or after the place, so a hidden key would yield its
    // successor. Comparing the place again makes sure that the row found is the key itself.
    if (row >= entry.shownKeys || placeOfRow(entry, row) != *place)
        return -1;
    return m_firstRow[std::size_t(group)] + keysFrom(entry) + row;
}

// Turns a row among the group's string rows into its place, the position it has with every level
// open. An entry without a row list has no nested keys and no filter, so there the row number is
// the place already.
std::uint32_t GroupListModel::placeOfRow(const Entry &entry, int row)
{
    return entry.rows && std::size_t(row) < entry.rows->size() ? (*entry.rows)[std::size_t(row)].pre : std::uint32_t(row);
}

// The opposite of placeOfRow, giving the first shown row at or after the place, or shownKeys when
// there is none. With rows at places 0, 1 and 5, place 3 gives row 2 and place 6 gives 3. The
// search relies on the rows being in rising order of place.
int GroupListModel::rowOfPlace(const Entry &entry, std::uint32_t place)
{
    if (!entry.rows)
        return int(std::min<std::uint32_t>(place, std::uint32_t(entry.shownKeys)));
    const auto &rows = *entry.rows;
    const auto it = std::lower_bound(rows.begin(), rows.begin() + entry.shownKeys, place,
                                     [](const nested::Row &r, std::uint32_t p) { return r.pre < p; });
    return int(it - rows.begin());
}

nested::Row GroupListModel::rowOf(const Entry &entry, int group, int row) const
{
    if (entry.rows) {
        // Rows point into the contents they were made for; once the contents
        // changed (or went), they wait for the list to catch up, which comes
        // with the change's own signals.
        const auto *contents = m_document->contents();
        if (!contents || contents->empty() || entry.set != m_document->generation()
            || entry.revision != m_document->revision() || std::size_t(row) >= entry.rows->size())
            return {};
        return (*entry.rows)[std::size_t(row)];
    }
    // A value at the top has no list of rows: its row is made on the spot, with the whole
    // reference as parent and the group number as index, so its key is the group key.
    if (entry.single) {
        const auto *contents = m_document->contents();
        if (!contents || contents->empty() || std::size_t(group) >= contents->front().size())
            return {};
        nested::Row r;
        r.parent = &contents->front();
        r.index = std::uint32_t(group);
        return r;
    }
    const auto *reference = referenceGroup(group);
    if (!reference || std::size_t(row) >= reference->size())
        return {};
    nested::Row r;
    r.parent = reference;
    r.index = std::uint32_t(row);
    r.pre = std::uint32_t(row);
    return r;
}

// The end row, one past the last, has a top too: the full content height. It lets a caller take
// the difference of two neighbouring tops even for the last row. Other rows out of range give 0.
qreal GroupListModel::rowTop(int row) const
{
    if (row == rowCount())
        return contentHeight();
    if (row < 0 || row > rowCount())
        return 0;
    const int group = groupOfRow(row);
    const int offset = row - m_firstRow[std::size_t(group)];
    const Entry &entry = m_layout[std::size_t(group)];
    const qreal top = m_firstY[std::size_t(group)];
    if (offset == 0 || entry.single)
        return top;
    // Offset 1 is the first key, directly below the header, and offset shownKeys + 1 is the gap.
    // With 2 keys the gap at offset 3 starts two string rows below the header; the cap keeps it
    // there.
    if (entry.expanded)
        return top + headerHeight + stringRowHeight * (std::min(offset, entry.shownKeys + 1) - 1);
    return top + headerHeight + (offset == 1 ? 0 : stripHeight);
}

// The inverse of rowTop. An offset past the end gives the last row, one above the start is taken
// as 0, and an empty layout gives -1.
int GroupListModel::rowAtOffset(qreal offset) const
{
    if (m_layout.empty())
        return -1;
    if (offset >= contentHeight())
        return rowCount() - 1;
    offset = std::max<qreal>(offset, 0);
    const auto end = m_firstY.begin() + std::ptrdiff_t(m_layout.size());
    // The search takes the last group that starts at or above the offset. Hidden groups have no
    // height and share their start with the next group, so they are passed over. The end value is
    // left out of the search, or an offset could land one past the last group.
    const std::size_t group = std::size_t(std::upper_bound(m_firstY.begin(), end, offset) - m_firstY.begin() - 1);
    const Entry &entry = m_layout[group];
    const int first = m_firstRow[group];
    const qreal local = offset - m_firstY[group];
    if (local < headerHeight || entry.single)
        return first;
    const qreal rest = local - headerHeight;
    if (entry.expanded) {
        const int keyRow = int(std::floor(rest / stringRowHeight));
        // The cap at shownKeys sends whatever lies below the last key to the gap row. With 2 keys,
        // a keyRow of 0 or 1 is a key and 2 or more gives first + 3, the gap, even if the gap were
        // higher than a string row.
        return first + 1 + std::min(keyRow, entry.shownKeys);
    }
    return first + (rest < stripHeight ? 1 : 2);
}

// Places from here can be compared in the order of the list: header and strip give -1, before the
// keys, and the gap gives the largest int, after them. placeAtRow differs in that it gives no
// place for strip and gap.
RowPlace GroupListModel::placeAtOffset(qreal offset) const
{
    const int row = rowAtOffset(offset);
    if (row < 0)
        return {};
    const int group = groupOfRow(row);
    const int within = row - m_firstRow[std::size_t(group)];
    switch (kindAt(group, within)) {
    case StringRow:
        return {group, int(placeOfRow(m_layout[std::size_t(group)], within - keysFrom(m_layout[std::size_t(group)])))};
    case GapRow:
        return {group, std::numeric_limits<int>::max()};
    default:
        return {group, -1};
    }
}

// A negative key asks for the header. For other keys the row must be shown at exactly that place,
// so the largest int that placeAtOffset gives for a gap finds no row and ends as -1.
int GroupListModel::rowOfPlace(RowPlace place) const
{
    if (place.group < 0 || std::size_t(place.group) >= m_layout.size())
        return -1;
    const Entry &entry = m_layout[std::size_t(place.group)];
    if (entry.hidden)
        return -1;
    const int first = m_firstRow[std::size_t(place.group)];
    if (place.key < 0)
        return first;
    if (!entry.expanded)
        return -1;
    const int row = rowOfPlace(entry, std::uint32_t(place.key));
    if (row >= entry.shownKeys || placeOfRow(entry, row) != std::uint32_t(place.key))
        return -1;
    return first + keysFrom(entry) + row;
}

std::optional<RowPlace> GroupListModel::placeAtRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const int group = groupOfRow(row);
    const int within = row - m_firstRow[std::size_t(group)];
    switch (kindAt(group, within)) {
    case HeaderRow:
        return RowPlace{group, -1};
    case StringRow:
        return RowPlace{group, int(placeOfRow(m_layout[std::size_t(group)], within - keysFrom(m_layout[std::size_t(group)])))};
    default:
        return std::nullopt;
    }
}

int GroupListModel::cellKind(int group, const QString &stringKey, int file) const
{
    return pathCellKind(group, QStringList{stringKey}, file);
}

// The group is a position in the reference, and its key then finds the group in the given file. An
// empty path is meant for a value at the top; if the reference holds a real group there, the
// answer is Missing.
int GroupListModel::pathCellKind(int group, const QStringList &keyPath, int file) const
{
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || file < 0 || std::size_t(file) >= contents->size() || group < 0
        || std::size_t(group) >= contents->front().size())
        return int(CellKind::Missing);
    const auto gkey = (contents->front().begin() + group)->key();
    const auto &content = (*contents)[std::size_t(file)];
    if (keyPath.isEmpty())
        return int(isGroupValue((contents->front().begin() + group)->value()) ? CellKind::Missing
                                                                             : cellKindOfValue(content.if_contains(gkey)));
    return int(cellKindOfValue(nested::valueAt(groupObjectOf(content, gkey), keyPath)));
}

// This has to agree with kindAt, rowTop and rowAtOffset, which lay out the same pieces: header,
// then keys or strip, then gap. An expanded group without keys is just header and gap. A change of
// one of these needs the same change in the others.
qreal GroupListModel::heightOf(const Entry &entry)
{
    if (entry.hidden)
        return 0;
    if (entry.single)
        return stringRowHeight;
    return headerHeight + (entry.expanded ? stringRowHeight * entry.shownKeys : stripHeight) + gapHeight;
}

// Looks for the last group whose first row is not past the given one. With m_firstRow 0, 3, 3, 7
// the middle group is hidden, and row 3 belongs to group 2, not to the empty group 1. The row must
// lie within the list.
int GroupListModel::groupOfRow(int row) const
{
    const auto end = m_firstRow.begin() + std::ptrdiff_t(m_layout.size());
    return int(std::upper_bound(m_firstRow.begin(), end, row) - m_firstRow.begin() - 1);
}

// Fixes the order of rows in a group. Collapsed, offsets 0, 1 and 2 are header, strip and gap;
// expanded with 2 keys, offsets 0 to 3 are header, two string rows and gap. A value at the top is
// a lone string row.
GroupListModel::RowKind GroupListModel::kindAt(int group, int offset) const
{
    const Entry &entry = m_layout[std::size_t(group)];
    if (entry.single)
        return StringRow;
    if (offset == 0)
        return HeaderRow;
    if (entry.expanded)
        return offset <= entry.shownKeys ? StringRow : GapRow;
    return offset == 1 ? StripRow : GapRow;
}

// The first contents are the reference, whose order of groups gives the group numbers used
// throughout. Null comes back when there are no contents, the number is out of range or the value
// there is not an object.
const boost::json::object *GroupListModel::referenceGroup(int group) const
{
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || group < 0 || std::size_t(group) >= contents->front().size())
        return nullptr;
    const auto &entry = *(contents->front().begin() + group);
    return entry.value().is_object() ? &entry.value().get_object() : nullptr;
}

QString GroupListModel::groupKey(int group) const
{
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || group < 0 || std::size_t(group) >= contents->front().size())
        return {};
    return json::toQString((contents->front().begin() + group)->key());
}

// Makes the entry of a group as it looks expanded. The id and shownKeys are left to the caller, so
// the result is not ready for m_layout as it stands.
GroupListModel::Entry GroupListModel::builtEntry(std::size_t group, const Entry *cached) const
{
    const quint64 set = m_document->generation();
    const quint64 revision = m_document->revision();
    const quint64 generation = m_view->nestedExpansion().generation();
    MissingRows *missing = m_missingRows;
    const quint64 filter = missing->active() ? missing->generation() : 0;
    // An old entry is taken over only if the set, its revision, the opened objects and the filter
    // are all as they were. Leaving one out would keep rows that point into changed contents or
    // show the wrong keys. The filter counts as 0 while it is inactive.
    if (cached && cached->built && cached->expanded && cached->set == set && cached->revision == revision
        && cached->generation == generation && cached->filter == filter)
        return *cached;
    Entry entry;
    entry.expanded = true;
    entry.built = true;
    entry.set = set;
    entry.revision = revision;
    entry.generation = generation;
    entry.filter = filter;
    const auto &reference = m_document->contents()->front();
    const auto &item = *(reference.begin() + std::ptrdiff_t(group));
    if (!isGroupValue(item.value())) {
        entry.single = true;
        entry.keys = 1;
        entry.total = 1;
        return entry;
    }
    const boost::json::object *object = item.value().if_object();
    if (!object)
        return entry;
    std::optional<std::span<const std::uint32_t>> only;
    if (filter)
        only = missing->placesIn(int(group));
    else if (!nested::hasNested(*object)) {
        // A flat group without a filter needs no row list: the keys stand in object order and row
        // and place are the same number. This spares a list for plain groups, and placeOfRow,
        // rowOfPlace and rowOf treat a null list in this way.
        entry.keys = int(object->size());
        entry.total = std::uint32_t(object->size());
        return entry;
    }
    nested::Rows rows = nested::build(*object, json::toQString(item.key()), m_view->nestedExpansion(), only);
    entry.keys = int(rows.rows.size());
    entry.total = rows.total;
    entry.fingerprint = rows.fingerprint;
    entry.rows = std::make_shared<const std::vector<nested::Row>>(std::move(rows.rows));
    return entry;
}

// Works out the layout that the contents, the expanded flags and the filter ask for, without
// touching the current one. relayout compares the two and announces the difference.
std::vector<GroupListModel::Entry> GroupListModel::wantedLayout() const
{
    const auto *contents = m_document->contents();
    // The group list shows a set only while it is open; a rejected set has no
    // languages to show its texts in.
    if (!m_document->isOpen() || !contents || contents->empty())
        return {};
    const auto &reference = contents->front();
    const auto *flags = m_view->groupExpanded();
    MissingRows *missing = m_missingRows;
    std::vector<Entry> layout(reference.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const boost::json::string_view key = (reference.begin() + std::ptrdiff_t(i))->key();
        // The hash of the key lets alignOneEntry recognise a group after its position has moved,
        // without keeping a copy of the key or a view into contents that may change.
        const std::uint64_t id = std::hash<std::string_view>{}(std::string_view(key.data(), key.size()));
        layout[i].id = id;
        // A hidden group keeps an entry, so a position in the layout is still the group's number
        // in the reference. Dropping it would shift all later groups.
        if (missing->active() && missing->placesIn(int(i)).empty()) {
            layout[i].hidden = true;
            continue;
        }
        // Only an expanded group is walked: a collapsed one shows its strip.
        // A text or value at the top always shows its row.
        if ((flags && i < flags->size() && (*flags)[i]) || !isGroupValue((reference.begin() + std::ptrdiff_t(i))->value()))
            layout[i] = builtEntry(i, i < m_layout.size() ? &m_layout[i] : nullptr);
        layout[i].shownKeys = layout[i].expanded ? layout[i].keys : 0;
        // The id is set again because builtEntry may have replaced the whole entry, including the
        // id given above.
        layout[i].id = id;
    }
    return layout;
}

// Brings the list to the wanted layout with as few announced changes as it can, so that a view
// keeps its position. A new set is replaced whole; otherwise one added or dropped group is handled
// first, then the groups are compared one by one.
void GroupListModel::relayout()
{
    std::vector<Entry> wanted = wantedLayout();
    // The numbers follow the contents before any row is told to change.
    m_numbers.assign(wanted.size(), 0);
    if (!wanted.empty()) {
        int groups = 0;
        const auto &reference = m_document->contents()->front();
        // Only real groups are counted. For a group, a text and a group the numbers are 1, 0 and
        // 2.
        for (std::size_t i = 0; i < wanted.size(); ++i)
            m_numbers[i] = isGroupValue((reference.begin() + std::ptrdiff_t(i))->value()) ? ++groups : 0;
    }
    if (m_document->generation() != m_setGeneration) {
        // A new set (or none): a new list.
        replaceLayout(std::move(wanted));
    } else {
        // Without this step a group added in the middle would make each later one be compared with
        // its neighbour. Afterwards equal positions mean equal groups again, as far as a single
        // insertion or removal explains the difference.
        alignOneEntry(wanted);
        std::vector<std::size_t> changed;
        const std::size_t common = std::min(wanted.size(), m_layout.size());
        // Groups that the filter hides or shows again change the layout
        // beyond their own rows.
        bool regrouped = false;
        for (std::size_t i = 0; i < common; ++i) {
            if (wanted[i].hidden != m_layout[i].hidden || wanted[i].single != m_layout[i].single) {
                regrouped = true;
                continue;
            }
            const Entry &want = wanted[i];
            Entry &have = m_layout[i];
            // The fingerprint is needed beside the count because closing one object and opening
            // another can leave the same number of rows with different keys in them.
            if (want.expanded != have.expanded || want.keys != have.keys || want.fingerprint != have.fingerprint)
                changed.push_back(i);
            else
                have = want; // the same rows, made for the contents as they are now
        }
        // Hidden groups that come or go, a layout that is still longer than wanted, and too many
        // changed groups are not announced piece by piece but end in a reset.
        if (regrouped || wanted.size() < m_layout.size() || changed.size() > maxFineGrainedGroups) {
            replaceLayout(std::move(wanted));
        } else if (!changed.empty() || wanted.size() > m_layout.size()) {
            for (const std::size_t group : changed) {
                const Entry &want = wanted[group];
                const Entry &have = m_layout[group];
                // The strip and the keys never stand in one entry together. On opening, the strip
                // goes before the keys come; on closing, the keys go before the strip returns,
                // which setExpanded asserts.
                if (want.expanded && !have.expanded) {
                    setExpanded(group, true);
                    changeRows(group, want);
                } else if (!want.expanded && have.expanded) {
                    changeRows(group, Entry{});
                    setExpanded(group, false);
                } else if (want.expanded) {
                    changeRows(group, want);
                }
                m_layout[group] = want;
                const QModelIndex header = index(m_firstRow[group]);
                emit dataChanged(header, header, {ExpandedRole});
                // An object row that opened or closed stays where it was.
                if (want.rows && want.shownKeys > 0)
                    emit dataChanged(index(m_firstRow[group] + 1), index(m_firstRow[group] + want.shownKeys), {OpenRole});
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
        }
    }
}

// Handles a difference of exactly one group and does nothing if the others do not line up. From a,
// b, c to a, x, b, c the first mismatch is at 1, and b and c are then found one place on, so x is
// inserted at 1. Removal works the same way with the shift on the other side.
void GroupListModel::alignOneEntry(const std::vector<Entry> &wanted)
{
    const std::size_t have = m_layout.size();
    const std::size_t want = wanted.size();
    if (want + 1 != have && have + 1 != want)
        return;
    std::size_t at = 0;
    while (at < std::min(have, want) && wanted[at].id == m_layout[at].id)
        ++at;
    // The entries past it must be the same ones, one place on.
    const std::size_t shift = want > have ? 1 : 0;
    for (std::size_t i = at; i < std::min(have, want); ++i) {
        if (wanted[i + shift].id != m_layout[i + 1 - shift].id)
            return;
    }
    const int first = m_firstRow[at];
    if (want > have) {
        const int rows = rowsOf(wanted[at]);
        // A hidden group has no rows, and Qt's begin and end calls need a range of at least one
        // row. The entry itself is still added, so that positions keep matching the contents.
        if (rows > 0)
            beginInsertRows({}, first, first + rows - 1);
        m_layout.insert(m_layout.begin() + std::ptrdiff_t(at), wanted[at]);
        recomputeFrom(at);
        if (rows > 0)
            endInsertRows();
    } else {
        const int rows = rowsOf(m_layout[at]);
        if (rows > 0)
            beginRemoveRows({}, first, first + rows - 1);
        m_layout.erase(m_layout.begin() + std::ptrdiff_t(at));
        recomputeFrom(at);
        if (rows > 0)
            endRemoveRows();
    }
}

void GroupListModel::replaceLayout(std::vector<Entry> layout)
{
    beginResetModel();
    m_layout = std::move(layout);
    recomputeFrom(0);
    // The generation is taken over before endResetModel, so whoever reacts to the reset already
    // sees the new one. Anchors taken in the former set no longer match from here on and offsetOf
    // refuses them.
    m_setGeneration = m_document->generation();
    endResetModel();
}

// Entries before the given group must have correct sums already, since the loop builds on the
// values at that group. It has to run after each change to an entry's rows and before the matching
// end call, because rowCount reads the sums.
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
    // changeRows, while the entry is expanded.
    Entry &entry = m_layout[group];
    const int strip = m_firstRow[group] + 1;
    if (expanded) {
        beginRemoveRows({}, strip, strip);
        entry = Entry{};
        entry.expanded = true;
        recomputeFrom(group);
        endRemoveRows();
    } else {
        Q_ASSERT(entry.shownKeys == 0);
        beginInsertRows({}, strip, strip);
        entry = Entry{};
        recomputeFrom(group);
        endInsertRows();
    }
}

// Expects the entry to be expanded, with its strip gone. Example: places 0, 1, 4 of 5 become 0 to
// 4 when the object at 1 opens. Two rows match at the start and one at the end, so nothing is
// removed and two rows are inserted after the second.
void GroupListModel::changeRows(std::size_t group, const Entry &want)
{
    // The rows that stay are found by their place with every level open:
    // the same places at the start, and the same distance from the end
    // after it. What lies between goes, and the new rows come in its stead,
    // so that opening an object adds just its keys below it and the view
    // keeps what it shows.
    Entry &entry = m_layout[group];
    const int had = entry.shownKeys;
    const int wants = want.expanded ? want.keys : 0;
    const auto oldPlace = [&](int row) { return std::int64_t(placeOfRow(entry, row)); };
    const auto newPlace = [&](int row) { return std::int64_t(placeOfRow(want, row)); };
    int same = 0;
    while (same < had && same < wants && oldPlace(same) == newPlace(same))
        ++same;
    int tail = 0;
    // Places at the end are compared by their distance from the total, since keys added or removed
    // further up shift them. Place 4 of 5 and place 6 of 7 both lie 1 from the end and match. The
    // bounds on tail keep a row from counting both at the start and at the end.
    while (tail < had - same && tail < wants - same
           && oldPlace(had - 1 - tail) - entry.total == newPlace(wants - 1 - tail) - want.total)
        ++tail;

    const int first = m_firstRow[group] + 1;
    if (had - tail > same) {
        beginRemoveRows({}, first + same, first + had - tail - 1);
        // In between, the entry shows the rows that stay, as the new rows
        // describe them (the old ones may point into changed contents).
        Entry kept = want;
        kept.expanded = true; // until the strip comes back, if it does
        kept.shownKeys = kept.keys = same + tail;
        if (want.rows) {
            auto rows = std::make_shared<std::vector<nested::Row>>(want.rows->begin(), want.rows->begin() + same);
            // The shift is the number of new rows not inserted yet. With 6 wanted rows, 1 kept at
            // the start and 2 at the end it is 3, so a reference to row 4 becomes 1. References
            // into the start stay, and those to rows still to come become -1 until the full list
            // is set below.
            const int shift = wants - tail - same;
            for (int r = wants - tail; r < wants; ++r) {
                nested::Row row = (*want.rows)[std::size_t(r)];
                row.up = row.up >= wants - tail ? row.up - shift : (row.up < same ? row.up : -1);
                rows->push_back(row);
            }
            kept.rows = std::move(rows);
        }
        entry = std::move(kept);
        recomputeFrom(group);
        endRemoveRows();
    }
    if (wants - tail > same) {
        beginInsertRows({}, first + same, first + wants - tail - 1);
        entry = want;
        entry.expanded = true;
        entry.shownKeys = wants;
        recomputeFrom(group);
        endInsertRows();
    }
    // Also needed when no row came or went: the entry then still takes the new row list, which
    // belongs to the present contents.
    entry = want;
    entry.expanded = true;
    entry.shownKeys = wants;
}

// Remembers what stands at an offset by group key, place and kind of row, plus the distance into
// that row, so that offsetOf can find it after the layout has changed. With no rows, only the set
// is filled in.
GroupListModel::Anchor GroupListModel::anchorAt(qreal offset) const
{
    Anchor anchor;
    anchor.set = m_setGeneration;
    const int row = rowAtOffset(offset);
    if (row < 0)
        return anchor;
    const int group = groupOfRow(row);
    const int within = row - m_firstRow[std::size_t(group)];
    const RowKind kind = kindAt(group, within);
    anchor.group = group;
    anchor.groupKey = groupKey(group);
    anchor.key = kind == StringRow ? int(placeOfRow(m_layout[std::size_t(group)], within - keysFrom(m_layout[std::size_t(group)]))) : -1;
    anchor.piece = kind;
    anchor.delta = offset - rowTop(row);
    return anchor;
}

std::optional<qreal> GroupListModel::offsetOf(const Anchor &anchor) const
{
    if (anchor.set != m_setGeneration)
        return std::nullopt;
    int index = anchor.group;
    // The old number is tried first and the key is looked up only if another group stands there
    // now. If the key is gone, the old number is kept, so the view stays near where it was.
    if (!anchor.groupKey.isNull() && groupKey(index) != anchor.groupKey) {
        const int moved = m_document->groupIndex(anchor.groupKey);
        if (moved >= 0)
            index = moved;
    }
    if (index < 0 || std::size_t(index) >= m_layout.size())
        return 0;
    const std::size_t group = std::size_t(index);
    const Entry &entry = m_layout[group];
    const qreal top = m_firstY[group];
    switch (anchor.piece) {
    case HeaderRow:
        return top + anchor.delta;
    case StripRow:
        // An expanded entry has no strip: its header stands at the top.
        return entry.expanded ? top : top + headerHeight + anchor.delta;
    case StringRow: {
        if (entry.single)
            return top + anchor.delta;
        if (!entry.expanded)
            return top;
        // The row itself, or the first shown after its place when it is
        // hidden now.
        const int row = rowOfPlace(entry, std::uint32_t(anchor.key));
        // The distance into the row is added only if the very same key is still shown. If its
        // object was closed, the next shown row is placed at its top edge instead, and with no row
        // after it the group's header is used.
        if (row < entry.shownKeys)
            return top + headerHeight + stringRowHeight * row
                + (placeOfRow(entry, row) == std::uint32_t(anchor.key) ? anchor.delta : 0);
        return top;
    }
    default:
        // A gap is measured from the end of its group, so it is found correctly however many keys
        // have come or gone above it.
        return m_firstY[group + 1] - gapHeight + anchor.delta;
    }
}

void GroupListModel::recolour()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {RowColorRole});
}

void GroupListModel::reframe()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {CurrentHitRole, CurrentCellRole});
}

// To be called before the key leaves the contents, with endKeyRemoval after it: the rows are
// looked up in the old contents, and Qt wants the removal announced before it happens. m_removal
// carries what was announced from one call to the other.
void GroupListModel::beginKeyRemoval(const QString &groupKey, const QStringList &keyPath)
{
    m_removal = {};
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || m_layout.empty())
        return;
    const QByteArray gkey = json::toUtf8(groupKey);
    const auto &reference = contents->front();
    const auto groupIt = reference.find(json::view(gkey));
    if (groupIt == reference.end())
        return;
    const int group = int(groupIt - reference.begin());
    if (std::size_t(group) >= m_layout.size())
        return;
    if (keyPath.isEmpty()) {
        // A group or a text at the top goes whole: its rows, and its entry.
        const int count = rowsOf(m_layout[std::size_t(group)]);
        const int row = m_firstRow[std::size_t(group)];
        if (count > 0)
            beginRemoveRows({}, row, row + count - 1);
        m_removal = {group, row, count, true};
        return;
    }
    const int row = pathRow(group, keyPath);
    if (row < 0) {
        // The key is in a collapsed group or not shown, so no removal is announced. The group is
        // noted all the same, because its entry no longer fits the contents afterwards.
        m_removal = {group, -1, 0};
        return;
    }
    // The row goes with every row shown below it.
    const Entry &entry = m_layout[std::size_t(group)];
    const int local = row - m_firstRow[std::size_t(group)] - 1;
    int count = 1;
    if (entry.rows) {
        const auto &rows = *entry.rows;
        const auto depth = rows[std::size_t(local)].depth;
        // Rows below an object are the following ones of greater depth. With depths 0, 0, 1, 1, 0,
        // removing the second row takes three rows, and the count stops at the next row of depth
        // 0.
        while (local + count < entry.shownKeys && rows[std::size_t(local + count)].depth > depth)
            ++count;
    }
    beginRemoveRows({}, row, row + count - 1);
    m_removal = {group, row, count};
}

// The second half of the pair, run when the contents have already lost the key. The stored removal
// is cleared first, so a second call does not end the same removal twice.
void GroupListModel::endKeyRemoval()
{
    const Removal removal = std::exchange(m_removal, {});
    if (removal.group < 0)
        return;
    const std::size_t group = std::size_t(removal.group);
    // The entry goes along with its rows, so the later groups move up by one just as they did in
    // the contents. A hidden group announced no rows and so must not end a removal.
    if (removal.whole) {
        m_layout.erase(m_layout.begin() + std::ptrdiff_t(group));
        if (group < m_numbers.size())
            m_numbers.erase(m_numbers.begin() + std::ptrdiff_t(group));
        recomputeFrom(group);
        if (removal.count > 0)
            endRemoveRows();
        return;
    }
    Entry &entry = m_layout[group];
    if (removal.row < 0) {
        // Nothing shown went: the rows are made again on the next change.
        entry.built = false;
        return;
    }
    // The rows as the contents hold them now: the old ones less those removed.
    Entry now = builtEntry(group, nullptr);
    // The list must shrink by exactly what was announced: 5 shown rows less 2 announced leave 3,
    // whatever the rebuilt entry counts. Clearing built stops this stopgap from being reused as a
    // cached entry.
    if (now.keys != entry.shownKeys - removal.count) {
        // The contents lost more than the announced rows; show no more rows
        // than announced, and let the next change bring the list in line.
        now.keys = entry.shownKeys - removal.count;
        now.built = false;
        if (now.rows && std::size_t(now.keys) < now.rows->size())
            now.rows = std::make_shared<const std::vector<nested::Row>>(now.rows->begin(), now.rows->begin() + now.keys);
    }
    now.shownKeys = now.keys;
    entry = std::move(now);
    recomputeFrom(group);
    endRemoveRows();
}

} // namespace tallywick
