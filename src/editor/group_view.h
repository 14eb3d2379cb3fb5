// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "document/row_place.h"
#include "editor/nested_rows.h"

#include <QObject>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tallywick {

class CurrentRow;
class LanguageSet;
class MissingRows;
class Search;

/// How the open set is laid out for the eye: which groups and which objects
/// below them are open, how far the value columns are scrolled sideways,
/// and the reveals that open the way to a row and ask the list to show it
/// (a search or "missing" step among them). It reads the document and
/// changes nothing in it.
///
/// The search, the "missing" filter and the current row are the steps'
/// and the switches'; without them (null) the view lays out and reveals
/// the document alone, and the switches and steps do nothing.
class GroupView : public QObject
{
    Q_OBJECT

    /// How far the value columns are scrolled sideways, when they are wider
    /// than the body; the key column stays.
    Q_PROPERTY(qreal columnScroll READ columnScroll WRITE setColumnScroll NOTIFY columnScrollChanged)
    /// Width of one value column, as the view lays them out (0: no view).
    Q_PROPERTY(qreal columnWidth READ columnWidth WRITE setColumnWidth NOTIFY columnViewChanged)
    /// Width the view gives the value columns beside the key column.
    Q_PROPERTY(qreal columnsShownWidth READ columnsShownWidth WRITE setColumnsShownWidth NOTIFY columnViewChanged)

public:
    GroupView(LanguageSet *document, CurrentRow *currentRow = nullptr, Search *search = nullptr,
              MissingRows *missingRows = nullptr, QObject *parent = nullptr);

    /// Where the list's view stands: the place of its top row. A step with
    /// no current row starts there; without it, at the first row.
    void setViewTop(std::function<RowPlace()> top) { m_viewTop = std::move(top); }

    /// Expansion flag of each group of the reference file; null while absent.
    const std::vector<bool> *groupExpanded() const { return m_groupExpanded ? &*m_groupExpanded : nullptr; }
    /// Which objects below the groups show their keys.
    const NestedExpansion &nestedExpansion() const { return m_nested; }

    /// Brings the expansion flags up to one per group of the reference file.
    void ensureGroupFlags();
    /// Inverts the expansion flag of group `groupIndex`.
    void toggleGroup(int groupIndex);
    /// Opens or closes the object at `keyPath` below group `groupIndex`.
    void toggleNested(int groupIndex, const QStringList &keyPath);
    /// The object at `keyPath` below group `groupIndex` shows its keys.
    bool isNestedOpen(int groupIndex, const QStringList &keyPath) const;
    /// Sets every present expansion flag to `expanded`, at every level.
    void setAllGroupsExpanded(bool expanded);
    /// The reference's group `groupIndex` when `keyPath` names an object in
    /// it; null otherwise.
    const boost::json::key_value_pair *groupHoldingObject(int groupIndex, const QStringList &keyPath) const;

    /// The "search" button: on, every group opens; off, every group closes
    /// unless the "missing" filter keeps its rows shown.
    void searchSwitch();
    /// The "missing" button: on, every level opens with the filter.
    void missingFilterSwitch();

    /// Opens group `groupIndex` and every object above the key at `keyPath`,
    /// then asks the list to bring the row into view.
    void revealPath(int groupIndex, const QStringList &keyPath);
    /// revealPath for the row at `place`.
    void revealPlace(RowPlace place);
    /// The next (previous) row that the search text hits, or that misses a
    /// text, from the current row or the top of the view: made current,
    /// its cell marked and revealed.
    void revealSearchHit(bool backwards);
    void revealMissing(bool backwards);
    /// Where a search or "missing" step starts from.
    RowPlace stepStart() const;
    /// The first language whose value at `place` is `marked`; noCell for none.
    int cellOf(RowPlace place, const std::function<bool(const boost::json::value *)> &marked) const;

    qreal columnScroll() const { return m_columnScroll; }
    void setColumnScroll(qreal offset);
    qreal columnWidth() const { return m_columnWidth; }
    void setColumnWidth(qreal width);
    qreal columnsShownWidth() const { return m_columnsShownWidth; }
    void setColumnsShownWidth(qreal width);
    /// Scrolls the value columns as little as it takes for the column of
    /// language `file` to be whole in view (its start, when it is wider).
    void revealColumn(int file);

    /// What a set closed by reset keeps of its layout, for its undo.
    struct Layout
    {
        std::vector<bool> groupExpanded;
        NestedExpansion nested;
    };
    /// The calls below change the layout for a whole set and say nothing:
    /// the caller tells the set's change first and then `announce()`s.
    /// One collapsed flag per group for a set just installed, every object closed.
    void startSet(std::size_t groups);
    /// No set: the flags absent, every object closed, the "missing" filter
    /// and search off.
    void forgetSet();
    /// Takes the layout of the set being closed, or puts one back for a
    /// set of `groups` groups.
    Layout takeLayout();
    void restoreLayout(Layout layout, std::size_t groups);
    void announce() { emit groupExpandedChanged(); }
    /// A group that is gone takes its expansion flag along.
    void dropGoneGroups();

    /// The contents changed: a group added comes with its flag, collapsed,
    /// before anyone hears of the change (contentsChanged).
    void noteContentsChanged();
    /// A top-level key is about to change, and has: a key that comes or goes
    /// before others (a text at the top, deleted or put back) moves their
    /// flags along with them.
    void noteAboutToChange(const KeyRef &place);
    void noteChanged(const KeyRef &place);
    /// A key is about to move, and has: whether it was open, and the objects
    /// open inside it, go along to its new place.
    void noteKeyAboutToMove(const KeyRef &from, const KeyRef &to);
    void noteKeyMoved(const KeyRef &from, const KeyRef &to);

signals:
    void groupExpandedChanged();
    /// The texts or keys held in the contents changed, the flags following.
    void contentsChanged();
    /// Asks the group list to bring group `groupIndex` into view, and its row
    /// at `keyPath` (whose last key is `stringKey`) when that is not empty.
    void revealRequested(int groupIndex, const QString &stringKey, const QStringList &keyPath);
    void columnScrollChanged();
    void columnViewChanged();

private:
    std::size_t referenceGroups() const;

    LanguageSet *m_document;
    CurrentRow *m_currentRow;
    Search *m_search;
    MissingRows *m_missingRows;
    std::function<RowPlace()> m_viewTop;
    std::optional<std::vector<bool>> m_groupExpanded;
    /// The index of each top-level place of the edit under way, before it.
    std::vector<std::pair<QString, int>> m_indexBefore;
    NestedExpansion m_nested;
    /// Whether the key of the move under way was open.
    bool m_movingOpen = false;
    qreal m_columnScroll = 0;
    qreal m_columnWidth = 0;
    qreal m_columnsShownWidth = 0;
};

} // namespace tallywick
