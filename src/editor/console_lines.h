// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace tallywick::console {

/// The plain lines of a load or a save (the marker lines around the group
/// check, an error line) are part of what the editor and the command-line
/// companion show: they go to the standard streams as they are, never
/// through Qt's message handler.
enum class Stream { Out, Err };

/// Writes `line` and a line feed to the stream and flushes it.
void print(Stream stream, const QString &line);

/// Where one editor state writes its plain lines; print unless the state
/// was given another (a test records them, a benchmark drops them).
using Printer = std::function<void(Stream stream, const QString &line)>;

} // namespace tallywick::console
