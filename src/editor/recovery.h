// SPDX-License-Identifier: MIT
#pragma once

#include "editor/journal.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace tallywick {

class EditActions;
class LanguageSet;
class SetActions;

/// The journal of the open set and the offer of what an earlier run left
/// in one: it journals every change the edits make, lets the journal go
/// with a save or a clean close, and when a set is read (or the editor
/// starts with none) offers the unsaved changes an editor that did not
/// close left for it. Changes that still match the files are restored as an
/// unsaved step of the history (undo takes them back); others are only
/// listed.
class Recovery : public QObject
{
    Q_OBJECT
    /// Changes left by an earlier run are offered.
    Q_PROPERTY(bool offered READ offered NOTIFY offerChanged)
    /// They can be restored: they still match the files (or, with no set
    /// open, their set is to be opened first).
    Q_PROPERTY(bool restorable READ restorable NOTIFY offerChanged)
    /// What the offer says: the set and when its changes were made.
    Q_PROPERTY(QString title READ title NOTIFY offerChanged)
    /// Why the changes cannot be restored; empty when they can.
    Q_PROPERTY(QString reason READ reason NOTIFY offerChanged)
    /// The changes, one line each ("de.json › app › open: “Öffnen”").
    Q_PROPERTY(QStringList changes READ changes NOTIFY offerChanged)

public:
    Recovery(LanguageSet *document, EditActions *edits, SetActions *sets, QObject *parent = nullptr);

    Journal *journal() { return &m_journal; }

    bool offered() const { return m_offer.has_value(); }
    bool restorable() const { return m_offer && m_reason.isEmpty(); }
    QString title() const { return m_title; }
    QString reason() const { return m_reason; }
    QStringList changes() const { return m_changes; }

    /// At a start with no set: offers the newest journal that an editor
    /// which did not close left, of any set.
    Q_INVOKABLE void offerLeftBehind();
    /// "Restore": the changes become unsaved edits of the open set (with no
    /// set open, their set is opened first and they follow once it has
    /// loaded, where they still match).
    Q_INVOKABLE void restore();
    /// "Discard": the journal goes.
    Q_INVOKABLE void discard();
    /// "Later": the journal is kept aside and offered at a start with no set.
    Q_INVOKABLE void later();
    /// The editor closes cleanly: the open set's journal goes.
    void close() { m_journal.close(); }

signals:
    void offerChanged();
    /// The changes were restored: `changes` places, as the offer listed them.
    void restored(int changes);

private:
    void setLoaded();
    void offer(JournalContents journal);
    void withdraw();
    /// Renames the journal at `path` aside, out of the set's way.
    void setAside(const QString &path);

    LanguageSet *m_document;
    EditActions *m_edits;
    SetActions *m_sets;
    Journal m_journal;
    std::optional<JournalContents> m_offer;
    QString m_title;
    QString m_reason;
    QStringList m_changes;
    /// Restore was chosen with no set open: applied when its set has loaded.
    std::optional<JournalContents> m_pending;
};

} // namespace tallywick
