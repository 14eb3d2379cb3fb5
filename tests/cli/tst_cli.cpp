// SPDX-License-Identifier: MIT
// tallywick-cli as a script or CI job runs it.
#include "../json/node_oracle.h"
#include "editor/load_set.h"
#include "save/save_all.h"
#include "temp_set.h"
#include "test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <sys/stat.h>

using namespace tallywick;
using namespace tallywick::test;

namespace {

struct Run
{
    // Kept when the program did not start, crashed or ran out of time. No test expects -1, so such
    // a run fails at its comparison of exit codes.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program once and waits up to a minute for it. The two output channels are read
// apart, because the tests require that errors never mix with a document or report on standard
// output.
Run cli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(TALLYWICK_CLI), args);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Ends each line, the last one too: two entries a and b give "a\nb\n". An empty list gives an
// empty string and not a lone line end.
QString lines(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.join(u'\n') + u'\n';
}

// The status document of `paths` as status_oracle.js works it out in node.
QString oracleStatus(const QStringList &paths, QString *error)
{
    // Looked up at run time, so that a machine without node gets a message that says so. The
    // result is empty on failure, and callers tell that from a document by `error`.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *error = QStringLiteral("node is not installed (scripts/deps.sh installs it)");
        return {};
    }
    QProcess process;
    process.start(node, QStringList{QStringLiteral(TALLYWICK_STATUS_ORACLE)} + paths);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("node failed: %1").arg(QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The exit status a status document calls for: 0 when the groups match and
// no file misses a text, else 1.
int exitCodeFor(const QString &document)
{
    // Text that is no JSON object parses to an empty one, whose groupsMatch reads as false, so a
    // broken document calls for 1 and not for 0.
    const QJsonObject status = QJsonDocument::fromJson(document.toUtf8()).object();
    if (!status.value(QLatin1String("groupsMatch")).toBool())
        return 1;
    // Only "missing" counts. Empty texts, extra texts and differing placeholders are reported in
    // the document but leave the status at 0.
    for (const QJsonValue &language : status.value(QLatin1String("languages")).toArray()) {
        if (!language[QLatin1String("missing")].toArray().isEmpty())
            return 1;
    }
    return 0;
}

// Random sets for status: a reference file and copies of it with texts
// taken away, emptied, changed into other kinds or into other texts, added
// and reordered. Few keys, some of them holding "/" or ".", so that paths
// meet; few texts, most of them with placeholders, so that they meet too.
namespace bj = boost::json;

// The choices include pairs that hold the same placeholders in another order, such as "{0}{x}" and
// "{x}{0}", and pairs that differ only by an escaped percent sign.
const char *randomText(QRandomGenerator &rng)
{
    static const char *const texts[] = {"t", "{{ n }}", "{{n}} %s", "%s {{ n }}", "%1$s %s", "{0}{x}", "{x}{0}", "100%% {x}", "{x} %%s", "%d%d", "{x"};
    return texts[rng.bounded(int(std::size(texts)))];
}

bj::value randomValue(QRandomGenerator &rng, int depth);

bj::object randomObject(QRandomGenerator &rng, int depth)
{
    static const char *const keys[] = {"a", "b", "a/b", "a.b", "", "\xc3\xa9\"\\\n"};
    bj::object object;
    // Draws 0 to 4 entries, but a key drawn twice overwrites its first value, so the object may
    // end up with fewer.
    const int size = rng.bounded(5);
    for (int i = 0; i < size; ++i)
        object[keys[rng.bounded(int(std::size(keys)))]] = randomValue(rng, depth + 1);
    return object;
}

bj::value randomValue(QRandomGenerator &rng, int depth)
{
    // Of ten draws, one gives an empty text, one an array, one a number, three an object and four
    // a text.
    switch (rng.bounded(10)) {
    case 0:
        return bj::string();
    case 1:
        return bj::array{"s"};
    case 2:
        return 7;
    case 3:
    case 4:
    case 5:
        // Ends the nesting: at depth 4 the three object draws fall through to a text, so seven in
        // ten are texts there and the recursion cannot go on.
        if (depth < 4)
            return randomObject(rng, depth);
        [[fallthrough]];
    default:
        return bj::string(randomText(rng));
    }
}

// Makes one file's variant of a reference value. Depth 1 is a group, and its entries are handled
// from depth 2 on; the result is built anew and leaves the reference as it was for the next copy.
bj::value mutated(const bj::value &value, QRandomGenerator &rng, int depth)
{
    const bj::object *object = value.if_object();
    if (!object) {
        if (depth <= 1)
            return value; // a group of "" or []: a file with a text in its place would not load
        // One draw decides: 0 empties the value, 1 replaces it by any kind, 2 to 4 put another
        // text in place of a text, and the rest keep it. A number or array drawn with 2 to 4 is
        // kept as well.
        const int r = rng.bounded(10);
        if (r >= 2 && r <= 4 && value.is_string())
            return bj::string(randomText(rng));
        return r == 0 ? bj::value(bj::string()) : r == 1 ? randomValue(rng, depth) : value;
    }
    // The keys are views into the reference object, which outlives this list. A list is used
    // because it can be reversed before the entries go into an object, which keeps insertion
    // order.
    std::vector<std::pair<bj::string_view, bj::value>> entries;
    for (const bj::key_value_pair &entry : *object) {
        // Of eight draws, one drops the entry, one replaces it by a random value and six go down
        // into it, so most of a copy still matches the reference and the differences lie
        // scattered.
        const int r = rng.bounded(8);
        if (r == 0)
            continue; // taken away
        entries.emplace_back(entry.key(), r == 1 ? randomValue(rng, depth + 1) : mutated(entry.value(), rng, depth + 1));
    }
    // One object in three gets its keys back to front, at each level on its own, so a reader that
    // trusted the reference's order would pick wrong values.
    if (rng.bounded(3) == 0)
        std::reverse(entries.begin(), entries.end());
    bj::object copy;
    for (auto &[key, child] : entries)
        copy[key] = std::move(child);
    for (const auto &[key, child] : randomObject(rng, depth))
        copy.emplace(key, child); // added where the key is new
    return copy;
}

// Groups G1, G2, G3, each an object, sometimes "" or []; a copy may lose,
// swap or gain a group.
QByteArrayList randomSet(quint32 seed)
{
    // The seed alone decides the set, so a failing row such as "random set 7" gives the same files
    // again when it is rerun.
    QRandomGenerator rng(seed);
    bj::object reference;
    for (const char *group : {"G1", "G2", "G3"}) {
        // Two of eight draws give a group without texts, once as an empty string and once as an
        // empty array; both are groups a file may hold.
        const int r = rng.bounded(8);
        reference[group] = r == 0 ? bj::value(bj::string()) : r == 1 ? bj::value(bj::array()) : bj::value(randomObject(rng, 1));
    }
    QByteArrayList texts{QByteArray::fromStdString(bj::serialize(reference))};
    for (int file = 0; file < 2; ++file) {
        std::vector<std::pair<bj::string_view, bj::value>> groups;
        for (const bj::key_value_pair &group : reference) {
            // Turns half of the reference's "" and [] groups into objects in the copy, which gives
            // extra texts in a group where the reference has none. mutated() would return such a
            // group unchanged at depth 1.
            const bool emptied = !group.value().is_object() && rng.bounded(2) == 0;
            groups.emplace_back(group.key(), emptied ? bj::value(randomObject(rng, 1)) : mutated(group.value(), rng, 1));
        }
        // Three draws of eight change the groups themselves: G3 is lost, G1 and G2 swap places, or
        // G4 comes last. The other five keep them, so that many sets still match. The list has
        // three entries at this point, one per group of the reference.
        switch (rng.bounded(8)) {
        case 0:
            groups.pop_back();
            break;
        case 1:
            std::swap(groups[0], groups[1]);
            break;
        case 2:
            groups.emplace_back("G4", randomObject(rng, 1));
            break;
        }
        bj::object copy;
        for (auto &[key, value] : groups)
            copy[key] = std::move(value);
        texts << QByteArray::fromStdString(bj::serialize(copy));
    }
    return texts;
}

// Node's text of `json`: JSON.stringify(JSON.parse(json), null, 4), through
// a file in `folder`.
QByteArray nodeText(TempSet &folder, const QByteArray &json, QString *error)
{
    // Each call overwrites the same oracle.json, so the tests that use it must not give that name
    // to a file of their set.
    return nodeIndented(folder.write(QStringLiteral("oracle.json"), json), error);
}

// Node's 4-space text in another indent, line end and final line end, as a
// file kept in node's layout with its own indent holds it.
QByteArray inLayout(const QByteArray &nodeText, const QByteArray &indent, bool crlf, bool finalLineEnd)
{
    // Splitting at line feeds is enough to find the lines of the layout, because JSON writes a
    // line feed inside a string as an escape.
    QByteArrayList lines = nodeText.split('\n');
    for (QByteArray &line : lines) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == ' ')
            ++blanks;
        // Node indents by four blanks per level, so eight blanks are level 2 and become two tabs
        // with a tab indent. Only leading blanks are counted; those inside texts stay.
        line = indent.repeated(blanks / 4) + line.mid(blanks);
    }
    // The join puts line ends between lines only, as node does, so the final one is added apart
    // where the layout has it.
    return lines.join(crlf ? "\r\n" : "\n") + (finalLineEnd ? (crlf ? "\r\n" : "\n") : "");
}

