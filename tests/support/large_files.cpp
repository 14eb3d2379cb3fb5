// SPDX-License-Identifier: MIT
#include "large_files.h"

#include <QByteArrayList>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace tallywick::test {

namespace {

// Texts of 10 to 200 characters made of these words, one in twenty with an
// escape, as in the file benchmark.
QByteArray text(quint64 &state)
{
    static const QByteArrayList words = {"open", "save", "file", "the", "settings", "window", "language", "Größe",
                                         "Übersicht", "fenêtre", "préférences", "año", "设置", "文件", "сохранить",
                                         "файл", "😀", "path/to", "100%", "{count}", "and", "to", "of"};
    // An xorshift step on the caller's state, so each text goes on where the last one stopped.
    // State 0 stays 0: with seed 0 every draw is 0, and every text is the escaped "line\nbreak".
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const int length = 10 + int(next() % 191);
    QByteArray out = next() % 20 == 0 ? "line\\nbreak" : "";
    // Length counts UTF-8 bytes, and words are added whole, so the last one may run past it.
    while (out.size() < length)
        out += (out.isEmpty() ? "" : " ") + words[qsizetype(next() % quint64(words.size()))];
    return out;
}

} // namespace

int writeLanguageFile(const QString &path, qint64 bytes, int keysPerGroup, quint64 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("{\n");
    qint64 written = 2;
    int groups = 0;
    QByteArray piece;
    // Size is checked between groups only: the file ends with a complete group, and even `bytes`
    // of 0 gives one.
    while (written < bytes || groups == 0) {
        piece = (groups ? ",\n    \"group" : "    \"group") + QByteArray::number(groups) + "\": {";
        for (int k = 0; k < keysPerGroup; ++k) {
            piece += (k ? ",\n        \"key" : "\n        \"key") + QByteArray::number(k) + "\": \"" + text(seed) + "\"";
            // Flushes inside a group too, or one with very many keys would build up in memory.
            if (piece.size() > (1 << 20)) {
                written += file.write(piece);
                piece.clear();
            }
        }
        piece += "\n    }";
        written += file.write(piece);
        ++groups;
    }
    file.write("\n}");
    return file.error() == QFileDevice::NoError ? groups : -1;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100.
    return status.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB.
    return double(usage.ru_maxrss) / 1024;
}

PauseMeter::PauseMeter()
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // restart() reads and resets the clock in one call, so no time falls between two turns. An
        // idle loop shows about 5 ms, not 0.
        m_longest = std::max(m_longest, m_clock.restart());
        ++m_turns;
    });
    m_clock.start();
    m_timer.start(5);
}

} // namespace tallywick::test
