// SPDX-License-Identifier: MIT
#pragma once

#include "fake_file_dialog.h"
#include "temp_set.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

/// What QML tests need beyond the editor itself: language files in a
/// temporary folder, and the answers of the fake file-open dialog.
class QmlTestSupport : public QObject
{
    Q_OBJECT

public:
    explicit QmlTestSupport(QObject *parent = nullptr);

    /// Writes `text` (as UTF-8) to `name` in a fresh temporary folder of this
    /// run and returns the full path.
    Q_INVOKABLE QString writeFile(const QString &name, const QString &text);
    /// The text of `path`, or an empty text when it cannot be read.
    Q_INVOKABLE QString readFile(const QString &path) const;
    Q_INVOKABLE bool exists(const QString &path) const;
    /// The next "open" picks these paths (an empty list: cancelled).
    Q_INVOKABLE void queuePick(const QStringList &paths);
    /// How often the dialog was raised.
    Q_INVOKABLE int dialogRequests() const;
    /// The next question before closing gets this answer: "save",
    /// "discard" or "cancel".
    Q_INVOKABLE void queueCloseAnswer(const QString &answer);
    /// The set names that the question before closing was asked about.
    Q_INVOKABLE QStringList closeQuestions() const;
    /// The editor state `editor` keeps its journal in this run's folder.
    Q_INVOKABLE void keepJournals(QObject *editor);
    /// Leaves in that folder, as an editor that crashed would, a journal of
    /// the set of `files` whose one change wrote `after` over `before` at
    /// `group` › `key` in file `file`.
    Q_INVOKABLE void leaveJournal(const QStringList &files, int file, const QString &group, const QString &key,
                                  const QString &before, const QString &after);

private:
    std::unique_ptr<tallywick::test::TempSet> m_set;
    tallywick::test::FakeFileDialog *m_dialog;
    QTemporaryDir m_journals;
};
