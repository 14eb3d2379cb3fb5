// SPDX-License-Identifier: MIT
#pragma once

// Key paths as people write them: keys joined by "." (the form code uses),
// or a JSON array of keys where a key holds a "." itself.

#include "document/key_ref.h"

#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <vector>

namespace tallywick {

/// The place a path of keys names: its first key is the top-level key (the
/// group), the rest lead below it. `path` must not be empty.
KeyRef placeOfPath(const QStringList &path);
/// The keys from the top to `place`.
QStringList pathOfPlace(const KeyRef &place);

/// The keys joined by ".", as code names a text.
QString dottedPath(const QStringList &path);
/// A path written so that readKeyPath reads it back: joined by "." where
/// no key is empty or holds a ".", else a JSON array of its keys.
QString keyPathText(const QStringList &path);

/// A path read from what a user typed, or why it cannot be read.
struct ReadKeyPath
{
    QStringList keys;
    QString error; ///< empty when the path was read
};

/// Reads `text` as a JSON array of keys (it starts with "[") or as keys
/// joined by ".". The dotted form is refused as ambiguous where a key that
/// holds a "." in `contents` could be read from its parts, and so is an
/// an empty key in it.
ReadKeyPath readKeyPath(const QString &text, const std::vector<boost::json::object> &contents);

} // namespace tallywick
