// SPDX-License-Identifier: MIT
#pragma once

#include "editor/console_lines.h"
#include "document/language_set.h"
#include "save/file_stamp.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace tallywick {

/// The texts of the two outcomes of opening that the user is told about.
inline const QString emptyPickMessage = QStringLiteral("Not supported: you have to select at least one json file");
inline const QString mismatchMessage = QStringLiteral("Not supported: the files dont match");

/// The two lines on standard output around the group check.
inline const QString checkingMarker = QStringLiteral("***************** CHECKING ***********************");
inline const QString checkedMarker = QStringLiteral("***************** CHECKED ************************");

/// Why a load stopped: the file (its full path) and the reason.
struct LoadError
{
    QString path;
    QString reason;
    /// "Cannot load PATH: REASON", the line the user is shown, with its
    /// control characters escaped.
    QString text() const;
};

/// How a load ended.
enum class LoadOutcome {
    EmptyPick, ///< nothing was picked
    Matched,   ///< every file holds the reference file's groups in its order
    Mismatch,  ///< the files were read, but their groups differ
    Failed,    ///< a file could not be read or is not a language file
    Cancelled, ///< stopped from outside before it ended
};

/// What a load hands back. The set is filled for Matched and Mismatch; the
/// error for Failed.
struct LoadResult
{
    LoadOutcome outcome = LoadOutcome::EmptyPick;
    LoadedSet set;
    LoadError error;
    /// What was read of each file of `set`, in its order: its layout and
    /// stamp, for a save over the file.
    std::vector<FileFacts> facts;
};

/// Lets another thread follow and stop a load.
struct LoadControl
{
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> bytesTotal{0}; ///< size of the picked files together
    std::atomic<qint64> bytesDone{0};  ///< how much of it has been parsed
};

/// The display name of a file: the part of its path after the last "/".
QString displayName(const QString &path);
/// The display names of the files of one set: each the fewest last parts of
/// its path that no other file of the set ends in, so that files of the same
/// name in folders of their own ("de/messages.json", "fr/messages.json") are
/// told apart. A file named by its last part alone where none shares it.
QStringList displayNames(const QStringList &paths);

/// Reads, parses and checks a picked set, synchronously; the editor runs it
/// off the user-interface thread, the command-line companion runs it as is.
///
/// The result is that of reading the files one after another in pick order:
/// the first file that fails stops the load with its error. (Files are parsed
/// side by side on several threads; a failure at file i is reported only
/// once every file before it has been read.) Then, in pick order and file
/// order, every value that a translation holds where the reference holds a
/// group is checked: an object, an empty string or an empty array passes,
/// anything else fails the load. (The reference's texts and other values at
/// the top, and the keys only a translation holds, are not groups and pass.)
/// Last, the group check: the set matches when every file holds the
/// reference file's groups at the same positions among its groups, compared
/// as exact texts; a file with fewer groups than the reference file does not
/// match.
LoadResult loadLanguageSet(const QStringList &paths, LoadControl *control = nullptr);

/// A top-level value that makes its key a group: an object, an empty string
/// or an empty array.
bool isGroupValue(const boost::json::value &value);

/// The positions of the groups among the top-level keys of `contents[file]`.
/// The reference (content 0) decides what each of its keys is: a group where
/// it holds a group value, else a text (a non-empty string) or a value
/// (anything else). A key that only this file holds is a group where this
/// file holds a group value.
std::vector<std::size_t> groupPositions(const std::vector<boost::json::object> &contents, std::size_t file);

/// The position of the first top-level key of `content` where `reference`
/// holds a group and `content` holds anything else, with the reason in the
/// words of the load's error; none when every such value is a group.
std::optional<std::size_t> groupValueFault(const boost::json::object &reference, const boost::json::object &content,
                                           QString *reason);

/// True when every content holds the groups of content 0 at the same
/// positions among its groups (what follows them is not compared; texts and
/// values between them are not groups).
bool groupsMatch(const std::vector<boost::json::object> &contents);

/// Where a set first differs from its reference file (content 0): the first
/// file in pick order that differs, at its first differing position.
struct GroupDifference
{
    std::size_t file = 0;
    std::size_t position = 0; ///< 0-based
    QString referenceKey;
    std::optional<QString> key; ///< the file's group there; none past its end
    std::size_t groups = 0;     ///< how many groups the file holds
};
std::optional<GroupDifference> firstGroupDifference(const std::vector<boost::json::object> &contents);

/// What the user is told about a set whose groups do not match: the line
/// mismatchMessage, then a line that names the first file that differs,
/// the group position, and the groups of the reference file and of that
/// file there, for example
/// `nb.json differs from en.json at group 12: en.json has "KNOWLEDGE", nb.json has none (it holds 11 groups)`.
QString mismatchText(const LoadedSet &set);

} // namespace tallywick
