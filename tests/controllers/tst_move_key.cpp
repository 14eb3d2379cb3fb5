// SPDX-License-Identifier: MIT
// Renames, moves and copies of keys in every file at once, straight on the
// document: where the key lands in each file, what is refused, and that the
// places an edit returns take it back and do it again exactly.
#include "document_fixture.h"
#include "test_main.h"

#include "document/key_path.h"

#include <QSignalSpy>
#include <QTest>

#include <boost/json/serialize.hpp>

using tallywick::KeyRef;
using tallywick::LanguageSet;
using tallywick::test::DocumentFixture;
using tallywick::test::Files;

namespace {

/// Each file's content as compact JSON, in its own key order.
QStringList serialized(const LanguageSet &document)
{
    QStringList out;
    // Compared as text on purpose: two boost::json objects are equal whatever the order of their
    // keys, so comparing the objects would miss a key that landed at the wrong place.
    for (const boost::json::object &content : *document.contents())
        out << QString::fromStdString(boost::json::serialize(content));
    return out;
}

// Splits at every dot, so "g.m.a" becomes g, m, a and "title" a path of one key. A key that itself
// holds a dot cannot be named this way.
KeyRef place(const QString &dotted)
{
    return tallywick::placeOfPath(dotted.split(QLatin1Char('.')));
}

} // namespace

// Qt Test runs each test once per row of the _data function that shares its name, and each run
// builds its own fixture, so no row sees another's edits.
class MoveKeyTest : public QObject
{
    Q_OBJECT

private slots:
    void keyLandsInEveryFile_data();
    void keyLandsInEveryFile();
    void refusedMoveChangesNothing_data();
    void refusedMoveChangesNothing();
    void typedPathsAreRead_data();
    void typedPathsAreRead();
};