// Tells a file that was left alone from one replaced by a new file with equal bytes: the
// replacement gets an inode of its own. 0 stands for a failed stat.
ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

// Each slot is a test, and a slot ending in _data fills the rows its namesake runs once for each.
// Tests that write files make a new TempSet in the test body, so one row finds nothing another row
// left behind.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err"); // %1, %2: the full paths of files 0 and 1

        // What a check without findings prints: the two markers and nothing between them. They
        // come from the program's own constants, so a change of wording needs no change here.
        const QString both = lines({checkingMarker, checkedMarker});
        // The second file has one group more, b, after the shared one. That is no mismatch for the
        // check, hence 0.
        QTest::newRow("matching set") << QByteArrayList{R"({"a": {}})", R"({"a": {"k": "v"}, "b": {}})"} << 0 << both << QString();
        // Groups are numbered from 1 in the message. The closing marker is printed here too, so a
        // script can tell a finished check with findings from one that broke off.
        QTest::newRow("mismatch") << QByteArrayList{R"({"a": {}})", R"({"b": {}})"} << 1
                                  << lines({checkingMarker, mismatchMessage, "f1.json differs from f0.json at group 1: f0.json has \"a\", f1.json has \"b\"",
                                            checkedMarker})
                                  << QString();
        // Column 7 is the closing brace in {"a": }, counted from 1. A set that does not load exits
        // with 2 and prints no marker at all, unlike a mismatch with 1.
        QTest::newRow("invalid JSON") << QByteArrayList{R"({"a": {}})", "{\"a\": }"} << 2 << QString()
                                      << "Cannot load %2: line 1, column 7: not valid JSON\n";
        QTest::newRow("bad group value") << QByteArrayList{R"({"a": {}})", R"({"a": 3})"} << 2 << QString()
                                         << "Cannot load %2: line 1, column 7: the group \"a\" holds a number; a group must be an object, an empty string or an empty array\n";
        // A string at the top is accepted as a text of its own, and the next row's array as a
        // value. The number in the row above is refused.
        QTest::newRow("a text at the top") << QByteArrayList{R"({"a": "text"})"} << 0 << both << QString();
        QTest::newRow("a value at the top") << QByteArrayList{R"({"a": ["x"]})"} << 0 << both << QString();
    }
    void check()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TempSet folder;
        QStringList paths;
        for (int i = 0; i < texts.size(); ++i)
            paths << folder.write(QStringLiteral("f%1.json").arg(i), texts[i]);

        const Run run = cli(QStringList{QStringLiteral("check")} + paths);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        // The markers are replaced by name. QString::arg() fills the lowest number present, so in
        // a message with only %2 the first path would land in the second file's place. A set of
        // one file gives an empty second path, which nothing uses.
        QCOMPARE(run.err, QString(err).replace("%1", paths.value(0)).replace("%2", paths.value(1)));
        // A check only reads: no file may appear at the path where saving would write.
        for (const QString &path : paths)
            QVERIFY(!QFile::exists(savePathFor(path)));
    }

    // The status document is what node works out from the same files, byte
    // for byte, and the only thing on standard output.
    void status_data()
    {
        // The rows hold no expected document, since node works it out from the same files. They
        // fix the exit status and groupsMatch by hand, so that an error shared by program and
        // oracle would still show in these two.
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<int>("exitCode"); // -1: as the document calls for
        QTest::addColumn<bool>("groupsMatch");

        // Exits with 0 although "a" is empty in the second file: an empty text is there, and only
        // a missing one counts. The group e holds "" in one file and [] in the other, and both
        // mean no texts.
        QTest::newRow("complete, texts in another order, an empty text")
            << QByteArrayList{R"({"g": {"a": "A", "b": {"c": "C"}}, "e": ""})", R"({"g": {"b": {"c": "c"}, "a": ""}, "e": []})"} << 0 << true;
        // Orders that move childValue() off its guess. For x, a, c, b, e beside a to e, it finds a
        // at 1 and expects 2 next; b is at 3, c back at 2; d is absent and leaves the guess at 3;
        // e is then looked up at 4. Misses must not spoil later finds.
        QTest::newRow("keys lacking, added, swapped and reversed beside the reference's order")
            << QByteArrayList{R"({"g": {"a": "A", "b": "B", "c": "C", "d": "D", "e": "E"}, "h": {"a": "A"}})",
                              R"({"g": {"x": "X", "a": "A", "c": "C", "b": "B", "e": "E"}, "h": {"a": "A"}})",
                              R"({"g": {"e": "E", "d": "D", "c": "", "b": "B", "a": "A", "y": "Y"}, "h": {"z": "Z"}})"}
            << 1 << true;
        // A set may be the reference alone. Strings in an array, numbers and null are values, so
        // "a" is the one text here, and it is empty.
        QTest::newRow("reference alone: values and empty texts")
            << QByteArrayList{R"({"g": {"a": "", "k": {"x": ["s"], "n": 1, "z": null}}, "e": []})"} << 0 << true;
        QTest::newRow("no texts at all") << QByteArrayList{R"({"e": "", "f": {}})", R"({"e": "", "f": {}})"} << 0 << true;
        // Both texts are found in the second file, so the 1 comes from the order of the groups
        // alone.
        QTest::newRow("groups in another order are found by key")
            << QByteArrayList{R"({"a": {"x": "1"}, "b": {"y": "2"}})", R"({"b": {"y": "2"}, "a": {"x": "1"}})"} << 1 << false;
        // The second file lacks b, and with it the text w, which is missing even though the
        // reference holds it empty. The third file only adds a group and has all texts.
        QTest::newRow("a group lacking, one more group")
            << QByteArrayList{R"({"a": {"x": "1", "y": {"z": "2"}}, "b": {"w": ""}})", R"({"a": {"x": "1", "y": {"z": "2"}}})",
                              R"({"a": {"x": "1", "y": {"z": "2"}}, "b": {"w": "W"}, "c": {"n": "N"}})"}
            << 1 << false;
        // Where the reference holds a text and the file an object, or the reverse, the reference's
        // text counts as missing: s and o.t here. Values that are texts only in the translation do
        // not make the reference hold texts there.
        QTest::newRow("other kinds on a path, both ways")
            << QByteArrayList{R"({"g": {"s": "S", "o": {"t": "T"}, "arr": ["x"], "num": 1, "nul": null}, "e": "", "f": []})",
                              R"({"g": {"s": {"t": "T"}, "o": "O", "arr": {"x": "X"}, "num": "1", "nul": {"u": ""}}, "e": {"k": "K"}, "f": {"l": ""}})"}
            << 1 << true;
        // A path joined with "/" or "." would confuse the key "a/b" with b inside a. Here b inside
        // a is found, while "a/b" is an object in the second file and "a.b" lies one level too
        // deep, so both texts are missing.
        QTest::newRow("keys holding / and . are keys, not paths")
            << QByteArrayList{R"({"g": {"a/b": "1", "a": {"b": "2"}, "a.b": "3", "": {"": "4"}}})", R"({"g": {"a": {"b": "x", "a.b": "y"}, "a/b": {"c": "z"}, "": {"": ""}}})"}
            << 1 << true;
        // The text is missing in the second file, so its key must appear in the document. That
        // compares how quotes, backslashes, control characters and characters beyond ASCII are
        // written with what node writes.
        QTest::newRow("escapes in keys")
            << QByteArrayList{"{\"g\": {\"q\\\"\\\\\\u0001\\u001f\\t\\u007f\u00e9\xf0\x9f\x98\x80\": \"x\"}}", R"({"g": {}})"} << 1 << true;

        // As deep as the reader lets a file go.
        QByteArray deep = R"({"g": )";
        // Each round opens one object with a text and a nested object, which gives 500 texts, each
        // one level below the last.
        for (int i = 0; i < 500; ++i)
            deep += R"({"k": "t", "o": )";
        // The closing braces match the 500 rounds and the file itself. With the innermost {} the
        // objects nest 502 deep.
        deep += "{}" + QByteArray(500, '}') + "}";
        QTest::newRow("500 levels") << QByteArrayList{deep, R"({"g": {"o": {"o": {"k": ""}}}})"} << 1 << true;

        // Texts may stand at the top without groups. In the second file c is an object and d is
        // absent, so both are missing, while b is only empty. The reference's e is "" at the top,
        // hence no text, and nothing can miss it.
        QTest::newRow("flat files: texts lacking, empty, of another kind, extra")
            << QByteArrayList{R"({"a": "A", "b": "B {x}", "c": "C", "d": "D", "e": ""})",
                              R"({"a": "a {y}", "b": "", "c": {"k": "K"}, "x": "X", "e": {"t": "T"}})"}
            << 1 << true;
        // The version string at the top counts as a text, and the second file holds one there,
        // with other words. The array and the number do not count, and k is empty and not missing,
        // so the status is 0.
        QTest::newRow("metadata beside the groups")
            << QByteArrayList{R"({"": ["----", "Copyright"], "version": "1.0.0", "contents": {"k": "v"}, "n": 3})",
                              R"({"version": "1.0.1", "contents": {"k": ""}, "n": "3"})"}
            << 0 << true;
        // The reference's groups are a and b, for t is a text. The second file has "own" between
        // them, so the groups do not match, and its number at t leaves that text missing.
        QTest::newRow("groups compared among groups only")
            << QByteArrayList{R"({"t": "T", "a": {"x": "1"}, "b": {}})", R"({"a": {"x": "1"}, "own": {}, "b": {}, "t": 1})"} << 1 << false;
        // The third file lacks d, e and f, and that gives the 1. Differing placeholders alone
        // would give 0, as statusPlaceholders() shows.
        QTest::newRow("placeholders kept, reordered, lacking, added")
            << QByteArrayList{R"({"g": {"a": "Hi {{ name }}", "b": "%1$s of %2$s", "c": "{0} items", "d": "%s", "e": "100%%", "f": "{x} %%s", "n": {"x": "{{ who }} %d"}}})",
                              R"({"g": {"a": "Hallo {{name}}", "b": "%2$s von %1$s", "c": "Artikel", "d": "", "e": "100%s", "f": "100%% {x}", "n": {"x": "%d {{who}} {who}"}}})",
                              R"({"g": {"a": "Salut {{ name }} %d", "b": "%1$s sur %2$s", "c": "{0} articles", "n": {"x": ""}}})"}
            << 1 << true;

        // The -1 makes status() derive the exit code from the document. The `true` only fills the
        // column, since groupsMatch is not compared for these rows.
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("random set %u", seed) << randomSet(seed) << -1 << true;
    }
    void status()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(int, exitCode);
        QFETCH(bool, groupsMatch);
        TempSet folder;
        QStringList paths;
        for (int i = 0; i < texts.size(); ++i)
            paths << folder.write(QStringLiteral("lang%1.json").arg(i), texts[i]);

        QString error;
        // The oracle runs first, so a missing or failing node is reported as such and not as a
        // difference between two documents.
        const QString expected = oracleStatus(paths, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, expected);
        if (exitCode >= 0) {
            QCOMPARE(run.exitCode, exitCode);
            QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8())[QLatin1String("groupsMatch")].toBool(), groupsMatch);
        }
        // Holds for the rows with a fixed exit code too, which ties the number written in the row
        // to the document the program printed.
        QCOMPARE(run.exitCode, exitCodeFor(run.out));
    }

    // The nested set its README describes, beside node's document.
    // The small sets kept as files: flat, and with metadata at the top.
    void statusOfTheTopLevelSets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("texts");
        // A joined path is enough to compare here, as the expected keys hold neither "." nor ",".
        QTest::addColumn<QString>("missing"); // of the second file, paths joined by "." and ","
        QTest::newRow("flat") << "flat" << QStringList{"en.json", "de.json", "fr.json"} << 10 << "Open,Save";
        QTest::newRow("metadata") << "metadata" << QStringList{"en.json", "de.json"} << 6 << "contents.menu.save";
    }
    void statusOfTheTopLevelSets()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, names);
        QFETCH(int, texts);
        QFETCH(QString, missing);
        QStringList paths;
        for (const QString &name : names)
            paths << QStringLiteral(TALLYWICK_TEST_DATA "/%1/%2").arg(folder, name);
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        // Each of these sets has a text missing in its second file, and one is enough for 1.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QString());
        QString error;
        QCOMPARE(run.out, oracleStatus(paths, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject status = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(status["texts"].toInt(), texts);
        QVERIFY(status["groupsMatch"].toBool());
        QStringList shown;
        // The first language is the reference itself, so index 1 is the second file. A path is an
        // array of keys and is joined only for the comparison.
        for (const QJsonValue &path : status["languages"].toArray()[1].toObject()["missing"].toArray()) {
            QStringList keys;
            for (const QJsonValue &key : path.toArray())
                keys << key.toString();
            shown << keys.join(u'.');
        }
        QCOMPARE(shown.join(u','), missing);
    }

    // The sets of public projects (tests/data/real), each beside node's
    // document: the reference first, the others in name order.
    void statusOfTheRealSets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("pattern"); // the other files, below the folder
        QTest::newRow("flat") << "flat" << "en.json" << "*.json";
        QTest::newRow("nested") << "nested" << "en.json" << "*.json";
        QTest::newRow("metadata beside the texts") << "metadata" << "en.json" << "*.json";
        QTest::newRow("metadata beside a group") << "metadata-header" << "fr/merge-conflict.i18n.json"
                                                 << "*/merge-conflict.i18n.json";
        QTest::newRow("languages that lag") << "lagging" << "en.json" << "*.json";
        QTest::newRow("a folder per language") << "folders" << "en/common.json" << "*/common.json";
    }
    void statusOfTheRealSets()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reference);
        QFETCH(QString, pattern);
        const QString root = QStringLiteral(TALLYWICK_TEST_DATA "/real/") + folder;
        const QStringList parts = pattern.split(u'/');
        QStringList others;
        if (parts.size() == 1) {
            others = QDir(root).entryList({parts[0]}, QDir::Files, QDir::Name);
        } else {
            // The folders are gone through in name order, and one without the file is passed over,
            // so a set may have languages that lack this file.
            for (const QString &language : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                if (QFileInfo::exists(root + u'/' + language + u'/' + parts[1]))
                    others << language + u'/' + parts[1];
            }
        }
        // The reference is in the listing as well. Taking it out keeps it from being given twice,
        // and the check fails the row if folder, pattern and reference do not fit together.
        QVERIFY(others.removeOne(reference));
        QStringList paths{root + u'/' + reference};
        for (const QString &other : others)
            paths << root + u'/' + other;
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        QCOMPARE(run.err, QString());
        QString error;
        QCOMPARE(run.out, oracleStatus(paths, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(run.exitCode, exitCodeFor(run.out));
    }

    void statusOfTheNestedSet()
    {
        QStringList paths;
        // The order fixes the indexes used below: 0 is en and the reference, 1 is de, 2 is fr.
        for (const char *name : {"en.json", "de.json", "fr.json"})
            paths << QStringLiteral(TALLYWICK_TEST_DATA "/nested/") + QLatin1String(name);
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QString());
        QString error;
        QCOMPARE(run.out, oracleStatus(paths, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QJsonObject status = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(status["reference"].toString(), QStringLiteral("en.json"));
        QCOMPARE(status["texts"].toInt(), 12);
        QVERIFY(status["groupsMatch"].toBool());
        const QJsonArray languages = status["languages"].toArray();
        // Compares whole paths key by key, so a key like "a/b.c" stays one key and a path that
        // only begins like the wanted one does not match.
        const auto holds = [&](int file, const char *list, const QStringList &path) {
            return languages[file][QLatin1String(list)].toArray().contains(QJsonArray::fromStringList(path));
        };
        QCOMPARE(languages[1]["texts"].toInt(), 8);
        QCOMPARE(languages[2]["texts"].toInt(), 9);
        QVERIFY(holds(0, "empty", {"ADF_VIEWER", "EMPTY_TEXT"}));
        QVERIFY(holds(1, "missing", {"APP", "MENU", "SAVE"}));
        QVERIFY(holds(1, "missing", {"ADF_VIEWER", "ACTIONS", "a/b.c"}));
        QVERIFY(holds(1, "empty", {"APP", "MENU", "RECENT", "CLEAR"}));
        // This path is extra in de while a text below it, "a/b.c", is missing: what a file gives
        // that holds a text where the reference has an object.
        QVERIFY(holds(1, "extra", {"ADF_VIEWER", "ACTIONS"}));
        QVERIFY(holds(1, "extra", {"APP", "EXTRA", "ONLY_DE"}));
        QVERIFY(holds(2, "missing", {"APP", "MENU", "RECENT", "EMPTY"}));
        QVERIFY(holds(2, "missing", {"ADF_VIEWER", "ACTIONS", "SHARE", "LINK"}));
        // The other way round: a path the reference holds no text at must not be listed as
        // missing.
        QVERIFY(!holds(2, "missing", {"ADF_VIEWER", "LIST"}));
        for (const QJsonValue &language : languages)
            QCOMPARE(language["placeholders"].toArray(), QJsonArray()); // "{{ name }}" in every file
    }

    // Placeholders that differ are listed, in the reference's order, and
    // leave the exit status alone.
    void statusPlaceholders()
    {
        TempSet folder;
        // de.json has its keys in reverse, so a list made in the file's own order would come out
        // differently from the expected one. "y" is empty there and stays off the list although
        // "%s" is gone.
        const QStringList paths = {
            folder.write(QStringLiteral("en.json"), R"({"g": {"a": "Hi {{ name }}", "c": "{0} items", "e": "100%%", "n": {"x": "{{ who }} %d", "y": "%s"}}})"),
            folder.write(QStringLiteral("de.json"), R"({"g": {"n": {"y": "", "x": "%d {{who}} {who}"}, "e": "100%s", "c": "Artikel", "a": "Hallo {{name}}"}})"),
        };
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        // Three texts differ in placeholders and none is missing.
        QCOMPARE(run.exitCode, 0);
        QString error;
        QCOMPARE(run.out, oracleStatus(paths, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray languages = QJsonDocument::fromJson(run.out.toUtf8())["languages"].toArray();
        QCOMPARE(languages[0]["placeholders"].toArray(), QJsonArray());
        // c lost {0}, e turned an escaped percent sign into %s, and x gained {who}. a is absent
        // from the list: blanks inside the double braces make no difference. Nor does the new
        // order in x, only its extra placeholder.
        QCOMPARE(languages[1]["placeholders"].toArray(),
                 QJsonArray({QJsonArray{"g", "c"}, QJsonArray{"g", "e"}, QJsonArray{"g", "n", "x"}}));
    }

    // The nested set with placeholders written into a copy of it: they are
    // found at every depth, not in an empty text nor in one that is missing.
    void statusOfTheNestedSetWithPlaceholders()
    {
        // Each entry is a text to find in the stored file, quotes included, and what to put there.
        // The quotes keep a match from starting inside a longer text.
        const struct
        {
            const char *file;
            std::vector<std::pair<QByteArray, QByteArray>> changes;
        } files[] = {
            {"en.json", {{"\"Viewer\"", "\"Viewer %s\""}, {"\"Copy link\"", "\"Copy {0}\""}, {"\"Clear recent files\"", "\"Clear %d recent files\""},
                        {"\"Hello {{ name }}\"", "\"Hello {{ name }}, %d new\""}}},
            {"de.json", {{"\"Hallo {{ name }}\"", "\"Hallo {{name}}, %d neu\""}, {"\"Leer\"", "\"Leer %s\""}}},
            {"fr.json", {{"\"Bonjour {{ name }}\"", "\"Bonjour {name}\""}}},
        };
        TempSet folder;
        QStringList paths;
        for (const auto &[file, changes] : files) {
            QByteArray text = TempSet::read(QStringLiteral(TALLYWICK_TEST_DATA "/nested/") + QLatin1String(file));
            for (const auto &[before, after] : changes) {
                // Fails when the stored file no longer holds the text. Otherwise the replacement
                // would do nothing and the test would go on with fewer placeholders than it means
                // to have.
                QVERIFY2(text.contains(before), before.constData());
                text.replace(before, after);
            }
            paths << folder.write(QLatin1String(file), text);
        }
        const Run run = cli(QStringList{QStringLiteral("status")} + paths);
        // The texts that the nested set misses anyway give the 1, not the placeholders written in.
        QCOMPARE(run.exitCode, 1);
        QString error;
        QCOMPARE(run.out, oracleStatus(paths, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray languages = QJsonDocument::fromJson(run.out.toUtf8())["languages"].toArray();
        QCOMPARE(languages[0]["placeholders"].toArray(), QJsonArray());
        // de's greeting got the same placeholders as the reference's and is not listed. EMPTY_TEXT
        // is empty in the reference, so a translation there that holds a placeholder differs from
        // it. "Clear recent files" gained %d, but de's text is empty and so is not compared.
        QCOMPARE(languages[1]["placeholders"].toArray(), QJsonArray({QJsonArray{"APP", "TITLE"}, QJsonArray{"ADF_VIEWER", "EMPTY_TEXT"}}));
        QCOMPARE(languages[2]["placeholders"].toArray(), QJsonArray({QJsonArray{"APP", "TITLE"}, QJsonArray{"APP", "GREETING"}}));
    }

    // A set that cannot be loaded gets the load's error and no document.
    void statusErrors_data()
    {
        // Null and empty are told apart with isNull(): a null array writes no file, while an empty
        // one would write a file of no bytes.
        QTest::addColumn<QByteArray>("second"); // null: no such file
        QTest::addColumn<QString>("err");       // %1: the full path of the second file
        QTest::newRow("no such file") << QByteArray() << "Cannot load %1: the file does not exist\n";
        QTest::newRow("invalid JSON") << QByteArray("{\"a\": }") << "Cannot load %1: line 1, column 7: not valid JSON\n";
        QTest::newRow("not a language file") << QByteArray("[]") << "Cannot load %1: the top level is not an object\n";
    }
    void statusErrors()
    {
        QFETCH(QByteArray, second);
        QFETCH(QString, err);
        TempSet folder;
        const QString first = folder.write(QStringLiteral("en.json"), R"({"a": {"k": "v"}})");
        // For the missing file only the path is made up; the folder exists, so the error is about
        // the file and not the folder.
        const QString path = second.isNull() ? folder.path() + QStringLiteral("/de.json") : folder.write(QStringLiteral("de.json"), second);
        const Run run = cli({QStringLiteral("status"), first, path});
        QCOMPARE(run.exitCode, 2);
        // A reader of standard output must not get half a document when the second file fails
        // after the first has loaded.
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, err.arg(path));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Only the start is compared, since more usage text may follow the first words.
        QTest::addColumn<QString>("errStart");
        QTest::newRow("no command") << QStringList() << "Usage: tallywick-cli";
        QTest::newRow("unknown command") << QStringList{"fix", "a.json"} << "tallywick-cli: unknown command \"fix\"";
        // The three rows without files expect one shared message, whichever command was given. For
        // rename, FROM and TO are there and just the files are lacking.
        QTest::newRow("no files") << QStringList{"check"} << emptyPickMessage;
        QTest::newRow("status of no files") << QStringList{"status"} << emptyPickMessage;
        QTest::newRow("rename of no files") << QStringList{"rename", "a", "b"} << emptyPickMessage;
        // The option is not counted as a key, so "a" is the only argument left, too few for FROM
        // and TO.
        QTest::newRow("rename without a target") << QStringList{"rename", "--in-place", "a"} << "tallywick-cli: rename needs FROM, TO and the files";
        // A mistyped option must be refused. Taken as FROM, it would shift the rest, and "b" would
        // be read as a file.
        QTest::newRow("rename with an unknown option") << QStringList{"rename", "--inplace", "a", "b", "c.json"}
                                                       << "tallywick-cli: unknown option \"--inplace\"";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, errStart);
        const Run run = cli(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(errStart), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    // Keys and file names reach a terminal escaped: an escape sequence or a
    // NUL in either is shown, never passed on.
    void controlCharactersAreShownEscaped()
    {
        TempSet folder;
        // The file holds the JSON escape and the key gets the raw character when it is read. In
        // the next line the file name itself holds raw ESC and BEL characters.
        const QString a = folder.write(QStringLiteral("a.json"), "{\"x\\u001b[31m\": {}}");
        const QString b = folder.write(QStringLiteral("b\x1b]0;t\x07.json"), "{\"y\\u0000\": {}}");
        Run run = cli({QStringLiteral("check"), a, b});
        QCOMPARE(run.exitCode, 1);
        // Both places where text from outside reaches the report are covered, the names of the
        // files and the keys. The backslashes are doubled because the escape is expected as
        // visible characters.
        QCOMPARE(run.out, lines({checkingMarker, mismatchMessage,
                                 "b\\u001b]0;t\\u0007.json differs from a.json at group 1: a.json has \"x\\u001b[31m\", "
                                 "b\\u001b]0;t\\u0007.json has \"y\\u0000\"",
                                 checkedMarker}));

        // The error path prints a key and a path as well. Column 30 is the closing quote of the
        // second key: the first key takes columns 8 to 16 and the second 22 to 30, each escape
        // being six characters long.
        const QString c = folder.write(QStringLiteral("c\x1b.json"), "{\"g\": {\"k\\u001b\": 1, \"k\\u001b\": 2}}");
        run = cli({QStringLiteral("check"), c});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("Cannot load %1/c\\u001b.json: line 1, column 30: the key \"k\\u001b\" stands twice in one object\n")
                              .arg(folder.path()));
    }

    // A file name that is not UTF-8 opens by its bytes, and a message names
    // each byte that is not UTF-8 by its escape. The names reach the program
    // by their bytes through the shell: QProcess would pass them as UTF-8.
    void namesThatAreNotUtf8()
    {
        TempSet folder;
        folder.write(QStringLiteral("en.json"), R"({"g": {"k": "x"}})");
        // Latin-1 "caf\xE9" and a stray 0xFF, as pathFromNative reads them.
        const QString latin1 = folder.write(QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(".json"), R"({"g": {"k": "y"}})");
        const QString stray = folder.write(QStringLiteral("b") + QChar(0xDCFF) + QStringLiteral(".json"), R"({"h": {}})");
        QVERIFY(!latin1.isEmpty() && !stray.isEmpty());

        // Runs a script in the folder, so names can be given relative to it. The argument after
        // the script becomes $0 in "sh -c", which passes the program's path without quoting it
        // into the script, and exec makes the shell's exit status the program's own.
        const auto shell = [&folder](const QString &script) {
            QProcess process;
            process.setWorkingDirectory(folder.path());
            process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(TALLYWICK_CLI)});
            Run run;
            if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
                return run;
            run.exitCode = process.exitCode();
            run.out = QString::fromUtf8(process.readAllStandardOutput());
            run.err = QString::fromUtf8(process.readAllStandardError());
            return run;
        };
        // printf turns the octal \351 into the single byte 0xE9, and \377 below into 0xFF.
        // QChar(0xDCE9) stands for the first of them: 0xDC00 plus the byte.
        Run run = shell(QStringLiteral(R"sh(exec "$0" format en.json "$(printf 'caf\351.json')")sh"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Found at the path derived from the name with the odd byte, so that byte went through
        // reading and writing unchanged. The text has node's four blanks and no final line end.
        QCOMPARE(TempSet::read(savePathFor(latin1)), QByteArray("{\n    \"g\": {\n        \"k\": \"y\"\n    }\n}"));

        run = shell(QStringLiteral(R"sh(exec "$0" check en.json "$(printf 'b\377.json')")sh"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("b\\udcff.json differs from en.json at group 1")), qPrintable(run.out));

        // status names the file as node does, the byte as U+FFFD.
        run = shell(QStringLiteral(R"sh(exec "$0" status en.json "$(printf 'caf\351.json')")sh"));
        QCOMPARE(run.exitCode, 0);
        // The document has to match node's, and node turns a byte that is not UTF-8 into U+FFFD
        // when it reads its arguments. The messages above keep the byte visible instead.
        QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8())["languages"][1]["file"].toString(),
                 QStringLiteral("caf\uFFFD.json"));
    }

    // A named pipe with no writer, or a device, would block a read for
    // ever: the check refuses it at once and names it.
    void pipesAndDevicesAreRefused()
    {
        TempSet folder;
        const QString good = folder.write(QStringLiteral("a.json"), R"({"g": {}})");
        const QString pipe = folder.path() + QStringLiteral("/pipe.json");
        // Nobody opens the pipe for writing, so a program that opened it plainly would wait until
        // cli() gives up after a minute and returns -1.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        // /dev/zero is the opposite case: it opens at once but never ends, so reading it to the
        // end would not finish.
        for (const QString &path : {pipe, QStringLiteral("/dev/zero")}) {
            const Run run = cli({QStringLiteral("check"), good, path});
            QCOMPARE(run.exitCode, 2);
            QCOMPARE(run.err, QStringLiteral("Cannot load %1: not a regular file\n").arg(path));
        }
    }

    void relativePathsAreNamedInFull()
    {
        TempSet folder;
        folder.write(QStringLiteral("bad.json"), "[]");
        // Started here and not through cli(), which sets no working directory: the name must be
        // relative to the folder for the message to have something to complete.
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(TALLYWICK_CLI), {QStringLiteral("check"), QStringLiteral("bad.json")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("Cannot load %1/bad.json: the top level is not an object\n").arg(folder.path()));
    }

    // "format" writes what "save" writes: the core's text of each content,
    // which is also node's layout of the file.
    void formatWritesWhatSaveWrites()
    {
        TempSet folder;
        // Neither file is in the saved layout: one stands on a single line with an escape for é,
        // the other has CR LF and two blanks. Output that merely copied the input would fail.
        const QStringList paths = {
            folder.write(QStringLiteral("en.json"), "{\"menu\": {\"open\": \"Open\", \"quit\": \"Quit \\u00e9\\t\"}, \"e\": []}"),
            folder.write(QStringLiteral("de.json"), "{\r\n  \"menu\": {\"open\": \"\xc3\x96""ffnen\"},\r\n  \"e\": \"\"\r\n}"),
        };
        const Run run = cli(QStringList{QStringLiteral("format")} + paths);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, lines({checkingMarker, checkedMarker}));
        QCOMPARE(run.err, QString());

        // format wrote beside the files, so loading the same paths still gives the contents it
        // started from.
        const LoadResult loaded = loadLanguageSet(paths);
        QCOMPARE(loaded.outcome, LoadOutcome::Matched);
        for (int i = 0; i < paths.size(); ++i) {
            const QByteArray written = TempSet::read(savePathFor(paths[i]));
            // Compared twice: with the text the save code makes of the loaded content, and below
            // with node's text of the original file. The first shows that both ways of writing
            // agree, the second that they agree on the right thing.
            QCOMPARE(written, QByteArray::fromStdString(*savedText(loaded.set.contents[std::size_t(i)])));
            QString error;
            QCOMPARE(written, nodeIndented(paths[i], &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }

    void formatStopsAtAMismatchOrAFailedWrite()
    {
        TempSet folder;
        const QString a = folder.write(QStringLiteral("a.json"), R"({"x": {}})");
        const QString b = folder.write(QStringLiteral("b.json"), R"({"y": {}})");
        // a.json has nothing wrong in itself, yet it is not written: the groups are compared
        // before the first write.
        QCOMPARE(cli({QStringLiteral("format"), a, b}).exitCode, 1);
        QVERIFY(!QFile::exists(savePathFor(a)));

        const QString c = folder.write(QStringLiteral("c.json"), R"({"x": {}})");
        // A folder at the very path where c.json's text should go makes that write fail, whatever
        // rights the test runs with.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("c.json.1.json")));
        const Run run = cli({QStringLiteral("format"), a, c});
        // 2 for a failed write, where the mismatch above gave 1. The files are written in order
        // and nothing is taken back, so a.json's text is there.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("Cannot save %1: ").arg(savePathFor(c))), qPrintable(run.err));
        QVERIFY(QFile::exists(savePathFor(a)));
    }

    // rename in the ".1.json" way: every file is written as format writes
    // it, each holding what node makes of the content the move leaves.
    void renameWritesEveryFile_data()
    {
        QTest::addColumn<QByteArray>("en");
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QString>("from");
        // FROM and TO are dotted paths or JSON arrays of keys. The two columns after them hold the
        // contents expected for each file in any layout, as node lays them out again before the
        // comparison.
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("enAfter");
        QTest::addColumn<QByteArray>("deAfter");

        // The key is second in one file and first in the other, and stays there in both: a rename
        // within one object must not move it to the end.
        QTest::newRow("a text renamed keeps its place in each file")
            << QByteArray(R"({"g": {"a": "A", "b": "B", "c": "C"}})") << QByteArray(R"({"g": {"b": "Bd", "a": "Ad"}})") << "g.b" << "g.x"
            << QByteArray(R"({"g": {"a": "A", "x": "B", "c": "C"}})") << QByteArray(R"({"g": {"x": "Bd", "a": "Ad"}})");
        QTest::newRow("an object renamed")
            << QByteArray(R"({"g": {"o": {"k": "K", "l": {"m": "M"}}, "z": "Z"}})") << QByteArray(R"({"g": {"z": "Zd", "o": {"k": "Kd"}}})")
            << "g.o" << "g.p" << QByteArray(R"({"g": {"p": {"k": "K", "l": {"m": "M"}}, "z": "Z"}})")
            << QByteArray(R"({"g": {"z": "Zd", "p": {"k": "Kd"}}})");
        QTest::newRow("a group renamed")
            << QByteArray(R"({"g": {"a": "A"}, "h": {"c": "C"}})") << QByteArray(R"({"g": {"a": "Ad"}, "h": {}})") << "h" << "i"
            << QByteArray(R"({"g": {"a": "A"}, "i": {"c": "C"}})") << QByteArray(R"({"g": {"a": "Ad"}, "i": {}})");
        QTest::newRow("a text at the top renamed")
            << QByteArray(R"({"Open": "Open", "Save": "Save"})") << QByteArray(R"({"Save": "Speichern", "Open": "Öffnen"})") << "Open"
            << "Open file" << QByteArray(R"({"Open file": "Open", "Save": "Save"})")
            << QByteArray(R"({"Save": "Speichern", "Open file": "Öffnen"})");
        // de.json has no m, so it is made there. The first file has m before z, so m goes before z
        // in de.json too, although its own order was z, a.
        QTest::newRow("a text moved into a level a file lacks, where the first file's order puts it")
            << QByteArray(R"({"g": {"a": "A", "m": {"x": "X"}, "z": "Z"}})") << QByteArray(R"({"g": {"z": "Zd", "a": "Ad"}})") << "g.a"
            << "g.m.a" << QByteArray(R"({"g": {"m": {"x": "X", "a": "A"}, "z": "Z"}})")
            << QByteArray(R"({"g": {"m": {"a": "Ad"}, "z": "Zd"}})");
        QTest::newRow("an object moved into another group goes last")
            << QByteArray(R"({"g": {"o": {"k": "K"}, "a": "A"}, "h": {"c": "C"}})") << QByteArray(R"({"g": {"o": {"k": "Kd"}}, "h": {"c": "Cd"}})")
            << "g.o" << "h.o" << QByteArray(R"({"g": {"a": "A"}, "h": {"c": "C", "o": {"k": "K"}}})")
            << QByteArray(R"({"g": {}, "h": {"c": "Cd", "o": {"k": "Kd"}}})");
        // The group leaves the top and becomes an object inside g. The group i, "" in one file and
        // [] in the other, must come through in its own form.
        QTest::newRow("a group moved into another group")
            << QByteArray(R"({"g": {"a": "A"}, "h": {"c": "C"}, "i": ""})") << QByteArray(R"({"g": {"a": "Ad"}, "h": {"c": "Cd"}, "i": []})")
            << "h" << "g.h" << QByteArray(R"({"g": {"a": "A", "h": {"c": "C"}}, "i": ""})")
            << QByteArray(R"({"g": {"a": "Ad", "h": {"c": "Cd"}}, "i": []})");
        QTest::newRow("an object moved to the top becomes a group")
            << QByteArray(R"({"g": {"m": {"x": "X"}, "a": "A"}})") << QByteArray(R"({"g": {"a": "Ad", "m": {"x": "Xd"}}})") << "g.m" << "m"
            << QByteArray(R"({"g": {"a": "A"}, "m": {"x": "X"}})") << QByteArray(R"({"g": {"a": "Ad"}, "m": {"x": "Xd"}})");
        // Without --in-place each file gets its output, so a script finds a full set even where a
        // file had nothing to rename.
        QTest::newRow("a file that lacks the key is written as it was")
            << QByteArray(R"({"g": {"a": "A"}})") << QByteArray(R"({"g": {"b": "Bd"}})") << "g.a" << "g.c"
            << QByteArray(R"({"g": {"c": "A"}})") << QByteArray(R"({"g": {"b": "Bd"}})");
        // As a dotted path, g.v1.2 would also read as three keys. The array names the two keys
        // exactly, and FROM and TO may each be written in either form, as the next row shows.
        QTest::newRow("a key that holds a dot, as a JSON array")
            << QByteArray(R"({"g": {"v1.2": "A", "b": "B"}})") << QByteArray(R"({"g": {"b": "Bd", "v1.2": "Ad"}})") << R"(["g", "v1.2"])"
            << R"(["g", "v1.3"])" << QByteArray(R"({"g": {"v1.3": "A", "b": "B"}})") << QByteArray(R"({"g": {"b": "Bd", "v1.3": "Ad"}})");
        QTest::newRow("an empty key, as a JSON array")
            << QByteArray(R"({"g": {"": "E", "b": "B"}})") << QByteArray(R"({"g": {"b": "Bd", "": "Ed"}})") << R"(["g", ""])" << "g.e"
            << QByteArray(R"({"g": {"e": "E", "b": "B"}})") << QByteArray(R"({"g": {"b": "Bd", "e": "Ed"}})");
        // format stops at such a set, but rename carries on and exits with 0. The second file
        // lacks h and keeps its content, and the first keeps h as an empty object.
        QTest::newRow("a set whose groups differ")
            << QByteArray(R"({"g": {"a": "A"}, "h": {"b": "B"}})") << QByteArray(R"({"g": {"a": "Ad"}})") << "h.b" << "g.b"
            << QByteArray(R"({"g": {"a": "A", "b": "B"}, "h": {}})") << QByteArray(R"({"g": {"a": "Ad"}})");
    }
    void renameWritesEveryFile()
    {
        QFETCH(QByteArray, en);
        QFETCH(QByteArray, de);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, enAfter);
        QFETCH(QByteArray, deAfter);
        TempSet folder;
        const QStringList paths = {folder.write(QStringLiteral("en.json"), en), folder.write(QStringLiteral("de.json"), de)};

        const Run run = cli(QStringList{QStringLiteral("rename"), from, to} + paths);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, QString());
        QCOMPARE(run.exitCode, 0);
        const QByteArrayList before{en, de};
        const QByteArrayList after{enAfter, deAfter};
        for (int i = 0; i < paths.size(); ++i) {
            // The given files stay byte for byte as they were, and the result lies beside them.
            QCOMPARE(TempSet::read(paths[i]), before[i]);
            QString error;
            // The scratch file goes into the same folder under a name no file of the set has, so
            // the outputs compared here are untouched.
            const QByteArray expected = nodeText(folder, after[i], &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(TempSet::read(savePathFor(paths[i])), expected);
        }
    }

    // In place, each file that held the key is written over in its own
    // layout: a rename changes the key's line and no other, a move what
    // node writes in that layout; a file that does not hold the key is not
    // written at all.
    void renameInPlaceKeepsTheLayout_data()
    {
        QTest::addColumn<QByteArray>("indent");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("finalLineEnd");
        QTest::newRow("two spaces, LF, a final line end") << QByteArray("  ") << false << true;
        QTest::newRow("a tab, CR LF, no final line end") << QByteArray("\t") << true << false;
        QTest::newRow("four spaces, CR LF, a final line end") << QByteArray("    ") << true << true;
    }
    void renameInPlaceKeepsTheLayout()
    {
        QFETCH(QByteArray, indent);
        QFETCH(bool, crlf);
        QFETCH(bool, finalLineEnd);
        // The third content has no MENU, so it is the file that must be left alone. The second has
        // the keys in another order and an empty X, which the move further down fills.
        const QByteArrayList contents = {
            R"({"APP": {"MENU": {"OPEN": "Open", "SAVE": "Save {{ name }}"}, "TITLE": "T \u00e9\t"}, "X": {"Y": "y"}})",
            R"({"APP": {"TITLE": "Titel", "MENU": {"SAVE": "Speichern", "OPEN": "Öffnen"}}, "X": {}})",
            R"({"APP": {"TITLE": "Titre"}, "X": {}})",
        };
        TempSet folder;
        QStringList paths;
        QByteArrayList texts;
        for (int i = 0; i < contents.size(); ++i) {
            QString error;
            // The starting files are node's text put into the row's indent and line ends, so any
            // line the rename rewrites differently shows as a changed byte.
            texts << inLayout(nodeText(folder, contents[i], &error), indent, crlf, finalLineEnd);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            paths << folder.write(QStringLiteral("lang%1.json").arg(i), texts.last());
        }
        const ino_t untouched = inodeOf(paths[2]);

        Run run = cli(QStringList{QStringLiteral("rename"), QStringLiteral("--in-place"), QStringLiteral("APP.MENU.OPEN"),
                                  QStringLiteral("APP.MENU.OPEN_FILE")} + paths);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        for (int i = 0; i < 2; ++i) {
            // The key stands exactly once, so the replacement below changes one line and gives the
            // whole expected file.
            QCOMPARE(texts[i].count("\"OPEN\": "), 1);
            QCOMPARE(TempSet::read(paths[i]), QByteArray(texts[i]).replace("\"OPEN\": ", "\"OPEN_FILE\": "));
            QVERIFY(!QFile::exists(savePathFor(paths[i])));
        }
        QCOMPARE(TempSet::read(paths[2]), texts[2]);
        // Equal bytes would also follow from writing the same text again; the same inode shows
        // that no new file took its place.
        QCOMPARE(inodeOf(paths[2]), untouched);

        // And back: the files are the bytes they were.
        run = cli(QStringList{QStringLiteral("rename"), QStringLiteral("--in-place"), QStringLiteral("APP.MENU.OPEN_FILE"),
                              QStringLiteral("APP.MENU.OPEN")} + paths);
        QCOMPARE(run.exitCode, 0);
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(TempSet::read(paths[i]), texts[i]);

        // A move: the object goes last in X, in each file's layout.
        run = cli(QStringList{QStringLiteral("rename"), QStringLiteral("--in-place"), QStringLiteral("--"), QStringLiteral("APP.MENU"),
                              QStringLiteral("X.MENU")} + paths);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Two entries for three files: the third lacks MENU and is covered by its inode once more.
        // In the second, X was {} and now holds MENU alone.
        const QByteArrayList moved = {
            R"({"APP": {"TITLE": "T \u00e9\t"}, "X": {"Y": "y", "MENU": {"OPEN": "Open", "SAVE": "Save {{ name }}"}}})",
            R"({"APP": {"TITLE": "Titel"}, "X": {"MENU": {"SAVE": "Speichern", "OPEN": "Öffnen"}}})",
        };
        // A move changes more than one line, as the nested lines go elsewhere and commas change,
        // so the expected text is laid out anew and not made by a replacement.
        for (int i = 0; i < moved.size(); ++i) {
            QString error;
            const QByteArray expected = inLayout(nodeText(folder, moved[i], &error), indent, crlf, finalLineEnd);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(TempSet::read(paths[i]), expected);
        }
        QCOMPARE(inodeOf(paths[2]), untouched);
    }

    // "en.json *.json" names the reference twice: each file is renamed
    // once, whatever name (or link) it is given again by.
    void renameInPlaceOfAFileNamedTwice()
    {
        TempSet folder;
        const QString en = folder.write(QStringLiteral("en.json"), "{\n  \"g\": {\n    \"a\": \"A\"\n  }\n}\n");
        const QString de = folder.write(QStringLiteral("de.json"), "{\n  \"g\": {\n    \"a\": \"B\"\n  }\n}\n");
        // A symbolic link has a path of its own, so comparing paths as strings would not show that
        // it leads to de.json.
        const QString link = folder.path() + QStringLiteral("/link.json");
        QVERIFY(QFile::link(de, link));
        // Four names for two files. A file taken twice would be asked for g.a again after its
        // first rename, when the key is already g.b.
        const Run run = cli({QStringLiteral("rename"), QStringLiteral("--in-place"), QStringLiteral("g.a"), QStringLiteral("g.b"), en, de, en, link});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(TempSet::read(en), QByteArray("{\n  \"g\": {\n    \"b\": \"A\"\n  }\n}\n"));
        QCOMPARE(TempSet::read(de), QByteArray("{\n  \"g\": {\n    \"b\": \"B\"\n  }\n}\n"));
        // The link must still be a link afterwards; writing a new file over its path would have
        // left two separate files.
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A write that fails stops the rename at that file and says which files
    // before it were written.
    void renameStopsAtAFailedWrite()
    {
        TempSet folder;
        const QString en = folder.write(QStringLiteral("en.json"), R"({"g": {"a": "A"}})");
        const QString de = folder.write(QStringLiteral("de.json"), R"({"g": {"a": "B"}})");
        // Blocks the second file's output only, so the first write succeeds and the failure comes
        // midway.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("de.json.1.json")));
        const Run run = cli({QStringLiteral("rename"), QStringLiteral("g.a"), QStringLiteral("g.b"), en, de});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("Cannot save %1: ").arg(savePathFor(de))), qPrintable(run.err));
        // The message has to say how far the rename came, since what was written stays. en.json's
        // output is therefore expected below.
        QVERIFY2(run.err.endsWith(QStringLiteral(" (the file before it was written)\n")), qPrintable(run.err));
        QVERIFY(QFile::exists(savePathFor(en)));
    }

    // A rename that cannot be made writes nothing, either way, and says why.
    void renameRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("second"); // the second file's text; the first is the same in every row
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err"); // %1: the first file's path, %2: the second's

        // Gives the rows their obstacles: "only" exists in this file and not in the first, and h.c
        // is a number that no path can go through.
        const QByteArray de = R"({"g": {"a": "Ad", "only": "O"}, "h": {"c": 3}})";
        // The target is free in the first file and taken in the second. Every file has to be
        // examined before the first is written, and the message names the file that is in the way.
        QTest::newRow("the target in a translation") << "g.a" << "g.only" << de << 2
                                                     << "Cannot rename: %2 already holds \"g › only\"\n";
        QTest::newRow("the target in the first file") << "g.a" << "g.b" << de << 2 << "Cannot rename: %1 already holds \"g › b\"\n";
        // g would have to be moved below a key that goes away with it. This follows from the two
        // paths alone, so the message names no file.
        QTest::newRow("the target inside the key") << "g" << "g.x" << de << 2 << "Cannot rename: \"g\" cannot go inside itself\n";
        QTest::newRow("a value on the way") << "g.a" << "h.c.a" << de << 2
                                            << "Cannot rename: %2 holds a value that is no object on the way to \"h › c › a\"\n";
        // The second key is a single blank, which is refused like no key at all. A truly empty key
        // is allowed as FROM, as a row of renameWritesEveryFile_data() shows.
        QTest::newRow("a blank key") << "g.a" << R"(["g", " "])" << de << 2 << "Cannot rename: Type a key\n";
        // h.d.e may mean e inside d inside h, or the key "d.e" that this file holds in h. The
        // command refuses to choose and asks for the array form.
        QTest::newRow("an ambiguous dotted path") << "g.a" << "h.d.e" << QByteArray(R"({"g": {}, "h": {"d.e": "x"}})") << 2
                                                  << "Cannot rename: \"h.d.e\" is ambiguous: a key on the way holds a \".\"; write the "
                                                     "path as a JSON array of keys\n";
        QTest::newRow("a JSON array that is no path") << R"(["g", 1])" << "g.z" << de << 2
                                                      << "Cannot rename: \"[\"g\", 1]\" is not a key path: write keys joined by \".\", "
                                                         "or a JSON array of keys\n";
        // Text that begins like an array but does not parse is refused, not tried as a dotted
        // path.
        QTest::newRow("broken JSON") << R"(["g")" << "g.z" << de << 2
                                     << "Cannot rename: \"[\"g\"\" is not a key path: write keys joined by \".\", or a JSON array of keys\n";
        // Two dots in a row would give an empty key between them. In dotted form that is taken as
        // a slip, and the array form is the way to say it on purpose.
        QTest::newRow("an empty key in a dotted path") << "g..a" << "g.z" << de << 2
                                                       << "Cannot rename: \"g..a\" has an empty key: write a key that is empty or holds a "
                                                          "\".\" as a JSON array of keys\n";
        QTest::newRow("a file that does not load") << "g.a" << "g.z" << QByteArray(R"({"g": 3})") << 2
                                                   << "Cannot load %2: line 1, column 7: the group \"g\" holds a number; a group must be "
                                                      "an object, an empty string or an empty array\n";
        // 1 and not 2: the command was sound but found nothing to do.
        QTest::newRow("the key in no file") << "g.nope" << "g.z" << de << 1 << "g.nope is in none of the files; nothing was written\n";
        // The target g.b exists in the first file, yet the missing key is what gets reported, and
        // with 1.
        QTest::newRow("the key in no file, the target taken") << "g.nope" << "g.b" << de << 1
                                                              << "g.nope is in none of the files; nothing was written\n";
    }
    void renameRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QByteArray, second);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        const QByteArray first = R"({"g": {"a": "A", "b": "B"}, "h": {}})";
        // Both ways of writing run through each row, each in a new folder, because a refusal has
        // to come before either of them touches a file.
        for (const bool inPlace : {false, true}) {
            TempSet folder;
            const QStringList paths = {folder.write(QStringLiteral("en.json"), first), folder.write(QStringLiteral("de.json"), second)};
            QStringList args{QStringLiteral("rename")};
            if (inPlace)
                args << QStringLiteral("--in-place");
            const Run run = cli(args + QStringList{from, to} + paths);
            QCOMPARE(run.exitCode, exitCode);
            QCOMPARE(run.err, QString(err).replace("%1", paths[0]).replace("%2", paths[1]));
            QCOMPARE(run.out, QString());
            QCOMPARE(TempSet::read(paths[0]), first);
            QCOMPARE(TempSet::read(paths[1]), second);
            // Lists hidden files too, so an output beside the files or a temporary file left over
            // would show. The listing is sorted by name, which puts de before en.
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"de.json", "en.json"}));
        }
    }

    // The largest real set, in place: a nested object renamed changes its
    // key's line in each file and nothing else, and renamed back gives the
    // files' bytes again; moved into another group, each file is what node
    // makes of the same move in the file's own indent and final line end.
    void renameInTheNestedRealSet()
    {
        const QString source = QStringLiteral(TALLYWICK_TEST_DATA "/real/nested");
        const QStringList names = QDir(source).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // Pins the number of files, so that a lost or added one is noticed and does not quietly
        // change what the test covers.
        QCOMPARE(names.size(), 8);
        TempSet folder;
        QStringList paths;
        QByteArrayList texts;
        for (const QString &name : names) {
            // The set is copied, since the rename writes over its files; the stored originals stay
            // as they are and serve node further down.
            texts << TempSet::read(source + u'/' + name);
            paths << folder.write(name, texts.last());
        }
        const auto renamed = [&](const char *from, const char *to) {
            return cli(QStringList{QStringLiteral("rename"), QStringLiteral("--in-place"), QLatin1String(from), QLatin1String(to)} + paths);
        };

        Run run = renamed("authorization.oauth", "authorization.oauth_2");
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        for (int i = 0; i < paths.size(); ++i) {
            // Once per file, with the brace included so that a text under the same key would not
            // count. Only then does the replacement give the exact bytes to expect.
            QCOMPARE(texts[i].count("\"oauth\": {"), 1);
            QCOMPARE(TempSet::read(paths[i]), QByteArray(texts[i]).replace("\"oauth\": {", "\"oauth_2\": {"));
        }
        QCOMPARE(renamed("authorization.oauth_2", "authorization.oauth").exitCode, 0);
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(TempSet::read(paths[i]), texts[i]);

        // Starts from the original bytes again, which the loop above has just made sure of, so
        // node can work on the stored files.
        run = renamed("authorization.digest", "auth.digest");
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!node.isEmpty(), "node is not installed (scripts/deps.sh installs it)");
        for (int i = 0; i < paths.size(); ++i) {
            QProcess process;
            // Under -e the first argument after the script is process.argv[1]. The script takes
            // the blanks before the first indented line as the indent and keeps a final line end
            // if there was one. Assigning digest after the delete puts it last in auth, where the
            // program must put it too.
            process.start(node, {QStringLiteral("-e"),
                                 QStringLiteral("const text = require('fs').readFileSync(process.argv[1], 'utf8');"
                                                "const o = JSON.parse(text);"
                                                "const digest = o.authorization.digest;"
                                                "delete o.authorization.digest;"
                                                "o.auth.digest = digest;"
                                                "const indent = /\\n([ \\t]+)/.exec(text)[1];"
                                                "process.stdout.write(JSON.stringify(o, null, indent) + (text.endsWith('\\n') ? '\\n' : ''));"),
                                 source + u'/' + names[i]});
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            // Compared as bytes, so key order, indent and the final line end all count.
            QCOMPARE(TempSet::read(paths[i]), process.readAllStandardOutput());
        }
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so moc's code for it
// has to be included below, after the class is complete.
TALLYWICK_TEST_MAIN(TestCli)
#include "tst_cli.moc"
