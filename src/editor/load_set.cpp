#include "editor/load_set.h"

#include "json/reader.h"
#include "json/text.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace tallywick {

namespace bj = boost::json;

namespace console {

namespace {
QMutex sinkMutex;
Sink &installedSink()
{
    static Sink sink;
    return sink;
}
} // namespace

void print(Stream stream, const QString &line)
{
    QMutexLocker lock(&sinkMutex);
    if (installedSink()) {
        installedSink()(stream, line);
        return;
    }
    std::FILE *out = stream == Stream::Out ? stdout : stderr;
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    installedSink() = std::move(sink);
}

} // namespace console

QString LoadError::text() const
{
    return QStringLiteral("Cannot load %1: %2").arg(path, reason);
}

QString displayName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

namespace {

// Larger files are refused before they are read: no language file comes
// near it, and reading one whole would only exhaust memory.
constexpr qint64 maxFileSize = qint64(1) << 30;

struct FileResult
{
    bj::object content;
    std::optional<QString> error;
};

FileResult readOpenedFile(const QString &path, LoadControl *control)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot read the file: %1").arg(file.errorString())};
    const auto cannotRead = [&file] { return FileResult{{}, QStringLiteral("cannot read the file: %1").arg(file.errorString())}; };

    json::ReadControl readControl;
    if (control) {
        readControl.cancelled = &control->cancelled;
        readControl.parsed = [control](std::size_t n) { control->bytesDone.fetch_add(qint64(n), std::memory_order_relaxed); };
    }

    // The file is parsed block by block as it is read, so that memory holds
    // its tree and one block, not its whole text besides.
    QByteArray block(qsizetype(1) << 20, Qt::Uninitialized);
    bool readFailed = false;
    const auto next = [&]() -> std::string_view {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0) {
            readFailed = true;
            return {};
        }
        return {block.constData(), std::size_t(n)};
    };
    std::optional<json::ReadResult> read = json::readObjectInPieces(next, readControl);
    if (readFailed || file.error() != QFileDevice::NoError)
        return cannotRead();
    if (read) {
        if (read->error)
            return {{}, read->error->text()};
        return {std::move(read->object), std::nullopt};
    }

    // Not a language file: read whole, the text tells where and why.
    block = QByteArray();
    if (!file.seek(0))
        return cannotRead();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return cannotRead();
    json::ReadControl again;
    again.cancelled = readControl.cancelled;
    json::ReadResult whole = json::readObject(std::string_view(bytes.constData(), std::size_t(bytes.size())), again);
    if (whole.error)
        return {{}, whole.error->text()};
    // It loads after all: it was changed while it was read. This read is of
    // one state of it.
    return {std::move(whole.object), std::nullopt};
}

FileResult readLanguageFile(const QString &path, LoadControl *control)
{
    // A folder on the way that the user may not enter hides a file as well
    // as its absence does: the system's reason tells which it is.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {{}, QStringLiteral("the file does not exist")};
        return {{}, QStringLiteral("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (!S_ISREG(info.st_mode))
        return {{}, QStringLiteral("not a regular file")};
    if (info.st_size > maxFileSize)
        return {{}, QStringLiteral("the file is larger than 1 GiB")};

    try {
        return readOpenedFile(path, control);
    } catch (const std::bad_alloc &) {
        return {{}, QStringLiteral("not enough memory to read the file")};
    }
}

// Reads every file, several at a time, and keeps for each either its
// content or its error. A file after one that failed is not started, so
// the work stops about where reading one after another would stop.
// (Each result is constructed in its place: assigning a tree to a default
// one would copy it into the default storage.)
std::vector<std::optional<FileResult>> readAll(const QStringList &paths, LoadControl *control)
{
    const int n = int(paths.size());
    std::vector<std::optional<FileResult>> results(static_cast<std::size_t>(n));
    std::atomic<int> next{0};
    std::atomic<int> firstFailed{n};

    auto work = [&] {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= n || i > firstFailed.load() || (control && control->cancelled.load()))
                return;
            results[std::size_t(i)].emplace(readLanguageFile(paths[i], control));
            if (results[std::size_t(i)]->error) {
                int seen = firstFailed.load();
                while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };

    const int threads = std::max(1, std::min(QThread::idealThreadCount(), n));
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return results;
}

QString kindOf(const bj::value &v)
{
    switch (v.kind()) {
    case bj::kind::null:
        return QStringLiteral("null");
    case bj::kind::bool_:
        return QStringLiteral("a boolean");
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
        return QStringLiteral("a number");
    case bj::kind::string:
        return QStringLiteral("a non-empty string");
    case bj::kind::array:
        return QStringLiteral("a non-empty array");
    case bj::kind::object:
        return QStringLiteral("an object");
    }
    return {};
}

bool groupValuePasses(const bj::value &v)
{
    return v.is_object() || (v.is_string() && v.get_string().empty()) || (v.is_array() && v.get_array().empty());
}

} // namespace

bool groupsMatch(const std::vector<bj::object> &contents)
{
    if (contents.empty())
        return true;
    const bj::object &reference = contents.front();
    for (std::size_t p = 0; p < reference.size(); ++p) {
        const bj::string_view key = (reference.begin() + p)->key();
        for (std::size_t f = 1; f < contents.size(); ++f) {
            const bj::object &other = contents[f];
            if (p >= other.size() || (other.begin() + p)->key() != key)
                return false;
        }
    }
    return true;
}

LoadResult loadLanguageSet(const QStringList &paths, LoadControl *control)
{
    LoadResult result;
    if (paths.isEmpty()) {
        result.outcome = LoadOutcome::EmptyPick;
        return result;
    }

    if (control) {
        qint64 total = 0;
        for (const QString &path : paths)
            total += std::max<qint64>(0, QFileInfo(path).size());
        control->bytesTotal.store(total);
    }

    std::vector<std::optional<FileResult>> read = readAll(paths, control);
    if (control && control->cancelled.load()) {
        result.outcome = LoadOutcome::Cancelled;
        return result;
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!read[std::size_t(i)]) {
            // Not read: a cancel came in between.
            result.outcome = LoadOutcome::Cancelled;
            return result;
        }
        if (read[std::size_t(i)]->error) {
            result.outcome = LoadOutcome::Failed;
            result.error = {paths[i], *read[std::size_t(i)]->error};
            return result;
        }
    }

    result.set.files = paths;
    result.set.contents.reserve(read.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        result.set.fileNames << displayName(paths[i]);
        result.set.contents.push_back(std::move(read[std::size_t(i)]->content));
    }

    // Every group value of every file, before any group key is compared.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (const bj::key_value_pair &group : result.set.contents[std::size_t(i)]) {
            if (groupValuePasses(group.value()))
                continue;
            result.outcome = LoadOutcome::Failed;
            result.error = {paths[i],
                            QStringLiteral("the group \"%1\" holds %2; a group must be an object, an empty string or an empty array")
                                .arg(json::excerpt(json::toQString(group.key())), kindOf(group.value()))};
            result.set = {};
            return result;
        }
    }

    result.outcome = groupsMatch(result.set.contents) ? LoadOutcome::Matched : LoadOutcome::Mismatch;
    return result;
}

} // namespace tallywick
