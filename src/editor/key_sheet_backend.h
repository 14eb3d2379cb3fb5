// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"

#include <QObject>
#include <QString>

namespace tallywick {

class EditActions;
class LanguageSet;
class TextEditor;

/// The sheet that renames, moves or duplicates a key (a text, an object or a
/// group) in every file at once: one field, filled for the key it was raised
/// for, and the reason shown in the sheet when the change is refused.
///
/// - "Rename…": the key's new name, which may hold any character.
/// - "Move to…": the object it goes into, as a key path ("APP.MENU", or a
///   JSON array of keys); empty for the top level. The key keeps its name.
/// - "Duplicate…": the whole path of the copy.
class KeySheetBackend : public QObject
{
    Q_OBJECT

    Q_PROPERTY(QString mode READ mode NOTIFY raised)
    Q_PROPERTY(QString title READ title NOTIFY raised)
    /// What the field asks for, with the key's path.
    Q_PROPERTY(QString prompt READ prompt NOTIFY raised)
    /// The button that does it: "Rename", "Move" or "Duplicate".
    Q_PROPERTY(QString action READ action NOTIFY raised)
    Q_PROPERTY(tallywick::TextEditor *field READ field CONSTANT)
    /// Why the last try changed nothing; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    enum class Mode { Rename, Move, Duplicate };

    KeySheetBackend(LanguageSet *document, EditActions *edits, QObject *parent = nullptr);

    QString mode() const;
    QString title() const;
    QString prompt() const;
    QString action() const;
    TextEditor *field() const { return m_field; }
    QString problem() const { return m_problem; }
    /// The key the sheet is about.
    const KeyRef &place() const { return m_place; }

    /// Fills the sheet for the key at `keyPath` below `groupKey` (empty for
    /// a group or a text at the top) and asks for it to be shown; nothing
    /// while no set is open or the key is in no file.
    void raise(Mode mode, const QString &groupKey, const QStringList &keyPath);
    /// The same, with the mode named "rename", "move" or "duplicate".
    Q_INVOKABLE void raiseFor(const QString &mode, const QString &groupKey, const QStringList &keyPath);
    /// The sheet's button: true when the key changed (or the field names
    /// where it is), and the sheet may close; false with the problem set.
    Q_INVOKABLE bool accept();
    /// The field was edited: the problem shown is no longer about it.
    Q_INVOKABLE void clearProblem();

signals:
    void raised();
    void problemChanged();

private:
    void setProblem(const QString &problem);

    LanguageSet *m_document;
    EditActions *m_edits;
    TextEditor *m_field;
    Mode m_mode = Mode::Rename;
    KeyRef m_place;
    QString m_problem;
};

} // namespace tallywick
