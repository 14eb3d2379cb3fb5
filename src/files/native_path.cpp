// SPDX-License-Identifier: MIT
#include "files/native_path.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallywick {

namespace {

// Carries file names between the system's bytes and QString without losing bytes that are not
// UTF-8, and asks the system about files by those bytes. Decoding turns each stray byte into a
// lone low surrogate, encoding turns that surrogate back, and the functions that query the system
// encode their argument and decode any name they get back. Nothing is kept between calls.
constexpr char16_t escapeBase = 0xDC00; // U+DC80..U+DCFF carry the bytes 0x80..0xFF

/// The length of the valid UTF-8 sequence that starts at `p`, or 0.
qsizetype validSequence(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    qsizetype n = 0;
    // The smallest code point that needs n bytes, which exposes overlong forms: C0 AF gives u =
    // 0x2F, below 0x80, and is refused.
    char32_t min = 0;
    char32_t u = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, u = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, u = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, u = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop so that it never reads past the end of the name.
    if (left < n)
        return 0;
    for (qsizetype i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        u = (u << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not
    // UTF-8; an encoded surrogate in particular would read back as an escape.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        // Runs of valid UTF-8 are decoded by Qt at once.
        qsizetype j = i;
        qsizetype n = 0;
        while (j < size && (n = validSequence(p + j, size - j)) > 0)
            j += n;
        if (j > i)
            out += QString::fromUtf8(bytes.data() + i, j - i);
        if (j < size) {
            // Only one byte is escaped before decoding is tried again, so valid text right after
            // it survives. In "caf\xE9.json" E9 announces three bytes, but "." does not continue
            // it: E9 becomes U+DCE9 and ".json" reads as usual.
            out += QChar(char16_t(escapeBase + p[j]));
            ++j;
        }
        i = j;
    }
    return out;
}

QByteArray nativePath(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    const qsizetype size = path.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype j = i;
        // A low surrogate of the escape range that does not end a pair is a byte.
        while (j < size) {
            const char16_t u = path.at(j).unicode();
            // The look back protects real pairs: U+1F480 is D83D DC80 in UTF-16, and its second
            // half must stay in the run to be encoded as F0 9F 92 80.
            const bool escape = u >= escapeBase + 0x80 && u <= escapeBase + 0xFF
                && !(j > 0 && path.at(j - 1).isHighSurrogate());
            if (escape)
                break;
            ++j;
        }
        if (j > i)
            out += QStringView(path).mid(i, j - i).toUtf8();
        if (j < size) {
            out += char(path.at(j).unicode() - escapeBase);
            ++j;
        }
        i = j;
    }
    return out;
}

QString absolutePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    QByteArray here(4096, Qt::Uninitialized);
    while (!::getcwd(here.data(), size_t(here.size()))) {
        // ERANGE means the buffer is too small, so it is doubled; any other error would not go
        // away with more room.
        if (errno != ERANGE)
            return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
        here.resize(here.size() * 2);
    }
    return QDir::cleanPath(pathFromNative(QByteArrayView(here.constData())) + QLatin1Char('/') + path);
}

QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return url.toLocalFile();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and "%E9" becomes the
    // single byte E9.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString path = pathFromNative(bytes);
    // A UNC host ("file://server/share") is Qt's to spell.
    return url.host().isEmpty() ? path : url.toLocalFile();
}

QStringList nativeArguments(const QStringList &positional, int argc, char **argv)
{
    QStringList out;
    out.reserve(positional.size());
    // Starts past the program name and moves beyond each match, so two arguments that decode to
    // the same text still get their own bytes. An argument without a match is kept as it is.
    int next = 1;
    for (const QString &arg : positional) {
        QString found = arg;
        for (int i = next; i < argc; ++i) {
            if (QString::fromLocal8Bit(argv[i]) == arg) {
                found = pathFromNative(QByteArrayView(argv[i]));
                next = i + 1;
                break;
            }
        }
        out << found;
    }
    return out;
}

bool qtNamesPath(const QString &path)
{
    // Without surrogates there can be no escape, which settles most names cheaply. A genuine pair
    // also has surrogates, so then the bytes are compared.
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.isSurrogate(); })
        || QFile::encodeName(path) == nativePath(path);
}

QString canonicalPath(const QString &path)
{
    // Given a null buffer, realpath allocates the result, which must be released with free.
    char *resolved = ::realpath(nativePath(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString out = pathFromNative(QByteArrayView(resolved));
    std::free(resolved);
    return out;
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    // For "/a" the text before the slash is empty, so the root is named explicitly.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

PathInfo pathInfo(const QString &path)
{
    PathInfo info;
    const QByteArray name = nativePath(path);
    struct stat st;
    // A broken link fails here too, since stat follows links; the defaults then say that nothing
    // exists.
    if (::stat(name.constData(), &st) != 0)
        return info;
    info.exists = true;
    info.isFolder = S_ISDIR(st.st_mode);
    info.isFile = S_ISREG(st.st_mode);
    info.size = qint64(st.st_size);
    info.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    info.readable = ::access(name.constData(), R_OK) == 0;
    info.enterable = info.isFolder && ::access(name.constData(), X_OK) == 0;
    return info;
}

std::optional<std::vector<FolderEntry>> folderEntries(const QString &folder)
{
    const QByteArray name = nativePath(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    // Once fdopendir succeeds the stream owns fd and closedir closes it; only this failure path
    // closes it by hand.
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // The entry type does not tell where a link leads, and some file systems leave it unknown.
        // Flags of 0 make fstatat follow the link; a broken one fails and is listed as no folder.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isFolder = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({pathFromNative(entryName), isFolder});
    }
    ::closedir(dir);
    return entries;
}

} // namespace tallywick
