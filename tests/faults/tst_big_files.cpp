// The largest inputs: a language file of 500 MB and a group of a million
// keys, opened, edited and saved through the editor state. The load ends
// (here it completes), the event loop keeps turning while the work runs, no
// handler holds it for long, and memory stays within what the file benchmark
// allows for its size. Its own executable, so that the peak memory it reads
// is that of these loads alone.
#include "../load/load_session.h"
#include "editor/group_list_model.h"
#include "json/reader.h"
#include "save/save_all.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <functional>

using namespace tallywick;
using namespace tallywick::test;

namespace {

// Peak memory growth over the size of the set, as bench_files measures it
// for its set of 110 MB (1.34 when the files are read in blocks), rounded
// up. The large file here has the same shape: texts of 10 to 200
// characters, many of them outside ASCII.
constexpr double memoryPerSetByte = 1.5;

// The longest the event loop may stand still while a load or a save runs,
// or while one handler works on a group of a million keys.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 longestPauseMs = 4000; // everything runs several times slower
#else
constexpr qint64 longestPauseMs = 700;
#endif

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// Measures the longest time the event loop stood still while it ran.
class PauseMeter
{
public:
    PauseMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            ++m_ticks;
        });
        m_clock.start();
        m_timer.start(5);
    }
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

// Texts of 10 to 200 characters made of these words, one in twenty with an
// escape, as in bench_files.
QByteArray text(quint64 &state)
{
    static const QByteArrayList words = {"open", "save", "file", "the", "settings", "window", "language", "Größe",
                                         "Übersicht", "fenêtre", "préférences", "año", "设置", "文件", "сохранить",
                                         "файл", "😀", "path/to", "100%", "{count}", "and", "to", "of"};
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const int length = 10 + int(next() % 191);
    QByteArray out = next() % 20 == 0 ? "line\\nbreak" : "";
    while (out.size() < length)
        out += (out.isEmpty() ? "" : " ") + words[qsizetype(next() % quint64(words.size()))];
    return out;
}

// Writes a language file of at least `bytes` bytes piece by piece, so that
// making it costs no memory: groups of `keysPerGroup` keys. Returns the
// number of groups.
int writeLanguageFile(const QString &path, qint64 bytes, int keysPerGroup, quint64 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("{\n");
    qint64 written = 2;
    int groups = 0;
    QByteArray piece;
    while (written < bytes || groups == 0) {
        piece = (groups ? ",\n    \"group" : "    \"group") + QByteArray::number(groups) + "\": {";
        for (int k = 0; k < keysPerGroup; ++k) {
            piece += (k ? ",\n        \"key" : "\n        \"key") + QByteArray::number(k) + "\": \"" + text(seed) + "\"";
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
    return groups;
}

qint64 msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.elapsed();
}

bool savedAsHeld(const MyHomePageState &state)
{
    for (std::size_t i = 0; i < state.jsonContents()->size(); ++i) {
        const QString target = savePathFor(state.files()[qsizetype(i)]);
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        if (file.readAll() != QByteArray::fromStdString(*savedText(state.jsonContents()->at(i))))
            return false;
    }
    return true;
}

} // namespace

class TestBigFiles : public QObject
{
    Q_OBJECT

private slots:
    void fileOf500Megabytes()
    {
        LoadSession session;
        const QString path = session.folder.path() + QStringLiteral("/large.json");
        const qint64 size = qint64(500) << 20;
        const int groups = writeLanguageFile(path, size, 200, 0x9E3779B97F4A7C15ull);
        QVERIFY(groups > 0);
        const double fileMb = double(QFile(path).size()) / (1 << 20);
        const double idleMb = residentMb();

        PauseMeter loading;
        QVERIFY(session.open({path}));
        const qint64 loadPause = loading.longest();
        QVERIFY2(session.state.hasFiles(), qPrintable(session.log.join(u'\n')));
        QCOMPARE(int(session.state.jsonContents()->front().size()), groups);
        QVERIFY2(loadPause < longestPauseMs, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(loadPause)));
        const double growth = peakResidentMb() - idleMb;
        qInfo("500 MB: %.0f MB more at the peak of the load", growth);
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's own memory would count
        QVERIFY2(growth < memoryPerSetByte * fileMb,
                 qPrintable(QStringLiteral("%1 MB more for a file of %2 MB").arg(growth).arg(fileMb)));
#endif