// en and de are the two files before the move, enAfter and deAfter the exact text expected after
// it, key order included. en is the reference.
void MoveKeyTest::keyLandsInEveryFile_data()
{
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("enAfter");
    QTest::addColumn<QString>("deAfter");

    // The level stays the same, so the key keeps its index: b is second in en and first in de, and
    // x takes just those places.
    QTest::newRow("a text renamed keeps its place in each file")
        << "{\"g\":{\"a\":\"A\",\"b\":\"B\",\"c\":\"C\"}}" << "{\"g\":{\"b\":\"Bd\",\"a\":\"Ad\"}}" << "g.b" << "g.x" << false
        << "{\"g\":{\"a\":\"A\",\"x\":\"B\",\"c\":\"C\"}}" << "{\"g\":{\"x\":\"Bd\",\"a\":\"Ad\"}}";
    // de's object lacks l. It moves with what it holds, and nothing is filled in from the
    // reference.
    QTest::newRow("an object renamed takes its keys along")
        << "{\"g\":{\"o\":{\"k\":\"K\",\"l\":\"L\"},\"z\":\"Z\"}}" << "{\"g\":{\"o\":{\"k\":\"Kd\"},\"z\":\"Zd\"}}" << "g.o" << "g.p"
        << false << "{\"g\":{\"p\":{\"k\":\"K\",\"l\":\"L\"},\"z\":\"Z\"}}" << "{\"g\":{\"p\":{\"k\":\"Kd\"},\"z\":\"Zd\"}}";
    QTest::newRow("a group renamed keeps its place")
        << "{\"g\":{\"a\":\"A\"},\"h\":{\"c\":\"C\"}}" << "{\"g\":{\"a\":\"Ad\"},\"h\":{\"c\":\"Cd\"}}" << "g" << "q" << false
        << "{\"q\":{\"a\":\"A\"},\"h\":{\"c\":\"C\"}}" << "{\"q\":{\"a\":\"Ad\"},\"h\":{\"c\":\"Cd\"}}";
    // de has no m, so the move makes it there. In en, m exists and a goes behind x, the last key.
    QTest::newRow("a text moved into a level a file lacks")
        << "{\"g\":{\"a\":\"A\",\"m\":{\"x\":\"X\"}},\"h\":{}}" << "{\"g\":{\"a\":\"Ad\"},\"h\":{}}" << "g.a" << "g.m.a" << false
        << "{\"g\":{\"m\":{\"x\":\"X\",\"a\":\"A\"}},\"h\":{}}" << "{\"g\":{\"m\":{\"a\":\"Ad\"}},\"h\":{}}";
    // Both n and o are made on the way, in each file, with n behind the keys that g still holds.
    QTest::newRow("a text moved into a level no file holds")
        << "{\"g\":{\"a\":\"A\",\"b\":\"B\"}}" << "{\"g\":{\"a\":\"Ad\",\"b\":\"Bd\"}}" << "g.a" << "g.n.o.a" << false
        << "{\"g\":{\"b\":\"B\",\"n\":{\"o\":{\"a\":\"A\"}}}}" << "{\"g\":{\"b\":\"Bd\",\"n\":{\"o\":{\"a\":\"Ad\"}}}}";
    QTest::newRow("a group moved into another group")
        << "{\"g\":{\"a\":\"A\"},\"h\":{\"c\":\"C\"},\"i\":{}}" << "{\"g\":{\"a\":\"Ad\"},\"h\":{\"c\":\"Cd\"},\"i\":{}}" << "h" << "g.h"
        << false << "{\"g\":{\"a\":\"A\",\"h\":{\"c\":\"C\"}},\"i\":{}}" << "{\"g\":{\"a\":\"Ad\",\"h\":{\"c\":\"Cd\"}},\"i\":{}}";
    // A new top-level key goes behind the last group, here h, even though h is empty.
    QTest::newRow("an object moved to the top becomes a group")
        << "{\"g\":{\"m\":{\"x\":\"X\"},\"a\":\"A\"},\"h\":{}}" << "{\"g\":{\"m\":{\"x\":\"Xd\"},\"a\":\"Ad\"},\"h\":{}}" << "g.m" << "m"
        << false << "{\"g\":{\"a\":\"A\"},\"h\":{},\"m\":{\"x\":\"X\"}}" << "{\"g\":{\"a\":\"Ad\"},\"h\":{},\"m\":{\"x\":\"Xd\"}}";
    // Each file moves its own value, whatever its kind. The reference's is a text, so de's object
    // may stand at the top beside it; the emptied g stays as {}.
    QTest::newRow("a text moved to the top, where a translation holds an object")
        << "{\"g\":{\"t\":\"T\"}}" << "{\"g\":{\"t\":{\"x\":\"X\"}}}" << "g.t" << "t" << false
        << "{\"g\":{},\"t\":\"T\"}" << "{\"g\":{},\"t\":{\"x\":\"X\"}}";
    QTest::newRow("a text at the top moved into a group")
        << "{\"title\":\"T\",\"g\":{\"a\":\"A\"}}" << "{\"title\":\"Td\",\"g\":{\"a\":\"Ad\"}}" << "title" << "g.title" << false
        << "{\"g\":{\"a\":\"A\",\"title\":\"T\"}}" << "{\"g\":{\"a\":\"Ad\",\"title\":\"Td\"}}";
    // de has nothing at g.b, so it stays as it is and gets no empty c.
    QTest::newRow("a file that lacks the key keeps what it holds")
        << "{\"g\":{\"a\":\"A\",\"b\":\"B\"}}" << "{\"g\":{\"a\":\"Ad\"}}" << "g.b" << "g.c" << false
        << "{\"g\":{\"a\":\"A\",\"c\":\"B\"}}" << "{\"g\":{\"a\":\"Ad\"}}";
    // The reference need not hold the key: one file with it is enough for the move to go ahead.
    QTest::newRow("a key only a translation holds")
        << "{\"g\":{\"a\":\"A\"}}" << "{\"g\":{\"a\":\"Ad\",\"old\":\"O\"}}" << "g.old" << "g.new" << false
        << "{\"g\":{\"a\":\"A\"}}" << "{\"g\":{\"a\":\"Ad\",\"new\":\"O\"}}";
    // Within its own level a copy is inserted behind its source, giving a, a2, b, and not at the
    // end of the level.
    QTest::newRow("a copy goes right after the key")
        << "{\"g\":{\"a\":\"A\",\"b\":\"B\"}}" << "{\"g\":{\"a\":\"Ad\",\"b\":\"Bd\"}}" << "g.a" << "g.a2" << true
        << "{\"g\":{\"a\":\"A\",\"a2\":\"A\",\"b\":\"B\"}}" << "{\"g\":{\"a\":\"Ad\",\"a2\":\"Ad\",\"b\":\"Bd\"}}";
    // In another level there is no source to follow, so the copy goes last, behind c, and g.o
    // stays.
    QTest::newRow("a copy of an object into another group")
        << "{\"g\":{\"o\":{\"k\":\"K\"}},\"h\":{\"c\":\"C\"}}" << "{\"g\":{\"o\":{\"k\":\"Kd\"}},\"h\":{\"c\":\"Cd\"}}" << "g.o" << "h.o"
        << true << "{\"g\":{\"o\":{\"k\":\"K\"}},\"h\":{\"c\":\"C\",\"o\":{\"k\":\"K\"}}}"
        << "{\"g\":{\"o\":{\"k\":\"Kd\"}},\"h\":{\"c\":\"Cd\",\"o\":{\"k\":\"Kd\"}}}";
}

