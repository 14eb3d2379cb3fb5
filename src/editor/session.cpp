// SPDX-License-Identifier: MIT
// Running loads and saves: the jobs off the user-interface thread, their
// flags, progress and plain lines.
#include "editor/session.h"

#include "dialog/file_dialog_service.h"
#include "editor/load_set.h"
#include "logging.h"
#include "save/save_all.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tallywick {

namespace {

// How often the progress of a running load is taken over.
constexpr int progressInterval = 50;

using LoadWatcher = QFutureWatcher<std::shared_ptr<LoadResult>>;

/// Starts reading `paths` on another thread; `watcher` hears when it has
/// ended. Its connections are made before, so that it hears it in any case.
void startReading(LoadWatcher *watcher, const QStringList &paths, std::shared_ptr<LoadControl> control = {})
{
    watcher->setFuture(QtConcurrent::run([paths, control] {
        return std::make_shared<LoadResult>(loadLanguageSet(paths, control.get()));
    }));
}

} // namespace

FileSession::FileSession(QObject *parent)
    : QObject(parent)
{
}

void FileSession::setLinePrinter(console::Printer printer)
{
    m_printLine = printer ? std::move(printer) : console::Printer(console::print);
}

void FileSession::setLoading(bool loading)
{
    m_isLoading = loading;
    emit isLoadingChanged();
}

bool FileSession::pick(std::function<void(const QStringList &paths)> then, const FileDialogOptions &options)
{
    FileDialogService *service = fileDialogService();
    if (!service)
        return false;
    m_isPicking = true;
    qCDebug(lcDialog) << "file-open dialog raised";
    QPointer<FileSession> self(this);
    service->pickFiles(options, [self, then = std::move(then)](const QStringList &paths) {
        qCDebug(lcDialog) << "file-open dialog picked" << paths.size() << "files";
        if (!self)
            return;
        self->m_isPicking = false;
        then(paths);
    });
    return true;
}

void FileSession::load(const QStringList &paths, LoadTaker commit)
{
    // Reading and parsing run on other threads; the state changes only in
    // `commit`, in one step when the load has ended, so the screen never
    // shows a part of a set and stays live while a large one loads.
    const quint64 generation = ++m_generation;
    qCDebug(lcLoad) << "load" << generation << "of" << paths.size() << "files started";
    QElapsedTimer clock;
    clock.start();
    auto control = std::make_shared<LoadControl>();
    auto *watcher = new LoadWatcher(this);
    auto *progress = new QTimer(watcher);

    // Ends the load as seen from here: the worker may still run, but its
    // result goes nowhere.
    auto ended = std::make_shared<bool>(false);
    auto endLoad = [this, watcher, ended] {
        if (*ended)
            return; // a handler of the commit may have reset the state already
        *ended = true;
        disconnect(this, nullptr, watcher, nullptr);
        watcher->disconnect(this);
        watcher->deleteLater();
        setLoading(false);
        emit loadFinished();
    };

    connect(progress, &QTimer::timeout, this, [this, control] {
        const qint64 total = control->bytesTotal.load();
        const qreal share = total > 0 ? qMin<qreal>(1.0, qreal(control->bytesDone.load()) / qreal(total)) : 0;
        if (share != m_loadProgress) {
            m_loadProgress = share;
            emit loadProgressChanged();
        }
    });
    progress->start(progressInterval);

    // Reset drops the pick while it loads: the load stops and leaves nothing.
    connect(this, &FileSession::setLeft, watcher, [this, generation, control, endLoad] {
        if (m_generation == generation)
            return;
        control->cancelled = true;
        endLoad();
    });
    // Also when the state goes away before the load has ended.
    connect(watcher, &QObject::destroyed, [control] { control->cancelled = true; });

    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, endLoad, clock, commit = std::move(commit)] {
        if (m_generation != generation)
            return;
        const std::shared_ptr<LoadResult> result = watcher->result();
        qCDebug(lcLoad).nospace() << "load " << generation << " ended: outcome " << int(result->outcome) << " after "
                                  << clock.elapsed() << " ms";
        switch (result->outcome) {
        case LoadOutcome::Matched:
        case LoadOutcome::Mismatch:
            m_printLine(console::Stream::Out, checkingMarker);
            commit(*result);
            m_printLine(console::Stream::Out, checkedMarker);
            if (result->outcome == LoadOutcome::Matched) {
                m_loadProgress = 1;
                emit loadProgressChanged();
            }
            break;
        case LoadOutcome::Failed:
            m_printLine(console::Stream::Err, result->error.text());
            commit(*result);
            break;
        case LoadOutcome::EmptyPick:
        case LoadOutcome::Cancelled:
            commit(*result);
            break;
        }
        endLoad();
    });

    startReading(watcher, paths, control);

    // Announced last: a handler of these may already reset the state, which
    // the connections above then see.
    m_isLoading = true;
    m_loadProgress = 0;
    emit loadProgressChanged();
    emit isLoadingChanged();
}

void FileSession::loadNothing()
{
    emit loadFinished();
}

void FileSession::readLanguages(const QStringList &paths, LoadTaker done)
{
    auto *watcher = new LoadWatcher(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        watcher->deleteLater();
        setLoading(false);
        done(*watcher->result());
    });
    setLoading(true);
    startReading(watcher, paths);
}

void FileSession::save(const QStringList &files, const std::vector<boost::json::object> &contents,
                   std::function<quint64()> revision, SaveTaker ended, SaveWay way)
{
    const quint64 generation = m_generation;
    m_isSaving = true;
    emit isSavingChanged();
    qCDebug(lcSave) << "save of" << files.size() << "files started";
    QElapsedTimer clock;
    clock.start();

    const quint64 revisionAtStart = revision ? revision() : 0;
    SaveRun *run = saveData(files, contents, this,
                            [this, clock, revision = std::move(revision), revisionAtStart,
                             ended = std::move(ended)](const SaveOutcome &outcome) {
        qCDebug(lcSave).nospace() << "save ended: status " << int(outcome.status) << ", " << outcome.written
                                  << " files written after " << clock.elapsed() << " ms"
                                  << (revision && revision() != revisionAtStart ? ", edited meanwhile" : "");
        m_isSaving = false;
        emit isSavingChanged();
        if (outcome.status == SaveOutcome::Status::Failed)
            m_printLine(console::Stream::Err, outcome.error.text());
        ended(outcome);
        emit saveFinished(outcome.status == SaveOutcome::Status::Saved);
    }, m_document, std::move(way));
    // Reset drops the contents being written: the save stops before it
    // reads them again.
    connect(this, &FileSession::setLeft, run, [this, run, generation] {
        if (m_generation != generation)
            run->cancel();
    });
}

void FileSession::leaveSet()
{
    ++m_generation;
    emit setLeft();
}

void FileSession::waitForSave()
{
    if (!m_isSaving)
        return;
    QEventLoop loop;
    connect(this, &FileSession::isSavingChanged, &loop, [this, &loop] {
        if (!m_isSaving)
            loop.quit();
    });
    loop.exec();
}

} // namespace tallywick
