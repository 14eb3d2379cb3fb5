// SPDX-License-Identifier: MIT
#pragma once

// Large language files for the tests and benchmarks of the largest inputs,
// written piece by piece so that making them costs no memory, and the
// figures those runs report: how long the event loop stood still, and how
// much memory the process holds.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace tallywick::test {

/// Writes a language file of at least `bytes` bytes at `path`: groups
/// "group0", "group1", ... of `keysPerGroup` keys "key0", "key1", ..., with
/// texts of 10 to 200 characters (many outside ASCII, one in twenty with an
/// escape) drawn from `seed`. Returns the number of groups, -1 when the file
/// cannot be written.
int writeLanguageFile(const QString &path, qint64 bytes, int keysPerGroup, quint64 seed);

/// The memory the process holds now, in MB.
double residentMb();
/// The most memory the process has held so far, in MB.
double peakResidentMb();

/// Measures the longest time the event loop stood still while it lives: a
/// 5 ms timer notes the time between its turns.
class PauseMeter
{
public:
    PauseMeter();
    /// The longest pause so far, the one still running included.
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed()); }
    /// How often the loop turned while the meter ran.
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
};

} // namespace tallywick::test
