// SPDX-License-Identifier: MIT
#pragma once

// The rules that every input of the fuzz targets must keep. The libFuzzer
// targets abort when one is broken; tests/faults replays the kept inputs
// through the same functions.

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallywick::fuzz {

/// What the bytes of one language file must do on the read path the editor
/// uses:
/// - the reader never crashes, and gives the same tree or the same error
///   whatever size of chunks it is fed in, and the same tree when the text
///   comes in pieces as a file read in blocks does;
/// - its UTF-8 checks agree with each other and with Qt's decoder;
/// - it accepts only JSON that Boost.JSON's own parser accepts, with the same
///   values, and refuses JSON only for the reasons it names (a repeated key,
///   a lone surrogate escape, a number it cannot keep, deep nesting, a top
///   level that is not an object);
/// - an error names a place in the text, or is one of the errors without one;
/// - what loads is written, read back to an equal tree, and written again
///   to the same bytes.
/// Returns why the input broke a rule, or nothing.
std::optional<std::string> checkFile(std::string_view bytes);

/// Cuts a set input into its files: at every 0xFF byte (which no UTF-8 text
/// holds), at most three files; what follows a third cut is ignored.
std::vector<std::string_view> splitSet(std::string_view input);

/// What a set of one to three files must do in the load the editor runs
/// (parallel reading, group values, group check): the outcome and the error
/// of reading the files one after another in pick order, and for a set that
/// matches, a save beside the files that leaves them as they were and loads
/// again to equal contents. The files are written into `folder`.
/// Returns why the set broke a rule, or nothing.
std::optional<std::string> checkSet(std::string_view input, const QString &folder);

} // namespace tallywick::fuzz