        // An edit and a save: the save runs beside the loop as well.
        session.state.deleteItem(QStringLiteral("group0"), QStringLiteral("key0"));
        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        PauseMeter saving;
        session.state.save();
        QVERIFY(finished.wait(300000));
        QCOMPARE(finished.first().first().toBool(), true);
        const qint64 savePause = saving.longest();
        QVERIFY2(savePause < longestPauseMs, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(savePause)));
        QVERIFY(savedAsHeld(session.state));
        QFile::remove(savePathFor(path));

        // Closing the set gives its memory back.
        session.state.reset();
        QVERIFY2(residentMb() < idleMb + 0.1 * fileMb, qPrintable(QStringLiteral("%1 MB in use after reset").arg(residentMb())));
        qInfo("500 MB: longest pause %lld ms loading, %lld ms saving; peak %.0f MB", loadPause, savePause, peakResidentMb());
    }

    // Two files with one group of a million keys each. Every handler that
    // a user reaches runs in well under a second.
    void groupOfAMillionKeys()
    {
        LoadSession session;
        QStringList paths;
        for (const QByteArray language : {"en", "de"}) {
            const QString path = session.folder.path() + "/" + language + ".json";
            QCOMPARE(writeLanguageFile(path, 1, 1000000, quint64(language.front())), 1);
            paths << path;
        }
        PauseMeter loading;
        QVERIFY(session.open(paths));
        QVERIFY2(session.state.hasFiles(), qPrintable(session.log.join(u'\n')));
        QVERIFY(loading.longest() < longestPauseMs);
        QCOMPARE(session.state.jsonContents()->front().at("group0").get_object().size(), std::size_t(1000000));

        const QString group = QStringLiteral("group0");
        QList<QPair<const char *, qint64>> times;
        times << qMakePair("expand", msOf([&] { session.state.toggleGroup(0); }));
        QVERIFY(session.state.groupList()->rowCount() > 1000000);
        times << qMakePair("delete", msOf([&] { session.state.deleteItem(group, QStringLiteral("key500000")); }));
        times << qMakePair("edit", msOf([&] {
                               session.state.editItemPressed(0, QStringLiteral("key999999"));
                               session.state.valueText(0)->setText(QStringLiteral("edited"));
                               session.state.saveItemChanges(group, QStringLiteral("key999999"));
                           }));
        times << qMakePair("add", msOf([&] {
                               session.state.addStringPressed(0);
                               session.state.stringKeyText()->setText(QStringLiteral("new key"));
                               QCOMPARE(session.state.addGroupOrString(false), QString());
                           }));
        times << qMakePair("search", msOf([&] {
                               session.state.searchSwitch();
                               session.state.searchFieldChanged(QStringLiteral("999"));
                           }));
        times << qMakePair("collapse", msOf([&] { session.state.searchSwitch(); }));
        for (const auto &[what, ms] : times)
            QVERIFY2(ms < longestPauseMs, qPrintable(QStringLiteral("%1 took %2 ms").arg(what).arg(ms)));

        QSignalSpy finished(&session.state, &MyHomePageState::saveFinished);
        PauseMeter saving;
        session.state.save();
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(saving.longest() < longestPauseMs);
        QVERIFY(savedAsHeld(session.state));
        const auto &saved = session.state.jsonContents()->front().at("group0").get_object();
        QCOMPARE(saved.size(), std::size_t(1000000)); // one deleted, one added
        QCOMPARE(saved.at("key999999").get_string(), "edited");
    }
};

QTEST_GUILESS_MAIN(TestBigFiles)
#include "tst_big_files.moc"
