// SPDX-License-Identifier: MIT
// Reading one language file: what is accepted, and every refusal with the
// place where the reader stopped.
#include "json/reader.h"
#include "json/writer.h"
#include "test_main.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

#include <boost/json/value.hpp>

using namespace tallywick;
namespace bj = boost::json;

namespace {

// Tests the JSON reader through its results: the object, the error text with its line and column,
// and the places of top-level values. Most tests pass a whole text through this helper, which only
// lends the bytes to readObject for the call. The same texts also go to readObjectInPieces to show
// that splitting changes nothing, and some results go through writeIndented to check what saving
// would produce. The last tests leave JSON aside and check the UTF-8 validation alone, whole and
// in pieces, against fixed cases and Qt's decoder.
json::ReadResult read(const QByteArray &text)
{
    return json::readObject(std::string_view(text.constData(), std::size_t(text.size())));
}

// Lists the keys in the object's own iteration order, so that comparing the list checks the order
// as well as the names.
QStringList keysOf(const bj::object &object)
{
    QStringList keys;
    for (const auto &entry : object)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

// The object counts as the first level, so nested(3) gives {"g":[[]]}. Pass at least 2: a depth of
// 1 adds no array and leaves the key without a value.
QByteArray nested(std::size_t depth)
{
    // An object holding depth - 1 nested arrays: `depth` levels in all.
    return "{\"g\":" + QByteArray(qsizetype(depth - 1), '[') + QByteArray(qsizetype(depth - 1), ']') + "}";
}

// Past the reader's chunk size, so that tokens are split between chunks.
constexpr qsizetype pastOneChunk = (qsizetype(1) << 20) + 17;

} // namespace

class TestJsonReader : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a text with the full error message expected for it. Lines and columns count
    // from 1. A syntax error is placed at the character that cannot follow, while a text that ends
    // too early is placed one past its last character.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("empty file") << QByteArray() << "the file holds no JSON text";
        QTest::newRow("only blanks") << QByteArray(" \n\t ") << "the file holds no JSON text";
        QTest::newRow("missing comma")
            << QByteArray("{\n  \"g\": {\n    \"a\": \"x\"\n    \"b\": \"y\"\n  }\n}") << "line 4, column 5: not valid JSON";
        // The text has 15 characters, so the place is column 16, just after the end.
        QTest::newRow("ends too early") << QByteArray("{\"g\": {\"a\": \"x\"") << "line 1, column 16: not valid JSON: the text ends too early";
        QTest::newRow("trailing comma") << QByteArray("{\"g\": {},}") << "line 1, column 10: not valid JSON";
        QTest::newRow("comment") << QByteArray("{// no\n}") << "line 1, column 2: not valid JSON";
        QTest::newRow("text after the object")
            << QByteArray("{\"g\": {}}\n{}") << "line 2, column 1: not valid JSON: more text after the end of the top-level value";
        QTest::newRow("top level array") << QByteArray("[{\"g\": {}}]") << "the top level is not an object";
        QTest::newRow("top level string") << QByteArray("\"text\"") << "the top level is not an object";
        QTest::newRow("top level null") << QByteArray("null") << "the top level is not an object";
        QTest::newRow("invalid UTF-8 in a text")
            << QByteArray("{\"g\": {\"k\": \"ab\xff\"}}") << "line 1, column 16: not valid UTF-8";
        // Columns count characters, not bytes: é takes two bytes but one column, which puts the
        // bad byte at column 9 where a byte count would give 10.
        QTest::newRow("invalid UTF-8 on line 2 after other characters")
            << QByteArray("{\"g\":\n {\"é\": \"\xc3\x28\"}}") << "line 2, column 9: not valid UTF-8";
        QTest::newRow("overlong UTF-8") << QByteArray("{\"k\": \"\xc0\xaf\"}") << "line 1, column 8: not valid UTF-8";
        QTest::newRow("UTF-8 encoded surrogate") << QByteArray("{\"k\": \"\xed\xa0\x80\"}") << "line 1, column 8: not valid UTF-8";
        QTest::newRow("invalid UTF-8 outside a text") << QByteArray("{\xe9}") << "line 1, column 2: not valid UTF-8";
        QTest::newRow("Latin-1 file") << QByteArray("{\"g\": {\"k\": \"caf\xe9\"}}") << "line 1, column 17: not valid UTF-8";
        QTest::newRow("duplicate group")
            << QByteArray("{\"g\": {\"a\": \"1\"},\n \"g\": {}}") << "line 2, column 4: the key \"g\" stands twice in one object";
        QTest::newRow("duplicate string key")
            << QByteArray("{\"g\": {\"a\": \"1\", \"b\": \"2\", \"a\": \"3\"}}") << "line 1, column 30: the key \"a\" stands twice in one object";
        QTest::newRow("duplicate key written with an escape")
            << QByteArray("{\"g\": {\"a\": \"1\", \"\\u0061\": \"3\"}}") << "line 1, column 25: the key \"a\" stands twice in one object";
        // The repeated key comes before the stray comma, and the earlier fault is the one
        // reported.
        QTest::newRow("duplicate key before a syntax error")
            << QByteArray("{\"g\": {\"a\": \"1\", \"a\": \"2\",}}") << "line 1, column 20: the key \"a\" stands twice in one object";
        // The message shows the first 60 characters of the key and an ellipsis, while the column,
        // 10010, still counts both keys in full.
        QTest::newRow("long duplicate key is cut in the message")
            << "{\"" + QByteArray(5000, 'k') + "\": 1, \"" + QByteArray(5000, 'k') + "\": 2}"
            << "line 1, column 10010: the key \"" + QString(60, u'k') + "…\" stands twice in one object";
        // The fault shows only at the character after the escape, here the closing quote, because
        // a trailing surrogate could still have followed.
        QTest::newRow("lone leading surrogate")
            << QByteArray("{\"k\": \"x\\ud800\"}") << "line 1, column 15: a lone UTF-16 surrogate escape stands for no character";
        QTest::newRow("lone trailing surrogate")
            << QByteArray("{\"k\": \"\\udc00\"}") << "line 1, column 14: a lone UTF-16 surrogate escape stands for no character";
        // The second escape could still have completed the pair, so the reader stops at its first
        // digit, column 16: a trailing surrogate has to begin with d, not 0.
        QTest::newRow("leading surrogate before a letter")
            << QByteArray("{\"k\": \"\\ud800\\u0041\"}") << "line 1, column 16: a lone UTF-16 surrogate escape stands for no character";
        // Range faults are placed at the character after the number, since more digits could still
        // follow until then. Here the number fills columns 7 to 11 and the brace is column 12.
        QTest::newRow("number past double") << QByteArray("{\"k\": 1e400}") << "line 1, column 12: a number is out of range";
        QTest::newRow("negative number past double") << QByteArray("{\"k\": [-1.5e309]}") << "line 1, column 16: a number is out of range";
        QTest::newRow("number too small for a double") << QByteArray("{\"k\": 1e-400}") << "line 1, column 13: a number is out of range";
        // The smallest double is about 4.94e-324. A size of 2e-324 is under half of that and would
        // round to zero, so it is refused; 3e-324 is over half and is accepted in a later test.
        QTest::newRow("number below half the smallest double") << QByteArray("{\"k\": [-2e-324]}") << "line 1, column 15: a number is out of range";
        // The prefix and blanks take 2^20 - 3 bytes, so a boundary at 2^20 falls between 1.5 and
        // e999. The closing bracket then stands at column 2^20 + 5.
        QTest::newRow("number past double split between chunks")
            << "{\"k\": [" + QByteArray((1 << 20) - 10, ' ') + "1.5e999]}" << QStringLiteral("line 1, column %1: a number is out of range").arg((1 << 20) + 5);
        // This is 2^64, one more than the largest unsigned 64-bit value; the next row is one below
        // the smallest signed one. Turning them into doubles would lose digits, so they are
        // refused.
        QTest::newRow("integer past 64 bits")
            << QByteArray("{\"k\": 18446744073709551616}") << "line 1, column 27: an integer does not fit in 64 bits and would lose digits";
        QTest::newRow("negative integer past 64 bits")
            << QByteArray("{\"k\": -9223372036854775809}") << "line 1, column 27: an integer does not fit in 64 bits and would lose digits";
        // The arrays start at column 6 as level 2, so level n opens at column n + 4 and level 513
        // at column 517. The far deeper text below stops at the same bracket.
        QTest::newRow("one level too deep") << nested(json::maxDepth + 1) << "line 1, column 517: nested deeper than 512 levels";
        QTest::newRow("far too deep") << nested(100000) << "line 1, column 517: nested deeper than 512 levels";
        // The byte-order mark takes up no column, so the x after it is column 1. Only one mark is
        // dropped: in the next row the second one is itself the fault.
        QTest::newRow("BOM then not JSON") << QByteArray("\xef\xbb\xbfx") << "line 1, column 1: not valid JSON";
        QTest::newRow("two BOMs") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf{}") << "line 1, column 1: not valid JSON";

