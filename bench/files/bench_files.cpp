// SPDX-License-Identifier: MIT
// Load and save of a large language set through the editor state, against
// node doing the same work in the same run.
//
//   bench_files NODE_SCRIPT [REPEATS]
//
// Generates 20 files of about 5 MB each in a temporary folder (groups of 50
// to 500 keys, texts of 10 to 200 characters, most with some characters
// outside ASCII, one in twenty with an escape), then measures, REPEATS times
// each:
// - the editor's load: from the file dialog closing to the state ready;
// - from the dialog closing until the editor is idle (event_meter.h) with
//   every language's figures of the header counted;
// - the editor's save: from "save" to the end of the last rename, started
//   once the editor is idle, so that nothing else runs beside it;
// - node: JSON.parse of every file; JSON.stringify(x, null, 4) and a write
//   of each; and the same writes each flushed to disk (fsync);
// - the disk's floor: the bytes the editor saved, written to new files,
//   each flushed to disk and renamed, then their folder flushed, in plain
//   system calls, by this program again in a process of its own: what any
//   save that keeps its files safe waits for;
// - the editor's save over the opened files ("save in place"), timed as its
//   save is, against node's writes with fsync.
// Prints medians, their ratios and the peak resident memory.
//
// Then the longest stretch the user-interface thread stands still while a
// set of two files of one group of a million keys is saved, from "save"
// until the save has ended, started once the editor is idle; median of 3.
//
// Then the peak memory of loading one file of about 100 MB, and of the same
// file with one stray byte at its end, which fails at its last byte: each
// load in a process of its own (this program again, as
// `bench_files --load-peak FILE`), so that the two peaks do not mix. A
// failing load is to cost no more than one that succeeds.
#include "../common/event_meter.h"
#include "document/one_heap.h"
#include "editor/load_set.h"
#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "large_files.h"
#include "save/save_all.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tallywick;

namespace {

using App = bench::MeteredApp<QCoreApplication>;

constexpr int fileCount = 20;
constexpr std::size_t fileSize = 5u << 20;

struct Random
{
    quint64 state;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    int between(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }
};

// Words as they stand in JSON text, with the number of characters each
// stands for.
struct Word
{
    const char *json;
    int chars;
};
const std::vector<Word> words = {
    {"open", 4}, {"save", 4}, {"file", 4}, {"the", 3}, {"settings", 8}, {"window", 6}, {"language", 8},
    {"Größe", 5}, {"Übersicht", 9}, {"fenêtre", 7}, {"préférences", 11}, {"año", 3}, {"设置", 2},
    {"文件", 2}, {"сохранить", 9}, {"файл", 4}, {"😀", 1}, {"path/to", 7}, {"100%", 4}, {"{count}", 7},
    {"and", 3}, {"to", 2}, {"of", 2},
};
// One text in twenty holds one of these, as texts with quotes, line breaks
// or tabs do in real sets.
const std::vector<Word> escaped = {{"\\\"quoted\\\"", 8}, {"line\\nbreak", 10}, {"tab\\there", 8}};

std::string text(Random &random)
{
    const int target = random.between(10, 200);
    std::string out;
    int chars = 0;
    if (random.between(0, 19) == 0) {
        const Word &w = escaped[std::size_t(random.between(0, int(escaped.size()) - 1))];
        out += w.json;
        chars += w.chars;
    }
    while (chars < target) {
        const Word &w = words[std::size_t(random.between(0, int(words.size()) - 1))];
        if (chars) {
            out += ' ';
            ++chars;
        }
        out += w.json;
        chars += w.chars;
    }
    return out;
}

// One group: its key and its string keys, the same in every file.
struct Group
{
    std::string key;
    std::vector<std::string> stringKeys;
};

std::vector<Group> shape()
{
    Random random{0x9E3779B97F4A7C15ull};
    std::vector<Group> groups;
    std::size_t estimate = 2;
    while (estimate < fileSize) {
        Group group;
        group.key = "group_" + std::to_string(groups.size()) + "_" + words[random.next() % 7].json;
        const int keys = random.between(50, 500);
        for (int k = 0; k < keys; ++k) {
            group.stringKeys.push_back("key_" + std::to_string(groups.size()) + "_" + std::to_string(k));
            estimate += 8 + group.stringKeys.back().size() + 6 + 120;
        }
        estimate += 12 + group.key.size();
        groups.push_back(std::move(group));
    }
    return groups;
}

QByteArray languageFile(const std::vector<Group> &groups, int language)
{
    Random random{0xD1B54A32D192ED03ull + quint64(language) * 0x2545F4914F6CDD1Dull};
    std::string out = "{\n";
    for (std::size_t g = 0; g < groups.size(); ++g) {
        out += "    \"" + groups[g].key + "\": {\n";
        for (std::size_t k = 0; k < groups[g].stringKeys.size(); ++k) {
            out += "        \"" + groups[g].stringKeys[k] + "\": \"" + text(random) + "\"";
            out += k + 1 < groups[g].stringKeys.size() ? ",\n" : "\n";
        }
        out += g + 1 < groups.size() ? "    },\n" : "    }\n";
    }
    out += "}";
    return QByteArray::fromStdString(out);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1 << 20) : 0;
}

