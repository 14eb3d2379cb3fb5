// SPDX-License-Identifier: MIT
// tallywick-cli as a script or CI job runs it.
#include "../json/node_oracle.h"
#include "editor/load_set.h"
#include "save/save_all.h"
#include "temp_set.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace tallywick;
using namespace tallywick::test;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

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

QString lines(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.join(u'\n') + u'\n';
}

} // namespace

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

        const QString both = lines({checkingMarker, checkedMarker});
        QTest::newRow("matching set") << QByteArrayList{R"({"a": {}})", R"({"a": {"k": "v"}, "b": {}})"} << 0 << both << QString();
        QTest::newRow("mismatch") << QByteArrayList{R"({"a": {}})", R"({"b": {}})"} << 1
                                  << lines({checkingMarker, mismatchMessage, "f1.json differs from f0.json at group 1: f0.json has \"a\", f1.json has \"b\"",
                                            checkedMarker})
                                  << QString();
        QTest::newRow("invalid JSON") << QByteArrayList{R"({"a": {}})", "{\"a\": }"} << 2 << QString()
                                      << "Cannot load %2: line 1, column 7: not valid JSON\n";
        QTest::newRow("bad group value") << QByteArrayList{R"({"a": 1})"} << 2 << QString()
                                         << "Cannot load %1: line 1, column 7: the group \"a\" holds a number; a group must be an object, an empty string or an empty array\n";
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
        QCOMPARE(run.err, QString(err).replace("%1", paths.value(0)).replace("%2", paths.value(1)));
        for (const QString &path : paths)
            QVERIFY(!QFile::exists(savePathFor(path)));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("no command") << QStringList() << "Usage: tallywick-cli";
        QTest::newRow("unknown command") << QStringList{"fix", "a.json"} << "tallywick-cli: unknown command \"fix\"";
        QTest::newRow("no files") << QStringList{"check"} << emptyPickMessage;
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
        const QString a = folder.write(QStringLiteral("a.json"), "{\"x\\u001b[31m\": {}}");
        const QString b = folder.write(QStringLiteral("b\x1b]0;t\x07.json"), "{\"y\\u0000\": {}}");
        Run run = cli({QStringLiteral("check"), a, b});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, lines({checkingMarker, mismatchMessage,
                                 "b\\u001b]0;t\\u0007.json differs from a.json at group 1: a.json has \"x\\u001b[31m\", "
                                 "b\\u001b]0;t\\u0007.json has \"y\\u0000\"",
                                 checkedMarker}));

        const QString c = folder.write(QStringLiteral("c\x1b.json"), "{\"g\": {\"k\\u001b\": 1, \"k\\u001b\": 2}}");
        run = cli({QStringLiteral("check"), c});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("Cannot load %1/c\\u001b.json: line 1, column 30: the key \"k\\u001b\" stands twice in one object\n")
                              .arg(folder.path()));
    }

    // A named pipe with no writer, or a device, would block a read for
    // ever: the check refuses it at once and names it.
    void pipesAndDevicesAreRefused()
    {
        TempSet folder;
        const QString good = folder.write(QStringLiteral("a.json"), R"({"g": {}})");
        const QString pipe = folder.path() + QStringLiteral("/pipe.json");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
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
        const QStringList paths = {
            folder.write(QStringLiteral("en.json"), "{\"menu\": {\"open\": \"Open\", \"quit\": \"Quit \\u00e9\\t\"}, \"e\": []}"),
            folder.write(QStringLiteral("de.json"), "{\r\n  \"menu\": {\"open\": \"\xc3\x96""ffnen\"},\r\n  \"e\": \"\"\r\n}"),
        };
        const Run run = cli(QStringList{QStringLiteral("format")} + paths);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, lines({checkingMarker, checkedMarker}));
        QCOMPARE(run.err, QString());

        const LoadResult loaded = loadLanguageSet(paths);
        QCOMPARE(loaded.outcome, LoadOutcome::Matched);
        for (int i = 0; i < paths.size(); ++i) {
            const QByteArray written = TempSet::read(savePathFor(paths[i]));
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
        QCOMPARE(cli({QStringLiteral("format"), a, b}).exitCode, 1);
        QVERIFY(!QFile::exists(savePathFor(a)));

        const QString c = folder.write(QStringLiteral("c.json"), R"({"x": {}})");
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("c.json.1.json")));
        const Run run = cli({QStringLiteral("format"), a, c});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("Cannot save %1: ").arg(savePathFor(c))), qPrintable(run.err));
        QVERIFY(QFile::exists(savePathFor(a)));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
