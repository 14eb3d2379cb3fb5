// SPDX-License-Identifier: MIT
#include "editor/load_set.h"

#include "files/native_path.h"
#include "json/layout.h"
#include "json/reader.h"
#include "json/text.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallywick {

namespace bj = boost::json;

QString LoadError::text() const
{
    return QStringLiteral("Cannot load %1: %2").arg(json::escapedForMessage(path), json::escapedForMessage(reason));
}

QString displayName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QStringList displayNames(const QStringList &paths)
{
    // The path of file i, cut into its parts from the end.
    std::vector<QStringList> parts;
    parts.reserve(std::size_t(paths.size()));
    for (const QString &path : paths) {
        QStringList split = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        std::reverse(split.begin(), split.end());
        parts.push_back(std::move(split));
    }
    const auto sameTail = [&](std::size_t a, std::size_t b, qsizetype count) {
        const QStringList &x = parts[a];
        const QStringList &y = parts[b];
        for (qsizetype k = 0; k < count; ++k) {
            if (k >= x.size() || k >= y.size())
                return k >= x.size() && k >= y.size();
            if (x[k] != y[k])
                return false;
        }
        return true;
    };
    QStringList names;
    names.reserve(paths.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            names << paths[qsizetype(i)];
            continue;
        }
        qsizetype count = 1;
        for (std::size_t j = 0; j < parts.size(); ++j) {
            // The same path twice cannot be told apart by any of its parts.
            if (j == i || paths[qsizetype(j)] == paths[qsizetype(i)])
                continue;
            while (count < parts[i].size() && sameTail(i, j, count))
                ++count;
        }
        QStringList tail = parts[i].mid(0, count);
        std::reverse(tail.begin(), tail.end());
        names << tail.join(QLatin1Char('/'));
    }
    return names;
}

