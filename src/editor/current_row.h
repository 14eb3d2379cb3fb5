// SPDX-License-Identifier: MIT
#pragma once


#include "document/key_ref.h"
#include "document/row_place.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace tallywick {

class LanguageSet;


/// The one current row of the group list: the row that a search step, a
/// "missing" step or the keyboard moved to last, with the cell of it that the
/// step was about. Every one of them moves this same row, so the list frames
/// one row at a time; the screen only draws it.
///
/// The row is named by its place (its group, and its place there with every
/// level open; -1 for the group's header bar), which opening and closing
/// objects leaves alone. After a change of the contents it is found again by
/// its keys, and it goes when they are gone; a new set clears it. A search
/// step's row goes when the search text changes or search ends, a "missing"
/// step's when the filter goes off: the step it came from is over.
class CurrentRow : public QObject
{
    Q_OBJECT

    /// A row is current.
    Q_PROPERTY(bool isSet READ isSet NOTIFY changed)
    /// Group index of the row; -1 without one.
    Q_PROPERTY(int group READ group NOTIFY changed)
    /// Place of the row in its group; -1 for the header bar or without a row.
    Q_PROPERTY(int key READ key NOTIFY changed)
    /// The cell the step was about: a language file, keyCell, or noCell.
    Q_PROPERTY(int cell READ cell NOTIFY changed)
    /// "GROUP › KEY › KEY" of the row; empty without one.
    Q_PROPERTY(QString path READ path NOTIFY changed)

public:
    /// What moved the row there.
    enum class Origin { Keyboard, Search, Missing };
    static constexpr int keyCell = -1;
    static constexpr int noCell = -2;

    explicit CurrentRow(LanguageSet *document, QObject *parent = nullptr);

    bool isSet() const { return m_place.has_value(); }
    int group() const { return m_place ? m_place->group : -1; }
    int key() const { return m_place ? m_place->key : -1; }
    int cell() const { return m_cell; }
    QString path() const { return m_path; }
    std::optional<RowPlace> place() const { return m_place; }
    Origin origin() const { return m_origin; }
    /// The keys from the group down to the row; empty for a header bar.
    const QStringList &keys() const { return m_keys; }
    QString groupKey() const { return m_groupKey; }

    /// Makes the row at `place` current, with `cell` marked. Nothing for a
    /// place the contents do not hold.
    void set(RowPlace place, int cell, Origin origin);
    void clear();
    /// Clears the row when `origin` moved it there.
    void clearFrom(Origin origin);

    // What the row follows; the state connects them to its signals.
    /// The contents changed: the row is found again by its keys.
    void follow();
    /// The languages changed: a language taken off may have been the
    /// marked cell's.
    void fitLanguages();
    /// A key is about to move from `from` to `to`: a row at it or inside it
    /// goes along, and follow() finds it there.
    void noteKeyAboutToMove(const KeyRef &from, const KeyRef &to);

signals:
    void changed();

private:
    LanguageSet *m_document;
    std::optional<RowPlace> m_place;
    int m_cell = noCell;
    Origin m_origin = Origin::Keyboard;
    QString m_groupKey;
    QStringList m_keys;
    QString m_path;
    bool m_moved = false; ///< its key moved: the path changed
};

} // namespace tallywick
