// SPDX-License-Identifier: MIT
#pragma once

// One logging category per subsystem, for tracing a run:
//   QT_LOGGING_RULES="tallywick.*.debug=true" tallywick
// Their debug messages are off unless a rule turns them on, so that a normal
// run writes nothing but what the user is meant to see. The plain lines (the
// marker lines around the group check, a load's or a save's error line, the
// file-dialog registration failure) are not log messages: they go to the
// standard streams as they are, whatever the rules say.

#include <QLoggingCategory>

namespace tallywick {

/// Opening a set: the dialog's pick, reading, parsing and checking the files.
Q_DECLARE_LOGGING_CATEGORY(lcLoad)
/// Writing the ".1.json" files.
Q_DECLARE_LOGGING_CATEGORY(lcSave)
/// The file-open dialog and the question before closing.
Q_DECLARE_LOGGING_CATEGORY(lcDialog)
/// The window's start, up to its first frame.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

} // namespace tallywick
