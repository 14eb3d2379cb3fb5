// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace tallywick {

/// A file name as the system gave it, as a QString that gives the same bytes
/// back. Valid UTF-8 reads as usual; each byte of a sequence that is not
/// valid UTF-8 reads as the lone surrogate U+DC80 to U+DCFF that carries it,
/// so that a name such as "caf\xE9.json" (Latin-1) can be shown, joined to a
/// folder and opened again. Qt's own decoding turns such bytes into U+FFFD,
/// which names another file.
QString pathFromNative(QByteArrayView bytes);

/// The bytes the system knows `path` by: the inverse of pathFromNative.
/// Every path handed to the system goes through here.
QByteArray nativePath(const QString &path);

/// `path` made absolute against the working folder and cleaned of "." and
/// "..", as QFileInfo::absoluteFilePath() does, but keeping the bytes that
/// are not UTF-8 (which QFileInfo turns into U+FFFD).
QString absolutePath(const QString &path);

/// The path of a local file's URL, from its percent-encoded bytes: where
/// QUrl::toLocalFile decodes a byte that is not UTF-8 as U+FFFD, this keeps
/// it (as pathFromNative does). Dropped files and the desktop's file
/// choosers name files by such URLs.
QString localPath(const QUrl &url);

/// The program's positional arguments as the system passed them: each of
/// `positional` (what QCommandLineParser made of argv, where a byte that is
/// not UTF-8 reads as U+FFFD) is replaced by the argument of argv it came
/// from, decoded with pathFromNative.
QStringList nativeArguments(const QStringList &positional, int argc, char **argv);

/// Whether Qt's own file classes (QFile, QSaveFile, QFileInfo) name the
/// same file by `path`: true unless it holds a byte that is not UTF-8.
bool qtNamesPath(const QString &path);

/// `path` with every link and "." or ".." resolved, as
/// QFileInfo::canonicalFilePath() gives it, keeping the bytes that are not
/// UTF-8; empty where the path does not lead to a file.
QString canonicalPath(const QString &path);

/// The folder part of `path` ("/a/b.json" gives "/a"), by its text alone.
QString folderOf(const QString &path);

/// What the system says of a path, following links.
struct PathInfo
{
    bool exists = false;
    bool isFolder = false;
    bool isFile = false;
    bool readable = false; ///< may be read (a folder: listed)
    bool enterable = false; ///< a folder that may be entered
    qint64 size = 0;
    qint64 modifiedMs = -1; ///< the modification time, in ms since 1970
};
PathInfo pathInfo(const QString &path);

/// One entry of a folder.
struct FolderEntry
{
    QString name;          ///< as pathFromNative reads it
    bool isFolder = false; ///< following a link
};
/// Every entry of `folder` but "." and "..", hidden ones and broken links
/// included, unsorted; nullopt when it cannot be listed.
std::optional<std::vector<FolderEntry>> folderEntries(const QString &folder);

} // namespace tallywick
