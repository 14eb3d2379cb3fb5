// SPDX-License-Identifier: MIT
#pragma once

#include "editor/nested_rows.h"
#include "editor/search_hits.h"

#include <QAbstractListModel>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/string_view.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace tallywick {

class CurrentRow;
class GroupView;
class LanguageSet;
class Look;
class MissingRows;
class Search;

/// What one language file holds for a string row.
enum class CellKind {
    Text,    ///< a text: the cell shows it (an empty text shows an empty cell)
    Missing, ///< the group lacks the key, or the file's group is not an object
    Number,
    Boolean,
    Null,
    Object,
    Array,
};

/// The object that `content` holds under `groupKey`, or null where the group
/// is missing or holds something else (a group held as "" or [] has no keys).
const boost::json::object *groupObjectOf(const boost::json::object &content, boost::json::string_view groupKey);

/// What `group` (a file's group object, possibly null) holds under `stringKey`.
CellKind cellKindOf(const boost::json::object *group, boost::json::string_view stringKey);
/// The kind of `value`; Missing for null.
CellKind cellKindOfValue(const boost::json::value *value);

/// The group list as one flat list, so that a view builds only the rows in
/// view, even inside a group of many keys. Each group entry is a header bar,
/// then either its string rows (expanded) or its "tap to expand ..." strip
/// (collapsed), then a gap. A top-level key of the reference that is no group
/// (a text, or a value shown read-only) is an entry of one string row alone,
/// at place 0, whose key path is empty; consecutive ones form one block. Rows are derived on demand from the editor
/// state's contents, which stay the only copy of the texts; the model keeps
/// just the shape of each entry (how many rows, expanded or not) so that a row
/// is found in O(log groups).
///
/// Changes arrive as fine-grained inserts and removals (a toggle, a delete, a
/// key added), so that a view keeps its place; a change of many groups at once
/// (search switched on or off) resets the model. The model knows each row's
/// exact offset, every row at its own height, and can find a row again after
/// a reset (anchorAt / offsetOf); keeping the view's place across changes is
/// the ScrollKeeper's, which follows the model's standard signals.
class GroupListModel : public QAbstractListModel
{
    Q_OBJECT

    /// Height of the whole list, every row at its own height.
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)

