// SPDX-License-Identifier: MIT
// Opening a set: the group check, the messages and marker lines, every way
// a load can fail, and a load that runs while the screen stays live.
#include "load_session.h"

#include "json/text.h"
#include "test_main.h"

#include <QDir>
#include <QThreadPool>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

using namespace tallywick;
using namespace tallywick::test;

namespace {

// LoadSession puts "out: " before what is printed to standard output, so these equal the log
// entries of the two marker lines.
const QString checking = QStringLiteral("out: ") + checkingMarker;
const QString checked = QStringLiteral("out: ") + checkedMarker;

// Folds a result into one string, so that a table row can state the outcome and, for a failure,
// the file and the reason in a single column. The path is cut to its display name because the
// temporary folder differs on each run.
QString outcomeText(const LoadResult &result)
{
    switch (result.outcome) {
    case LoadOutcome::Matched:
        return QStringLiteral("matched");
    case LoadOutcome::Mismatch:
        return QStringLiteral("mismatch");
    case LoadOutcome::Failed:
        return QStringLiteral("failed at %1: %2").arg(displayName(result.error.path), result.error.reason);
    case LoadOutcome::EmptyPick:
        return QStringLiteral("empty pick");
    case LoadOutcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only for a value outside the cases above. Leaving out a default label lets the
    // compiler warn when LoadOutcome gains a value that is not handled here.
    return {};
}

// Writes file i as "f<i>.json"; "<missing>" names a file that is not
// there, "<folder>" a folder, "<fifo>" a named pipe with no writer, and
// "<device>" stands for /dev/zero, which never ends.
QStringList writeSet(TempSet &folder, const QByteArrayList &texts)
{
    // The paths come back in the order of the texts, which is the pick order: f0.json is the
    // reference and the index of a text is the index of its file.
    QStringList paths;
    for (int i = 0; i < texts.size(); ++i) {
        const QString name = QStringLiteral("f%1.json").arg(i);
        if (texts[i] == "<missing>") {
            // The path is returned but nothing is created there.
            paths << QDir(folder.path()).filePath(name);
        } else if (texts[i] == "<folder>") {
            QDir(folder.path()).mkdir(name);
            paths << QDir(folder.path()).filePath(name);
        } else if (texts[i] == "<fifo>") {
            // The path is added before the pipe is made, since mkfifo takes it from paths.last().
            paths << QDir(folder.path()).filePath(name);
            if (::mkfifo(QFile::encodeName(paths.last()).constData(), 0644) != 0)
                qFatal("cannot make a named pipe");
        } else if (texts[i] == "<device>") {
            // This path lies outside the folder, so no f<i>.json exists for this index.
            paths << QStringLiteral("/dev/zero");
        } else {
            paths << folder.write(name, texts[i]);
        }
    }
    return paths;
}

// A language file of about `bytes` bytes.
QByteArray bigFile(qsizetype bytes)
{
    // The size is checked between groups, so the result overshoots by less than one group, about
    // 13.5 kB. bigFile(200000) gives 15 groups. Group names are numbered across the file and key
    // names within a group, so no object holds a key twice, which would fail the load.
    QByteArray text = "{";
    for (int g = 0; text.size() < bytes; ++g) {
        text += (g ? ",\n\"group" : "\n\"group") + QByteArray::number(g) + "\": {";
        for (int k = 0; k < 200; ++k)
            text += (k ? ", \"key" : "\"key") + QByteArray::number(k) + "\": \"Größe und Text, ein wenig länger als nötig: 设置\"";
        text += "}";
    }
    return text + "\n}";
}

} // namespace

// The tables call loadLanguageSet directly to pin down the group check and its messages. The tests
// with a LoadSession go through openFiles and look at what reaches the state, the log and the
// signals, including resets and destruction while a worker runs.
class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    void groupCheck_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QString>("outcome");

