// SPDX-License-Identifier: MIT
#include "save/save_all.h"

#include "document/contents_reader.h"
#include "document/language_set.h"
#include "json/text.h"
#include "json/writer.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tallywick {

QString savePathFor(const QString &openedPath)
{
    return openedPath + QStringLiteral(".1.json");
}

QString SaveError::text() const
{
    return QStringLiteral("Cannot save %1: %2").arg(json::escapedForMessage(path), json::escapedForMessage(reason));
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
    return replaceFile(target, std::vector<std::string_view>{bytes});
}

std::optional<QString> replaceFile(const QString &target, const std::vector<std::string_view> &pieces)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A full disk takes a part of a write without an error; writing the
    // rest again is what fails, with the system's reason.
    qint64 total = 0;
    for (std::string_view piece : pieces)
        total += qint64(piece.size());
    qint64 done = 0;
    for (std::string_view piece : pieces) {
        const char *next = piece.data();
        qint64 left = qint64(piece.size());
        while (left > 0) {
            const qint64 written = file.write(next, left);
            if (written <= 0) {
                const QString reason = file.error() != QFileDevice::NoError
                    ? file.errorString()
                    : QStringLiteral("only %1 of %2 bytes could be written").arg(done).arg(total);
                file.cancelWriting();
                return reason;
            }
            next += written;
            left -= written;
            done += written;
        }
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

namespace {
// The text is kept in strings of about this size: one string growing to the
// size of a large file would copy itself each time it moves.
constexpr std::size_t pieceBytes = std::size_t(4) << 20;
// The maker looks at its stop flag after each this much text: a change of
// the document waits for no more than that.
constexpr std::size_t stepBytes = std::size_t(64) << 10;
} // namespace

SaveRun::SaveRun(const QStringList &files, const std::vector<boost::json::object> &contents, Done done,
                 QObject *parent, const LanguageSet *document)
    : QObject(parent)
    , m_files(files)
    , m_contents(&contents)
    , m_done(std::move(done))
    , m_document(document)
    , m_generation(document ? document->generation() : 0)
    // Made before the connections below: it stops the maker before they run.
    , m_reader(new ContentsReader(document, this))
{
    connect(m_reader, &ContentsReader::finished, this, &SaveRun::textMade);
    if (document) {
        connect(document, &LanguageSet::aboutToChange, this, &SaveRun::contentsChanging);
        connect(document, &LanguageSet::aboutToReplace, this, &SaveRun::contentsChanging);
    }
}

SaveRun::~SaveRun()
{
    // The maker writes into this object's members.
    m_reader->stop();
}

void SaveRun::cancel()
{
    if (m_cancelled || m_finished)
        return;
    m_cancelled = true;
    m_reader->stop();
    m_contents = nullptr;
    m_text.clear();
    m_textReady = false;
    // A write under way ends the save; else it ends at the next turn.
    QTimer::singleShot(0, this, [this] {
        if (m_writing < 0)
            finish({SaveOutcome::Status::Cancelled, {}, std::max(m_making, 0)});
    });
}

int SaveRun::count() const
{
    return m_contents ? int(std::min(m_contents->size(), std::size_t(m_files.size()))) : 0;
}

void SaveRun::start()
{
    if (m_cancelled) {
        finish({SaveOutcome::Status::Cancelled, {}, 0});
        return;
    }
    if (m_document && m_document->generation() != m_generation) {
        finish({SaveOutcome::Status::Cancelled, {}, 0});
        return;
    }
    if (auto error = checkTargets(m_files)) {
        finish({SaveOutcome::Status::Failed, *error, 0});
        return;
    }
    if (count() == 0) {
        finish({});
        return;
    }
    makeText(0);
}

void SaveRun::makeText(int i)
{
    m_making = i;
    m_text.clear();
    m_textReady = false;
    m_unwritable = false;
    const boost::json::object *content = &(*m_contents)[std::size_t(i)];
    m_reader->start([this, content](const std::atomic<bool> &stop) {
        json::IndentedWriter writer(*content);
        while (!writer.done()) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (m_text.empty() || m_text.back().size() >= pieceBytes) {
                m_text.emplace_back();
                m_text.back().reserve(pieceBytes + stepBytes + (64 << 10));
            }
            if (!writer.writeSome(m_text.back(), stepBytes)) {
                m_unwritable = true;
                break;
            }
        }
        return true;
    });
}

void SaveRun::textMade()
{
    if (m_finished || m_cancelled)
        return;
    if (m_unwritable) {
        m_text.clear();
        if (m_writing < 0)
            finish({SaveOutcome::Status::Failed, {savePathFor(m_files[m_making]), unwritableNumber}, m_making});
        return; // else the write under way ends the save
    }
    m_textReady = true;
    if (m_writing < 0)
        writeReady();
}

void SaveRun::contentsChanging()
{
    // The reader stopped the maker first: its text is this thread's.
    if (m_finished || m_cancelled || m_making < 0)
        return;
    m_text.clear();
    m_textReady = false;
    m_unwritable = false;
    if (!m_makeAgainPosted) {
        m_makeAgainPosted = true;
        QTimer::singleShot(0, this, &SaveRun::makeAgain);
    }
}

void SaveRun::makeAgain()
{
    m_makeAgainPosted = false;
    if (m_finished || m_cancelled || m_making < 0)
        return;
    if (m_document->generation() != m_generation || !m_document->contents()) {
        // Another set: these contents are gone.
        cancel();
        return;
    }
    if (m_making >= count()) {
        // The languages left to save were taken off.
        m_making = -1;
        if (m_writing < 0)
            finish({SaveOutcome::Status::Saved, {}, count()});
        return;
    }
    makeText(m_making);
}
void SaveRun::writeReady()
{
    const int i = m_making;
    const QString target = savePathFor(m_files[i]);
    m_writing = i;
    m_textReady = false;
    auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, i] {
        watcher->deleteLater();
        written(i, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([target, text = std::exchange(m_text, {})] {
        return replaceFile(target, std::vector<std::string_view>(text.begin(), text.end()));
    }));

    // The next file's text is made while this one is written.
    if (!m_cancelled && i + 1 < count())
        makeText(i + 1);
    else
        m_making = -1;
}

void SaveRun::written(int i, const std::optional<QString> &reason)
{
    m_writing = -1;
    if (reason) {
        finish({SaveOutcome::Status::Failed, {savePathFor(m_files[i]), *reason}, i});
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
    if (!m_reader->isActive() && m_unwritable) {
        finish({SaveOutcome::Status::Failed, {savePathFor(m_files[i + 1]), unwritableNumber}, i + 1});
        return;
    }
    if (m_textReady)
        writeReady(); // else the maker's end starts the write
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
                  SaveRun::Done done, const LanguageSet *document)
{
    auto *run = new SaveRun(files, contents, std::move(done), parent, document);
    // The caller has returned before anything is written or reported.
    QTimer::singleShot(0, run, [run] { run->start(); });
    return run;
}

} // namespace tallywick