void MoveKeyTest::keyLandsInEveryFile()
{
    QFETCH(QString, en);
    QFETCH(QString, de);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, copy);
    QFETCH(QString, enAfter);
    QFETCH(QString, deAfter);

    // The order given here is the order of the document's contents, so en comes first in the lists
    // compared below.
    DocumentFixture fixture({{QStringLiteral("en.json"), en.toUtf8()}, {QStringLiteral("de.json"), de.toUtf8()}});
    LanguageSet &document = fixture.document;
    const QStringList before = serialized(document);
    // Both spies start after the fixture has loaded its files, so they count the move alone.
    QSignalSpy ended(&document, &LanguageSet::contentsChanged);
    QSignalSpy told(&document, &LanguageSet::changed);

    const tallywick::EditResult result = document.moveKey(place(from), place(to), copy);
    QVERIFY2(result.refusal.isEmpty(), qPrintable(result.refusal));
    QCOMPARE(serialized(document), QStringList({enAfter, deAfter}));
    // One signal for the whole edit, not one per file. It has to be checked before the restores
    // below, which may signal too.
    QCOMPARE(ended.size(), 1);
    // Each place is told once, and none lies under another.
    for (qsizetype i = 0; i < told.size(); ++i) {
        // Both indexes run over the full range, so each pair of places is tested in both
        // directions.
        for (qsizetype j = 0; j < told.size(); ++j)
            QVERIFY(i == j || !told[i][0].value<KeyRef>().covers(told[j][0].value<KeyRef>()));
    }

    // false takes the edit back and true does it again, both from the same places. The comparison
    // with the text from before the move also proves that each key returns to its old index.
    document.restore(result.places, false);
    QCOMPARE(serialized(document), before);
    document.restore(result.places, true);
    QCOMPARE(serialized(document), QStringList({enAfter, deAfter}));
}

// The target is a list so that a row can spell out empty and blank names. The refusal is only a
// part of the expected message, which is why some rows leave out the file name.
void MoveKeyTest::refusedMoveChangesNothing_data()
{
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("refusal");

    const QString en = "{\"g\":{\"a\":\"A\",\"m\":{\"x\":\"X\"}},\"h\":{\"c\":\"C\"}}";
    QTest::newRow("the target in the reference") << en << "{\"g\":{},\"h\":{}}" << "g.a" << QStringList{"h", "c"}
                                                 << "en.json already holds \"h › c\"";
    // The reference has no g › b. A single translation that holds the target refuses the move for
    // all files.
    QTest::newRow("the target only in a translation")
        << en << "{\"g\":{\"b\":\"B\"},\"h\":{}}" << "g.a" << QStringList{"g", "b"} << "de.json already holds \"g › b\"";
    QTest::newRow("a group onto another") << en << "{\"g\":{},\"h\":{}}" << "g" << QStringList{"h"} << "already holds \"h\"";
    // g › m › n lies below g › m, so the object would have to become its own child. A copy is
    // refused as well.
    QTest::newRow("into itself") << en << "{\"g\":{},\"h\":{}}" << "g.m" << QStringList{"g", "m", "n"}
                                 << "\"g › m\" cannot go inside itself";
    QTest::newRow("an empty name") << en << "{\"g\":{},\"h\":{}}" << "g.a" << QStringList{"g", ""} << "Type a key";
    QTest::newRow("a blank name") << en << "{\"g\":{},\"h\":{}}" << "g.a" << QStringList{" "} << "Type a key";
    // h › c is a text in both files and cannot hold a; the message names en.json, the first of
    // them.
    QTest::newRow("a text on the way") << en << "{\"g\":{\"a\":\"Ad\"},\"h\":{\"c\":\"Cd\"}}" << "g.a" << QStringList{"h", "c", "a"}
                                       << "en.json holds a value that is no object on the way to \"h › c › a\"";
    QTest::newRow("a translation's text on the way")
        << "{\"g\":{\"a\":\"A\"},\"h\":{}}" << "{\"g\":{\"a\":\"Ad\",\"s\":\"S\"},\"h\":{}}" << "g.a" << QStringList{"g", "s", "a"}
        << "de.json holds a value that is no object on the way to \"g › s › a\"";
    // In the reference g › m is an object, so m would become a group at the top, and de's "M" is
    // no value a group may have.
    QTest::newRow("a translation's text to the top, where the reference's is a group")
        << en << "{\"g\":{\"m\":\"M\"},\"h\":{}}" << "g.m" << QStringList{"m"}
        << "de.json cannot take \"g › m\" to the top: the group \"m\" holds a non-empty string; a group must be an object, an "
           "empty string or an empty array";
    QTest::newRow("a key no file holds") << en << "{\"g\":{},\"h\":{}}" << "g.nope" << QStringList{"g", "yes"}
                                         << "\"g › nope\" is not in the files";
}

