// SPDX-License-Identifier: MIT
// The indented layout of saved files, checked against node on small fixtures.
#include "json/reader.h"
#include "json/writer.h"
#include "node_oracle.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <boost/json/value.hpp>

#include <bit>
#include <cmath>
#include <limits>

using namespace tallywick;
namespace bj = boost::json;

namespace {

// Checks json::writeIndented against expected bytes and against json::readObject, so that writer
// and reader also test each other. Fixtures come from the test data folder, and their expected
// text from a file beside them or else from node. The other cases build their input in code: a
// small literal, thousands of doubles, numbers JSON has no form for, and the deepest nesting. Most
// of them go through written(), which turns a refused write into a marker text, so that comparing
// strings is enough.
QString layoutDir()
{
    return QStringLiteral(TALLYWICK_TEST_DATA "/json/layout");
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On a refused write the marker comes back instead of a half-written text, so a failed comparison
// shows the reason.
std::string written(const bj::object &object)
{
    std::string out;
    if (!json::writeIndented(object, out))
        return "<not writable>";
    return out;
}

} // namespace

class TestJsonWriter : public QObject
{
    Q_OBJECT

private slots:
    // Every fixture is read and written; the bytes must be those node
    // writes, or those of the fixture's .expected file where node's own
    // choices differ (it moves integer-like keys first, writes fractions
    // its own way, keeps only doubles, and refuses a byte-order mark).
    void layoutMatchesOracle_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList names = QDir(layoutDir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // A wrong or emptied data folder gives a short list and fails here, instead of passing
        // with few fixtures tested.
        QVERIFY(names.size() >= 10);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << QDir(layoutDir()).filePath(name);
    }
    void layoutMatchesOracle()
    {
        QFETCH(QString, path);
        const QByteArray input = readAll(path);
        // The view only borrows the bytes of `input`, so `input` must live until the read is done.
        const json::ReadResult read = json::readObject(std::string_view(input.constData(), std::size_t(input.size())));
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->text() : QString()));

        QString expectedPath = path;
        expectedPath.replace(QStringLiteral(".json"), QStringLiteral(".expected"));
        QByteArray expected;
        if (QFile::exists(expectedPath)) {
            expected = readAll(expectedPath);
        } else {
            QString error;
            expected = test::nodeIndented(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        const std::string out = written(read.object);
        QCOMPARE(QByteArray::fromStdString(out), expected);
        // With no layout passed, the text ends at the root's brace, without a final newline.
        QVERIFY(out.back() == '}');

        // Written text reads back as the same tree, keys in the same order.
        const json::ReadResult again = json::readObject(out);
        QVERIFY(!again.error);
        // The second text is compared, not the two trees: == on bj::object ignores the order of
        // keys.
        QCOMPARE(QByteArray::fromStdString(written(again.object)), expected);
    }

    void theWorkedExampleLineByLine()
    {
        const json::ReadResult read = json::readObject(R"({"A": {"a1": "t1", "a2": "t2"}, "B": {}})");
        QVERIFY(!read.error);
        const QByteArray out = QByteArray::fromStdString(written(read.object));
        // A final newline would show here as an empty eighth item.
        const QList<QByteArray> lines = out.split('\n');
        const QList<QByteArray> expected = {
            "{",
            "    \"A\": {",
            "        \"a1\": \"t1\",",
            "        \"a2\": \"t2\"",
            "    },",
            "    \"B\": {}",
            "}",
        };
        QCOMPARE(lines, expected);
    }

    // Whatever double the tree holds, its text reads back as the same bits
    // and again as a fraction, never as an integer.
    void doublesReadBackExactlyAndAsFractions()
    {
        // Whole values such as 100.0 and 1e22 are the ones easily written like integers. The
        // literal 9007199254740993.0 is 2^53 + 1, which no double holds, so the sample is really
        // 9007199254740992.
        QList<double> samples = {0.0, -0.0, 1.0, -1.0, 100.0, 1e5, 1e15, 1e16, 1e21, 1e22, 0.1, 1.0 / 3,
                                 -5.189981095862498e-259, 2.2250738585072011e-308,
                                 std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(), 9007199254740993.0, 123456789.125};
        // The fixed seed gives the same samples on each run, so a failure can be repeated.
        QRandomGenerator random(20240101);
        while (samples.size() < 5000) {
            const double d = std::bit_cast<double>(random.generate64());
            // Random bits can also form an infinity or a NaN, which JSON cannot express. They are
            // dropped, and the loop goes on until there are 5000 samples.
            if (std::isfinite(d))
                samples << d;
        }
        for (double d : samples) {
            bj::object content;
            content["n"] = d;
            const std::string out = written(content);
            const json::ReadResult back = json::readObject(out);
            QVERIFY2(!back.error, out.c_str());
            const bj::value &n = back.object.at("n");
            QVERIFY2(n.is_double(), out.c_str());
            // Bits are compared because 0.0 == -0.0 holds, so a lost minus sign would pass a plain
            // comparison.
            QVERIFY2(std::bit_cast<quint64>(n.get_double()) == std::bit_cast<quint64>(d), out.c_str());
        }
    }

    void numbersJsonCannotExpressAreRefused_data()
    {
        QTest::addColumn<double>("number");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    }
    void numbersJsonCannotExpressAreRefused()
    {
        QFETCH(double, number);
        bj::object content;
        // The bad number is the second item of an array inside an inner object, so the refusal
        // must travel out through the nesting.
        content["g"] = bj::object{{"k", bj::array{1, number}}};
        std::string out;
        QVERIFY(!json::writeIndented(content, out));
    }

    // The deepest tree the reader accepts is written without recursion.
    void deepestNestingIsWritten()
    {
        const std::size_t depth = json::maxDepth;
        std::string text = "{\"g\":";
        // The root object is the first level, leaving depth - 1 arrays: a depth of 3 gives
        // {"g":[[1]]}.
        for (std::size_t i = 1; i < depth; ++i)
            text += '[';
        text += "1";
        for (std::size_t i = 1; i < depth; ++i)
            text += ']';
        text += '}';
        const json::ReadResult read = json::readObject(text);
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->text() : QString()));

        std::string expected = "{\n    \"g\": ";
        // What follows the bracket of array `level` is indented by level + 1 steps: 8 blanks after
        // the first bracket, 12 after the second.
        for (std::size_t level = 1; level < depth; ++level)
            expected += "[\n" + std::string((level + 1) * 4, ' ');
        expected += "1";
        // Closing brackets run from the innermost array outwards, each at its own level. The loop
        // ends when `level` is 0, before the unsigned counter could wrap.
        for (std::size_t level = depth - 1; level >= 1; --level)
            expected += "\n" + std::string(level * 4, ' ') + "]";
        expected += "\n}";
        QCOMPARE(written(read.object), expected);
    }
};

TALLYWICK_TEST_MAIN(TestJsonWriter)
#include "tst_json_writer.moc"