// CPU time of every thread of this process so far.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The most memory this process has held, as the kernel's high-water mark
// of its address space (VmHWM). Not getrusage's ru_maxrss: a process keeps
// that across exec, so a child started while this benchmark held 800 MB
// reported 800 MB as its own peak whatever it loaded.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The floor under any save that keeps its files safe, on this disk: the
// bytes of `files` (read here first), each written to a new file, flushed
// to disk and renamed over a copy beside it, then their folder flushed, in
// plain system calls with nothing else to do. Milliseconds, or -1 when a
// write failed. The copies are removed. The child's side of
// childDiskFloorMs: the bytes it holds are not the editor's memory.
double diskFloorMs(const QStringList &files)
{
    std::vector<QByteArray> bytes;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        bytes.push_back(file.readAll());
    }
    QElapsedTimer clock;
    clock.start();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const QByteArray temporary = QFile::encodeName(files[qsizetype(i)] + QStringLiteral(".floor.tmp"));
        const QByteArray target = QFile::encodeName(files[qsizetype(i)] + QStringLiteral(".floor"));
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        const char *next = bytes[i].constData();
        qsizetype left = bytes[i].size();
        while (left > 0) {
            const ssize_t written = ::write(fd, next, std::size_t(left));
            if (written <= 0) {
                ::close(fd);
                return -1;
            }
            next += written;
            left -= written;
        }
        const bool flushed = ::fsync(fd) == 0;
        if (::close(fd) != 0 || !flushed || ::rename(temporary.constData(), target.constData()) != 0)
            return -1;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(files.first()).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    for (const QString &path : files)
        QFile::remove(path + QStringLiteral(".floor"));
    return ms;
}

// Runs diskFloorMs in a process of its own (`bench_files --disk-floor
// FILE...`), so that the set's bytes it reads do not count in this
// process's peak memory; -1 when it failed.
double childDiskFloorMs(const QStringList &files)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--disk-floor")} + files);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