        // A lone file is the reference and has nothing to be compared with.
        QTest::newRow("one file") << QByteArrayList{R"({"a": {"k": "v"}, "b": {}})"} << "matched";
        // The reference's groups must be the first groups of a translation, in the same order.
        // With no groups in the reference there is nothing to ask for.
        QTest::newRow("empty reference matches anything")
            << QByteArrayList{"{}", R"({"x": {}, "y": {}})"} << "matched";
        QTest::newRow("same groups in the same order") << QByteArrayList{R"({"a": {}, "b": {}})", R"({"a": {}, "b": {}})"} << "matched";
        QTest::newRow("same groups in another order")
            << QByteArrayList{R"({"a": {}, "b": {}})", R"({"b": {}, "a": {}})"} << "mismatch";
        QTest::newRow("different string keys are not compared")
            << QByteArrayList{R"({"a": {"x": "1"}})", R"({"a": {"y": "2", "z": "3"}})"} << "matched";
        // Position 1 holds "a" in both, and what follows the reference's last group is not
        // compared. In the next row "extra" takes position 1, which pushes "a" out of place.
        QTest::newRow("further groups after the common ones")
            << QByteArrayList{R"({"a": {}})", R"({"a": {}, "extra": {}})"} << "matched";
        QTest::newRow("further groups before the common ones")
            << QByteArrayList{R"({"a": {}})", R"({"extra": {}, "a": {}})"} << "mismatch";
        QTest::newRow("fewer groups than the reference")
            << QByteArrayList{R"({"a": {}, "b": {}})", R"({"a": {}})"} << "mismatch";
        QTest::newRow("empty file against a reference with groups")
            << QByteArrayList{R"({"a": {}})", "{}"} << "mismatch";
        QTest::newRow("the third file differs")
            << QByteArrayList{R"({"a": {}})", R"({"a": {}})", R"({"b": {}})"} << "mismatch";
        QTest::newRow("case counts") << QByteArrayList{R"({"Menu": {}})", R"({"menu": {}})"} << "mismatch";
        // The first key spells é as the one character U+00E9, the second as e followed by U+0301.
        // Keys are compared without Unicode normalisation, so they differ although they look
        // alike.
        QTest::newRow("composed and decomposed forms differ")
            << QByteArrayList{"{\"caf\xc3\xa9\": {}}", "{\"cafe\xcc\x81\": {}}"} << "mismatch";
        // Keys are compared after their escapes are decoded: \/ stands for a plain slash.
        QTest::newRow("escaped and plain key are the same text")
            << QByteArrayList{R"({"a\/b": {}})", R"({"a/b": {}})"} << "matched";
        QTest::newRow("empty string and empty array groups")
            << QByteArrayList{R"({"a": "", "b": []})", R"({"a": {}, "b": {"k": "v"}})"} << "matched";
        // The kind of a value is checked for top-level keys only; inside a group a string key may
        // hold anything.
        QTest::newRow("values that are not texts under string keys")
            << QByteArrayList{R"({"a": {"n": 1, "t": true, "z": null, "o": {"x": [1]}}})"} << "matched";

        const QString groupRule = QStringLiteral("; a group must be an object, an empty string or an empty array");
        // The reference decides what a top-level key is: where it holds a
        // group, a translation must hold one.
        QTest::newRow("null group") << QByteArrayList{R"({"a": {}})", R"({"a": null})"} << "failed at f1.json: line 1, column 7: the group \"a\" holds null" + groupRule;
        // The empty string in the reference makes "b" a group there, which is why the
        // translation's 0 is refused. Column 16 is where the 0 stands: "b" takes columns 11 to 13,
        // the colon 14 and the space 15.
        QTest::newRow("number group") << QByteArrayList{R"({"a": {}, "b": ""})", R"({"a": {}, "b": 0})"} << "failed at f1.json: line 1, column 16: the group \"b\" holds a number" + groupRule;
        QTest::newRow("boolean group") << QByteArrayList{R"({"a": []})", R"({"a": false})"} << "failed at f1.json: line 1, column 7: the group \"a\" holds a boolean" + groupRule;
        QTest::newRow("text group") << QByteArrayList{R"({"a": {}})", R"({"a": "x"})"} << "failed at f1.json: line 1, column 7: the group \"a\" holds a non-empty string" + groupRule;
        QTest::newRow("array group") << QByteArrayList{R"({"a": {}})", R"({"a": [{}]})"} << "failed at f1.json: line 1, column 7: the group \"a\" holds a non-empty array" + groupRule;
        // Position 1 differs too ("a" against "c"), but a wrong kind of value outranks a mismatch:
        // the load fails and reports "b".
        QTest::newRow("bad group value fails even when the groups differ")
            << QByteArrayList{R"({"a": {}, "b": {}})", R"({"c": {}, "b": 1})"} << "failed at f1.json: line 1, column 16: the group \"b\" holds a number" + groupRule;
        // Both translations are at fault; f1.json comes before f2.json.
        QTest::newRow("bad group values: the first file in pick order")
            << QByteArrayList{R"({"a": {}})", R"({"a": 1})", R"({"a": null})"} << "failed at f1.json: line 1, column 7: the group \"a\" holds a number" + groupRule;
        // The place of a group value is counted in characters, across lines
        // and escaped keys, as the place of a fault in the text is.
        QTest::newRow("group value on a later line")
            << QByteArrayList{R"({"größe": {}, "b": {}})", "{\n  \"größe\": {},\n  \"b\":\n\t[1]\n}"} << "failed at f1.json: line 4, column 2: the group \"b\" holds a non-empty array" + groupRule;
        // An escape counts as the six characters it is written with: the first key fills columns 2
        // to 15, the second 22 to 29, and the two spaces after the colon put "true" at column 34.
        // The message shows the key decoded, as "a".
        QTest::newRow("group value after an escaped key and a long line")
            << QByteArrayList{R"({"a": {}})", "{\"\\u00e9\\u00e8\": {}, \"\\u0061\" :  true}"} << "failed at f1.json: line 1, column 34: the group \"a\" holds a boolean" + groupRule;

