// SPDX-License-Identifier: MIT
// The inputs kept with the fuzz targets, the seeds and every finding,
// replayed through the same checks in every build (the sanitizer tree
// included), so that a fault the fuzzers found stays found.
#include "fuzz_checks.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Turns stored input files into data-driven tests, one row per file. Each data function gives
// addInputs the folder name of one fuzz target, and Qt Test runs it before the test of the same
// name, which is then called once per row. That test loads the file's bytes and passes them to
// checkFile or checkSet, where an empty result means that nothing broke.
class TestFuzzInputs : public QObject
{
    Q_OBJECT

    static void addInputs(const QString &target)
    {
        QTest::addColumn<QString>("path");
        int rows = 0;
        for (const char *kind : {"corpus", "regressions"}) {
            const QDir dir(QStringLiteral(TALLYWICK_FUZZ_DIR "/%1/%2").arg(QLatin1String(kind), target));
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(kind), name))) << dir.filePath(name);
                ++rows;
            }
        }
        // Listing an absent folder yields no names rather than an error, so a wrong path shows up
        // only through this count. One of the two folders may be empty.
        QVERIFY2(rows > 0, "no fuzz inputs found");
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void fileInputs_data() { addInputs(QStringLiteral("fuzz_read")); }
    void fileInputs()
    {
        QFETCH(QString, path);
        const QByteArray bytes = bytesOf(path);
        const auto broken = tallywick::fuzz::checkFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QVERIFY2(!broken, broken ? broken->c_str() : "");
    }

    void setInputs_data() { addInputs(QStringLiteral("fuzz_set")); }
    void setInputs()
    {
        QFETCH(QString, path);
        // Made anew for each row and removed when the row ends, so that no input sees files left
        // by another.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray bytes = bytesOf(path);
        const auto broken = tallywick::fuzz::checkSet(std::string_view(bytes.constData(), std::size_t(bytes.size())), folder.path());
        QVERIFY2(!broken, broken ? broken->c_str() : "");
    }
};

TALLYWICK_TEST_MAIN(TestFuzzInputs)
#include "tst_fuzz_inputs.moc"