namespace {

// Larger files are refused before they are read: no language file comes
// near it, and reading one whole would only exhaust memory.
constexpr qint64 maxFileSize = qint64(1) << 30;

struct FileResult
{
    bj::object content;
    std::optional<QString> error;
    std::vector<json::Place> groupPlaces; // where each group's value starts
    FileFacts facts = {};                 // its layout and stamp
};

QString systemReason()
{
    return QStringLiteral("cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileResult readLanguageFile(const QString &path, LoadControl *control)
{
    // The file is opened first and what was opened is looked at, never the
    // path again: a path that turns into a pipe or a device after the pick
    // is refused, not waited on. Opening does not wait either (a pipe with
    // no writer would block an open for reading).
    const Descriptor file{::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        // A folder on the way that the user may not enter hides a file as
        // well as its absence does: the system's reason tells which it is.
        if (errno == ENOENT || errno == ENOTDIR)
            return {{}, QStringLiteral("the file does not exist"), {}};
        return {{}, systemReason(), {}};
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0)
        return {{}, systemReason(), {}};
    if (!S_ISREG(info.st_mode))
        return {{}, QStringLiteral("not a regular file"), {}};
    if (info.st_size > maxFileSize)
        return {{}, QStringLiteral("the file is larger than 1 GiB"), {}};
    // A regular file never makes a read wait for data; the flag only
    // served the open.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {{}, systemReason(), {}};

    json::ReadControl readControl;
    if (control) {
        readControl.cancelled = &control->cancelled;
        readControl.parsed = [control](std::size_t n) { control->bytesDone.fetch_add(qint64(n), std::memory_order_relaxed); };
    }

    // The file is parsed block by block as it is read, so that memory holds
    // its tree and one block, not its whole text besides; a fault is placed
    // as it is met, so a file that fails is read once, like one that loads.
    // A file that grows past the limit while it is read is cut off there
    // and fails, rather than filling memory.
    // The bytes also tell the file's layout and hash on the way, for a save
    // over the file in its own layout that first makes sure it is still the
    // file that was read.
    std::vector<char> block(std::size_t(1) << 20);
    std::optional<int> readError;
    qint64 total = 0;
    json::LayoutProbe probe;
    StampHasher hasher;
    const auto next = [&]() -> std::string_view {
        for (;;) {
            const ssize_t n = ::read(file.fd, block.data(), block.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                readError = errno;
                return {};
            }
            total += n;
            if (total > maxFileSize) {
                readError = EFBIG;
                return {};
            }
            const std::string_view piece(block.data(), std::size_t(n));
            probe.add(piece);
            hasher.add(piece);
            return piece;
        }
    };
    json::ReadResult read = json::readObjectInPieces(next, readControl);
    if (readError == EFBIG)
        return {{}, QStringLiteral("the file is larger than 1 GiB"), {}};
    if (readError) {
        errno = *readError;
        return {{}, systemReason(), {}};
    }
    if (read.error)
        return {{}, read.error->text(), {}};
    return {std::move(read.object), std::nullopt, std::move(read.memberPlaces), {probe.layout(), FileStamp::of(info, hasher.result())}};
}

FileResult readLanguageFileOrFail(const QString &path, LoadControl *control)
{
    try {
        return readLanguageFile(path, control);
    } catch (const std::bad_alloc &) {
        return {{}, QStringLiteral("not enough memory to read the file"), {}};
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
            results[std::size_t(i)].emplace(readLanguageFileOrFail(paths[i], control));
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

} // namespace

bool isGroupValue(const bj::value &v)
{
    return v.is_object() || (v.is_string() && v.get_string().empty()) || (v.is_array() && v.get_array().empty());
}

std::vector<std::size_t> groupPositions(const std::vector<bj::object> &contents, std::size_t file)
{
    std::vector<std::size_t> positions;
    if (file >= contents.size())
        return positions;
    const bj::object &reference = contents.front();
    const bj::object &content = contents[file];
    std::size_t p = 0;
    for (const bj::key_value_pair &entry : content) {
        const std::size_t at = p++;
        const bj::value *decides = file == 0 ? &entry.value() : reference.if_contains(entry.key());
        if (!decides)
            decides = &entry.value();
        if (isGroupValue(*decides))
            positions.push_back(at);
    }
    return positions;
}

std::optional<std::size_t> groupValueFault(const bj::object &reference, const bj::object &content, QString *reason)
{
    std::size_t at = 0;
    for (const bj::key_value_pair &entry : content) {
        const bj::value *decides = reference.if_contains(entry.key());
        if (decides && isGroupValue(*decides) && !isGroupValue(entry.value())) {
            if (reason)
                *reason = QStringLiteral("the group \"%1\" holds %2; a group must be an object, an empty string or an empty array")
                              .arg(json::excerpt(json::toQString(entry.key())), kindOf(entry.value()));
            return at;
        }
        ++at;
    }
    return std::nullopt;
}

std::optional<GroupDifference> firstGroupDifference(const std::vector<bj::object> &contents)
{
    if (contents.empty())
        return std::nullopt;
    const bj::object &reference = contents.front();
    const std::vector<std::size_t> groups = groupPositions(contents, 0);
    for (std::size_t f = 1; f < contents.size(); ++f) {
        const bj::object &other = contents[f];
        const std::vector<std::size_t> held = groupPositions(contents, f);
        for (std::size_t p = 0; p < groups.size(); ++p) {
            const bj::string_view key = (reference.begin() + groups[p])->key();
            if (p >= held.size())
                return GroupDifference{f, p, json::toQString(key), std::nullopt, held.size()};
            const bj::string_view otherKey = (other.begin() + held[p])->key();
            if (otherKey != key)
                return GroupDifference{f, p, json::toQString(key), json::toQString(otherKey), held.size()};
        }
    }
    return std::nullopt;
}

bool groupsMatch(const std::vector<bj::object> &contents)
{
    return !firstGroupDifference(contents);
}

QString mismatchText(const LoadedSet &set)
{
    const std::optional<GroupDifference> difference = firstGroupDifference(set.contents);
    if (!difference)
        return mismatchMessage;
    const auto quoted = [](const QString &key) { return QStringLiteral("\"%1\"").arg(json::excerpt(key)); };
    const QString reference = set.fileNames.value(0);
    const QString name = set.fileNames.value(qsizetype(difference->file));
    const std::size_t groups = difference->groups;
    const QString held = difference->key
        ? quoted(*difference->key)
        : QStringLiteral("none (it holds %1 group%2)").arg(groups).arg(groups == 1 ? "" : "s");
    const QString line = QStringLiteral("%1 differs from %2 at group %3: %2 has %4, %1 has %5")
                             .arg(name, reference, QString::number(difference->position + 1), quoted(difference->referenceKey), held);
    return mismatchMessage + QLatin1Char('\n') + json::escapedForMessage(line);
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
            total += pathInfo(path).size;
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
    result.set.fileNames = displayNames(paths);
    result.set.contents.reserve(read.size());
    result.facts.reserve(read.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        result.set.contents.push_back(std::move(read[std::size_t(i)]->content));
        result.facts.push_back(read[std::size_t(i)]->facts);
    }

    // Every group value of every file, before any group key is compared.
    // The reference decides what each of its keys is: where it holds a group,
    // a translation must hold one too; its texts and other values, and the
    // keys that only a translation holds, may be anything.
    for (qsizetype i = 1; i < paths.size(); ++i) {
        const std::vector<json::Place> &places = read[std::size_t(i)]->groupPlaces;
        QString reason;
        const std::optional<std::size_t> at = groupValueFault(result.set.contents.front(), result.set.contents[std::size_t(i)], &reason);
        if (!at)
            continue;
        // Placed where the value starts, as a fault in the text is.
        const json::Place place = *at < places.size() ? places[*at] : json::Place{};
        result.outcome = LoadOutcome::Failed;
        result.error = {paths[i], json::ReadError{reason, place.line, place.column}.text()};
        result.set = {};
        result.facts.clear();
        return result;
    }

    result.outcome = groupsMatch(result.set.contents) ? LoadOutcome::Matched : LoadOutcome::Mismatch;
    return result;
}

} // namespace tallywick
