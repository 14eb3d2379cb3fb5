// SPDX-License-Identifier: MIT
// The largest inputs through the editor state: a language file of 500 MB
// (open, delete a key, save, reset) and two files of one group of a million
// keys (open, expand, delete, edit, add, search, save).
//
//   bench_big_files [REPEATS]
//
// Prints, as `name: value` lines, the median over REPEATS runs (3 unless
// given) of the longest stand-still of the event loop while loading and
// saving and of each handler's time, and the memory of the first run of the
// large file (later runs cannot raise the process's peak any more).
#include "big_runs.h"
#include "json/reader.h"
#include "large_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace tallywick::test;

namespace {

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The address space in use, in kB.
qint64 mappedKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Reading trees one after another, as a long session opens sets, should
// give back all their memory: each tree once left a page of every block of
// its storage mapped for good, until the system refused to map more (then
// 300 trees of 400 kB held over 100 MB more; now it is a few kB at most).
qint64 mappedGrowthAfterDroppedTrees()
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/tree.json");
    writeLanguageFile(path, 400 << 10, 50, 7);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    const std::string_view bytes(text.constData(), std::size_t(text.size()));
    for (int i = 0; i < 10; ++i)
        tallywick::json::readObject(bytes);
    const qint64 before = mappedKb();
    for (int i = 0; i < 300; ++i)
        tallywick::json::readObject(bytes);
    return mappedKb() - before;
}

bool reportFaults(const QStringList &faults)
{
    for (const QString &fault : faults)
        std::fprintf(stderr, "bench_big_files: %s\n", qPrintable(fault));
    return faults.isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;

    std::printf("reader_300_trees_mapped_growth_kb: %lld\n", mappedGrowthAfterDroppedTrees());

    std::vector<qint64> loadPauses, savePauses;
    for (int i = 0; i < repeats; ++i) {
        QTemporaryDir folder;
        const BigFileRun run = runBigFile(folder.path(), qint64(500) << 20);
        if (!reportFaults(run.faults))
            return 1;
        loadPauses.push_back(run.loadPauseMs);
        savePauses.push_back(run.savePauseMs);
        if (i == 0) {
            std::printf("big_file_mb: %.0f\n", run.fileMb);
            std::printf("big_file_peak_rss_growth_over_size: %.2f\n", run.peakGrowthMb / run.fileMb);
            std::printf("big_file_rss_idle_mb: %.0f\n", run.idleMb);
            std::printf("big_file_rss_after_reset_mb: %.0f\n", run.afterResetMb);
        }
    }
    std::printf("big_file_load_longest_pause_ms: %lld\n", median(loadPauses));
    std::printf("big_file_save_longest_pause_ms: %lld\n", median(savePauses));

    std::vector<qint64> keysLoad, keysSave;
    std::map<QString, std::vector<qint64>> handlers;
    QStringList order;
    for (int i = 0; i < repeats; ++i) {
        QTemporaryDir folder;
        const MillionKeysRun run = runMillionKeys(folder.path(), 1000000);
        if (!reportFaults(run.faults))
            return 1;
        keysLoad.push_back(run.loadPauseMs);
        keysSave.push_back(run.savePauseMs);
        for (const auto &[what, ms] : run.handlerMs) {
            if (!handlers.count(what))
                order << what;
            handlers[what].push_back(ms);
        }
    }
    std::printf("million_keys_load_longest_pause_ms: %lld\n", median(keysLoad));
    // The save starts right after the edits and the search, whose own work
    // (the figures counted again, the hits) runs in its window; bench_files
    // measures a save alone as million_keys_save_longest_pause_ms.
    std::printf("million_keys_save_after_edits_longest_pause_ms: %lld\n", median(keysSave));
    for (const QString &what : order)
        std::printf("million_keys_%s_ms: %lld\n", qPrintable(what), median(handlers[what]));
    return 0;
}
