// SPDX-License-Identifier: MIT
#pragma once

#include "editor/console_lines.h"
#include "dialog/file_dialog_service.h"
#include "save/save_all.h"

#include <QObject>
#include <QStringList>

#include <boost/json/object.hpp>

#include <functional>
#include <vector>

namespace tallywick {

class LanguageSet;
struct LoadResult;
struct SaveOutcome;

/// The load and save session of the editor state: whether a load, a save or
/// the file dialog is under way, the progress of a load, the generation that
/// ties a running load or save to the set it was started for, the jobs that
/// run them off the user-interface thread, and where their plain lines go.
///
/// What an ended load or save does to the set is the state's: it hands the
/// session the paths or the contents and a function that takes the outcome.
/// The state closing its set calls leaveSet(): a load or save of the old
/// generation then stops and leaves nothing behind.
class FileSession : public QObject
{
    Q_OBJECT

    /// A load is under way (between the dialog closing and the set shown).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// Share of the bytes of the set that the running load has read, 0 to 1.
    Q_PROPERTY(qreal loadProgress READ loadProgress NOTIFY loadProgressChanged)
    /// A save is under way.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)

public:
    /// A commit or an end handler takes the outcome of the job.
    using LoadTaker = std::function<void(LoadResult &result)>;
    using SaveTaker = std::function<void(const SaveOutcome &outcome)>;

    explicit FileSession(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    qreal loadProgress() const { return m_loadProgress; }
    bool isSaving() const { return m_isSaving; }
    /// The file-open dialog is up; a second "open" waits for it.
    bool isPicking() const { return m_isPicking; }

    /// Counts reset and every new load, so that a load or save that ends
    /// after the state moved on leaves nothing behind.
    quint64 generation() const { return m_generation; }
    /// The state closes its set: what runs for it belongs to the past and
    /// stops.
    void leaveSet();

    /// Where the plain lines of loads and saves go (the marker lines around
    /// the group check, an error line), in the order they happen; the
    /// standard streams unless given another.
    void setLinePrinter(console::Printer printer);

    /// Raises the file-open dialog (with `options`) and hands its pick to
    /// `then`. False, with nothing raised, when there is no dialog.
    bool pick(std::function<void(const QStringList &paths)> then, const FileDialogOptions &options = {});

    /// Reads and checks the set `paths` on other threads, following its
    /// progress. Once it has ended, unless a new generation began meanwhile,
    /// `commit` takes the result between the marker lines (a set read) or
    /// after the error line (a load that failed); then the load ends:
    /// isLoading drops and loadFinished follows.
    void load(const QStringList &paths, LoadTaker commit);
    /// A load with nothing to read: it ends at once (loadFinished).
    void loadNothing();
    /// Reads languages to add to the open set, `paths`, on other threads;
    /// isLoading holds meanwhile. `done` takes the result once isLoading has
    /// dropped again; the set's generation is the state's to check.
    void readLanguages(const QStringList &paths, LoadTaker done);

    /// The document whose contents the saves read: each change of it stops
    /// the text being made first (saveData). Without one, the contents must
    /// not change while a save runs.
    void setDocument(const LanguageSet *document) { m_document = document; }

    /// Writes `contents` to the save paths of `files`; the caller keeps them
    /// alive until the save has ended, which it learns from `ended` once
    /// isSaving has dropped (a failure's line printed first), followed by
    /// saveFinished. `revision` tells whether the contents changed meanwhile
    /// (for the log).
    /// A new generation stops the save before it reads the contents again.
    void save(const QStringList &files, const std::vector<boost::json::object> &contents,
              std::function<quint64()> revision, SaveTaker ended, SaveWay way = {});
    /// Turns the event loop until the save under way, if any, has ended.
    void waitForSave();

signals:
    void isLoadingChanged();
    void loadProgressChanged();
    void isSavingChanged();
    /// A load ended (set open, rejected, empty pick or failed).
    void loadFinished();
    /// A save ended; `ok` is false when a write failed.
    void saveFinished(bool ok);
    /// leaveSet() began a new generation; the jobs of older ones stop.
    void setLeft();

private:
    void setLoading(bool loading);

    bool m_isLoading = false;
    qreal m_loadProgress = 0;
    bool m_isSaving = false;
    bool m_isPicking = false;
    quint64 m_generation = 0;
    const LanguageSet *m_document = nullptr;
    console::Printer m_printLine = console::print;
};

} // namespace tallywick
