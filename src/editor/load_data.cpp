// SPDX-License-Identifier: MIT
// Opening a set: the open handler and loadData.
#include "editor/my_home_page_state.h"

#include "dialog/file_dialog_service.h"
#include "editor/load_set.h"
#include "logging.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tallywick {

namespace {
// How often the progress of a running load is taken over.
constexpr int progressInterval = 50;
} // namespace

void MyHomePageState::openFiles()
{
    if (!openEnabled() || m_isLoading || m_isPicking)
        return;
    pickThen(&MyHomePageState::openPaths);
}

void MyHomePageState::pickThen(void (MyHomePageState::*then)(const QStringList &))
{
    FileDialogService *service = fileDialogService();
    if (!service) {
        emit messageRequested(QStringLiteral("Cannot open files: the file dialog is not available"));
        return;
    }
    m_isPicking = true;
    qCDebug(lcDialog) << "file-open dialog raised";
    QPointer<MyHomePageState> self(this);
    service->pickFiles(FileDialogOptions{}, [self, then](const QStringList &paths) {
        qCDebug(lcDialog) << "file-open dialog picked" << paths.size() << "files";
        if (!self)
            return;
        self->m_isPicking = false;
        (self.data()->*then)(paths);
    });
}

void MyHomePageState::openPaths(const QStringList &paths)
{
    if (!openEnabled() || m_isLoading || m_isPicking)
        return;
    // `files` holds the pick from the moment the dialog closes.
    m_files = paths;
    emit filesChanged();
    loadData();
}

void MyHomePageState::loadData()
{
    if (m_isLoading)
        return; // one load at a time; "open" is disabled until it ends
    if (!m_files || m_files->isEmpty()) {
        emit messageRequested(emptyPickMessage);
        setFilesAbsent();
        emit loadFinished();
        return;
    }

    // Reading and parsing run on other threads; the state changes here only,
    // in one step when the load has ended, so the screen never shows a part
    // of a set and stays live while a large one loads.
    const quint64 generation = ++m_loadGeneration;
    qCDebug(lcLoad) << "load" << generation << "of" << m_files->size() << "files started";
    QElapsedTimer clock;
    clock.start();
    m_editedMarkTimer.stop();
    auto control = std::make_shared<LoadControl>();
    auto *watcher = new QFutureWatcher<std::shared_ptr<LoadResult>>(this);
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
        m_isLoading = false;
        emit isLoadingChanged();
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
    connect(this, &MyHomePageState::filesChanged, watcher, [this, generation, control, endLoad] {
        if (m_loadGeneration == generation)
            return;
        control->cancelled = true;
        endLoad();
    });
    // Also when the state goes away before the load has ended.
    connect(watcher, &QObject::destroyed, [control] { control->cancelled = true; });

    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, endLoad, clock] {
        if (m_loadGeneration != generation)
            return;
        const std::shared_ptr<LoadResult> result = watcher->result();
        qCDebug(lcLoad).nospace() << "load " << generation << " ended: outcome " << int(result->outcome) << " after "
                                  << clock.elapsed() << " ms";
        switch (result->outcome) {
        case LoadOutcome::Matched:
            m_printLine(console::Stream::Out, checkingMarker);
            commitLoadedSet(std::move(result->set));
            m_printLine(console::Stream::Out, checkedMarker);
            m_loadProgress = 1;
            emit loadProgressChanged();
            break;
        case LoadOutcome::Mismatch:
            m_printLine(console::Stream::Out, checkingMarker);
            emit messageRequested(mismatchText(result->set));
            commitRejectedSet(std::move(result->set));
            m_printLine(console::Stream::Out, checkedMarker);
            break;
        case LoadOutcome::Failed:
            // Back to the state before "open": nothing of the pick stays.
            m_printLine(console::Stream::Err, result->error.text());
            setFilesAbsent();
            emit messageRequested(result->error.text());
            break;
        case LoadOutcome::EmptyPick:
        case LoadOutcome::Cancelled:
            setFilesAbsent();
            break;
        }
        endLoad();
    });

    const QStringList paths = *m_files;
    watcher->setFuture(QtConcurrent::run([paths, control] {
        return std::make_shared<LoadResult>(loadLanguageSet(paths, control.get()));
    }));

    // Announced last: a handler of these may already reset the state, which
    // the connections above then see.
    m_isLoading = true;
    m_loadProgress = 0;
    emit loadProgressChanged();
    emit isLoadingChanged();
}

} // namespace tallywick
