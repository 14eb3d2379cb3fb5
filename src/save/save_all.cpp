#include "save/save_all.h"

#include "json/writer.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tallywick {

QString savePathFor(const QString &openedPath)
{
    return openedPath + QStringLiteral(".1.json");
}

QString SaveError::text() const
{
    return QStringLiteral("Cannot save %1: %2").arg(path, reason);
}

namespace {

// Flushes the folder of `path`, which holds the file's name, to disk. The
// file's bytes are on disk before the rename; without this the rename
// itself may still be lost to a power cut, which brings back the old file
// (or none), never a part of one. So only an I/O error is reported: the
// disk failed to store the folder, and the user should save again. A folder
// that cannot be opened for reading, or a file system that cannot flush
// folders, changes nothing for the data.
std::optional<QString> syncFolderOf(const QString &path)
{
    // The folder that holds the name: a link's target is replaced where
    // the target stands.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(real.isEmpty() ? path : real).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QString> reason;
    if (::fsync(fd) != 0 && errno == EIO)
        reason = QStringLiteral("the folder could not be written to disk: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return reason;
}

} // namespace

std::optional<QString> replaceFile(const QString &target, std::string_view bytes)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A full disk takes a part of a write without an error; writing the
    // rest again is what fails, with the system's reason.
    const char *next = bytes.data();
    qint64 left = qint64(bytes.size());
    while (left > 0) {
        const qint64 written = file.write(next, left);
        if (written <= 0) {
            const QString reason = file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("only %1 of %2 bytes could be written").arg(qint64(bytes.size()) - left).arg(bytes.size());
            file.cancelWriting();
            return reason;
        }
        next += written;
        left -= written;
    }
    // On disk before the rename, so that the name never points at a file
    // whose bytes are still only in memory.
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return syncFolderOf(target);
}

std::optional<SaveError> checkTargets(const QStringList &files)
{
    QSet<QString> opened;
    for (const QString &path : files) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        opened.insert(canonical.isEmpty() ? path : canonical);
    }
    for (const QString &path : files) {
        const QString target = savePathFor(path);
        const QString canonical = QFileInfo(target).canonicalFilePath();
        if (opened.contains(canonical.isEmpty() ? target : canonical))
            return SaveError{target, QStringLiteral("it is one of the opened files, which are never written")};
    }
    return std::nullopt;
}

std::optional<std::string> savedText(const boost::json::object &content)
{
    std::string text;
    if (!json::writeIndented(content, text))
        return std::nullopt;
    return text;
}

namespace {
const QString unwritableNumber = QStringLiteral("a number in it cannot be written as JSON");
} // namespace

SaveOutcome saveAll(const QStringList &files, const std::vector<boost::json::object> &contents)
{
    SaveOutcome outcome;
    if (auto error = checkTargets(files)) {
        outcome.status = SaveOutcome::Status::Failed;
        outcome.error = *error;
        return outcome;
    }
    for (std::size_t i = 0; i < contents.size() && i < std::size_t(files.size()); ++i) {
        const QString target = savePathFor(files[qsizetype(i)]);
        const std::optional<std::string> text = savedText(contents[i]);
        std::optional<QString> reason = text ? replaceFile(target, *text) : unwritableNumber;
        if (reason) {
            outcome.status = SaveOutcome::Status::Failed;
            outcome.error = {target, *reason};
            return outcome;
        }
        ++outcome.written;
    }
    return outcome;
}

SaveRun::SaveRun(const QStringList &files, const std::vector<boost::json::object> &contents, Done done,
                 QObject *parent)
    : QObject(parent)
    , m_files(files)
    , m_contents(&contents)
    , m_done(std::move(done))
{
}

SaveRun::~SaveRun() = default;

void SaveRun::cancel()
{
    m_cancelled = true;
    m_contents = nullptr;
    m_next.reset();
}

int SaveRun::count() const
{
    return m_contents ? int(std::min(m_contents->size(), std::size_t(m_files.size()))) : 0;
}

void SaveRun::start()
{
    if (auto error = checkTargets(m_files)) {
        finish({SaveOutcome::Status::Failed, *error, 0});
        return;
    }
    if (count() == 0) {
        finish({});
        return;
    }
    writeFile(0, savedText((*m_contents)[0]));
}

void SaveRun::writeFile(int i, std::optional<std::string> text)
{
    if (m_cancelled) {
        finish({SaveOutcome::Status::Cancelled, {}, i});
        return;
    }
    const QString target = savePathFor(m_files[i]);
    if (!text) {
        finish({SaveOutcome::Status::Failed, {target, unwritableNumber}, i});
        return;
    }

    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, target, i] {
        watcher->deleteLater();
        if (const std::optional<QString> reason = watcher->result()) {
            finish({SaveOutcome::Status::Failed, {target, *reason}, i});
            return;
        }
        if (m_cancelled) {
            finish({SaveOutcome::Status::Cancelled, {}, i + 1});
            return;
        }
        if (i + 1 >= count()) {
            finish({SaveOutcome::Status::Saved, {}, i + 1});
            return;
        }
        writeFile(i + 1, std::move(m_next));
    });
    watcher->setFuture(QtConcurrent::run([target, text = std::move(*text)] { return replaceFile(target, text); }));

    // The next file's text is made here while the other thread writes.
    if (i + 1 < count())
        m_next = savedText((*m_contents)[std::size_t(i) + 1]);
}

void SaveRun::finish(SaveOutcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_contents = nullptr;
    Done done = std::move(m_done);
    deleteLater();
    if (done)
        done(outcome);
}

SaveRun *saveData(const QStringList &files, const std::vector<boost::json::object> &contents, QObject *parent,
                  SaveRun::Done done)
{
    auto *run = new SaveRun(files, contents, std::move(done), parent);
    // The caller has returned before anything is written or reported.
    QTimer::singleShot(0, run, [run] { run->start(); });
    return run;
}

} // namespace tallywick
