// SPDX-License-Identifier: MIT
#include "save/save_all.h"

#include "document/contents_reader.h"
#include "document/language_set.h"
#include "json/text.h"
#include "json/writer.h"
#include "files/native_path.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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
QByteArray folderToSync(const QString &path)
{
    // The folder that holds the name: a link's target is replaced where
    // the target stands.
    const QString real = canonicalPath(path);
    return nativePath(folderOf(real.isEmpty() ? path : real));
}

std::optional<QString> syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QString> reason;
    if (::fsync(fd) != 0 && errno == EIO)
        reason = QStringLiteral("the folder could not be written to disk: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return reason;
}

std::optional<QString> syncFolderOf(const QString &path)
{
    return syncFolder(folderToSync(path));
}

} // namespace

std::optional<QString> syncFoldersOf(const QStringList &paths)
{
    std::optional<QString> first;
    QList<QByteArray> done;
    for (const QString &path : paths) {
        const QByteArray folder = folderToSync(path);
        if (done.contains(folder))
            continue;
        done.append(folder);
        if (auto reason = syncFolder(folder); reason && !first)
            first = reason;
    }
    return first;
}

std::optional<QString> replaceFile(const QString &target, std::string_view bytes)
{
    return replaceFile(target, std::vector<std::string_view>{bytes});
}

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/// QSaveFile for a path that Qt cannot name (a file name that is not
/// UTF-8), by the path's own bytes: a new file beside the target, renamed
/// over it by commit(), removed by cancelWriting() or when dropped. The
/// same interface as far as the save uses it, and the same rules: the new
/// file takes an existing target's mode, and a folder or a target that may
/// not be written is refused before anything is written.
class NativeSaveFile
{
public:
    explicit NativeSaveFile(const QString &target)
        : m_target(nativePath(target))
        , m_shown(target)
    {
    }
    ~NativeSaveFile() { cancelWriting(); }

    bool open(QIODevice::OpenMode)
    {
        struct stat existing;
        const bool exists = ::stat(m_target.constData(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode))
            return fail(QStringLiteral("Filename refers to a directory"));
        if (exists && ::access(m_target.constData(), W_OK) != 0)
            return fail(QStringLiteral("Existing file %1 is not writable").arg(m_shown));
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_temporary = m_target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            // 0666 less the umask, as a new file gets
            m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0 || errno != EEXIST)
                break;
        }
        if (m_fd < 0) {
            m_temporary.clear();
            return fail(systemReason(errno));
        }
        if (exists)
            ::fchmod(m_fd, existing.st_mode & 07777);
        return true;
    }
    qint64 write(const char *data, qint64 size)
    {
        for (;;) {
            const ssize_t written = ::write(m_fd, data, size_t(size));
            if (written >= 0)
                return written == 0 ? fail(QStringLiteral("nothing could be written")), -1 : qint64(written);
            if (errno != EINTR)
                return fail(systemReason(errno)), -1;
        }
    }
    bool flush() { return true; }
    int handle() const { return m_fd; }
    QFileDevice::FileError error() const { return m_error.isEmpty() ? QFileDevice::NoError : QFileDevice::WriteError; }
    QString errorString() const { return m_error; }
    void cancelWriting()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        if (!m_temporary.isEmpty())
            ::unlink(std::exchange(m_temporary, QByteArray()).constData());
    }
    bool commit()
    {
        if (::close(std::exchange(m_fd, -1)) != 0 || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
            fail(systemReason(errno));
            cancelWriting();
            return false;
        }
        m_temporary.clear();
        return true;
    }

private:
    bool fail(const QString &reason)
    {
        m_error = reason;
        return false;
    }

    QByteArray m_target;
    QString m_shown;
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_error;
};

// Writes `pieces` into `file` (open) and flushes them to disk; on a failure
// the new file is dropped and the reason returned.
template<typename File>
std::optional<QString> writeAndFlush(File &file, const std::vector<std::string_view> &pieces, const ReplaceSteps &steps)
{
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
    if (steps.written)
        steps.written();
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
    return std::nullopt;
}

} // namespace

namespace {

template<typename File>
std::optional<QString> replaceWith(File &file, const QString &target, const std::vector<std::string_view> &pieces,
                                   FolderFlush flush, const ReplaceSteps &steps)
{
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (auto reason = writeAndFlush(file, pieces, steps))
        return reason;
    if (steps.mayRename && !steps.mayRename()) {
        file.cancelWriting();
        return notRenamedReason();
    }
    if (!file.commit())
        return file.errorString();
    return flush == FolderFlush::Now ? syncFolderOf(target) : std::nullopt;
}

} // namespace

QString notRenamedReason()
{
    return QStringLiteral("not written: the save stopped before this file");
}