        // Before the blanks stand 16 characters, and the repeated key with its quotes takes three
        // more, which gives pastOneChunk + 19.
        QTest::newRow("duplicate key split between chunks")
            << "{\"g\": {\"a\": \"1\"," + QByteArray(pastOneChunk, ' ') + "\"a\": \"2\"}}"
            << QStringLiteral("line 1, column %1: the key \"a\" stands twice in one object").arg(pastOneChunk + 19);
        QTest::newRow("text after blanks past one chunk")
            << "{}" + QByteArray(pastOneChunk, ' ') + "x" << QStringLiteral("line 1, column %1: not valid JSON: more text after the end of the top-level value").arg(pastOneChunk + 3);
    }
    void refusals()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const json::ReadResult result = read(text);
        QVERIFY(result.error);
        QCOMPARE(result.error->text(), error);
        // A refused text must not hand out the part that was read before the fault.
        QVERIFY(result.object.empty());
    }

    // A text read in pieces is read once: its faults, and the places of its
    // top-level values, come out the same whatever the pieces, split
    // characters, escapes and keys included.
    void piecesGiveTheSameFaultsAndPlaces_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("repeated key after a syntax error would follow")
            << QByteArray("{\"g\": {\"a\": \"1\", \"a\": \"2\" \"b\"}}") << "line 1, column 20: the key \"a\" stands twice in one object";
        QTest::newRow("repeated key among many")
            << [] {
                   QByteArray text = "{\"g\": {";
                   for (int k = 0; k < 40; ++k)
                       text += "\n  \"k" + QByteArray::number(k) + "\": \"\xc3\xa9\",";
                   return text + "\n  \"k\\u0031\\u0037\": \"x\"}}";
               }()
            << "line 42, column 17: the key \"k17\" stands twice in one object";
        // The place is the lead byte of the broken character, column 14, not the byte that breaks
        // it. With the next row this checks that the fault standing first in the text wins,
        // whichever kind it is.
        QTest::newRow("invalid UTF-8 before a syntax error")
            << QByteArray("{\"g\": {\"\xc3\xa9\": \"\xe4\xb8\x28\"} x") << "line 1, column 14: not valid UTF-8";
        QTest::newRow("syntax error before invalid UTF-8")
            << QByteArray("{\"g\": {\"\xc3\xa9\" \"\xe4\xb8\x28\"}") << "line 1, column 12: not valid JSON";
        // Ending inside a character counts as invalid UTF-8, placed at its lead byte, and not as a
        // text that ends too early.
        QTest::newRow("text cut inside a character") << QByteArray("{\"g\": \"\xe4\xb8") << "line 1, column 8: not valid UTF-8";
        // The places are those of the values, not of their keys. The byte-order mark takes no
        // column, CR LF ends one line, and a tab is one column, so the empty string after the tab
        // is 3:2.
        QTest::newRow("places of top-level values")
            << QByteArray("\xef\xbb\xbf{\"\xe8\xae\xbe\": {},\r\n \"\\\"q\" :\n\t\"\",  \"n\":[ ], \"z\" : null}") << "1:7 3:2 3:11 3:22";
    }
    void piecesGiveTheSameFaultsAndPlaces()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        // Folds a result into one string, either the error text or the places joined by blanks, so
        // that both kinds of row share one comparison.
        const auto outcomeOf = [](const json::ReadResult &result) {
            if (result.error)
                return result.error->text();
            QStringList places;
            for (const json::Place &place : result.memberPlaces)
                places << QStringLiteral("%1:%2").arg(place.line).arg(place.column);
            return places.join(u' ');
        };
        QCOMPARE(outcomeOf(read(text)), outcome);
        // Sizes below 4 split even a single four-byte character, and size 1 puts a boundary
        // between every two bytes.
        for (std::size_t size : {1, 2, 3, 5, 8}) {
            std::string_view rest(text.constData(), std::size_t(text.size()));
            // Each call hands out the next bytes and moves rest past them. Once rest is used up
            // the piece is empty, which is the only sign of the end that the reader gets. The
            // views stay valid because text outlives the read.
            const json::ReadResult result = json::readObjectInPieces([&rest, size] {
                const std::string_view piece = rest.substr(0, size);
                rest.remove_prefix(piece.size());
                return piece;
            });
            QCOMPARE(outcomeOf(result), outcome);
        }
    }

    // The expected list would differ if keys were sorted (10 stands before 2), compared without
    // case (b and B both stay) or normalized (é and e with a combining accent are two keys).
    void keysKeepTheirOrderAndExactText()
    {
        const json::ReadResult result = read(R"({"b": {}, "a": {}, "10": {}, "2": {}, "B": {}, "\u00e9": {}, "e\u0301": {}})");
        QVERIFY(!result.error);
        QCOMPARE(keysOf(result.object), QStringList({"b", "a", "10", "2", "B", "\u00e9", "e\u0301"}));
    }

    // RFC 8259 lets a reader ignore a byte-order mark; Windows editors
    // still write one. It is dropped: saving writes UTF-8 without one.
    void byteOrderMarkIsDropped()
    {
        const json::ReadResult result = read("\xef\xbb\xbf{\"g\": {\"k\": \"v\"}}");
        QVERIFY(!result.error);
        QCOMPARE(keysOf(result.object), QStringList({"g"}));
        std::string out;
        QVERIFY(json::writeIndented(result.object, out));
        QVERIFY(out.starts_with("{\n"));
    }

    // The kind follows the way a number is written as well as its value: 2.0 and 1e2 are whole but
    // stay doubles, and 2^64 - 1 needs the unsigned kind. The two escapes in s form one surrogate
    // pair and must give a single character.
    void valuesKeepTheirKind()
    {
        const json::ReadResult result = read(R"({"g": {"i": -3, "u": 18446744073709551615, "d": 2.0, "e": 1e2,
                                                "t": true, "n": null, "s": "\ud83d\ude00", "a": [], "o": {}}})");
        QVERIFY(!result.error);
        const bj::object &g = result.object.at("g").get_object();
        QVERIFY(g.at("i").is_int64());
        QVERIFY(g.at("u").is_uint64());
        QVERIFY(g.at("d").is_double());
        QVERIFY(g.at("e").is_double());
        QVERIFY(g.at("t").is_bool());
        QVERIFY(g.at("n").is_null());
        QCOMPARE(QString::fromUtf8(g.at("s").get_string().c_str()), QStringLiteral("\U0001F600"));
        QVERIFY(g.at("a").is_array());
        QVERIFY(g.at("o").is_object());
    }

    // What is read is what is written back: the smallest doubles and zero
    // with either sign keep their value, sign included.
    void tinyNumbersAndZerosKeepTheirValue_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("smallest double") << QByteArray("5e-324") << QByteArray("5e-324");
        QTest::newRow("rounds up to the smallest double") << QByteArray("3e-324") << QByteArray("5e-324");
        // Zero digits make the value exactly zero, so the huge exponent must not trigger the
        // refusal that 1e-400 gets.
        QTest::newRow("zero with a huge exponent") << QByteArray("0e-400") << QByteArray("0.0");
        // A 64-bit integer has no negative zero, so -0 is kept as a double and written back as
        // -0.0.
        QTest::newRow("negative integer zero") << QByteArray("-0") << QByteArray("-0.0");
        QTest::newRow("negative zero") << QByteArray("-0.0") << QByteArray("-0.0");
        QTest::newRow("integer zero") << QByteArray("0") << QByteArray("0");
    }
    void tinyNumbersAndZerosKeepTheirValue()
    {
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, written);
        const json::ReadResult result = read("{\"k\": " + number + "}");
        QVERIFY(!result.error);
        std::string out;
        QVERIFY(json::writeIndented(result.object, out));
        QCOMPARE(QByteArray::fromStdString(out), "{\n    \"k\": " + written + "\n}");
        const bj::value &k = result.object.at("k");
        // Since -0.0 compares equal to 0.0, only the sign bit can show that the sign was kept.
        if (number.startsWith('-'))
            QVERIFY(k.is_double() && std::signbit(k.get_double()));
    }

    void deepestAcceptedNesting()
    {
        // The accepted side of the limit: one level more is the refusal row at column 517.
        QVERIFY(!read(nested(json::maxDepth)).error);
    }

    // Texts, keys and escapes that straddle the reader's chunks come out whole.
    void tokensAcrossChunks()
    {
        // Each token alone is longer than a chunk, so it has to be split somewhere. The escapes
        // come at the end, so they are decoded after the long run has been put together.
        const QByteArray longText = QByteArray(pastOneChunk, 'x') + "\\n\\u00e9\\\"";
        const QByteArray longKey = QByteArray(pastOneChunk, 'k') + "\\t";
        const json::ReadResult result = read("{\"g\": {\"" + longKey + "\": \"" + longText + "\", \"n\": 12345}}");
        QVERIFY(!result.error);
        const bj::object &g = result.object.at("g").get_object();
        QCOMPARE(g.size(), std::size_t(2));
        const std::string key = std::string(std::size_t(pastOneChunk), 'k') + "\t";
        QCOMPARE(g.at(key).get_string(), bj::string_view(std::string(std::size_t(pastOneChunk), 'x') + "\n\xc3\xa9\""));
        QCOMPARE(g.at("n").get_int64(), 12345);
    }

    // The flag is set before the read starts and {} is a complete object, so the error can come
    // only from the cancellation.
    void cancelledReadStops()
    {
        std::atomic<bool> cancelled{true};
        json::ReadControl control;
        control.cancelled = &cancelled;
        const json::ReadResult result = json::readObject("{}", control);
        QVERIFY(result.error);
    }

    // The second column is the byte offset of the first invalid sequence, counted from 0, with -1
    // standing for npos.
    void utf8Validation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("firstInvalid");
        QTest::newRow("ascii") << QByteArray("abc") << -1;
        QTest::newRow("all lengths") << QByteArray("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80") << -1;
        QTest::newRow("largest code point") << QByteArray("\xf4\x8f\xbf\xbf") << -1;
        QTest::newRow("past U+10FFFF") << QByteArray("a\xf4\x90\x80\x80") << 1;
        QTest::newRow("lone continuation") << QByteArray("ab\x80") << 2;
        // The offset is that of the lead byte, where the unfinished character begins, not the end
        // of the text.
        QTest::newRow("cut sequence at the end") << QByteArray("a\xe4\xb8") << 1;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << 0;
        QTest::newRow("surrogate") << QByteArray("\xed\xbf\xbf") << 0;
        QTest::newRow("C1 lead bytes") << QByteArray("\xc1\xbf") << 0;
    }
    void utf8Validation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, firstInvalid);
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        const std::size_t at = json::firstInvalidUtf8(view);
        QCOMPARE(at == std::string_view::npos ? -1 : int(at), firstInvalid);
    }

    // The check agrees with Qt's decoder on every input, and finds the same
    // fault whether the text comes whole or in pieces of any size: valid
    // texts of every sequence length, with single bytes changed, dropped or
    // cut, so that faults and characters fall across the ends of pieces.
    void utf8CheckAgreesWithQtWholeOrInPieces()
    {
        // Besides each sequence length, the list holds the edges of the valid ranges: U+D7FF and
        // U+E000 on either side of the surrogates, and U+10FFFF as the last code point.
        const QByteArray pieces[] = {"a", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xee\x80\x80",
                                     "\xf4\x8f\xbf\xbf", "abcdefgh"};
        // The fixed seed gives the same texts in every run, so a failure can be repeated and the
        // count checked at the end does not vary.
        QRandomGenerator random(7);
        int invalid = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray text;
            const int length = random.bounded(1, 40);
            for (int i = 0; i < length; ++i)
                text += pieces[random.bounded(int(std::size(pieces)))];
            // The text holds at least one piece, so there is always a byte to change or remove. A
            // change may still leave valid text, for instance when an ASCII letter is dropped, so
            // validity is not assumed from the case chosen.
            switch (random.bounded(4)) {
            case 0:
                break;
            case 1:
                text[random.bounded(int(text.size()))] = char(random.bounded(256));
                break;
            case 2:
                text.remove(random.bounded(int(text.size())), 1);
                break;
            case 3:
                text.chop(1);
                break;
            }
            const std::string_view view(text.constData(), std::size_t(text.size()));
            const std::size_t whole = json::firstInvalidUtf8(view);
            const QByteArray raw = "a" + text; // Qt's decoder drops a byte-order mark at the start
            // Qt replaces invalid bytes with U+FFFD, so the bytes survive the trip to QString and
            // back only if they were valid.
            QVERIFY2((whole == std::string_view::npos) == (QString::fromUtf8(raw).toUtf8() == raw), text.toHex(' ').constData());
            invalid += whole == std::string_view::npos ? 0 : 1;

            json::Utf8Check check;
            std::size_t inPieces = json::Utf8Check::none;
            // Feeds pieces of 1 to 8 bytes, the last one cut short by substr, and stops at the
            // first fault. The offset that pass returns is used as it is, so it has to count from
            // the start of the text, not of the piece.
            for (std::size_t at = 0; at < view.size() && inPieces == json::Utf8Check::none;) {
                const std::string_view piece = view.substr(at, std::size_t(random.bounded(1, 9)));
                inPieces = check.pass(piece);
                at += piece.size();
            }
            // Text that ends inside a character yields no fault from pass, so the bytes still
            // pending are counted back to the lead byte. For a, E4, B8 that is 3 passed less 2
            // pending, offset 1, as firstInvalidUtf8 gives.
            if (inPieces == json::Utf8Check::none && check.pending())
                inPieces = check.passed() - check.pending();
            QVERIFY2(inPieces == whole, text.toHex(' ').constData());
        }
        // Guards the test itself: if the changes rarely produced invalid text, the agreement above
        // would prove little.
        QVERIFY(invalid > 5000);
    }
};

TALLYWICK_TEST_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
