// SPDX-License-Identifier: MIT
#include "json/layout.h"

#include <cstring>

namespace tallywick::json {

std::string TextLayout::describe() const
{
    std::string text = indentChar == '\t' ? (indentWidth == 1 ? std::string("tab") : std::to_string(indentWidth) + " tabs")
                                          : std::to_string(indentWidth) + (indentWidth == 1 ? " space" : " spaces");
    text += crlf ? ", CR LF" : ", LF";
    text += finalNewline ? ", final newline" : ", no final newline";
    if (byteOrderMark)
        text += ", byte-order mark";
    return text;
}

void LayoutProbe::add(std::string_view piece)
{
    if (piece.empty())
        return;
    for (std::size_t i = 0; i < piece.size() && m_seen + i < 3; ++i)
        m_head[m_seen + i] = piece[i];
    // Past the first indented line only the last bytes matter.
    std::size_t i = 0;
    for (; i < piece.size() && !(m_indentKnown && m_lineEndKnown); ++i) {
        if (!m_atLineStart) {
            // Nothing to note before the next line end (a file on one line
            // is passed over at memchr's pace).
            const void *found = std::memchr(piece.data() + i, '\n', piece.size() - i);
            const std::size_t end = found ? std::size_t(static_cast<const char *>(found) - piece.data()) : piece.size();
            if (end > i)
                m_last = piece[end - 1];
            i = end;
            if (i == piece.size())
                break;
        }
        const char c = piece[i];
        if (c == '\n') {
            if (!m_lineEndKnown) {
                m_lineEndKnown = true;
                m_crlf = m_last == '\r';
            }
            m_atLineStart = true;
            m_indentRun = 0;
        } else if (m_atLineStart && !m_indentKnown) {
            if ((c == ' ' || c == '\t') && (m_indentRun == 0 || c == m_indentChar)) {
                m_indentChar = c;
                ++m_indentRun;
            } else if (c == '\r' && m_indentRun == 0) {
                // the line end of a blank line
            } else {
                // The first character after the blanks, or a blank of the
                // other kind: a line that starts with none tells nothing.
                m_indentKnown = m_indentRun > 0;
                m_atLineStart = false;
            }
        }
        m_last = c;
    }
    if (i < piece.size())
        m_last = piece.back();
    m_seen += piece.size();
}

TextLayout LayoutProbe::layout() const
{
    TextLayout layout;
    layout.byteOrderMark = m_seen >= 3 && std::string_view(m_head, 3) == "\xEF\xBB\xBF";
    layout.crlf = m_crlf;
    if (m_indentKnown) {
        layout.indentChar = m_indentChar;
        layout.indentWidth = m_indentRun;
    }
    layout.finalNewline = m_seen > 0 && m_last == '\n';
    return layout;
}

} // namespace tallywick::json
