// SPDX-License-Identifier: MIT
#include "editor/console_lines.h"

#include <QByteArray>

#include <cstdio>

namespace tallywick::console {

// Writes the line as UTF-8 with a newline and flushes at once, so it appears even when the output
// is buffered.
void print(Stream stream, const QString &line)
{
    std::FILE *out = stream == Stream::Out ? stdout : stderr;
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace tallywick::console