template<class Signal>
void waitFor(MyHomePageState &state, Signal signal)
{
    QEventLoop loop;
    QObject::connect(&state, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

void print(const char *name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

// The child's side: loads `path` and prints the growth of the peak
// resident memory over what the process held before.
int loadPeak(const QString &path)
{
    const double before = residentMb();
    const LoadResult result = loadLanguageSet({path});
    std::printf("%d %.3f\n", int(result.outcome), peakResidentMb() - before);
    return 0;
}

// Runs loadPeak in a process of its own; -1 when it did not end as `expected`.
double childLoadPeak(const QString &path, LoadOutcome expected)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load-peak"), path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2 || fields[0].toInt() != int(expected))
        return -1;
    return fields[1].toDouble();
}

// One language file of about `bytes` bytes: groups of 200 keys.
QByteArray bigLanguageFile(std::size_t bytes)
{
    Random random{0x2545F4914F6CDD1Dull};
    std::string out = "{\n";
    for (int g = 0; out.size() < bytes; ++g) {
        out += (g ? ",\n    \"group_" : "    \"group_") + std::to_string(g) + "\": {\n";
        for (int k = 0; k < 200; ++k)
            out += "        \"key_" + std::to_string(k) + "\": \"" + text(random) + (k < 199 ? "\",\n" : "\"\n");
        out += "    }";
    }
    out += "\n}";
    return QByteArray::fromStdString(out);
}

// Peak memory of a load that succeeds and of one that fails at the last byte.
bool measureFailingLoad(const QTemporaryDir &dir)
{
    const QString good = dir.filePath(QStringLiteral("big.json"));
    const QString bad = dir.filePath(QStringLiteral("big_stray_byte.json"));
    {
        const QByteArray bytes = bigLanguageFile(std::size_t(100) << 20);
        QFile goodFile(good), badFile(bad);
        if (!goodFile.open(QIODevice::WriteOnly) || goodFile.write(bytes) != bytes.size() || !badFile.open(QIODevice::WriteOnly)
            || badFile.write(bytes + "x") != bytes.size() + 1)
            return false;
        print("big_file_mb", double(bytes.size()) / (1 << 20));
    }
    const double succeeding = childLoadPeak(good, LoadOutcome::Matched);
    const double failing = childLoadPeak(bad, LoadOutcome::Failed);
    if (succeeding < 0 || failing < 0)
        return false;
    print("succeeding_load_peak_rss_mb", succeeding);
    print("failing_load_peak_rss_mb", failing);
    print("failing_over_succeeding_peak", failing / succeeding);
    QFile::remove(good);
    QFile::remove(bad);
    return true;
}


// Every language holds every text: the header shows 100 for each.
bool allComplete(const MyHomePageState &state, int files)
{
    return state.completeness()->shares() == QVariantList(files, 100);
}

// Runs the loop until `signal` of `state` has come.
template<class Signal>
void runUntil(App &app, MyHomePageState &state, Signal signal, const std::function<void()> &start)
{
    bool came = false;
    const auto connection = QObject::connect(&state, signal, &state, [&came] { came = true; });
    app.runAsEvent(start);
    while (!came)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
}

// The longest pause of the user-interface thread while a set of two files
// of one group of `keys` keys is saved.
bool measureMillionKeysSave(App &app, test::FakeFileDialog *dialog, MyHomePageState &state, const QTemporaryDir &dir,
                            int keys)
{
    QStringList paths;
    for (const char *language : {"en", "de"}) {
        const QString path = dir.filePath(QStringLiteral("%1.json").arg(QLatin1String(language)));
        if (test::writeLanguageFile(path, 1, keys, quint64(language[0])) != 1)
            return false;
        paths << path;
    }
    std::vector<double> pauses;
    for (int r = 0; r < 3; ++r) {
        state.reset();
        dialog->queued << paths;
        runUntil(app, state, &MyHomePageState::loadFinished, [&] { state.openFiles(); });
        if (!state.hasFiles() || !app.runUntilIdle([&] { return allComplete(state, 2); }))
            return false;
        state.markUnsaved();
        app.runUntilIdle([] { return true; });

        app.restartMeter();
        runUntil(app, state, &MyHomePageState::saveFinished, [&] { state.save(); });
        pauses.push_back(app.longestMs());
        if (state.isEdited())
            return false;
    }
    print("million_keys_save_longest_pause_ms", median(pauses));
    for (const QString &path : paths) {
        QFile::remove(path);
        QFile::remove(savePathFor(path));
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the editor does.
    tallywick::shareOneHeap();
    App app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--load-peak") == 0) {
        return loadPeak(QString::fromLocal8Bit(argv[2]));
    }
    if (argc > 2 && std::strcmp(argv[1], "--disk-floor") == 0) {
        QStringList files;
        for (int i = 2; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        const double ms = diskFloorMs(files);
        std::printf("%.3f\n", ms);
        return ms < 0 ? 1 : 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_files NODE_SCRIPT [REPEATS]\n");
        return 2;
    }
    const QString script = QString::fromLocal8Bit(argv[1]);
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    QStringList paths;
    qint64 setBytes = 0;
    {
        const std::vector<Group> groups = shape();
        for (int i = 0; i < fileCount; ++i) {
            const QString path = dir.filePath(QStringLiteral("lang%1.json").arg(i, 2, 10, QLatin1Char('0')));
            const QByteArray bytes = languageFile(groups, i);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 2;
            }
            setBytes += bytes.size();
            paths << path;
        }
    }
    const double setMb = double(setBytes) / (1 << 20);
    print("set_size_mb", setMb);

    // node first, in its own process.
    std::vector<double> nodeLoad, nodeSave, nodeLoadCpu, nodeSaveCpu, nodeSaveFsync;
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QProcess process;
        process.start(node, QStringList{script, QString::number(repeats)} + paths);
        if (node.isEmpty() || !process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "node baseline failed: %s\n", process.readAllStandardError().constData());
            return 2;
        }
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            if (line.startsWith("load_ms: "))
                nodeLoad.push_back(line.mid(9).toDouble());
            else if (line.startsWith("save_ms: "))
                nodeSave.push_back(line.mid(9).toDouble());
            else if (line.startsWith("load_cpu_ms: "))
                nodeLoadCpu.push_back(line.mid(13).toDouble());
            else if (line.startsWith("save_cpu_ms: "))
                nodeSaveCpu.push_back(line.mid(13).toDouble());
            else if (line.startsWith("save_fsync_ms: "))
                nodeSaveFsync.push_back(line.mid(15).toDouble());
        }
        for (const QString &path : paths)
            QFile::remove(path + QStringLiteral(".node.json"));
    }

    test::FakeFileDialog *dialog = test::FakeFileDialog::install();
    MyHomePageState state;
    // The marker lines of each load would mix with the figures.
    state.setLinePrinter([](console::Stream, const QString &) {});
    const double idleMb = residentMb();

    std::vector<double> load, toIdle, save, loadCpu, saveCpu, floor;
    double firstOpenPeakMb = 0;
    QElapsedTimer clock;
    qint64 dialogClosedNs = 0;
    QObject::connect(&state, &MyHomePageState::filesChanged, &state, [&] {
        // The dialog has closed: `files` holds the pick.
        if (state.hasFiles() && state.isLoading() == false && !clock.isValid()) {
            clock.start();
            dialogClosedNs = app.clock().nsecsElapsed();
        }
    });
    for (int r = 0; r < repeats; ++r) {
        state.reset();
        app.runUntilIdle([] { return true; });
        clock.invalidate();
        dialog->queued << paths;
        double cpu = cpuMs();
        state.openFiles();
        waitFor(state, &MyHomePageState::loadFinished);
        load.push_back(double(clock.nsecsElapsed()) / 1e6);
        loadCpu.push_back(cpuMs() - cpu);
        if (!state.hasFiles()) {
            std::fprintf(stderr, "the generated set did not load\n");
            return 2;
        }
        // The figures of the header are counted after the load: until the
        // last of that work the editor is not idle.
        if (!app.runUntilIdle([&] { return allComplete(state, fileCount); })) {
            std::fprintf(stderr, "the header's figures did not come\n");
            return 2;
        }
        toIdle.push_back(double(app.lastEventEndNs() - dialogClosedNs) / 1e6);

        // The save alone: whatever marking it unsaved sets off is over
        // before the clock starts.
        state.markUnsaved();
        app.runUntilIdle([] { return true; });
        cpu = cpuMs();
        clock.start();
        state.save();
        waitFor(state, &MyHomePageState::saveFinished);
        save.push_back(double(clock.nsecsElapsed()) / 1e6);
        saveCpu.push_back(cpuMs() - cpu);
        if (state.isEdited()) {
            std::fprintf(stderr, "the save failed\n");
            return 2;
        }
        clock.invalidate();
        QStringList saved;
        for (const QString &path : paths)
            saved << savePathFor(path);
        floor.push_back(childDiskFloorMs(saved));
        if (floor.back() < 0) {
            std::fprintf(stderr, "the disk's floor could not be measured\n");
            return 2;
        }
        if (r == 0)
            firstOpenPeakMb = peakResidentMb();
    }

    // The save over the opened files, each in its own layout, flushed and
    // renamed over the original: the set of the last load, saved again.
    std::vector<double> saveInPlace;
    state.setSaveInPlace(true);
    for (int r = 0; r < repeats; ++r) {
        state.markUnsaved();
        app.runUntilIdle([] { return true; });
        clock.start();
        state.save();
        waitFor(state, &MyHomePageState::saveFinished);
        saveInPlace.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.invalidate();
        if (state.isEdited()) {
            std::fprintf(stderr, "the save in place failed\n");
            return 2;
        }
    }
    state.setSaveInPlace(false);

    print("node_load_ms", median(nodeLoad));
    print("editor_load_ms", median(load));
    print("load_ratio_vs_node", median(load) / median(nodeLoad));
    print("editor_open_to_idle_ms", median(toIdle));
    print("open_to_idle_ratio_vs_node", median(toIdle) / median(nodeLoad));
    print("node_load_cpu_ms", median(nodeLoadCpu));
    print("editor_load_cpu_ms", median(loadCpu));
    print("load_cpu_ratio_vs_node", median(loadCpu) / median(nodeLoadCpu));
    print("node_save_ms", median(nodeSave));
    print("editor_save_ms", median(save));
    print("save_ratio_vs_node", median(save) / median(nodeSave));
    print("node_save_cpu_ms", median(nodeSaveCpu));
    print("editor_save_cpu_ms", median(saveCpu));
    print("save_cpu_ratio_vs_node", median(saveCpu) / median(nodeSaveCpu));
    // The same bytes written and flushed with nothing else to do: what the
    // disk alone takes of the editor's save.
    print("disk_floor_ms", median(floor));
    print("disk_floor_ratio_vs_node", median(floor) / median(nodeSave));
    print("save_over_disk_floor", median(save) / median(floor));
    print("node_save_fsync_ms", median(nodeSaveFsync));
    print("editor_save_in_place_ms", median(saveInPlace));
    print("save_in_place_ratio_vs_node", median(saveInPlace) / median(nodeSaveFsync));
    print("idle_rss_mb", idleMb);
    print("peak_rss_mb", peakResidentMb());
    print("peak_rss_growth_over_set_size", (peakResidentMb() - idleMb) / setMb);
    // The first load and save, before any set was open: the later loads
    // follow a reset, whose step keeps the set it closed until the next set
    // is in, so two sets are held while the next one loads.
    print("first_open_peak_rss_growth_over_set_size", (firstOpenPeakMb - idleMb) / setMb);

    state.reset();
    if (!measureMillionKeysSave(app, dialog, state, dir, 1000000)) {
        std::fprintf(stderr, "the set of a million keys did not load, count or save\n");
        return 2;
    }

    if (!measureFailingLoad(dir)) {
        std::fprintf(stderr, "the load of the large file, or of it with a stray byte, did not end as it should\n");
        return 2;
    }
    return 0;
}
