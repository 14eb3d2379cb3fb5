// SPDX-License-Identifier: MIT
// A long random session through the editor state: a generated set of three
// language files is opened, then thousands of random deletions, edits
// through the edit sheet, additions of keys and groups through the add
// sheet (refused ones among them), expansions, searches and saves follow,
// some of them while a save is under way. After every step the contents
// must equal a model of what the user did; after every save each written
// file must read back to the content it was written from; now and then the
// saved files take the place of the opened ones and are opened again.
//
// TALLYWICK_STRESS_SEED and TALLYWICK_STRESS_STEPS change the run.
#include "editor/group_list_model.h"
#include "editor/load_set.h"
#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "json/reader.h"
#include "json/text.h"
#include "save/save_all.h"
#include "temp_set.h"
#include "test_main.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <boost/json/serialize.hpp>

#include <vector>

using namespace tallywick;
using namespace tallywick::test;

namespace {

// Every text list in the model has this many entries, and index f means the same file in the
// model, the value fields and the contents.
constexpr int fileCount = 3;

// What the user's steps should have left: the same groups and keys in
// every file (the generated set has no other shape), each key with one
// text per file.
struct Entry
{
    QString key;
    QStringList texts; // one per file
};
// Entries keep the order in which they were added, because the comparison with the contents goes
// by position. Deleting the last entry leaves `placeholder` false: the group is then expected to
// be an empty object, not "".
struct Group
{
    QString key;
    bool placeholder = false; // held as "" until a key is added to it
    std::vector<Entry> entries;

    // Returns the index of the key, or -1 when the group does not hold it.
    qsizetype find(const QString &k) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key == k)
                return qsizetype(i);
        }
        return -1;
    }
};

// Joins the state under test, the model it is compared with and the one random generator that
// drives both. Each step must change the state and the model alike; the difference methods then
// return the first mismatch as text, or an empty text when there is none.
class Session
{
public:
    explicit Session(quint32 seed)
        : random(seed)
        , dialog(FakeFileDialog::install())
    {
        // Drops the lines the state would print, which would otherwise bury the test's own output.
        state.setLinePrinter([](console::Stream, const QString &) {});
    }
    ~Session()
    {
        setFileDialogService(nullptr);
    }

    // `maxLength` counts pieces, not characters: "%1" and the emoji take two UTF-16 units each, so
    // text(4) can be 8 units long. The result may be empty. The pieces include quotes,
    // backslashes, control characters and non-ASCII text, which the JSON writer and reader must
    // carry through unchanged.
    QString text(int maxLength)
    {
        static const QStringList pieces = {
            "a", "b", "Z", " ", "\"", "\\", "\n", "\t", QString(QChar(0x0b)), "é", "ß", "中", "文", "😀", "/", QString(QChar(0x7f)), "{", "%1",
        };
        QString out;
        const int length = int(random.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i)
            out += pieces[random.bounded(int(pieces.size()))];
        return out;
    }

    // The number is filled in before the random text is appended, so a "%1" in that text stays as
    // it is. Keys are not guaranteed to be unique; callers that need that must look in the group
    // first.
    QString newKey()
    {
        for (;;) {
            const QString key = QStringLiteral("k%1 ").arg(random.bounded(100000)) + text(6);
            if (!key.trimmed().isEmpty())
                return key;
        }
    }

    // Builds the model first and writes the files from it, so the two agree before the first step.
    // The paths are appended in file order, which fixes the meaning of index f.
    void generate(TempSet &folder, QStringList &paths)
    {
        model.clear();
        for (int g = 0; g < 25; ++g) {
            // The running number keeps the group keys distinct whatever text follows. Group 7 is
            // the one that starts as a placeholder.
            Group group{QStringLiteral("group %1 ").arg(g) + text(4), g == 7, {}};
            if (!group.placeholder) {
                // The upper bound is exclusive, so 1 to 29 keys are drawn. A repeated key is
                // skipped and may leave fewer, but the first one always goes in, so a group that
                // is not a placeholder starts with at least one key.
                const int keys = int(random.bounded(1, 30));
                for (int k = 0; k < keys; ++k) {
                    Entry entry{newKey(), {}};
                    if (group.find(entry.key) >= 0)
                        continue;
                    for (int f = 0; f < fileCount; ++f)
                        entry.texts << text(30);
                    group.entries.push_back(entry);
                }
            }
            model.push_back(group);
        }
        for (int f = 0; f < fileCount; ++f) {
            boost::json::object content;
            for (const Group &group : model) {
                if (group.placeholder) {
                    content.emplace(json::toUtf8(group.key).toStdString(), "");
                    continue;
                }
                boost::json::object object;
                for (const Entry &entry : group.entries)
                    object.emplace(json::toUtf8(entry.key).toStdString(), json::toUtf8(entry.texts[f]).toStdString());
                content.emplace(json::toUtf8(group.key).toStdString(), std::move(object));
            }
            paths << folder.write(QStringLiteral("lang%1.json").arg(f), QByteArray::fromStdString(*savedText(content)));
        }
    }

