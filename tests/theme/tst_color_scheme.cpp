// SPDX-License-Identifier: MIT
// The scheme generator against a table of roles written by
// material-color-utilities 0.3.0 (tools/scheme-reference), plus the HCT
// solver over the whole hue circle, which the table only samples.

#include "test_main.h"
#include "theme/color_scheme.h"
#include "theme/hct.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace tallywick::theme;

using RoleColors = QList<QPair<QString, quint32>>;
// Lets the list of expected colours be a column of the test table. The alias is needed as well:
// the comma inside the template arguments would split the macro's argument in two.
Q_DECLARE_METATYPE(RoleColors)

namespace {

// Either a parsed table or the reason there is none. Check `error` before using the rows, since a
// bad line leaves those read before it in place.
struct ReferenceTable
{
    QStringList roles; // column names after name, seed, mode, contrast
    struct Row
    {
        QString name;
        quint32 seed = 0;
        bool dark = false;
        double contrast = 0.0;
        RoleColors expected;
    };
    QList<Row> rows;
    QString error;
};

// Takes exactly eight hex digits, alpha first. The length check refuses what toUInt alone would
// accept: "FF" parses as 255 but is no full colour.
bool parseArgb(const QString &text, quint32 *out)
{
    bool ok = false;
    *out = text.toUInt(&ok, 16);
    return ok && text.size() == 8;
}

ReferenceTable loadReference()
{
    ReferenceTable table;
    QFile file(QStringLiteral(TALLYWICK_TEST_DATA "/scheme/reference.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.error = QStringLiteral("cannot open %1").arg(file.fileName());
        return table;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) {
        table.error = QStringLiteral("empty table");
        return table;
    }
    const QStringList header = lines.first().split(u'\t');
    table.roles = header.mid(4);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        ReferenceTable::Row row;
        row.name = cells.value(0);
        // Any word other than "dark" makes a light row. value() gives an empty string for a
        // missing cell, so a short line gets as far as the size check below.
        row.dark = cells.value(2) == QLatin1String("dark");
        // The size comparison comes first: it is what allows cells[1] and cells[3] to be indexed
        // and each later cell to be paired with its header.
        bool ok = cells.size() == header.size() && parseArgb(cells[1], &row.seed);
        if (ok)
            row.contrast = cells[3].toDouble(&ok);
        for (qsizetype c = 4; ok && c < cells.size(); ++c) {
            quint32 argb = 0;
            ok = parseArgb(cells[c], &argb);
            row.expected.append({header[c], argb});
        }
        if (!ok) {
            table.error = QStringLiteral("bad line %1: %2").arg(i + 1).arg(lines[i]);
            return table;
        }
        table.rows.append(row);
    }
    return table;
}

QString hex(quint32 argb)
{
    // Padded to eight digits so that a low alpha keeps its zeros: 0x00FFFFFF becomes "#00FFFFFF".
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// Compares the four bytes one by one, alpha included, and returns the largest gap. #FF102030
// against #FF112E30 differs by 0, 1, 14 and 0, which gives 14. The casts to int keep a negative
// difference from wrapping.
int maxChannelDifference(quint32 a, quint32 b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// The shorter way round the circle, for hues within 0 to 360: 359 and 1 differ by 358, which is
// 178 from 180, so they are 2 apart. A plain difference would fail hues that meet at the seam.
double hueDistance(double a, double b)
{
    return 180.0 - std::abs(std::abs(a - b) - 180.0);
}

} // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// "_data", so a renamed test needs its data slot renamed too.
class TestColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void matchesReference_data();
    void matchesReference();
    void referenceCoversEveryRole();
    void unknownRoleName();
    void solverKeepsToneAndHue();
    void readableOnReachesTheContrast_data();
    void readableOnReachesTheContrast();
};

void TestColorScheme::matchesReference_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("contrast");
    QTest::addColumn<RoleColors>("expected");

    const ReferenceTable table = loadReference();
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QVERIFY(!table.rows.isEmpty());
    for (const ReferenceTable::Row &row : table.rows) {
        QString tag = row.name + (row.dark ? QStringLiteral(" dark") : QStringLiteral(" light"));
        if (row.contrast != 0.0)
            tag += QStringLiteral(" contrast %1").arg(row.contrast);
        QTest::newRow(qPrintable(tag)) << row.seed << row.dark << row.contrast << row.expected;
    }
}

void TestColorScheme::matchesReference()
{
    QFETCH(quint32, seed);
    QFETCH(bool, dark);
    QFETCH(double, contrast);
    QFETCH(RoleColors, expected);

    const ColorScheme scheme = dark ? darkSchemeFromSeed(seed, contrast) : lightSchemeFromSeed(seed, contrast);
    // Every role of the row is checked before failing, so one run shows the
    // whole damage.
    QStringList mismatches;
    for (const auto &[role, want] : expected) {
        const std::optional<quint32> got = roleColor(scheme, role.toStdString());
        if (!got)
            mismatches << QStringLiteral("%1: no such role").arg(role);
        else if (maxChannelDifference(*got, want) > 1)
            mismatches << QStringLiteral("%1: got %2, expected %3").arg(role, hex(*got), hex(want));
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QStringLiteral("; "))));
}