void MoveKeyTest::refusedMoveChangesNothing()
{
    QFETCH(QString, en);
    QFETCH(QString, de);
    QFETCH(QString, from);
    QFETCH(QStringList, to);
    QFETCH(QString, refusal);

    DocumentFixture fixture({{QStringLiteral("en.json"), en.toUtf8()}, {QStringLiteral("de.json"), de.toUtf8()}});
    const QStringList before = serialized(fixture.document);
    QSignalSpy ended(&fixture.document, &LanguageSet::contentsChanged);
    // Both passes use one document without resetting it: a refused move must leave it untouched
    // for the copy that follows.
    for (const bool copy : {false, true}) {
        const tallywick::EditResult result = fixture.document.moveKey(place(from), tallywick::placeOfPath(to), copy);
        QVERIFY2(result.refusal.contains(refusal), qPrintable(result.refusal));
        QVERIFY(!result.changed());
    }
    // Checked once after the loop, so it covers the move and the copy, as does the signal count.
    QCOMPARE(serialized(fixture.document), before);
    QCOMPARE(ended.size(), 0);
}

// Rows that expect an error leave keys empty, and error is again only a part of the message.
void MoveKeyTest::typedPathsAreRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("error");

    QTest::newRow("dotted") << "APP.MENU.OPEN" << QStringList{"APP", "MENU", "OPEN"} << QString();
    QTest::newRow("one key") << "APP" << QStringList{"APP"} << QString();
    // The array form takes each string as one key, so "a.b" keeps its dot.
    QTest::newRow("a JSON array") << "[\"a.b\", \"c\"]" << QStringList{"a.b", "c"} << QString();
    // The fixture holds a key "a.b" with c below it, so the text could mean a, b, c or "a.b", c.
    // It is refused rather than guessed.
    QTest::newRow("a dotted key that exists") << "a.b.c" << QStringList() << "ambiguous";
    // The same clash one level down: x holds "y.z", so the check must look below the top level
    // too.
    QTest::newRow("a dotted key below") << "x.y.z" << QStringList() << "ambiguous";
    // No key in the fixture is named "a.c" or "c.d", so the dots can only separate. The path
    // itself need not exist.
    QTest::newRow("dots that no key holds") << "a.c.d" << QStringList{"a", "c", "d"} << QString();
    QTest::newRow("an empty key") << "APP..OPEN" << QStringList() << "an empty key";
    QTest::newRow("nothing") << "" << QStringList() << "Type a key path";
    QTest::newRow("not an array of strings") << "[\"a\", 1]" << QStringList() << "is not a key path";
    QTest::newRow("an empty array") << "[]" << QStringList() << "is not a key path";
    QTest::newRow("broken JSON") << "[\"a\"" << QStringList() << "is not a key path";
}

void MoveKeyTest::typedPathsAreRead()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QString, error);

    // Only en holds "y.z", de's x being empty, so one file is enough to make "x.y.z" ambiguous.
    DocumentFixture fixture({{QStringLiteral("en.json"), "{\"a.b\":{\"c\":\"C\"},\"x\":{\"y.z\":\"Y\"},\"APP\":{}}"},
                             {QStringLiteral("de.json"), "{\"a.b\":{},\"x\":{},\"APP\":{}}"}});
    const tallywick::ReadKeyPath read = tallywick::readKeyPath(typed, *fixture.document.contents());
    QCOMPARE(read.keys, keys);
    // Without an expected error the message must be empty. Searching for an empty text would
    // succeed on any message, hence the two cases.
    QVERIFY2(error.isEmpty() ? read.error.isEmpty() : read.error.contains(error), qPrintable(read.error));
    // What the editor writes of a path reads back as that path.
    if (!keys.isEmpty())
        QCOMPARE(tallywick::readKeyPath(tallywick::keyPathText(keys), *fixture.document.contents()).keys, keys);
}

// The class with Q_OBJECT is declared in this .cpp, so the .moc include has to follow it; without
// it the meta-object is missing at link time.
TALLYWICK_TEST_MAIN(MoveKeyTest)
#include "tst_move_key.moc"