    // Where the contents differ from the model, or the empty text.
    QString differenceFromModel() const
    {
        const auto *contents = state.jsonContents();
        if (!contents || contents->size() != std::size_t(fileCount))
            return QStringLiteral("no set of %1 files").arg(fileCount);
        for (int f = 0; f < fileCount; ++f) {
            const boost::json::object &content = (*contents)[std::size_t(f)];
            // Sizes are compared before the walk, here and for each group, because the iterators
            // below advance with the model and would otherwise run past the end.
            if (content.size() != model.size())
                return QStringLiteral("file %1 holds %2 groups, not %3").arg(f).arg(content.size()).arg(model.size());
            // A Boost.JSON object iterates in insertion order, so this walk checks the order of
            // groups and keys as well as their presence. A deletion that moved another key would
            // be reported.
            auto it = content.begin();
            for (const Group &group : model) {
                const auto &held = *it++;
                if (json::toQString(held.key()) != group.key)
                    return QStringLiteral("file %1: group %2 where %3 belongs").arg(f).arg(json::toQString(held.key()), group.key);
                if (group.placeholder) {
                    if (!held.value().is_string() || !held.value().get_string().empty())
                        return QStringLiteral("file %1: group %2 is not \"\"").arg(f).arg(group.key);
                    continue;
                }
                if (!held.value().is_object())
                    return QStringLiteral("file %1: group %2 is not an object").arg(f).arg(group.key);
                const boost::json::object &object = held.value().get_object();
                if (object.size() != group.entries.size())
                    return QStringLiteral("file %1: group %2 holds %3 keys, not %4").arg(f).arg(group.key).arg(object.size()).arg(group.entries.size());
                auto e = object.begin();
                for (const Entry &entry : group.entries) {
                    const auto &kv = *e++;
                    if (json::toQString(kv.key()) != entry.key)
                        return QStringLiteral("file %1, group %2: key %3 where %4 belongs").arg(f).arg(group.key, json::toQString(kv.key()), entry.key);
                    // Both texts are shown as serialized JSON, so control characters appear as
                    // escapes. They go into one arg() call with several arguments, which does not
                    // replace a "%1" found inside a key or text.
                    if (!kv.value().is_string() || json::toQString(kv.value().get_string()) != entry.texts[f])
                        return QStringLiteral("file %1, group %2, key %3: %4 where %5 belongs")
                            .arg(f)
                            .arg(group.key, entry.key, QString::fromStdString(boost::json::serialize(kv.value())),
                                 QString::fromStdString(boost::json::serialize(boost::json::value(json::toUtf8(entry.texts[f]).toStdString()))));
                }
            }
        }
        return {};
    }

    // Each saved file against the content it was written from, or the empty text.
    QString differenceOfSavedFiles() const
    {
        // Compares with the state's present contents, not with those at the time of the save, so
        // it is meaningful only while nothing has changed since the save began.
        for (int f = 0; f < fileCount; ++f) {
            const boost::json::object &content = state.jsonContents()->at(std::size_t(f));
            const QString target = savePathFor(state.files()[f]);
            const QByteArray bytes = TempSet::read(target);
            if (bytes != QByteArray::fromStdString(*savedText(content)))
                return QStringLiteral("%1 is not the text of its content").arg(target);
            // The byte comparison above uses savedText() for its expected side and cannot show
            // that the text is valid JSON with the right meaning. Reading the file back does.
            const json::ReadResult read = json::readObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            if (read.error)
                return QStringLiteral("%1 does not load: %2").arg(target, read.error->text());
            // Comparing serialized text also compares the order of keys, which equality of two
            // Boost.JSON objects ignores.
            if (boost::json::serialize(read.object) != boost::json::serialize(content))
                return QStringLiteral("%1 loads to another content").arg(target);
        }
        return {};
    }

