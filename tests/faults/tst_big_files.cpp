// SPDX-License-Identifier: MIT
// The largest inputs: a language file of 500 MB and a group of a million
// keys, opened, edited and saved through the editor state. Each load and
// save ends with what the state holds written to disk, and the event loop
// keeps turning while the work runs. How long it stands still and how much
// memory the runs take are figures of `make bench` (bench_big_files).
#include "big_runs.h"
#include "test_main.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tallywick::test;

namespace {

// The event loop may stand still while a block is parsed or written, or
// while one handler works on a million keys, but never for long: ten times
// and more the longest stand-still that the benchmark measures on a loaded
// two-core machine (a median of about 0.2 s), so that only a handler that
// holds the loop for the whole work fails here.
constexpr qint64 pauseBoundMs = 5000;

QString pauseFault(const char *what, qint64 ms)
{
    return ms < pauseBoundMs ? QString() : QStringLiteral("the event loop stood still for %1 ms while %2").arg(ms).arg(what);
}

} // namespace

class TestBigFiles : public QObject
{
    Q_OBJECT

private slots:
    void fileOf500Megabytes()
    {
        QTemporaryDir folder;
        const BigFileRun run = runBigFile(folder.path(), qint64(500) << 20);
        QVERIFY2(run.faults.isEmpty(), qPrintable(run.faults.join(u'\n')));
        QCOMPARE(pauseFault("loading", run.loadPauseMs), QString());
        QCOMPARE(pauseFault("saving", run.savePauseMs), QString());
    }

    // Two files with one group of a million keys each: every handler that a
    // user reaches does its work.
    void groupOfAMillionKeys()
    {
        QTemporaryDir folder;
        const MillionKeysRun run = runMillionKeys(folder.path(), 1000000);
        QVERIFY2(run.faults.isEmpty(), qPrintable(run.faults.join(u'\n')));
        QCOMPARE(pauseFault("loading", run.loadPauseMs), QString());
        QCOMPARE(pauseFault("saving", run.savePauseMs), QString());
        for (const auto &[what, ms] : run.handlerMs)
            QCOMPARE(pauseFault(qPrintable(what), ms), QString());
    }
};

TALLYWICK_TEST_MAIN(TestBigFiles)
#include "tst_big_files.moc"
