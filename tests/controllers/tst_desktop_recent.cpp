// SPDX-License-Identifier: MIT
// The desktop's recent documents (GTK's recently-used.xbel): opened files
// join the list, the entries of other programs stay, and a list that is not
// XBEL is never written over.
#include "temp_set.h"
#include "test_main.h"

#include "editor/desktop_recent.h"

#include <QTest>
#include <QXmlStreamReader>

using tallywick::noteRecentDocuments;
using tallywick::test::TempSet;

namespace {

// Both moments are in UTC, so the expected strings end in Z whatever the machine's time zone. The
// second is later, which lets a test tell an entry's added time from its modified time.
const QDateTime firstUse(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
const QDateTime secondUse(QDate(2026, 12, 2), QTime(11, 30), Qt::UTC);

/// Each bookmark of the list: href, added, modified, and this editor's count.
QStringList entries(const QByteArray &xbel)
{
    QStringList out;
    // One entry is gathered over several events: the start of a bookmark sets its times, each
    // application inside it appends name:count, and the end tag files it.
    QXmlStreamReader reader(xbel);
    QString entry;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("bookmark")) {
            const auto a = reader.attributes();
            // All three values go in with one call, so a %20 inside the href is not taken for a
            // place marker.
            entry = QStringLiteral("%1 %2 %3").arg(a.value("href"), a.value("added"), a.value("modified"));
        } else if (reader.isStartElement() && reader.name() == QLatin1String("application")) {
            entry += QStringLiteral(" %1:%2").arg(reader.attributes().value("name"), reader.attributes().value("count"));
            // name() leaves out the prefix, so an application element in the wrong namespace would
            // otherwise pass unnoticed.
            if (reader.namespaceUri() != QLatin1String("http://www.freedesktop.org/standards/desktop-bookmarks"))
                entry += QStringLiteral(" (outside the bookmark namespace)");
        } else if (reader.isEndElement() && reader.name() == QLatin1String("bookmark")) {
            out << entry;
        }
    }
    // A parse error also ends the loop. Listing it makes the comparison fail with the reason in
    // view.
    if (reader.hasError())
        out << QStringLiteral("error: ") + reader.errorString();
    return out;
}

} // namespace

class DesktopRecentTest : public QObject
{
    Q_OBJECT

private slots:
    void openedFilesJoinTheListAndOthersStay()
    {
        TempSet dir;
        const QString list = dir.path() + "/share/recently-used.xbel";
        const QString en = dir.path() + "/l10n/en.json";
        // The lone surrogate 0xDCE9 stands for the byte E9, which is not valid UTF-8 by itself.
        // The URI must carry that byte as %E9, and the blank as %20 ahead of the 1.
        const QString odd = dir.path() + "/l10n/caf" + QChar(0xDCE9) + " 1.json"; // Latin-1, and a blank
        const QString enUri = "file://" + dir.path() + "/l10n/en.json";
        const QString oddUri = "file://" + dir.path() + "/l10n/caf%E9%201.json";

        // A new list, in a folder that does not exist yet.
        QVERIFY(noteRecentDocuments(list, {en, odd}, firstUse));
        QCOMPARE(entries(TempSet::read(list)),
                 (QStringList{enUri + " 2026-12-01T10:00:00.000000Z 2026-12-01T10:00:00.000000Z tallywick:1",
                              oddUri + " 2026-12-01T10:00:00.000000Z 2026-12-01T10:00:00.000000Z tallywick:1"}));

        // Another program's entry stays; ours moves to the end, counted again.
        QByteArray other = TempSet::read(list);
        // The added entry uses the mime and bookmark prefixes without declaring them, so it parses
        // only if the written list declares them around it.
        other.replace("</xbel>",
                      "<bookmark href=\"file:///tmp/photo.png\" added=\"2025-01-01T00:00:00Z\" "
                      "modified=\"2025-01-01T00:00:00Z\" visited=\"2025-01-01T00:00:00Z\">\n"
                      "  <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"image/png\"/>\n"
                      "  <bookmark:applications><bookmark:application name=\"eog\" exec=\"'eog %u'\" "
                      "modified=\"2025-01-01T00:00:00Z\" count=\"3\"/></bookmark:applications>\n"
                      "  </metadata></info></bookmark></xbel>");
        dir.write("share/recently-used.xbel", other);
        QVERIFY(noteRecentDocuments(list, {en}, secondUse));
        // en.json was first and is now last, behind the foreign entry. Its added time stays at the
        // first use, while modified takes the second and the count goes from 1 to 2.
        QCOMPARE(entries(TempSet::read(list)),
                 (QStringList{oddUri + " 2026-12-01T10:00:00.000000Z 2026-12-01T10:00:00.000000Z tallywick:1",
                              "file:///tmp/photo.png 2025-01-01T00:00:00Z 2025-01-01T00:00:00Z eog:3",
                              enUri + " 2026-12-01T10:00:00.000000Z 2026-12-02T11:30:00.000000Z tallywick:2"}));
    }

    void aListThatIsNotXbelIsLeftAlone()
    {
        TempSet dir;
        // Neither element is closed, so the text breaks off before the XML is complete.
        const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=\"file:///a\">";
        const QString list = dir.write("recently-used.xbel", broken);
        QVERIFY(!noteRecentDocuments(list, {dir.path() + "/en.json"}, firstUse));
        // Compared byte by byte, so even a repaired or reformatted list would fail.
        QCOMPARE(TempSet::read(list), broken);
    }
};

TALLYWICK_TEST_MAIN(DesktopRecentTest)
#include "tst_desktop_recent.moc"
