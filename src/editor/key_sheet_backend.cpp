// SPDX-License-Identifier: MIT
#include "editor/key_sheet_backend.h"

#include "document/key_path.h"
#include "document/language_set.h"
#include "editor/edit_actions.h"
#include "editor/nested_rows.h"
#include "editor/text_editor.h"
#include "json/text.h"

namespace tallywick {

// Turns the text of one field into a rename, a move or a copy of a key. raise() fixes the mode and
// the key and fills the field; accept() reads the field back, works out the target place for that
// mode and hands both places to the edit actions. A refusal, from reading the path or from the
// edit itself, becomes the problem shown and keeps accept() from returning true. Mode and place
// change only in raise(), so the prompt and accept() speak of the same key however the field is
// edited.
KeySheetBackend::KeySheetBackend(LanguageSet *document, EditActions *edits, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_edits(edits)
    , m_field(new TextEditor(this))
{
}

QString KeySheetBackend::mode() const
{
    switch (m_mode) {
    case Mode::Rename:
        return QStringLiteral("rename");
    case Mode::Move:
        return QStringLiteral("move");
    case Mode::Duplicate:
        return QStringLiteral("duplicate");
    }
    return QString();
}

QString KeySheetBackend::title() const
{
    switch (m_mode) {
    case Mode::Rename:
        return QStringLiteral("RENAME KEY");
    case Mode::Move:
        return QStringLiteral("MOVE KEY");
    case Mode::Duplicate:
        return QStringLiteral("DUPLICATE KEY");
    }
    return QString();
}

QString KeySheetBackend::prompt() const
{
    const QString path = json::escapedForMessage(nested::pathTitle(m_place.group, m_place.keys));
    switch (m_mode) {
    case Mode::Rename:
        return QStringLiteral("New name of \"%1\" in every language:").arg(path);
    case Mode::Move:
        return QStringLiteral("Move \"%1\" into the object at this path (keys joined by \".\"; empty for the top level):").arg(path);
    case Mode::Duplicate:
        return QStringLiteral("Path of the copy of \"%1\" (keys joined by \".\"):").arg(path);
    }
    return QString();
}

QString KeySheetBackend::action() const
{
    switch (m_mode) {
    case Mode::Rename:
        return QStringLiteral("Rename");
    case Mode::Move:
        return QStringLiteral("Move");
    case Mode::Duplicate:
        return QStringLiteral("Duplicate");
    }
    return QString();
}

void KeySheetBackend::raise(Mode mode, const QString &groupKey, const QStringList &keyPath)
{
    const KeyRef place{groupKey, keyPath};
    // Checked before any member changes, so a raise that comes to nothing leaves the earlier mode,
    // place and field text as they were.
    if (!m_document->isOpen() || !m_document->holds(place))
        return;
    m_mode = mode;
    m_place = place;
    const QStringList path = pathOfPlace(place);
    switch (mode) {
    case Mode::Rename:
        m_field->setText(place.name());
        break;
    case Mode::Move:
        // The path without its last key: for app, menu, open the field names app, menu. A key at
        // the top gives an empty field, which accept() takes as the top level.
        m_field->setText(path.size() > 1 ? keyPathText(path.first(path.size() - 1)) : QString());
        break;
    case Mode::Duplicate:
        m_field->setText(keyPathText(path));
        break;
    }
    setProblem(QString());
    // The notify signal of mode, title, prompt and action, so it must come after the mode and the
    // place are set.
    emit raised();
}

void KeySheetBackend::raiseFor(const QString &mode, const QString &groupKey, const QStringList &keyPath)
{
    if (mode == QLatin1String("rename"))
        raise(Mode::Rename, groupKey, keyPath);
    else if (mode == QLatin1String("move"))
        raise(Mode::Move, groupKey, keyPath);
    else if (mode == QLatin1String("duplicate"))
        raise(Mode::Duplicate, groupKey, keyPath);
}

bool KeySheetBackend::accept()
{
    if (!m_document->contents())
        return true;
    const QString typed = m_field->text();
    KeyRef to;
    switch (m_mode) {
    case Mode::Rename:
        // The typed text is one key, not a path: "a.b" names a single key with a dot in it. A
        // place without keys is named by its group key alone, so that is what gets replaced.
        to = m_place.keys.isEmpty() ? KeyRef{typed, {}} : m_place.parent().child(typed);
        break;
    case Mode::Move:
        if (typed.isEmpty()) {
            to = KeyRef{m_place.name(), {}};
        } else {
            const ReadKeyPath read = readKeyPath(typed, *m_document->contents());
            if (!read.error.isEmpty()) {
                setProblem(read.error);
                return false;
            }
            // The typed path names the object only, so the key's own name is added: APP.MENU for
            // the key open gives APP, MENU, open.
            to = placeOfPath(QStringList(read.keys) << m_place.name());
        }
        break;
    case Mode::Duplicate: {
        const ReadKeyPath read = readKeyPath(typed, *m_document->contents());
        if (!read.error.isEmpty()) {
            setProblem(read.error);
            return false;
        }
        to = placeOfPath(read.keys);
        break;
    }
    }
    // The key where it is already: nothing to do, and nothing wrong.
    if (to == m_place && m_mode != Mode::Duplicate)
        return true;
    // An empty refusal means the change was made; passing it on also clears the problem of an
    // earlier try.
    const QString refusal = m_edits->moveKey(m_place, to, m_mode == Mode::Duplicate);
    setProblem(refusal);
    return refusal.isEmpty();
}

void KeySheetBackend::clearProblem()
{
    setProblem(QString());
}

void KeySheetBackend::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

} // namespace tallywick
