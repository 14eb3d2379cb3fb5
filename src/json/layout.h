// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallywick::json {

/// How a file lays out the indented text the writer makes: the indent of
/// one level, the line end, whether the text ends with a line end, and
/// whether a UTF-8 byte-order mark leads. Everything else (the escapes, the
/// numbers, ": " and one entry per line) is the writer's and never varies.
struct TextLayout
{
    char indentChar = ' ';        ///< ' ' or '\t'
    std::size_t indentWidth = 4;  ///< how many of indentChar make one level
    bool crlf = false;            ///< CR LF line ends, else LF
    bool finalNewline = false;    ///< a line end after the closing brace
    bool byteOrderMark = false;

    bool operator==(const TextLayout &) const = default;

    /// The layout of `JSON.stringify(value, null, 4)`, which every
    /// ".1.json" file has.
    static TextLayout node() { return {}; }
    /// "2 spaces, LF, final newline", for messages and logs.
    std::string describe() const;
};

/// Notes the layout of a text from its bytes, fed a piece at a time as a
/// file is read: the byte-order mark from the first three bytes, the line
/// end from the first line feed, the indent of one level from the first
/// line that starts with blanks (the first key of a file in that layout),
/// and the final line end from the last byte. A text with no indented line
/// (one line, or an empty object) keeps node's four spaces.
class LayoutProbe
{
public:
    void add(std::string_view piece);
    TextLayout layout() const;

private:
    std::size_t m_seen = 0;
    char m_head[3] = {};
    char m_last = 0;
    bool m_lineEndKnown = false;
    bool m_crlf = false;
    bool m_indentKnown = false;
    bool m_atLineStart = false; // inside the leading blanks of a line
    char m_indentChar = 0;
    std::size_t m_indentRun = 0;
};

} // namespace tallywick::json
