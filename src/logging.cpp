// SPDX-License-Identifier: MIT
#include "logging.h"

namespace tallywick {

// Info and above by default: debug messages only where a rule asks for them.
Q_LOGGING_CATEGORY(lcLoad, "tallywick.load", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSave, "tallywick.save", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDialog, "tallywick.dialog", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartup, "tallywick.startup", QtInfoMsg)

} // namespace tallywick