std::optional<QString> replaceFile(const QString &target, const std::vector<std::string_view> &pieces, FolderFlush flush,
                                   const ReplaceSteps &steps)
{
    if (!qtNamesPath(target)) {
        NativeSaveFile file(target);
        return replaceWith(file, target, pieces, flush, steps);
    }
    QSaveFile file(target);
    return replaceWith(file, target, pieces, flush, steps);
}

namespace {

// The file a save over `path` replaces: the target of a link (the link
// stays), else the path itself.
QString replacedPath(const QString &path)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    const QString target = canonicalPath(path);
    return target.isEmpty() ? path : target;
}

const QString readOnlyReason = QStringLiteral("the file is read-only; nothing was saved");

} // namespace

namespace {

template<typename File>
InPlaceResult replaceInPlaceWith(File &file, const QString &target, const std::vector<std::string_view> &pieces,
                                 const FileStamp &expected, bool force, std::optional<quint64> hash, FolderFlush flush,
                                 const ReplaceSteps &steps)
{
    InPlaceResult result;
    const QByteArray encoded = nativePath(target);
    struct stat before;
    const bool existed = ::stat(encoded.constData(), &before) == 0;
    if (existed && (before.st_mode & 0222) == 0) {
        result.reason = readOnlyReason;
        return result;
    }

    if (!file.open(QIODevice::WriteOnly)) {
        result.reason = file.errorString();
        return result;
    }
    if (!hash) {
        StampHasher hasher;
        for (std::string_view piece : pieces)
            hasher.add(piece);
        hash = hasher.result();
    }
    if (existed) {
        // The new file takes the old one's mode, and its owner and group
        // where this process may give them (a user can keep a group of
        // theirs; only root can keep another user's file theirs).
        ::fchmod(file.handle(), before.st_mode & 07777);
        if (::fchown(file.handle(), before.st_uid, before.st_gid) != 0)
            (void)::fchown(file.handle(), uid_t(-1), before.st_gid);
    }
    if (auto reason = writeAndFlush(file, pieces, steps)) {
        result.reason = reason;
        return result;
    }
    if (steps.mayRename && !steps.mayRename()) {
        file.cancelWriting();
        result.reason = notRenamedReason();
        return result;
    }
    // Compared as late as can be, with the new bytes on disk and only the
    // rename to come: a change made before this is never written over.
    if (!force) {
        const DiskState state = compareWithDisk(target, expected);
        if (state != DiskState::Same) {
            file.cancelWriting();
            result.conflict = true;
            result.reason = state == DiskState::Gone ? QStringLiteral("it was deleted or moved since it was read")
                                                     : QStringLiteral("it changed on disk since it was read");
            return result;
        }
    }
    struct stat after;
    const bool stamped = ::fstat(file.handle(), &after) == 0;
    if (!file.commit()) {
        result.reason = file.errorString();
        return result;
    }
    if (stamped)
        result.stamp = FileStamp::of(after, *hash);
    if (flush == FolderFlush::Now)
        result.reason = syncFolderOf(target);
    return result;
}

} // namespace

InPlaceResult replaceInPlace(const QString &path, const std::vector<std::string_view> &pieces, const FileStamp &expected,
                             bool force, std::optional<quint64> hash, FolderFlush flush, const ReplaceSteps &steps)
{
    const QString target = replacedPath(path);
    if (!qtNamesPath(target)) {
        NativeSaveFile file(target);
        return replaceInPlaceWith(file, target, pieces, expected, force, hash, flush, steps);
    }
    QSaveFile file(target);
    return replaceInPlaceWith(file, target, pieces, expected, force, hash, flush, steps);
}

std::optional<SaveError> checkInPlaceTargets(const QStringList &files)
{
    for (const QString &path : files) {
        const QString target = replacedPath(path);
        const QByteArray encoded = nativePath(target);
        struct stat info;
        if (::stat(encoded.constData(), &info) != 0)
            continue; // a new language: made by the save
        if ((info.st_mode & 0222) == 0 || ::access(encoded.constData(), W_OK) != 0)
            return SaveError{path, readOnlyReason};
    }
    return std::nullopt;
}

QString SaveWay::targetFor(const QStringList &files, int i) const
{
    return inPlace ? files.value(i) : savePathFor(files.value(i));
}

json::TextLayout SaveWay::layoutFor(int i) const
{
    if (!inPlace)
        return json::TextLayout::node();
    if (i >= 0 && std::size_t(i) < facts.size() && facts[std::size_t(i)].stamp.valid())
        return facts[std::size_t(i)].layout;
    // A new file: laid out as the set's files are.
    for (const FileFacts &known : facts) {
        if (known.stamp.valid())
            return known.layout;
    }
    return json::TextLayout::node();
}

