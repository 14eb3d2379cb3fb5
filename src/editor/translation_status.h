// SPDX-License-Identifier: MIT
#pragma once

#include "document/language_set.h"
#include "editor/current_row.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace tallywick {

/// Where a text stands: the keys from its group down to it, the group first,
/// as UTF-8. Keys may hold any character, "/" and "." included, so a path is
/// never joined into one string.
using TextPath = std::vector<std::string>;

// A text is a string reached from a group through objects only: a string in
// an array is part of a value, and a group that holds a string or an array
// holds no texts.

/// How far one file of a set holds the texts of the reference file (file 0).
struct LanguageStatus
{
    QString file;          ///< display name
    std::size_t texts = 0; ///< the reference's paths that hold a text here, empty ones included
    /// The reference's paths that hold no text here (absent, or a value of
    /// another kind), in the reference's order.
    std::vector<TextPath> missing;
    /// The reference's paths that hold the empty text here, in the reference's order.
    std::vector<TextPath> empty;
    /// The paths that hold a text here and none in the reference, in this file's order.
    std::vector<TextPath> extra;
    /// The reference's paths where this file holds a text, not empty, whose
    /// placeholders differ from those of the reference's text
    /// (samePlaceholders()), in the reference's order.
    std::vector<TextPath> placeholders;
};

/// The state of a set's translations.
struct SetStatus
{
    QString reference;        ///< display name of file 0
    std::size_t texts = 0;    ///< how many texts the reference holds
    bool groupsMatch = true;  ///< the group check of a load (groupsMatch())
    std::vector<LanguageStatus> languages; ///< one per file, in pick order, the reference first

    /// True when the groups match and no file misses a text. Empty texts,
    /// extra texts and placeholders that differ leave a set complete.
    bool complete() const;
};

/// Compares every file of `set` with its first one. Groups are found by key,
/// so a set whose groups do not match is described too: a group that a file
/// lacks misses all its texts there.
///
/// One walk of the reference, looking each of its paths up in every file
/// alongside, then one walk of each other file for its extra texts; every
/// step is a lookup by key, so the time grows with the number of keys, not
/// with its square. Works without recursion.
SetStatus translationStatus(const LoadedSet &set);

/// For each content, how many of the reference's (content 0's) texts it
/// holds and are not empty; the same walk as translationStatus, counting
/// only. `referenceTexts` gets how many texts the reference holds, and
/// `placeholderDifferences` (when given) for each content how many of those
/// texts it holds with placeholders other than the reference's.
std::vector<std::size_t> filledTexts(const std::vector<boost::json::object> &contents, std::size_t *referenceTexts,
                                     std::vector<std::size_t> *placeholderDifferences = nullptr);

/// The rows of the reference (content 0) that hold a text which is empty
/// there or in another content, or which another content lacks (holds
/// nothing or a value of another kind there): the same walk and the same
/// test as filledTexts. In row order, each row named by its group index and
/// its place in the group with every level open.
std::vector<RowPlace> rowsMissingTexts(const std::vector<boost::json::object> &contents);

/// The status as one line of JSON (no line feed), keys in this order:
/// {"reference": ..., "texts": ..., "groupsMatch": ..., "languages":
/// [{"file": ..., "texts": ..., "missing": [path...], "empty": [...],
/// "extra": [...], "placeholders": [...]}...]}, a path being an array of
/// keys; no blanks between
/// tokens, strings escaped as the saved files escape them.
std::string statusDocument(const SetStatus &status);

} // namespace tallywick
