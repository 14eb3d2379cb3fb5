// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tallywick {

/// The desktop's list of recent documents, as GTK and the desktops that
/// follow it keep it: the XBEL file "recently-used.xbel" in the user's data
/// folder, which file choosers and launchers show under "Recent".
///
/// Adds each of `files` (or moves it to now, counting one more use by this
/// application) to the list at `xbelPath`, keeping every other entry as it
/// was. A list that is not XBEL is left alone; the new list replaces the old
/// one in one step, so that a reader never sees half of it. Returns false
/// when nothing was written.
bool noteRecentDocuments(const QString &xbelPath, const QStringList &files, const QDateTime &now);

/// The same for the user's own list, on a thread of its own; nothing where
/// the application keeps no settings (the tests).
void noteRecentDocuments(const QStringList &files);

} // namespace tallywick