public:
    /// The piece of a group entry that a row draws.
    enum RowKind {
        HeaderRow, ///< the header bar: "+ String", the title, the arrow
        StripRow,  ///< "tap to expand ..." below a collapsed entry
        StringRow, ///< one string key with its texts
        GapRow,    ///< the space after an entry
    };
    Q_ENUM(RowKind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        RowHeightRole,
        GroupIndexRole,
        GroupKeyRole,
        TitleRole,
        ExpandedRole,
        KeyIndexRole,
        StringKeyRole,
        TextsRole,     ///< one text per language file; empty where a cell is not a text
        CellKindsRole, ///< one CellKind per language file
        RowColorRole,
        DepthRole,     ///< 0 for a key of the group, one more per level below
        KeyPathRole,   ///< the keys from the group down to the row
        IsObjectRole,  ///< the reference file holds an object here: the row opens
        OpenRole,      ///< an object row that shows its keys
        TextCountRole, ///< texts inside an object row
        PlaceholderIssuesRole, ///< per file: how its text's placeholders differ from the reference's, or empty
        CurrentHitRole, ///< the current row (CurrentRow): a step or the keyboard is on it
        CurrentCellRole, ///< the current row's marked cell (CurrentRow::cell); noCell on other rows
    };
    Q_ENUM(Role)

    /// CellKind, as QML sees it.
    enum Cell { TextCell, MissingCell, NumberCell, BooleanCell, NullCell, ObjectCell, ArrayCell };
    Q_ENUM(Cell)

    static constexpr qreal headerHeight = 44;
    static constexpr qreal stripHeight = 15;
    static constexpr qreal stringRowHeight = 45;
    static constexpr qreal gapHeight = 10;

    /// The rows of `document` as `view` opens them, framing `currentRow`'s,
    /// keeping `missingRows`' while that filter is on, coloured by `look`
    /// for `search`'s hits.
    GroupListModel(LanguageSet *document, GroupView *view, CurrentRow *currentRow, MissingRows *missingRows,
                   Search *search, Look *look, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    qreal contentHeight() const;

    /// Row of the header bar of `group`; -1 when there is no such group.
    Q_INVOKABLE int headerRow(int group) const;
    /// Row of `stringKey` in `group`; -1 while the group is collapsed or lacks
    /// the key.
    Q_INVOKABLE int stringRow(int group, const QString &stringKey) const;
    /// Row of the key at `keyPath` (the keys from the group down) in `group`;
    /// -1 while it is not shown.
    Q_INVOKABLE int pathRow(int group, const QStringList &keyPath) const;
    /// Offset of the top of `row` in the whole list; the list's end for the
    /// row after the last.
    Q_INVOKABLE qreal rowTop(int row) const;
    /// The row that covers `offset` (the last row past the end, -1 when empty).
    Q_INVOKABLE int rowAtOffset(qreal offset) const;
    /// Cell kind (a Cell value) of file `file` in the row of `stringKey` in
    /// `group`, for the sheets: what the file holds there.
    Q_INVOKABLE int cellKind(int group, const QString &stringKey, int file) const;
    /// The same for the key at `keyPath` below the group.
    Q_INVOKABLE int pathCellKind(int group, const QStringList &keyPath, int file) const;

    /// Where the row at `offset` stands in the contents: its group, and its
    /// place in the group with every level open, or -1 for the header bar and
    /// strip (the largest int for the gap).
    RowPlace placeAtOffset(qreal offset) const;
    /// Row showing `place` (a key -1 is the header bar); -1 when not shown.
    int rowOfPlace(RowPlace place) const;
    /// What a header bar or string row shows; none for a strip or gap.
    std::optional<RowPlace> placeAtRow(int row) const;

    /// A row to find again after the rows changed: its group, its place there
    /// and what part of the entry it is, and how far into it an offset lies.
    struct Anchor
    {
        int group = -1;
        int key = -1;   ///< place (with every level open) of a string row, else -1
        int piece = 0;  ///< RowKind of the anchored row
        qreal delta = 0;
        quint64 set = 0; ///< the set the rows showed
        /// The group's key: a group that the reference now holds at another
        /// index (a file read again, another reference) is found by it.
        QString groupKey{};
    };
    Anchor anchorAt(qreal offset) const;
    /// Where the anchored row is now, or the first row shown after it when it
    /// is hidden now; none when the rows show another set.
    std::optional<qreal> offsetOf(const Anchor &anchor) const;

    // What the list follows; the state connects them to its signals.
    /// The set, its languages or the groups' expansion changed: the list
    /// lays itself out again.
    void relayout();
    /// The texts or keys changed: the list lays itself out again, and the
    /// rows in view read their texts anew.
    void followContents();
    /// The search or the look changed: the rows in view take their colour anew.
    void recolour();
    /// The key at `keyPath` of group `groupKey` is about to be removed: its
    /// row goes, with the rows shown below it, announced so that a view
    /// keeps its place.
    void beginKeyRemoval(const QString &groupKey, const QStringList &keyPath);
    void endKeyRemoval();

signals:
    void contentHeightChanged();

private:
    struct Entry
    {
        int keys = 0;          ///< rows the group shows while expanded
        /// A text or value at the top of the reference, not a group: its one
        /// string row, with no header, strip or gap.
        bool single = false;
        bool expanded = false; ///< rows shown: its keys, else the strip
        int shownKeys = 0;     ///< string rows in the list (while expanded)
        /// The "missing" filter is on and the group holds no row it keeps:
        /// no header, strip or gap either.
        bool hidden = false;
        std::uint32_t total = 0;       ///< rows with every level open
        std::uint64_t fingerprint = 0; ///< see nested::Rows
        /// The shown rows of a group that nests, or of any group while the
        /// "missing" filter is on; null for a group of plain keys shown
        /// whole, whose row i is key i.
        std::shared_ptr<const std::vector<nested::Row>> rows;
        /// The contents revision and expansion generation `rows` was made for.
        bool built = false;
        quint64 set = 0;
        quint64 revision = 0;
        quint64 generation = 0;
        quint64 filter = 0; ///< the filter's generation, 0 while it is off
        /// Tells the top-level key apart from its neighbours (a hash of
        /// it), so that a key added or taken at the top moves only its own rows.
        std::uint64_t id = 0;
    };
    struct Removal
    {
        int group = -1;
        int row = -1;
        int count = 0;
        bool whole = false; ///< the whole entry goes: a group, or a text at the top
    };
    /// What each file holds at one row, as the roles give it.
    struct Cells
    {
        int group = -1;
        std::uint32_t place = 0;
        quint64 set = 0;
        quint64 revision = 0;
        QStringList texts;     ///< one per file; empty where the cell is no text
        QVariantList kinds;    ///< one CellKind per file
        QStringList collected; ///< the texts that are texts, for the row colour
    };
    const Cells &cellsOf(int group, std::uint32_t place, const std::vector<boost::json::string_view> &keys) const;

    static int rowsOf(const Entry &entry)
    {
        return entry.hidden ? 0 : entry.single ? 1 : 2 + (entry.expanded ? entry.shownKeys : 1);
    }
    /// The offset of an entry's first string row from its first row.
    static int keysFrom(const Entry &entry) { return entry.single ? 0 : 1; }
    static qreal heightOf(const Entry &entry);

    std::vector<Entry> wantedLayout() const;
    Entry builtEntry(std::size_t group, const Entry *cached) const;
    /// Place of shown row `row` of `entry`, and the shown row at or after a place.
    static std::uint32_t placeOfRow(const Entry &entry, int row);
    static int rowOfPlace(const Entry &entry, std::uint32_t place);
    nested::Row rowOf(const Entry &entry, int group, int row) const;
    void replaceLayout(std::vector<Entry> layout);
    /// Where `wanted` is the layout with one top-level entry more or less
    /// and the others as they were, inserts or removes that entry's rows
    /// alone.
    void alignOneEntry(const std::vector<Entry> &wanted);
    void recomputeFrom(std::size_t group);
    int groupOfRow(int row) const;
    RowKind kindAt(int group, int offset) const;
    const boost::json::object *referenceGroup(int group) const;
    QString groupKey(int group) const;
    /// The current row changed: rows in view draw its frame anew.
    void reframe();

    // Steps of a fine-grained change of one group, each inside its own
    // begin/end pair.
    void changeRows(std::size_t group, const Entry &want);
    void setExpanded(std::size_t group, bool expanded);

    LanguageSet *m_document;
    GroupView *m_view;
    CurrentRow *m_currentRow;
    MissingRows *m_missingRows;
    Search *m_search;
    Look *m_look;
    std::vector<Entry> m_layout;
    /// Each group's number among the groups, from 1, as its header and the
    /// group check count them (texts and values at the top are not counted).
    std::vector<int> m_numbers;
    std::vector<int> m_firstRow;  ///< first row of each group, and the total at the end
    std::vector<qreal> m_firstY;  ///< top offset of each group, and the total at the end
    quint64 m_setGeneration = 0;          ///< the set the layout was made for
    mutable Cells m_cells; ///< the row last asked for
    Removal m_removal;     ///< the rows going while the state removes a key
};

} // namespace tallywick
