// SPDX-License-Identifier: MIT
// first_frame_ms: from starting the editor's process to its first frame on
// the screen, the median of several starts on one X server (run it under
// xvfb-run). The editor is started with TALLYWICK_FIRST_FRAME_MARKER set,
// prints a line at its first swapped frame and quits; the time is taken
// here, when that line arrives. One start before the timed ones fills the
// file and font caches, so that every timed start finds them as a user's
// second start of the day does.
//
//   bench_startup [STARTS]   (default 11)
//
// A bare Material window (bare_window) is timed the same way, its starts
// taking turns with the editor's, as first_frame_bare_window_ms: the part of
// the start that Qt Quick, the GL driver and the X server take on this
// machine whatever the window shows.
//
// With STARTUP_BASELINE=PATH in the environment, the executable at PATH is
// timed the same way, its starts taking turns with the editor's, and printed
// as first_frame_ms_baseline.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr char marker[] = "tallywick: first frame";

/// One start of `exe`: the milliseconds to its marker line, or none when it
/// did not print it.
std::optional<double> timeOneStart(const QString &exe)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALLYWICK_FIRST_FRAME_MARKER"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(exe, {});
    std::optional<double> ms;
    QByteArray seen;
    while (!ms && process.waitForReadyRead(30000)) {
        seen += process.readAllStandardOutput();
        if (seen.contains(marker))
            ms = clock.nsecsElapsed() / 1e6;
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const QString exe = QStringLiteral(TALLYWICK_EXE);
    const QString baseline = qEnvironmentVariable("STARTUP_BASELINE");

    struct Timed
    {
        QString exe;
        const char *name;
        std::vector<double> ms;
    };
    std::vector<Timed> timed{{exe, "first_frame_ms", {}},
                             {QStringLiteral(BARE_WINDOW_EXE), "first_frame_bare_window_ms", {}}};
    if (!baseline.isEmpty())
        timed.push_back({baseline, "first_frame_ms_baseline", {}});

    for (Timed &t : timed) {
        if (!timeOneStart(t.exe)) {
            std::fprintf(stderr, "bench_startup: %s showed no first frame\n", qPrintable(t.exe));
            return 1;
        }
    }
    for (int i = 0; i < starts; ++i) {
        for (Timed &t : timed) {
            const std::optional<double> ms = timeOneStart(t.exe);
            if (!ms) {
                std::fprintf(stderr, "bench_startup: %s showed no first frame\n", qPrintable(t.exe));
                return 1;
            }
            t.ms.push_back(*ms);
        }
    }
    std::printf("first_frame_starts: %d\n", starts);
    for (const Timed &t : timed) {
        std::printf("%s: %.1f\n", t.name, median(t.ms));
        std::printf("%s_min: %.1f\n", t.name, *std::min_element(t.ms.begin(), t.ms.end()));
    }
    std::fflush(stdout);
    return 0;
}
