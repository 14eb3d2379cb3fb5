// SPDX-License-Identifier: MIT
#include "big_runs.h"

#include "../load/load_session.h"
#include "editor/group_list_model.h"
#include "json/text.h"
#include "large_files.h"
#include "save/save_all.h"

#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace tallywick::test {

namespace {

// Writes large language files, opens them through a LoadSession and takes the editor state through
// edits and a save, measuring on the way. What goes wrong is added to the run's faults: a file
// that cannot be written or a load that fails ends the run early, while later faults are collected
// and the run goes on. A PauseMeter lives around each load and save, and its longest pause is read
// before any checking starts. Both runs save through saveAndWait(), which also compares the files
// on disk with the contents held in memory.
qint64 msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.elapsed();
}

/// What the last save wrote is what the state holds, file by file.
bool savedAsHeld(const MyHomePageState &state)
{
    for (std::size_t i = 0; i < state.jsonContents()->size(); ++i) {
        QFile file(savePathFor(state.files()[qsizetype(i)]));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The expected text is made afresh from the contents, so this needs both the whole file
        // and its text in memory.
        if (file.readAll() != QByteArray::fromStdString(*savedText(state.jsonContents()->at(i))))
            return false;
    }
    return true;
}

/// Saves and waits for the end; the fault, if any, goes to `faults`.
/// Returns the longest stand-still of the event loop meanwhile.
qint64 saveAndWait(MyHomePageState &state, QStringList &faults)
{
    // The spy and the meter exist before save() is called, so neither can miss the start or an
    // early end.
    QSignalSpy finished(&state, &MyHomePageState::saveFinished);
    PauseMeter saving;
    state.save();
    // The limit is 600000 ms, ten minutes.
    const bool ended = finished.wait(600000);
    // Read before savedAsHeld(), which blocks the loop while it reads whole files and would count
    // as a pause of the save.
    const qint64 longestPause = saving.longestMs();
    // The order matters: the signal's argument exists only if the save ended, and the files are
    // worth comparing only if it succeeded. At most one fault is added.
    if (!ended)
        faults << QStringLiteral("the save did not end");
    else if (!finished.first().first().toBool())
        faults << QStringLiteral("the save failed");
    else if (saving.turns() == 0)
        faults << QStringLiteral("the event loop did not turn while saving");
    else if (!savedAsHeld(state))
        faults << QStringLiteral("the saved files differ from the contents");
    return longestPause;
}

} // namespace

BigFileRun runBigFile(const QString &folder, qint64 bytes)
{
    BigFileRun run;
    LoadSession session;
    const QString path = folder + QStringLiteral("/large.json");
    // Asks for groups of 200 keys until the size is reached. The number of groups written comes
    // back and is compared with what was loaded; zero or less means failure.
    const int groups = writeLanguageFile(path, bytes, 200, 0x9E3779B97F4A7C15ull);
    if (groups <= 0) {
        run.faults << QStringLiteral("cannot write %1").arg(path);
        return run;
    }
    run.fileMb = double(QFile(path).size()) / (1 << 20);
    // Taken after the file is written and before the load, so the growth below leaves out what the
    // process already held.
    run.idleMb = residentMb();

    PauseMeter loading;
    const bool opened = session.open({path});
    run.loadPauseMs = loading.longestMs();
    if (!opened || !session.state.hasFiles()) {
        run.faults << QStringLiteral("the load did not end with the set open: ") + session.log.join(u'\n');
        return run;
    }
    // Taken before the edit and the save, whose own memory would otherwise count towards the
    // load's peak.
    run.peakGrowthMb = peakResidentMb() - run.idleMb;
    if (loading.turns() == 0)
        run.faults << QStringLiteral("the event loop did not turn while loading");
    if (int(session.state.jsonContents()->front().size()) != groups)
        run.faults << QStringLiteral("%1 groups loaded of %2").arg(session.state.jsonContents()->front().size()).arg(groups);

    // An edit and a save: the save runs beside the loop as well.
    session.state.deleteItem(QStringLiteral("group0"), QStringLiteral("key0"));
    run.savePauseMs = saveAndWait(session.state, run.faults);
    // Only the saved copy is removed; the opened file stays in the folder.
    QFile::remove(savePathFor(path));

    session.state.reset();
    if (session.state.jsonContents())
        run.faults << QStringLiteral("reset kept the contents");
    // Measured while the session still lives, so it shows what reset() gives back and not what the
    // destructors do.
    run.afterResetMb = residentMb();
    return run;
}