        // Where the reference holds anything but a group, the key is a text
        // (a non-empty string) or a value: not a group, so a translation may
        // lack it or hold any kind there, and the group check passes it by.
        QTest::newRow("flat files")
            << QByteArrayList{R"({"Absolute": "Absolut", "b": "B"})", R"({"b": "", "Absolute": {"x": "y"}, "own": "O"})"} << "matched";
        // Only "g" is a group in the reference. The translation's "c" is an object standing before
        // it, yet it does not shift "g", because the reference holds a number under "c".
        QTest::newRow("top-level values of every kind in the reference")
            << QByteArrayList{R"({"a": "text", "b": ["x"], "c": 1, "d": true, "e": null, "g": {}})", R"({"b": "x", "c": {}, "g": {}})"} << "matched";
        QTest::newRow("metadata beside a group")
            << QByteArrayList{R"({"": ["----", "Copyright"], "version": "1.0.0", "contents": {"k": "v"}})",
                              R"({"version": "1.0.1", "": ["x"], "contents": {}})"} << "matched";
        QTest::newRow("texts and values between groups are not compared")
            << QByteArrayList{R"({"t": "T", "a": {}, "n": 1, "b": {}})", R"({"a": {}, "b": {}, "t": "U", "x": 2})"} << "matched";
        // The reference does not know "own", so its object counts as a group and takes position 1
        // from "a". In the next row the reference holds a text under "t", so the object there is
        // passed over.
        QTest::newRow("a group only a translation holds, before the reference's")
            << QByteArrayList{R"({"t": "T", "a": {}})", R"({"t": "T", "own": {}, "a": {}})"} << "mismatch";
        QTest::newRow("a group where the reference holds a text is not a group")
            << QByteArrayList{R"({"a": {}, "t": "T"})", R"({"t": {}, "a": {}})"} << "matched";
        // The second text is the single character "{", so the end of the text is at column 2. Null
        // in the reference is a value and no fault in itself.
        QTest::newRow("reading comes before group values")
            << QByteArrayList{R"({"a": null})", "{"} << "failed at f1.json: line 1, column 2: not valid JSON: the text ends too early";
    }
    void groupCheck()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(QString, outcome);
        TempSet folder;
        const LoadResult result = loadLanguageSet(writeSet(folder, texts));
        QCOMPARE(outcomeText(result), outcome);
        // A mismatch still carries the contents and names of all the files, because the state
        // keeps the rejected set and the message needs the names.
        if (result.outcome == LoadOutcome::Matched || result.outcome == LoadOutcome::Mismatch) {
            QCOMPARE(result.set.contents.size(), std::size_t(texts.size()));
            QCOMPARE(result.set.fileNames.size(), texts.size());
        }
    }

    // The second line of the mismatch message names the first file in pick
    // order that differs, at its first differing group.
    void mismatchNamesTheFirstDifference_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QString>("detail");
        // Groups are counted from 1 in the message.
        QTest::newRow("another group") << QByteArrayList{R"({"a": {}, "b": {}})", R"({"a": {}, "c": {}})"}
                                       << "f1.json differs from f0.json at group 2: f0.json has \"b\", f1.json has \"c\"";
        QTest::newRow("nothing there") << QByteArrayList{R"({"a": {}, "b": {}, "c": {}})", R"({"a": {}, "b": {}})"}
                                       << "f1.json differs from f0.json at group 3: f0.json has \"c\", f1.json has none (it holds 2 groups)";
        QTest::newRow("empty file") << QByteArrayList{R"({"a": {}})", "{}"}
                                    << "f1.json differs from f0.json at group 1: f0.json has \"a\", f1.json has none (it holds 0 groups)";
        // f2.json differs earlier, at group 1, but f1.json comes first in the pick and so is the
        // one named, with its difference at group 2.
        QTest::newRow("first differing file, not first differing position")
            << QByteArrayList{R"({"a": {}, "b": {}})", R"({"a": {}, "x": {}})", R"({"y": {}, "b": {}})"}
            << "f1.json differs from f0.json at group 2: f0.json has \"b\", f1.json has \"x\"";
        // "b" is the fourth key of the reference but its second group. In f1.json the top-level
        // "x" holds a text, so "a" is its one group, and the count is worded in the singular.
        QTest::newRow("texts and values are not counted as groups")
            << QByteArrayList{R"({"t": "T", "a": {}, "n": 1, "b": {}})", R"({"t": "T", "a": {}, "n": 1, "x": "y"})"}
            << "f1.json differs from f0.json at group 2: f0.json has \"b\", f1.json has none (it holds 1 group)";
        // The key is 74 characters long: 70 times k and the 4 of the escape sequence. Sixty are
        // shown, then an ellipsis inside the quotes, so the control character falls beyond the
        // cut.
        QTest::newRow("key cut and escaped") << QByteArrayList{R"({"a": {}})", "{\"" + QByteArray(70, 'k') + "\\u001b[2J\": {}}"}
                                             << "f1.json differs from f0.json at group 1: f0.json has \"a\", f1.json has \"" + QString(60, u'k') + "…\"";
        QTest::newRow("control characters in a key")
            << QByteArrayList{"{\"a\\u001b]0;x\\u0007\": {}}", "{\"a\\u0000\\u009b\": {}}"}
            << "f1.json differs from f0.json at group 1: f0.json has \"a\\u001b]0;x\\u0007\", f1.json has \"a\\u0000\\u009b\"";
    }
    void mismatchNamesTheFirstDifference()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(QString, detail);
        TempSet folder;
        const LoadResult result = loadLanguageSet(writeSet(folder, texts));
        QCOMPARE(outcomeText(result), QStringLiteral("mismatch"));
        // The message has two lines: the fixed text, then the detail that the row states.
        QCOMPARE(mismatchText(result.set), mismatchMessage + u'\n' + detail);
    }

    void messagesEscapeControlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain and non-ASCII text stays") << "grüße 设置 😀 \\ \"" << "grüße 设置 😀 \\ \"";
        QTest::newRow("escape sequence") << "\x1b[31mred\x1b]0;title\x07" << "\\u001b[31mred\\u001b]0;title\\u0007";
        // The length is given because the NUL would otherwise end the text after "a". The 6 units
        // are a, NUL, b, line feed, c and DEL.
        QTest::newRow("NUL, line feed, DEL") << QString::fromUtf16(u"a\0b\nc\x7f", 6) << "a\\u0000b\\u000ac\\u007f";
        // The row holds both ends of the range, U+0080 and U+009F, and the neighbours above it,
        // U+00A0 and U+00A1, which stay as they are.
        QTest::newRow("C1 controls, not the characters around them") << "\u00a0\u0080\u009f\u00a1" << "\u00a0\\u0080\\u009f\u00a1";
        // U+202A to U+202E and U+2066 to U+2069 are tried at their ends. U+200F and U+202F lie
        // outside both ranges and stay.
        QTest::newRow("bidirectional overrides and isolates, not the marks beside them")
            << "fr\u202e\u2069nosj.\u202a\u2066\u200f\u202f" << "fr\\u202e\\u2069nosj.\\u202a\\u2066\u200f\u202f";
    }
    void messagesEscapeControlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(json::escapedForMessage(text), shown);
        // A load error escapes its path as well as its reason, since a file name may hold control
        // characters too. arg() fills both places marked %1 with the same text.
        QCOMPARE((LoadError{text, text}.text()), QStringLiteral("Cannot load %1: %1").arg(shown));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("full path") << "/home/ana/lang/de.json" << "de.json";
        QTest::newRow("no slash") << "de.json" << "de.json";
        QTest::newRow("dots in folders") << "/a.b/c.d/strings.fr.json" << "strings.fr.json";
    }
    void displayNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(displayName(path), name);
    }

    // Files of one name in folders of their own are told apart by the
    // fewest last parts of their paths that differ.
    void namesTellTheFilesOfASetApart_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("names differ") << QStringList{"/l/en.json", "/m/de.json"} << QStringList{"en.json", "de.json"};
        // The two messages.json need their folder to differ, while fr.json is unique by itself and
        // stays short.
        QTest::newRow("one folder per language")
            << QStringList{"/app/_locales/en/messages.json", "/app/_locales/de/messages.json", "/app/_locales/fr.json"}
            << QStringList{"en/messages.json", "de/messages.json", "fr.json"};
        // The number of parts is chosen for each path: the first two differ only at the third part
        // from the end, while "z/m.json" is already unlike "lc/m.json" at the second.
        QTest::newRow("differing two folders up")
            << QStringList{"/x/en/lc/m.json", "/x/de/lc/m.json", "/y/z/m.json"}
            << QStringList{"en/lc/m.json", "de/lc/m.json", "z/m.json"};
        // The shorter path has no further part to add, so the longer one grows until it differs.
        QTest::newRow("one path the tail of another") << QStringList{"a/b.json", "/c/a/b.json"} << QStringList{"a/b.json", "c/a/b.json"};
        // No number of parts can tell equal paths apart, so the plain file name is kept.
        QTest::newRow("the same path twice") << QStringList{"/l/en.json", "/l/en.json"} << QStringList{"en.json", "en.json"};
    }
    void namesTellTheFilesOfASetApart()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        QCOMPARE(tallywick::displayNames(paths), names);
    }

    void aMismatchNamesTheFilesApart()
    {
        TempSet folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("en")) && QDir(folder.path()).mkpath(QStringLiteral("de")));
        const QString en = folder.write(QStringLiteral("en/messages.json"), R"({"a": {}, "b": {}})");
        const QString de = folder.write(QStringLiteral("de/messages.json"), R"({"a": {}, "c": {}})");
        const LoadResult result = loadLanguageSet({en, de});
        QCOMPARE(outcomeText(result), QStringLiteral("mismatch"));
        // The names stored in the set already carry the folder, and the message takes them from
        // there.
        QCOMPARE(result.set.fileNames, (QStringList{"en/messages.json", "de/messages.json"}));
        QVERIFY2(mismatchText(result.set).contains(QStringLiteral("de/messages.json differs from en/messages.json at group 2")),
                 qPrintable(mismatchText(result.set)));
    }

    void matchingSetIsShown()
    {
        LoadSession session;
        const QStringList paths = {session.folder.write(QStringLiteral("en.json"), R"({"menu": {"open": "Open"}, "misc": {}})"),
                                   session.folder.write(QStringLiteral("de.json"), R"({"menu": {"open": "Öffnen"}, "misc": {}})")};
        session.state.toggleGroup(0); // no effect without a set
        QVERIFY(session.open(paths));

        // Two marker lines and no message: a match is not announced to the user.
        QCOMPARE(session.log, QStringList({checking, checked}));
        QCOMPARE(session.state.files(), paths);
        QCOMPARE(session.state.fileNames(), QStringList({"en.json", "de.json"}));
        QCOMPARE(session.state.jsonContents()->size(), std::size_t(2));
        QCOMPARE(session.state.valueTexts()->size(), std::size_t(2));
        QCOMPARE(session.state.valueText(1)->text(), QString());
        QVERIFY(session.state.groupExpanded());
        // The flags are counted instead of compared with a fixed list, because collapsed ones are
        // added as the group list is built. A count of zero also shows that the toggle before the
        // load left no trace.
        QCOMPARE(std::count(session.state.groupExpanded()->begin(), session.state.groupExpanded()->end(), true), 0);
        QVERIFY(!session.state.openEnabled());
        QVERIFY(!session.state.isLoading());
        QCOMPARE(session.state.loadProgress(), 1.0);
        QCOMPARE(session.dialog->requests.size(), 1);
        QCOMPARE(session.dialog->requests[0].confirmText, QStringLiteral("abrir todos"));
    }

    void mismatchKeepsTheRejectedSet()
    {
        LoadSession session;
        const QStringList rejected = writeSet(session.folder, {R"({"a": {"k": "1"}})", R"({"b": {"k": "2"}})"});
        QVERIFY(session.open(rejected));

        // The message appears between the two marker lines, so the second marker marks the end of
        // the check, not its success.
        QCOMPARE(session.log, QStringList({checking,
                                           QStringLiteral("message: ") + mismatchMessage
                                               + QStringLiteral("\nf1.json differs from f0.json at group 1: f0.json has \"a\", f1.json has \"b\""),
                                           checked}));
        // The rejected set loses its files, which frees "open" for another pick, while its names,
        // contents and value texts stay.
        QVERIFY(!session.state.hasFiles());
        QVERIFY(session.state.openEnabled());
        QCOMPARE(session.state.fileNames(), QStringList({"f0.json", "f1.json"}));
        QCOMPARE(session.state.jsonContents()->size(), std::size_t(2));
        QCOMPARE(session.state.valueTexts()->size(), std::size_t(2));
        // The empty brackets mean that flags exist and none is set; without flags the snapshot
        // would say "absent".
        QVERIFY(session.snapshot().contains(QStringLiteral("expandedGroups=[]")));

        // A new pick replaces all four lists.
        const QString single = session.folder.write(QStringLiteral("one.json"), R"({"x": {}})");
        QVERIFY(session.open({single}));
        QCOMPARE(session.state.files(), QStringList({single}));
        QCOMPARE(session.state.fileNames(), QStringList({"one.json"}));
        QCOMPARE(session.state.jsonContents()->size(), std::size_t(1));
        QCOMPARE(session.state.valueTexts()->size(), std::size_t(1));
    }

    void emptyPickChangesNothingElse()
    {
        LoadSession session;
        // Both passes use one session: first with nothing loaded, then holding a rejected set,
        // whose four lists must outlive the empty pick.
        for (bool fromRejected : {false, true}) {
            if (fromRejected)
                QVERIFY(session.open(writeSet(session.folder, {R"({"a": {}})", R"({"b": {}})"})));
            const QString before = session.snapshot();
            // Drops what loading the rejected set has logged, so the comparison below sees the
            // empty pick alone. No marker lines are expected for it.
            session.log.clear();
            QVERIFY(session.open({}));
            QCOMPARE(session.log, QStringList({QStringLiteral("message: ") + emptyPickMessage}));
            QCOMPARE(session.snapshot(), before);
        }
    }

    // A load that stops with an error leaves the state as it was before
    // "open", tells the user which file failed and why, and writes the same
    // line to standard error; no marker line is printed.
    void failedLoadLeavesTheStateAsItWas_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        // Index in pick order of the file that the message must name.
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("reason");

        const QByteArray good = R"({"a": {"k": "v"}})";
        QTest::newRow("missing file") << QByteArrayList{good, "<missing>"} << 1 << "the file does not exist";
        QTest::newRow("folder") << QByteArrayList{"<folder>", good} << 0 << "not a regular file";
        // Either would block a read (or an open) for ever: the load must end.
        QTest::newRow("named pipe") << QByteArrayList{good, "<fifo>"} << 1 << "not a regular file";
        // Here the path in the message is /dev/zero itself, as writeSet returns it.
        QTest::newRow("device") << QByteArrayList{good, "<device>"} << 1 << "not a regular file";
        // Byte E9 opens a three-byte UTF-8 sequence, but "t" cannot continue it. The opening quote
        // of the value stands at column 13, so the fault is at 14.
        QTest::newRow("not UTF-8") << QByteArrayList{good, "{\"a\": {\"k\": \"\xe9t\xe9\"}}"} << 1 << "line 1, column 14: not valid UTF-8";
        QTest::newRow("not JSON") << QByteArrayList{good, "{\"a\": {\n\"k\": \"v\",\n}}"} << 1 << "line 3, column 1: not valid JSON";
        QTest::newRow("empty file") << QByteArrayList{good, ""} << 1 << "the file holds no JSON text";
        QTest::newRow("top level is an array") << QByteArrayList{"[]"} << 0 << "the top level is not an object";
        QTest::newRow("group value null in the second file")
            << QByteArrayList{good, R"({"a": null})"} << 1
            << "line 1, column 7: the group \"a\" holds null; a group must be an object, an empty string or an empty array";
        // The second "k" fills columns 18 to 20 with its quotes. The place given is that of its
        // closing quote, where the key is complete and known to repeat.
        QTest::newRow("duplicate string key")
            << QByteArrayList{good, R"({"a": {"k": "1", "k": "2"}})"} << 1 << "line 1, column 20: the key \"k\" stands twice in one object";
        // The escape fills columns 14 to 19; the place given is the character after it. U+DFFF is
        // the second half of a surrogate pair and has no first half here.
        QTest::newRow("lone surrogate")
            << QByteArrayList{R"({"a": {"k": "\udfff"}})"} << 0 << "line 1, column 20: a lone UTF-16 surrogate escape stands for no character";
        // Files 1, 2 and 3 are all faulty, each in its own way; the first in pick order decides.
        QTest::newRow("first failure in pick order")
            << QByteArrayList{good, "{", "<missing>", "[]"} << 1 << "line 1, column 2: not valid JSON: the text ends too early";
    }
    void failedLoadLeavesTheStateAsItWas()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(int, failing);
        QFETCH(QString, reason);

        // Each pass gets a new session, so a failure is tried both on the initial state and on one
        // that holds a rejected set.
        for (bool fromRejected : {false, true}) {
            LoadSession session;
            if (fromRejected)
                QVERIFY(session.open(writeSet(session.folder, {R"({"x": {"k": "1"}})", R"({"y": {}})"})));
            const QString before = session.snapshot();
            session.log.clear();

            // writeSet numbers its files from f0.json each time, so a folder of its own keeps this
            // set from overwriting the rejected one in session.folder.
            TempSet folder;
            const QStringList paths = writeSet(folder, texts);
            QVERIFY(session.open(paths));

            // Unlike the mismatch message, this one gives the full path of the file.
            const QString line = QStringLiteral("Cannot load %1: %2").arg(paths[failing], reason);
            QCOMPARE(session.log, QStringList({QStringLiteral("err: ") + line, QStringLiteral("message: ") + line}));
            QCOMPARE(session.snapshot(), before);
        }
    }

    // Files are parsed side by side, yet the error is always that of the
    // first failing file in pick order.
    void parallelReadingReportsTheFirstFailure()
    {
        TempSet folder;
        QByteArrayList texts;
        // Two files fail: f4.json has a stray "x" at column 10, and f9.json is missing, which a
        // thread can find out much sooner than it parses a large file.
        for (int i = 0; i < 12; ++i)
            texts << (i == 4 ? QByteArray("{\"a\": {} x}") : i == 9 ? QByteArray("<missing>") : bigFile(200000));
        texts[0] = R"({"group0": {}})"; // small, so later files are read while it is done
        const QStringList paths = writeSet(folder, texts);
        // The order in which threads finish changes from run to run, so one round could give the
        // right answer by luck.
        for (int round = 0; round < 10; ++round) {
            const LoadResult result = loadLanguageSet(paths);
            QCOMPARE(outcomeText(result), QStringLiteral("failed at f4.json: line 1, column 10: not valid JSON"));
        }
    }

    void resetDuringLoadLeavesNothing()
    {
        LoadSession session;
        TempSet folder;
        const QStringList paths = writeSet(folder, {bigFile(4 << 20), bigFile(4 << 20)});
        // The spy belongs to the test, not to open(), because it must go on counting after the
        // reset, until the abandoned worker has ended.
        QSignalSpy finished(&session.state, &MyHomePageState::loadFinished);
        // Reset as soon as the load is under way, before it can end.
        const auto resetAtStart = QObject::connect(&session.state, &MyHomePageState::isLoadingChanged, &session.state, [&session] {
            // isLoadingChanged is also emitted when loading ends; asking isLoading() keeps the
            // handler from resetting a second time then.
            if (session.state.isLoading() && session.state.hasFiles())
                session.state.reset();
        });
        session.dialog->queued << paths;
        session.state.openFiles();
        QVERIFY(finished.wait(30000));
        QVERIFY(!session.state.isLoading());
        const QString afterReset = session.snapshot();
        QVERIFY(afterReset.startsWith(QStringLiteral("files=absent\nfileNames=absent\ncontents=absent")));

        // The abandoned worker ends later; nothing of it reaches the state.
        QThreadPool::globalInstance()->waitForDone();
        // The worker's last signals may wait in the event queue of this thread, and handling them
        // may post more, hence two passes.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(session.snapshot(), afterReset);
        // The reset has ended the load once; the worker must not report a second end. The empty
        // log below shows that neither a marker line nor a message was let through.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(session.log, QStringList());

        // "open" works again at once.
        QObject::disconnect(resetAtStart);
        QVERIFY(session.open({folder.write(QStringLiteral("small.json"), "{}")}));
        QCOMPARE(session.state.fileNames(), QStringList({"small.json"}));
    }

    // A handler of the new set that resets at once (as a rebuild may) ends
    // the load once, with nothing left behind.
    void resetFromAHandlerOfTheNewSet()
    {
        LoadSession session;
        QObject::connect(&session.state, &MyHomePageState::setChanged, &session.state, [&session] {
            // The reset empties the set, which can emit setChanged again; by then there are no
            // files, so the handler does not call itself without end.
            if (session.state.hasFiles())
                session.state.reset();
        });
        QSignalSpy loading(&session.state, &MyHomePageState::isLoadingChanged);
        QVERIFY(session.open(writeSet(session.folder, {R"({"a": {}})"})));
        QVERIFY(session.snapshot().startsWith(QStringLiteral("files=absent\nfileNames=absent\ncontents=absent")));
        QVERIFY(!session.state.isLoading());
        // One change when the load starts and one when it ends: the reset inside the handler adds
        // none. open() has likewise checked that loadFinished came once.
        QCOMPARE(loading.count(), 2);
        QVERIFY(session.state.openEnabled());
    }

    // The event loop keeps turning while a large set is read and parsed,
    // the progress only rises, and the state changes in one step at the end.
    void screenStaysLiveWhileALargeSetLoads()
    {
        LoadSession session;
        TempSet folder;
        // Two files of about 24 MiB each keep the workers busy for many timer periods.
        const QStringList paths = writeSet(folder, {bigFile(24 << 20), bigFile(24 << 20)});

        int ticksWhileLoading = 0;
        QTimer ticker;
        // The timer fires from the same event loop that the screen uses, so ticks counted during
        // the load show that reading and parsing do not block it.
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            if (session.state.isLoading())
                ++ticksWhileLoading;
        });
        ticker.start(5);
        QList<qreal> progress;
        QObject::connect(&session.state, &MyHomePageState::loadProgressChanged, &session.state,
                         [&] { progress << session.state.loadProgress(); });
        int setChanges = 0;
        QObject::connect(&session.state, &MyHomePageState::setChanged, &session.state, [&] { ++setChanges; });

        QVERIFY(session.open(paths));
        QVERIFY2(ticksWhileLoading >= 3, qPrintable(QString::number(ticksWhileLoading)));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        // Equal neighbours are allowed. Since the last value is 1.0, no earlier one can lie above
        // it.
        for (int i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i] >= progress[i - 1]);
        // One signal for the whole set, so no handler sees the names of one set beside the
        // contents of another.
        QCOMPARE(setChanges, 1);
        QCOMPARE(session.state.fileNames(), QStringList({"f0.json", "f1.json"}));
    }

    // Loads and saves run in the state's session, whose signals reach the
    // state once each: those of a load, of the empty pick's end, and of a save.
    void sessionSignalsReachTheState()
    {
        LoadSession session;
        FileSession *files = session.state.session();
        // Generic, because the signals differ in their arguments. A QSignalSpy is a QObject and
        // cannot be copied or moved, so the pair holds pointers: first the session's spy, second
        // the state's.
        const auto spyBoth = [&](auto sessionSignal, auto stateSignal) {
            return std::make_pair(std::make_unique<QSignalSpy>(files, sessionSignal),
                                  std::make_unique<QSignalSpy>(&session.state, stateSignal));
        };
        const auto loading = spyBoth(&FileSession::isLoadingChanged, &MyHomePageState::isLoadingChanged);
        const auto progress = spyBoth(&FileSession::loadProgressChanged, &MyHomePageState::loadProgressChanged);
        const auto finished = spyBoth(&FileSession::loadFinished, &MyHomePageState::loadFinished);
        const auto saving = spyBoth(&FileSession::isSavingChanged, &MyHomePageState::isSavingChanged);
        const auto saved = spyBoth(&FileSession::saveFinished, &MyHomePageState::saveFinished);

        QVERIFY(session.open({}));
        QVERIFY(session.open(writeSet(session.folder, {R"({"a": {"k": "v", "l": "w"}})"})));
        QCOMPARE(files->loadProgress(), 1.0);
        // Removes one of two texts, which leaves the state with a change to save.
        session.state.deleteItem(QStringLiteral("a"), QStringLiteral("k"));
        session.state.save();
        // save() returns while the writing is still under way, so the test has to wait below
        // before it reads the result.
        QVERIFY(files->isSaving());
        session.state.waitForSave();
        QVERIFY(!session.state.isEdited());

        // Two ends, one for the empty pick and one for the load, but just one start and stop of
        // loading: the empty pick does not switch isLoading.
        QCOMPARE(finished.first->count(), 2);
        QCOMPARE(loading.first->count(), 2);
        // The number of progress steps is not fixed, so only a lower bound can be asked for; the
        // loop below still demands equal counts on both sides.
        QVERIFY(progress.first->count() >= 2);
        QCOMPARE(saving.first->count(), 2);
        QCOMPARE(saved.first->count(), 1);
        QCOMPARE(saved.first->first().at(0).toBool(), true);
        // The list holds pointers because the pairs own their spies and cannot be copied.
        for (const auto *pair : {&loading, &progress, &finished, &saving, &saved})
            QCOMPARE(pair->second->count(), pair->first->count());
    }

    void destroyingTheStateDuringALoadIsSafe()
    {
        TempSet folder;
        const QStringList paths = writeSet(folder, {bigFile(8 << 20)});
        {
            // The inner block destroys the whole session while the worker still reads. The folder
            // is declared outside it, so the file stays in place for the worker.
            LoadSession session;
            session.dialog->queued << paths;
            session.state.openFiles();
            QTRY_VERIFY(session.state.isLoading());
        }
        // The worker now ends with its state gone. Waiting here lets a late access show up within
        // this test, and before the folder is removed.
        QThreadPool::globalInstance()->waitForDone();
    }
};

TALLYWICK_TEST_MAIN(TestLoad)
#include "tst_load.moc"