std::optional<SaveError> checkTargets(const QStringList &files)
{
    QSet<QString> opened;
    for (const QString &path : files) {
        const QString canonical = canonicalPath(path);
        opened.insert(canonical.isEmpty() ? path : canonical);
    }
    for (const QString &path : files) {
        const QString target = savePathFor(path);
        const QString canonical = canonicalPath(target);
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

std::optional<std::string> savedText(const boost::json::object &content, const json::TextLayout &layout)
{
    std::string text;
    if (!json::writeIndented(content, text, layout))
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

SaveOutcome saveAll(const QStringList &files, const std::vector<boost::json::object> &contents, const SaveWay &way)
{
    SaveOutcome outcome;
    if (auto error = checkInPlaceTargets(files)) {
        outcome.status = SaveOutcome::Status::Failed;
        outcome.error = *error;
        return outcome;
    }
    for (std::size_t i = 0; i < contents.size() && i < std::size_t(files.size()); ++i) {
        const QString path = files[qsizetype(i)];
        const std::optional<std::string> text = savedText(contents[i], way.layoutFor(int(i)));
        if (!text) {
            outcome.status = SaveOutcome::Status::Failed;
            outcome.error = {path, unwritableNumber};
            return outcome;
        }
        const FileStamp expected = i < way.facts.size() ? way.facts[i].stamp : FileStamp();
        const InPlaceResult result = replaceInPlace(path, {*text}, expected, way.overwrite.contains(path));
        if (result.reason) {
            outcome.status = result.conflict ? SaveOutcome::Status::Conflict : SaveOutcome::Status::Failed;
            outcome.error = {path, *result.reason};
            return outcome;
        }
        outcome.stamps.push_back(result.stamp);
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
                 QObject *parent, const LanguageSet *document, SaveWay way)
    : QObject(parent)
    , m_files(files)
    , m_way(std::move(way))
    , m_contents(&contents)
    , m_done(std::move(done))
    , m_document(document)
    , m_generation(document ? document->generation() : 0)
    // Made before the connections below: it stops the maker before they run.
    , m_reader(new ContentsReader(document, this))
    , m_writers(new QThreadPool(this))
{
    m_writers->setMaxThreadCount(maxWrites);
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
        if (m_writes == 0)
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
    if (auto error = m_way.inPlace ? checkInPlaceTargets(m_files) : checkTargets(m_files)) {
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
    m_reader->start([this, content, layout = m_way.layoutFor(i), inPlace = m_way.inPlace](const std::atomic<bool> &stop) {
        json::IndentedWriter writer(*content, layout);
        // In place, the text's hash (the stamp of the file it makes) is
        // taken here, beside the write of the file before, not after it.
        StampHasher hasher;
        while (!writer.done()) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (m_text.empty() || m_text.back().size() >= pieceBytes) {
                if (inPlace && !m_text.empty())
                    hasher.add(m_text.back());
                m_text.emplace_back();
                m_text.back().reserve(pieceBytes + stepBytes + (64 << 10));
            }
            if (!writer.writeSome(m_text.back(), stepBytes)) {
                m_unwritable = true;
                break;
            }
        }
        if (inPlace && !m_text.empty())
            hasher.add(m_text.back());
        m_textHash = hasher.result();
        return true;
    });
}

void SaveRun::textMade()
{
    if (m_finished || m_cancelled || m_stopping)
        return;
    if (m_unwritable) {
        m_text.clear();
        if (m_writes == 0)
            finish({SaveOutcome::Status::Failed, {targetFor(m_making), unwritableNumber}, m_making});
        return; // else the last write under way ends the save
    }
    m_textReady = true;
    if (mayWrite())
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
        if (m_writes == 0)
            finish({SaveOutcome::Status::Saved, {}, count()});
        return;
    }
    makeText(m_making);
}
bool SaveRun::mayWrite() const
{
    return m_writes < maxWrites && !m_stopping && !m_cancelled && !m_finished;
}

void SaveRun::writeReady()
{
    const int i = m_making;
    const QString target = targetFor(i);
    ++m_writes;
    m_textReady = false;
    // The folders are flushed once, after the last file's rename (flushing
    // one after every rename made a save wait twice for the disk for each
    // file); the save is not reported done before that.
    const bool last = i + 1 >= count();
    QStringList flushAfter;
    for (int k = 0; last && k <= i; ++k)
        flushAfter << targetFor(k);
    // Whether the file before this one is renamed, while its write's end
    // has not been told; and the same of this one, for the next.
    const std::shared_future<bool> before = m_writes > 1 ? m_lastRenamed : std::shared_future<bool>();
    auto renamed = std::make_shared<std::promise<bool>>();
    m_lastRenamed = renamed->get_future().share();
    const bool inPlace = m_way.inPlace;
    const FileStamp expected = std::size_t(i) < m_way.facts.size() ? m_way.facts[std::size_t(i)].stamp : FileStamp();
    const bool force = inPlace && m_way.overwrite.contains(target);
    auto write = QtConcurrent::run(m_writers, [target, inPlace, expected, force, flushAfter, before, renamed,
                                               hash = m_textHash, text = std::exchange(m_text, {})]() mutable {
        ReplaceSteps steps;
        // The text goes as soon as the system has it, not after the flush:
        // else every write waiting on the disk would hold a file's text.
        steps.written = [&] { std::vector<std::string>().swap(text); };
        steps.mayRename = [&] {
            if (!before.valid())
                return true;
            try {
                return before.get();
            } catch (const std::future_error &) {
                return false; // the write before it ended without a word
            }
        };
        const std::vector<std::string_view> pieces(text.begin(), text.end());
        InPlaceResult result = inPlace
            ? replaceInPlace(target, pieces, expected, force, hash, FolderFlush::Later, steps)
            : InPlaceResult{replaceFile(target, pieces, FolderFlush::Later, steps), false, {}};
        renamed->set_value(!result.reason.has_value());
        if (!flushAfter.isEmpty() && !result.reason)
            result.reason = syncFoldersOf(flushAfter);
        return result;
    });
    auto *watcher = new QFutureWatcher<InPlaceResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, i, last] {
        watcher->deleteLater();
        ended(i, watcher->result(), last);
    });
    watcher->setFuture(write);

    // The next file's text is made while this one is written.
    if (!m_cancelled && i + 1 < count())
        makeText(i + 1);
    else
        m_making = -1;
}

void SaveRun::ended(int i, const InPlaceResult &result, bool flushed)
{
    m_ends.emplace(i, std::make_pair(result, flushed));
    for (auto next = m_ends.find(m_nextTold); next != m_ends.end() && !m_finished; next = m_ends.find(m_nextTold)) {
        const auto [told, end] = *next;
        m_ends.erase(next);
        ++m_nextTold;
        written(told, end.first, end.second);
    }
}

void SaveRun::written(int i, const InPlaceResult &result, bool flushed)
{
    --m_writes;
    if (m_stopping) {
        // A file before this one failed: this one was dropped unrenamed.
        if (m_writes == 0)
            finish(*std::exchange(m_stopping, std::nullopt));
        return;
    }
    if (flushed && !result.reason)
        m_unflushed.clear();
    else if (!result.reason)
        m_unflushed.append(targetFor(i));
    if (result.reason) {
        SaveOutcome outcome{result.conflict ? SaveOutcome::Status::Conflict : SaveOutcome::Status::Failed,
                            {targetFor(i), *result.reason}, i};
        if (m_writes == 0)
            finish(std::move(outcome));
        else
            m_stopping = std::move(outcome);
        return;
    }
    if (m_way.inPlace)
        m_stamps.push_back(result.stamp);
    if (m_writes > 0) {
        // The write after this one goes on; the next may begin beside it.
        if (m_textReady && mayWrite())
            writeReady();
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
        finish({SaveOutcome::Status::Failed, {targetFor(i + 1), unwritableNumber}, i + 1});
        return;
    }
    if (m_textReady && mayWrite())
        writeReady(); // else the maker's end starts the write
}

void SaveRun::finish(SaveOutcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    m_contents = nullptr;
    // A save that ends before its last file (it failed or was cancelled,
    // or the languages left were taken off) flushes what it wrote here.
    if (!m_unflushed.isEmpty()) {
        std::optional<QString> reason = syncFoldersOf(std::exchange(m_unflushed, {}));
        if (reason && outcome.status == SaveOutcome::Status::Saved) {
            // As when the last file's own flush fails: that file is not
            // counted as saved.
            outcome.status = SaveOutcome::Status::Failed;
            outcome.written -= 1;
            outcome.error = {targetFor(outcome.written), *reason};
            if (m_stamps.size() > std::size_t(outcome.written))
                m_stamps.resize(std::size_t(outcome.written));
        }
    }
    outcome.stamps = std::move(m_stamps);
    Done done = std::move(m_done);
    deleteLater();
    if (done)
        done(outcome);
}

SaveRun *saveData(const QStringList &files, const std::vector<boost::json::object> &contents, QObject *parent,
                  SaveRun::Done done, const LanguageSet *document, SaveWay way)
{
    auto *run = new SaveRun(files, contents, std::move(done), parent, document, std::move(way));
    // The caller has returned before anything is written or reported.
    QTimer::singleShot(0, run, [run] { run->start(); });
    return run;
}

} // namespace tallywick