    // The paths are queued before openFiles() so that the fake dialog has its answer ready. wait()
    // counts only signals that arrive while it runs, so this relies on loading to finish later,
    // from the event loop.
    bool open(const QStringList &paths)
    {
        dialog->queued << paths;
        QSignalSpy finished(&state, &MyHomePageState::loadFinished);
        state.openFiles();
        return finished.wait(30000) && state.hasFiles();
    }

    // Members are initialised in the order declared here, so the fake dialog is installed before
    // the state is constructed.
    QRandomGenerator random;
    FakeFileDialog *dialog;
    MyHomePageState state;
    std::vector<Group> model;
};

} // namespace

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void randomSessionKeepsEverySavedFileTrue()
    {
        const quint32 seed = qEnvironmentVariableIsSet("TALLYWICK_STRESS_SEED")
            ? quint32(qEnvironmentVariableIntValue("TALLYWICK_STRESS_SEED")) : 20261215u;
        const int steps = qEnvironmentVariableIsSet("TALLYWICK_STRESS_STEPS")
            ? qEnvironmentVariableIntValue("TALLYWICK_STRESS_STEPS") : 4000;
        // Printed before anything can fail, so a failing run can be repeated with the same two
        // values.
        qInfo("seed %u, %d steps", seed, steps);

        TempSet folder;
        Session s(seed);
        // Watches the list model through the whole run and turns a broken model rule, such as a
        // row change that was not announced, into a test failure.
        QAbstractItemModelTester tester(s.state.groupList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList paths;
        s.generate(folder, paths);
        QVERIFY(s.open(paths));
        QCOMPARE(s.differenceFromModel(), QString());

        // Lives for the whole run and is cleared before each save, so a non-empty spy means that
        // the latest save has ended.
        QSignalSpy saved(&s.state, &MyHomePageState::saveFinished);
        // The saved files hold the contents of revision `savedRevision`.
        quint64 revisionAtSave = 0, savedRevision = quint64(-1);
        // Records the revision taken when the save began, not the one at its end. An edit made
        // meanwhile leaves the two revisions different, and the reopening step below then holds
        // back. A failed save changes nothing here.
        QObject::connect(&s.state, &MyHomePageState::saveFinished, &s.state, [&](bool ok) {
            if (ok)
                savedRevision = revisionAtSave;
        });
        QString lastMessage;
        QObject::connect(&s.state, &MyHomePageState::messageRequested, &s.state, [&](const QString &text) { lastMessage = text; });
        int saves = 0, savesWithEdits = 0, refusals = 0, reopens = 0;
        bool changedDuringSave = false;
        auto &random = s.random;
        // Gives up after 20 tries and returns -1, and the caller then skips its step. Without
        // `withKeys` the first try always succeeds, since groups are never removed from the model,
        // so those callers do not test for -1.
        auto pickGroup = [&](bool withKeys) -> int {
            for (int tries = 0; tries < 20; ++tries) {
                const int g = int(random.bounded(int(s.model.size())));
                if (!withKeys || !s.model[std::size_t(g)].entries.empty())
                    return g;
            }
            return -1;
        };

        for (int step = 0; step < steps; ++step) {
            // The roll sets how often each action comes up: below 20 deletes, 20 to 44 edits, 45
            // to 59 adds a string, and so on. A `continue` in a branch also skips the comparison
            // at the end of the step.
            const quint32 roll = random.bounded(100u);
            const QString where = QStringLiteral("step %1 (%2)").arg(step).arg(roll);
            bool changed = false;
            if (roll < 20) { // delete a string key
                const int g = pickGroup(true);
                if (g < 0)
                    continue;
                Group &group = s.model[std::size_t(g)];
                const std::size_t k = random.bounded(quint32(group.entries.size()));
                // The state goes first because the key is passed from the model entry, which the
                // next line erases.
                s.state.deleteItem(group.key, group.entries[k].key);
                group.entries.erase(group.entries.begin() + qsizetype(k));
                changed = true;
            } else if (roll < 45) { // the edit sheet, "Save changes"
                const int g = pickGroup(true);
                if (g < 0)
                    continue;
                Entry &entry = s.model[std::size_t(g)].entries[random.bounded(quint32(s.model[std::size_t(g)].entries.size()))];
                s.state.editItemPressed(g, entry.key);
                for (int f = 0; f < fileCount; ++f) {
                    // The sheet must open with the model's current text in every field. About half
                    // of the fields are then rewritten; the rest must come through the save
                    // untouched.
                    QVERIFY2(s.state.valueText(f)->text() == entry.texts[f], qPrintable(where + ": the sheet opens with another text"));
                    if (random.bounded(2u)) {
                        entry.texts[f] = s.text(20);
                        s.state.valueText(f)->setText(entry.texts[f]);
                    }
                }
                s.state.saveItemChanges(s.model[std::size_t(g)].key, entry.key);
                // Set even when no field was rewritten, one case in eight, so the check after a
                // save expects unsaved changes for such a press too.
                changed = true;
            } else if (roll < 60) { // "+ String", "Add"
                const int g = pickGroup(false);
                Group &group = s.model[std::size_t(g)];
                s.state.addStringPressed(g);
                QCOMPARE(s.state.groupKeyText()->text(), group.key);
                // One time in ten the key is blank, and one time in ten it is the group's first
                // key if there is one. Otherwise it is a new key.
                const quint32 kind = random.bounded(10u);
                const QString key = kind == 0 ? QStringLiteral("  ")
                    : kind == 1 && !group.entries.empty() ? group.entries.front().key
                                                          : s.newKey();
                s.state.stringKeyText()->setText(key);
                QStringList texts;
                for (int f = 0; f < fileCount; ++f) {
                    texts << s.text(15);
                    s.state.valueText(f)->setText(texts.last());
                }
                const QString refusal = s.state.addGroupOrString(false);
                // The expected outcome comes from the model and not from `kind`, since a random
                // new key may happen to exist already. After a refusal the model stays as it was,
                // so the comparison below also shows that nothing was added.
                if (key.trimmed().isEmpty() || group.find(key) >= 0) {
                    QVERIFY2(!refusal.isEmpty(), qPrintable(where + ": a blank or existing key was added"));
                    ++refusals;
                } else {
                    QVERIFY2(refusal.isEmpty(), qPrintable(where + ": " + refusal));
                    // The first key turns a group held as "" into an object.
                    group.placeholder = false;
                    group.entries.push_back({key, texts});
                    changed = true;
                }
            } else if (roll < 67) { // the floating "+", "Add"
                s.state.addGroupPressed();
                const quint32 kind = random.bounded(10u);
                // The random part may be empty or repeat, so even a "new group" key can exist
                // already; the search through the model below decides what to expect.
                const QString key = kind == 0 ? QString() : kind == 1 ? s.model.front().key : QStringLiteral("new group ") + s.text(5);
                const bool withString = random.bounded(3u) != 0;
                const QString stringKey = withString ? s.newKey() : QString();
                s.state.groupKeyText()->setText(key);
                s.state.stringKeyText()->setText(stringKey);
                QStringList texts;
                for (int f = 0; f < fileCount; ++f) {
                    texts << (withString || random.bounded(4u) ? s.text(10) : QString());
                    s.state.valueText(f)->setText(withString ? texts.last() : QString());
                }
                bool exists = false;
                for (const Group &group : s.model)
                    exists = exists || group.key == key;
                const QString refusal = s.state.addGroupOrString(true);
                if (key.trimmed().isEmpty() || exists) {
                    QVERIFY2(!refusal.isEmpty(), qPrintable(where + ": a blank or existing group was added"));
                    ++refusals;
                } else {
                    QVERIFY2(refusal.isEmpty(), qPrintable(where + ": " + refusal));
                    // Without a string the group is expected as an empty object, because
                    // `placeholder` is false here.
                    Group group{key, false, {}};
                    if (withString)
                        group.entries.push_back({stringKey, texts});
                    s.model.push_back(group);
                    changed = true;
                }
            } else if (roll < 80) { // expand or collapse a group
                // Expanding and searching leave the model alone, so the comparison at the end of
                // the step proves that they do not touch the contents.
                s.state.toggleGroup(int(random.bounded(int(s.model.size()))));
            } else if (roll < 84) { // search on or off, with a text
                s.state.searchSwitch();
                if (s.state.isSearching())
                    s.state.searchFieldChanged(s.text(2));
            } else if (roll < 96) { // "save"
                if (!s.state.saveEnabled() || s.state.isSaving())
                    continue;
                saved.clear();
                // Must be read before save(): it names the contents this save is expected to
                // write.
                revisionAtSave = s.state.contentsRevision();
                s.state.save();
                ++saves;
                changedDuringSave = false;
                // Now and then the user goes on while the files are written.
                if (random.bounded(5u) == 0) {
                    // Leaves the save running, so the following steps act on the state while files
                    // are being written. The files are not compared for such a save, as the
                    // contents may have moved on by the time it ends.
                    ++savesWithEdits;
                    continue;
                }
                QVERIFY2(saved.wait(30000), qPrintable(where + ": the save did not end"));
                QVERIFY2(saved.first().first().toBool(), qPrintable(where + ": " + lastMessage));
                QCOMPARE(s.differenceOfSavedFiles(), QString());
            } else if (roll < 97) { // keep the saved files in place of the opened ones, open them
                // Only when they hold everything: within half a second of
                // "Save changes" the edited mark is not set yet, and a reset
                // then drops the edit as it drops any unsaved one.
                if (s.state.isSaving() || s.state.contentsRevision() != savedRevision)
                    continue;
                const QStringList opened = s.state.files();
                // After a reopening the revision counts as saved although the saved files have
                // been renamed away. Without this test, a second reopening with no save in between
                // would fail on the rename.
                if (!QFile::exists(savePathFor(opened.front())))
                    continue;
                s.state.reset();
                for (const QString &path : opened) {
                    // QFile::rename() does not overwrite an existing file, so the opened one has
                    // to go first.
                    QVERIFY(QFile::remove(path));
                    QVERIFY(QFile::rename(savePathFor(path), path));
                }
                QVERIFY2(s.open(opened), qPrintable(where + ": the saved set does not open"));
                // The contents now equal the files on disk, so this revision counts as saved. The
                // model is kept, and the comparison below checks the reopened set against it.
                savedRevision = s.state.contentsRevision();
                ++reopens;
            } else { // the delayed edited mark catches up, or the loop turns once
                if (random.bounded(2u) == 0)
                    QVERIFY(QTest::qWaitFor([&] { return !s.state.editedMarkPending(); }, 5000));
                else
                    QCoreApplication::processEvents();
            }

            // Looked at before the event loop turns below, so it tells whether the save was still
            // running when the edit was made.
            if (changed && s.state.isSaving())
                changedDuringSave = true;
            // A save that the user went on during: it ends as any other, and
            // an edit made during it is still unsaved.
            if (!saved.isEmpty() && !s.state.isSaving() && changedDuringSave) {
                // Cleared so that the check runs once for each such save, before a later save can
                // take up the edit.
                changedDuringSave = false;
                QVERIFY2(s.state.hasUnsavedChanges(), qPrintable(where + ": an edit made during the save counts as saved"));
            }
            // Lets queued signals and finished background work arrive before the contents are
            // compared.
            QCoreApplication::processEvents();
            const QString difference = s.differenceFromModel();
            QVERIFY2(difference.isEmpty(), qPrintable(where + ": " + difference));
        }
        // The last step may have left a save running; it must end before the session and its
        // folder are destroyed.
        if (s.state.isSaving())
            QVERIFY(saved.wait(30000));
        qInfo("%d saves (%d with edits during them), %d refused additions, %d reopened sets", saves, savesWithEdits, refusals, reopens);
        // Guards against a run that passes because its saves were skipped. Twelve rolls in a
        // hundred ask for a save, about 480 in 4000 steps, and more than 100 must have taken
        // place.
        QVERIFY(saves > steps / 40);
    }
};

TALLYWICK_TEST_MAIN(TestStress)
#include "tst_stress.moc"
