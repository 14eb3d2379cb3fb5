// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "editor/current_row.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <boost/json/object.hpp>
#include <boost/json/string_view.hpp>

#include <compare>
#include <optional>
#include <vector>

namespace tallywick {

class LanguageSet;
class MissingRows;
class Search;

/// A search text ready for the hit test. It is converted to upper case once
/// (full Unicode mapping: "ß" becomes "SS"); each text it is tried against is
/// converted the same way and searched for plain containment.
class SearchNeedle
{
public:
    /// A needle that is found nowhere.
    SearchNeedle() = default;
    explicit SearchNeedle(const QString &searchText);

    /// Nothing can contain this needle (search is off).
    bool isNull() const { return !m_valid; }

    /// `text`, converted to upper case, contains the needle.
    bool foundIn(const QString &text) const;
    /// The same test on UTF-8 text as the contents hold it. All-ASCII text is
    /// searched in place, without converting it; any other text goes through
    /// QString::toUpper, so the answer is always that of foundIn(QString).
    bool foundIn(boost::json::string_view utf8) const;

private:
    QString m_upper;
    QByteArray m_ascii; ///< the upper-case needle as bytes, when it is all ASCII
    bool m_isAscii = false;
    bool m_valid = false;
};

/// Where a step through `places` (in row order) goes from position
/// `current`: the next one (the previous one), wrapping around; without a
/// current position (-1), the first at or after `from` (the last before
/// it). -1 when there are no places.
int stepAmong(const std::vector<RowPlace> &places, int current, bool backwards, RowPlace from);

/// Counts the string rows that the search text hits, in all groups whether
/// expanded or not (only those the "missing" filter shows, while it is on),
/// and keeps their places so that Enter can step through them. The count runs in short slices between events, and only once typing
/// pauses, so that typing never waits for it; each new search text and each
/// new set starts it again. Once it is whole, it follows the document's
/// changes: each group an edit touched is counted again (every group from it
/// on, when a group came or went), and the other hits, the current one
/// among them, stay. An edit while the count runs starts it again.
class SearchHits : public QObject
{
    Q_OBJECT

    /// Hits are counted: search is on and the field holds a text.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    /// String rows found to hit so far; all of them once `counting` is false.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The count has not yet been through every row.
    Q_PROPERTY(bool counting READ counting NOTIFY countingChanged)
    /// Position among the hits of the current row, when a search step put it
    /// there; else -1.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)

public:
    /// Longest slice of counting between two events, in milliseconds.
    static constexpr int sliceMs = 2;
    /// The count starts this long after the last edit of the search text,
    /// so that it never runs between a keystroke and the frame showing it.
    static constexpr int startDelayMs = 100;

    /// Counts the hits of `search`'s text in `document`, among the rows of
    /// `missingRows` while that filter is on.
    SearchHits(const Search *search, LanguageSet *document, CurrentRow *currentRow, MissingRows *missingRows,
               QObject *parent = nullptr);

    bool active() const { return m_active; }
    int count() const { return int(m_places.size()); }
    bool counting() const { return m_counting; }
    int current() const;

    /// Runs the rest of the count at once.
    void finish();
    /// Starts the count again: the search text, search mode or the set
    /// changed (the state connects its signals here).
    void restart();
    /// Every hit found so far, in row order.
    const std::vector<RowPlace> &places() const { return m_places; }

    /// The place of the next hit (or the previous one), wrapping around,
    /// when a search step put the current row on a hit; else of the first
    /// hit at or after `from` (the last one before it). Finishes the count
    /// first. Nothing when there is no hit.
    std::optional<RowPlace> step(bool backwards, RowPlace from);

signals:
    void activeChanged();
    void countChanged();
    void countingChanged();
    void currentChanged();

private:
    /// Where a walk of the rows stands: the group and row next to look at,
    /// and the objects above that row (the reference's, and each file's
    /// beside it).
    struct Frame
    {
        const boost::json::object *object;
        std::size_t next;
        std::vector<const boost::json::object *> files;
    };
    struct RowWalk
    {
        RowPlace cursor;
        std::vector<Frame> stack;
    };

    void runSlice(qint64 budgetMs);
    /// Walks the rows from `walk` on up to group `endGroup`, adding the hits
    /// to `hits`; stops early when `budgetMs` (unless negative) runs out.
    /// True when it reached `endGroup`.
    bool walkHits(RowWalk &walk, std::size_t endGroup, qint64 budgetMs, std::vector<RowPlace> &hits) const;
    /// Counts the hits of group `group` again, or of every group from it on.
    void recount(std::size_t group, bool onward);
    void setCounting(bool counting);
    /// The edit has ended: counts again what its places touched.
    void followEdit();

    const Search *m_search;
    LanguageSet *m_document;
    CurrentRow *m_currentRow;
    MissingRows *m_missingRows;
    /// The places of the edit under way, with the index of their group
    /// before it (-1 where the reference had none).
    struct Touched
    {
        KeyRef place;
        int groupBefore;
    };
    std::vector<Touched> m_touched;
    QTimer m_timer;
    SearchNeedle m_needle;
    std::vector<RowPlace> m_places;
    RowWalk m_walk;
    bool m_active = false;
    bool m_counting = false;
};

/// Position of `currentRow` among `places` (in row order),
/// when a step of `origin` put it there; else -1.
int currentAmong(const CurrentRow &currentRow, const std::vector<RowPlace> &places, CurrentRow::Origin origin);

} // namespace tallywick
