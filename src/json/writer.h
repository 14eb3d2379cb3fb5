// SPDX-License-Identifier: MIT
#pragma once

#include "json/layout.h"

#include <boost/json/object.hpp>

#include <string>
#include <vector>

namespace tallywick::json {

/// Appends `object` to `out` as indented JSON in the layout every saved
/// language file has:
/// - four blanks per level, line feeds only, `"key": value`;
/// - `{}` and `[]` for empty containers, each entry and element on its own
///   line, and no line break after the closing brace;
/// - in strings and keys: \b \t \n \f \r \" \\ for those characters, \u00xx
///   (lowercase hex) for the other characters below U+0020, everything else
///   (solidus, U+007F, all characters outside ASCII) as itself in UTF-8. The
///   tree holds well-formed UTF-8 only (the reader refuses lone surrogates),
///   so no surrogate escape is ever needed;
/// - integers exactly; other numbers as the shortest text that reads back as
///   the same double and again as a fraction: the shortest round-trip digits,
///   an exponent without "+" or leading zeros (1e21, 1.5e-7), and ".0" after
///   a whole number written without exponent (100.0, -0.0).
///
/// Returns false, leaving `out` unspecified, when the tree holds a number
/// that JSON cannot express (infinity or NaN); the reader never produces one.
/// Works without recursion, so depth costs heap, not stack.
bool writeIndented(const boost::json::object &object, std::string &out);

/// The same in `layout`: its indent and line ends in place of four blanks
/// and line feeds, led by a byte-order mark and ended by a line end where it
/// has them. TextLayout::node() gives the text above.
bool writeIndented(const boost::json::object &object, std::string &out, const TextLayout &layout);

/// The same for a single value at the top level.
bool writeIndented(const boost::json::value &value, std::string &out);

/// Appends `s` (UTF-8) to `out` as a quoted JSON string, escaped as above.
void writeString(boost::json::string_view s, std::string &out);

namespace detail {
struct WriterLevel;
}

/// Writes an object in the same layout a piece at a time, so that the text
/// of a large tree can be made between other work on the same thread. The
/// tree must not change between the pieces.
class IndentedWriter
{
public:
    explicit IndentedWriter(const boost::json::object &object, const TextLayout &layout = TextLayout::node());
    ~IndentedWriter();
    IndentedWriter(IndentedWriter &&) noexcept;
    IndentedWriter &operator=(IndentedWriter &&) noexcept;

    /// Appends the next piece to `out`: about `budget` bytes, more where a
    /// single text or key is longer. Returns false as writeIndented does.
    bool writeSome(std::string &out, std::size_t budget);
    /// True when the whole text has been written.
    bool done() const { return m_started && m_stack.empty() && m_ended; }

private:
    const boost::json::object *m_object;
    TextLayout m_layout;
    std::vector<detail::WriterLevel> m_stack;
    bool m_started = false;
    bool m_ended = false; // the final line end, where the layout has one, is written
};

} // namespace tallywick::json
