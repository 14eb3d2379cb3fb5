// SPDX-License-Identifier: MIT
// A file's own layout, noted from its bytes and written again: real files
// written back unchanged, and with one text changed, differ in that line
// alone.
#include "json/layout.h"
#include "json/reader.h"
#include "json/writer.h"
#include "save/file_stamp.h"
#include "test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <boost/json/value.hpp>

using namespace tallywick;
namespace bj = boost::json;

namespace {

using json::TextLayout;

// Feeds bytes to json::LayoutProbe in pieces of chosen sizes, and hands the layout it notes to
// json::writeIndented, which must give the original bytes back. Real files go through reader,
// probe and writer, first untouched and then with a single text replaced in the parsed tree. The
// last case holds StampHasher to the same rule as the probe: the size of the pieces must not show
// in the result. Both gather state over their add() calls, so the pieces go in from first to last
// before the result is asked for.
TextLayout layoutOf(char indentChar, std::size_t width, bool crlf, bool finalNewline, bool bom = false)
{
    return TextLayout{indentChar, width, crlf, finalNewline, bom};
}

// `piece` must not be 0 unless `bytes` is empty, or the loop would never end. substr() cuts the
// last piece short: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1.
json::TextLayout probed(std::string_view bytes, std::size_t piece)
{
    json::LayoutProbe probe;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        probe.add(bytes.substr(at, piece));
    return probe.layout();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first string in `object` (depth first) whose text is not empty.
bj::string *firstText(bj::object &object)
{
    // Only objects are entered, so a text inside an array is not found. In {"a": "", "b": {"c":
    // "x"}, "d": "y"} the result is "x". The pointer leads into the tree itself, so assigning
    // through it changes what is written next.
    for (auto &entry : object) {
        if (entry.value().is_string() && !entry.value().get_string().empty())
            return &entry.value().get_string();
        if (entry.value().is_object()) {
            if (bj::string *inner = firstText(entry.value().get_object()))
                return inner;
        }
    }
    return nullptr;
}

// Only LF splits, so in a CR LF file the CR stays at the end of its line and is compared too.
QList<QByteArray> linesOf(const QByteArray &text)
{
    return text.split('\n');
}

} // namespace

// Test data columns hold their values by meta type; this lets a column hold a TextLayout.
Q_DECLARE_METATYPE(json::TextLayout)

class TestTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void probeNotesTheLayout_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<TextLayout>("layout");
        QTest::newRow("two spaces, LF, final newline") << QByteArray("{\n  \"a\": {\n    \"b\": \"B\"\n  }\n}\n") << layoutOf(' ', 2, false, true);
        // The width counts characters, not columns, so one tab is a width of 1.
        QTest::newRow("tab, CR LF, none") << QByteArray("{\r\n\t\"a\": \"A\"\r\n}") << layoutOf('\t', 1, true, false);
        QTest::newRow("four spaces, CR LF final") << QByteArray("{\r\n    \"a\": \"A\"\r\n}\r\n") << layoutOf(' ', 4, true, true);
        // The mark has its own flag and does not count as indent. The last hex escape ends at the
        // brace, which is not a hex digit.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\n   \"a\": 1\n}") << layoutOf(' ', 3, false, false, true);
        // Nothing indented tells no indent: node's four spaces.
        QTest::newRow("one line") << QByteArray("{\"a\": \"A\"}") << layoutOf(' ', 4, false, false);
        QTest::newRow("empty object, final newline") << QByteArray("{}\n") << layoutOf(' ', 4, false, true);
        // The breaks are LF, LF, CR LF and LF, and the layout expected is LF. The empty lines must
        // not be taken for an indent of 0.
        QTest::newRow("blank lines before the first key") << QByteArray("{\n\n\r\n  \"a\": 1\n}") << layoutOf(' ', 2, false, false);
        // The two spaces after the tab do not count: the width expected is 1, not 3.
        QTest::newRow("mixed blanks: the first kind") << QByteArray("{\n\t  \"a\": 1\n}") << layoutOf('\t', 1, false, false);
    }
    // The same layout whatever pieces the bytes come in (a file is read in
    // blocks).
    void probeNotesTheLayout()
    {
        QFETCH(QByteArray, text);
        QFETCH(TextLayout, layout);
        const std::string_view bytes(text.constData(), std::size_t(text.size()));
        // Pieces of 1 cut through the CR LF pairs and through the three bytes of the mark, so the
        // probe has to remember what came before. The last size passes the whole text at once.
        for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), bytes.size()}) {
            const TextLayout found = probed(bytes, piece);
            QVERIFY2(found == layout, qPrintable(QStringLiteral("in pieces of %1: %2, expected %3")
                                                     .arg(piece)
                                                     .arg(QString::fromStdString(found.describe()), QString::fromStdString(layout.describe()))));
        }
    }

    // Every real file, in the layout it was read in, is written back byte for
    // byte; with one text changed, only that text's line differs. A copy of
    // each with a byte-order mark keeps it.
    void realFilesKeepTheirLayout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("bom");
        QDirIterator files(QStringLiteral(TALLYWICK_TEST_DATA "/real"), {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths << files.next();
        // QDirIterator promises no order; sorting keeps the rows in the same order on each run.
        paths.sort();
        QVERIFY(paths.size() >= 40);
        const QString root = QStringLiteral(TALLYWICK_TEST_DATA "/real/");
        for (const QString &path : paths) {
            const QString name = path.mid(root.size());
            QTest::newRow(qPrintable(name)) << path << false;
            QTest::newRow(qPrintable(name + " with a byte-order mark")) << path << true;
        }
    }
    void realFilesKeepTheirLayout()
    {
        QFETCH(QString, path);
        QFETCH(bool, bom);
        QByteArray original = fileBytes(path);
        QVERIFY(!original.isEmpty());
        if (bom)
            original.prepend("\xEF\xBB\xBF");
        // The view is taken after the mark is prepended, since that can move the bytes.
        const std::string_view bytes(original.constData(), std::size_t(original.size()));
        json::ReadResult read = json::readObject(bytes);
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->text() : QString()));
        const TextLayout layout = probed(bytes, 4096);
        // With `bom` false this also requires that the stored file has no mark of its own.
        QCOMPARE(layout.byteOrderMark, bom);

        std::string same;
        QVERIFY(json::writeIndented(read.object, same, layout));
        QCOMPARE(QByteArray::fromStdString(same), original);

        bj::string *text = firstText(read.object);
        QVERIFY(text);
        *text = "A text \"changed\" by the editor\n\u00e9";
        std::string changed;
        QVERIFY(json::writeIndented(read.object, changed, layout));
        const QList<QByteArray> before = linesOf(original);
        const QList<QByteArray> after = linesOf(QByteArray::fromStdString(changed));
        // The new text holds a line break, which must be written as \n; a raw one would add a
        // line. Equal counts also make the index into `after` valid in the loop below.
        QCOMPARE(after.size(), before.size());
        QStringList differing;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] != after[i])
                differing << QStringLiteral("line %1: %2").arg(i + 1).arg(QString::fromUtf8(after[i]));
        }
        // None would mean the change was not written, and more than one that other lines moved
        // with it.
        QCOMPARE(differing.size(), 1);
        QVERIFY2(differing.front().contains(QStringLiteral("\"A text \\\"changed\\\" by the editor\\n") + QChar(0xE9)),
                 qPrintable(differing.front()));
    }

    // Whatever the pieces, the same bytes hash the same, and others not.
    void stampHashIgnoresThePieces()
    {
        std::string text;
        for (int i = 0; i < 5; ++i)
            text += "{\n  \"a\": \"some text of a file, longer than a word or two\"\n}\n";
        const quint64 whole = stampHash(text);
        // The text is 300 bytes long. Pieces of 31 leave a rest of 21, while 100 divides it
        // evenly.
        for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(8), std::size_t(31), std::size_t(32), std::size_t(33), std::size_t(100)}) {
            StampHasher hasher;
            for (std::size_t at = 0; at < text.size(); at += piece)
                hasher.add(std::string_view(text).substr(at, piece));
            QCOMPARE(hasher.result(), whole);
        }
        for (std::size_t at : {std::size_t(10), text.size() - 1}) { // in a stripe, in the tail
            std::string other = text;
            // Position 10 is the "s" of "some" and the last one a line break, so "b" is a real
            // change at both.
            other[at] = 'b';
            QVERIFY(stampHash(other) != whole);
        }
        QVERIFY(stampHash(text + '\0') != whole); // a longer text of the same words
        // A tail filled up with zeros would look alike for these two, so the length has to count
        // as well.
        QVERIFY(stampHash("") != stampHash(std::string(1, '\0')));
    }
};

TALLYWICK_TEST_MAIN(TestTextLayout)
#include "tst_text_layout.moc"