MillionKeysRun runMillionKeys(const QString &folder, int keys)
{
    MillionKeysRun run;
    LoadSession session;
    QStringList paths;
    for (const QByteArray language : {"en", "de"}) {
        const QString path = folder + "/" + language + ".json";
        // A target of 1 byte is passed by the first group, so exactly one group of `keys` keys is
        // expected. The first letters 'e' and 'd' give the two files different seeds.
        if (writeLanguageFile(path, 1, keys, quint64(language.front())) != 1) {
            run.faults << QStringLiteral("cannot write %1").arg(path);
            return run;
        }
        paths << path;
    }
    PauseMeter loading;
    const bool opened = session.open(paths);
    run.loadPauseMs = loading.longestMs();
    if (!opened || !session.state.hasFiles()) {
        run.faults << QStringLiteral("the load did not end with the set open: ") + session.log.join(u'\n');
        return run;
    }
    MyHomePageState &state = session.state;
    // Looks the group up anew on each call, so it gives the current count after the edits as well.
    const auto groupSize = [&state] { return state.jsonContents()->front().at("group0").get_object().size(); };
    if (groupSize() != std::size_t(keys))
        run.faults << QStringLiteral("%1 keys loaded of %2").arg(groupSize()).arg(keys);

    const QString group = QStringLiteral("group0");
    // For a million keys this is "key999999". The deletion below takes "key500000"; `keys` must be
    // at least 3, or both would name the same key and the edit would find it gone.
    const QString last = QStringLiteral("key%1").arg(keys - 1);
    run.handlerMs << qMakePair(QStringLiteral("expand"), msOf([&] { state.toggleGroup(0); }));
    // The group has a row of its own besides those of its keys, so an expanded list must have more
    // than `keys` rows.
    if (state.groupList()->rowCount() <= keys)
        run.faults << QStringLiteral("the expanded group shows %1 rows").arg(state.groupList()->rowCount());
    run.handlerMs << qMakePair(QStringLiteral("delete"), msOf([&] { state.deleteItem(group, QStringLiteral("key%1").arg(keys / 2)); }));
    run.handlerMs << qMakePair(QStringLiteral("edit"), msOf([&] {
                                   state.editItemPressed(0, last);
                                   // Only the first file's text is changed, which is why the check
                                   // at the end looks at front().
                                   state.valueText(0)->setText(QStringLiteral("edited"));
                                   state.saveItemChanges(group, last);
                               }));
    run.handlerMs << qMakePair(QStringLiteral("add"), msOf([&] {
                                   state.addStringPressed(0);
                                   state.stringKeyText()->setText(QStringLiteral("new key"));
                                   // An empty text means the key was added; otherwise it holds the
                                   // reason for the refusal.
                                   const QString refusal = state.addGroupOrString(false);
                                   if (!refusal.isEmpty())
                                       run.faults << QStringLiteral("add refused: ") + refusal;
                               }));
    run.handlerMs << qMakePair(QStringLiteral("search"), msOf([&] {
                                   state.searchSwitch();
                                   state.searchFieldChanged(QStringLiteral("999"));
                               }));
    // The second call switches the search off again, so this entry times the return from the
    // filtered list to the normal one.
    run.handlerMs << qMakePair(QStringLiteral("collapse"), msOf([&] { state.searchSwitch(); }));

    run.savePauseMs = saveAndWait(state, run.faults);
    if (groupSize() != std::size_t(keys)) // one deleted, one added
        run.faults << QStringLiteral("%1 keys after the save").arg(groupSize());
    else if (state.jsonContents()->front().at("group0").get_object().at(json::view(last.toUtf8())) != "edited")
        run.faults << QStringLiteral("the edit is not in the contents");
    return run;
}

} // namespace tallywick::test
