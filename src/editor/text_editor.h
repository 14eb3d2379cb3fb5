// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

namespace tallywick {

/// The model behind one text field: the field shows `text` and writes every
/// edit of the user back through setText, so the state, not the field, owns
/// what was typed.
class TextEditor : public QObject
{
    Q_OBJECT
    /// The text of the field.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }

signals:
    void textChanged();

private:
    QString m_text;
};

} // namespace tallywick
