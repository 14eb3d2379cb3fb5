// SPDX-License-Identifier: MIT
#pragma once

// The two largest inputs, driven through the editor state as a user would:
// a language file of 500 MB, and a set of two files with one group of a
// million keys. The test checks what each run did; the benchmark prints how
// long the event loop stood still and how much memory it took.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tallywick::test {

/// Opens a file of about `bytes` bytes, deletes a key, saves, resets.
struct BigFileRun
{
    QStringList faults;        ///< what went wrong, one line each; empty when all went well
    double fileMb = 0;
    double idleMb = 0;         ///< held before the load
    double peakGrowthMb = 0;   ///< peak during the load, over idleMb
    double afterResetMb = 0;   ///< held once the set is closed
    qint64 loadPauseMs = 0;    ///< longest stand-still of the event loop while loading
    qint64 savePauseMs = 0;    ///< ... and while saving
};
BigFileRun runBigFile(const QString &folder, qint64 bytes);

/// Opens two files of one group of `keys` keys, then expands, deletes,
/// edits, adds, searches and saves.
struct MillionKeysRun
{
    QStringList faults;
    qint64 loadPauseMs = 0;
    qint64 savePauseMs = 0;
    QList<QPair<QString, qint64>> handlerMs; ///< each handler and how long it took
};
MillionKeysRun runMillionKeys(const QString &folder, int keys);

} // namespace tallywick::test