// A role added to ColorScheme but missing from the table would otherwise go
// unchecked.
void TestColorScheme::referenceCoversEveryRole()
{
    const ReferenceTable table = loadReference();
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    const QSet<QString> inTable(table.roles.cbegin(), table.roles.cend());
    QStringList missing;
    for (const ColorRole &role : colorRoles()) {
        const QString name = QString::fromLatin1(role.name.data(), qsizetype(role.name.size()));
        if (!inTable.contains(name))
            missing << name;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in reference.tsv: ") + missing.join(u' ')));
    // The loop finds roles that the table lacks; the equal count finds the reverse, a column that
    // belongs to no role or appears twice.
    QCOMPARE(colorRoles().size(), std::size_t(table.roles.size()));
}

void TestColorScheme::unknownRoleName()
{
    const ColorScheme scheme = lightSchemeFromSeed(0xFF673AB7);
    // The valid name shows that the lookup works at all; the others show that it is exact about
    // case, trailing blanks and the empty name.
    QVERIFY(roleColor(scheme, "primary").has_value());
    QVERIFY(!roleColor(scheme, "Primary").has_value());
    QVERIFY(!roleColor(scheme, "primary ").has_value());
    QVERIFY(!roleColor(scheme, "").has_value());
}

// Tone must survive solving exactly up to 8-bit rounding; hue up to the
// coarseness of the sRGB grid; chroma may fall short (out of gamut) but never
// overshoot, and a modest chroma is reachable at mid tones for every hue.
// Steps of 2.5 degrees cross both the 0/360 seam and every corner of the cube.
void TestColorScheme::solverKeepsToneAndHue()
{
    QStringList failures;
    for (double hue = 0.0; hue < 360.0; hue += 2.5) {
        for (double chroma : {16.0, 36.0, 84.0, 200.0}) {
            for (double tone = 10.0; tone <= 90.0; tone += 5.0) {
                const Hct hct = Hct::from(hue, chroma, tone);
                // Only chroma 16 at tones 20 to 80 has to be reached. For the other combinations a
                // lower chroma passes, and only overshooting by more than 1 fails.
                const bool reachable = chroma == 16.0 && tone >= 20.0 && tone <= 80.0;
                if (std::abs(hct.tone() - tone) > 0.5 || hueDistance(hct.hue(), hue) > 4.0
                    || hct.chroma() > chroma + 1.0 || (reachable && hct.chroma() < chroma - 1.0)) {
                    failures << QStringLiteral("HCT(%1, %2, %3) -> %4 = HCT(%5, %6, %7)")
                                    .arg(hue)
                                    .arg(chroma)
                                    .arg(tone)
                                    .arg(hex(hct.argb()))
                                    .arg(hct.hue(), 0, 'f', 2)
                                    .arg(hct.chroma(), 0, 'f', 2)
                                    .arg(hct.tone(), 0, 'f', 2);
                }
            }
        }
    }
    // The loops try 144 hues, 4 chromas and 17 tones, 9792 colours, so a broken solver could fail
    // thousands; the first ten are enough to read.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QStringLiteral("; "))));
}

// A label's colour on its fill: kept where it reads (4.5:1), else its hue
// at the nearest tone that reads, on the side of the fill it stood on where
// that side can reach it.
void TestColorScheme::readableOnReachesTheContrast_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<quint32>("background");
    // `kept` expects the colour back unchanged. `lighter` compares the result with the original
    // colour, not with the background, and is not read for kept rows.
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("lighter");

    QTest::newRow("orange 500 on black") << 0xFFFF9800u << 0xFF000000u << true << false;
    QTest::newRow("the primary on grey 100") << 0xFF68548Eu << 0xFFF5F5F5u << true << false;
    // The same colour as in the row above: about 5.9:1 on grey 100, where it stays, but only about
    // 3.2:1 on black, where it has to get lighter.
    QTest::newRow("the primary on black") << 0xFF68548Eu << 0xFF000000u << false << true;
    QTest::newRow("purple 500 on black") << 0xFF9C27B0u << 0xFF000000u << false << true;
    QTest::newRow("blue 900 on black") << 0xFF0D47A1u << 0xFF000000u << false << true;
    QTest::newRow("orange 500 on grey 100") << 0xFFFF9800u << 0xFFF5F5F5u << false << false;
    // Nothing is lighter than white, so the only way to the contrast is down.
    QTest::newRow("white on white") << 0xFFFFFFFFu << 0xFFFFFFFFu << false << false;
    // White on #777777 gives about 4.48:1, just short of 4.5, while black gives about 4.69:1.
    QTest::newRow("mid grey on itself: only darker reaches it") << 0xFF777777u << 0xFF777777u << false << false;
}

void TestColorScheme::readableOnReachesTheContrast()
{
    QFETCH(quint32, color);
    QFETCH(quint32, background);
    QFETCH(bool, kept);
    QFETCH(bool, lighter);

    const Argb out = readableOn(color, background, 4.5);
    // Measured on the returned colour, so the rounding to 8-bit channels is part of what is
    // tested.
    const double contrast = contrastRatioOfTones(lstarFromArgb(out), lstarFromArgb(background));
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(hex(out)).arg(contrast)));
    if (kept) {
        QCOMPARE(hex(out), hex(color));
        return;
    }
    // No further than it takes, in the same hue.
    QVERIFY2(contrast < 4.7, qPrintable(QStringLiteral("%1: %2").arg(hex(out)).arg(contrast)));
    QCOMPARE(lstarFromArgb(out) > lstarFromArgb(color), lighter);
    const Cam16 from = cam16FromArgb(color);
    // Near-greys are left out, as their hue hardly means anything and a rounding step can swing
    // it. The white and mid grey rows therefore check contrast and direction only.
    if (from.chroma > 16)
        QVERIFY(hueDistance(cam16FromArgb(out).hue, from.hue) < 10);
}

// Registers the class as "tst_color_scheme", from this source's file name; renaming the file
// changes the argument that runs it. The moc include below is needed because the Q_OBJECT class is
// defined in a source file.
TALLYWICK_TEST_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
