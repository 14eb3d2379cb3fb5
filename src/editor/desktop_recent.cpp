// SPDX-License-Identifier: MIT
#include "editor/desktop_recent.h"

#include "files/native_path.h"
#include "save/save_all.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <fstream>
#include <iterator>
#include <map>

namespace tallywick {

namespace {

// Merges files into an XBEL list of recent documents. The old list is streamed from a reader to a
// writer in memory; entries for the given files are taken out on the way, with their first date
// and use count kept, and written again before the closing tag. The file on disk is replaced only
// once the whole text has been made without an error. The overload for the user's own list queues
// this work on a pool with a single thread.
const QString bookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString stamp(const QDateTime &time)
{
    // The Z is plain text in the format, so the time has to be in UTC first. The zeros fill
    // milliseconds up to six digits: 42 ms gives ".042000Z".
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

/// What an entry of ours held before: when it was added, how often this
/// application used it.
struct Kept
{
    // Empty for a file new to the list; writeEntry() then puts the present time.
    QString added;
    // Uses before this one: 4 is written back as 5, and a new entry starts at 1.
    int count = 0;
};

/// Reads the entry at the reader (a bookmark's start) to its end, noting
/// what is kept of it.
Kept skipEntry(QXmlStreamReader &reader, const QString &application)
{
    // The attribute is read before the reader moves on, as it belongs to the start tag.
    Kept kept{reader.attributes().value(QStringLiteral("added")).toString(), 0};
    // The bookmark's own start tag is already read and counts as 1, so its end tag brings the
    // depth to 0.
    int depth = 1;
    // atEnd() is also true after a parse error, so a list cut off inside an entry ends the loop;
    // the caller then finds the error.
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // name() leaves out the prefix, so "bookmark:application" matches. A count that is
            // missing or no number reads as 0.
            if (reader.name() == QLatin1String("application")
                && reader.attributes().value(QStringLiteral("name")) == application)
                kept.count = reader.attributes().value(QStringLiteral("count")).toInt();
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return kept;
}

void writeEntry(QXmlStreamWriter &writer, const QString &uri, const Kept &kept, const QString &now,
                const QString &application)
{
    writer.writeStartElement(QStringLiteral("bookmark"));
    writer.writeAttribute(QStringLiteral("href"), uri);
    writer.writeAttribute(QStringLiteral("added"), kept.added.isEmpty() ? now : kept.added);
    writer.writeAttribute(QStringLiteral("modified"), now);
    writer.writeAttribute(QStringLiteral("visited"), now);
    writer.writeStartElement(QStringLiteral("info"));
    writer.writeStartElement(QStringLiteral("metadata"));
    writer.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    // The attribute written next still goes into this empty element, so nothing may come between
    // the two.
    writer.writeEmptyElement(mimeNs, QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("application/json"));
    writer.writeStartElement(bookmarkNs, QStringLiteral("applications"));
    writer.writeEmptyElement(bookmarkNs, QStringLiteral("application"));
    writer.writeAttribute(QStringLiteral("name"), application);
    // arg() fills in only %1; %u stays in the text as it is.
    writer.writeAttribute(QStringLiteral("exec"), QStringLiteral("'%1 %u'").arg(application));
    writer.writeAttribute(QStringLiteral("modified"), now);
    writer.writeAttribute(QStringLiteral("count"), QString::number(kept.count + 1));
    writer.writeEndElement(); // applications
    writer.writeEndElement(); // metadata
    writer.writeEndElement(); // info
    writer.writeEndElement(); // bookmark
}

} // namespace

bool noteRecentDocuments(const QString &xbelPath, const QStringList &files, const QDateTime &now)
{
    if (files.isEmpty())
        return false;
    const QString application = QStringLiteral("tallywick");
    std::map<QString, Kept> ours; // by URI, in no order
    QStringList order;
    for (const QString &file : files) {
        // By the name's bytes: a URI percent-encodes each byte.
        const QString uri = QStringLiteral("file://")
            + QString::fromLatin1(nativePath(file).toPercentEncoding("/"));
        // A file named twice is listed once and counts as one use.
        if (!ours.count(uri))
            order << uri;
        ours[uri] = Kept{};
    }

    QByteArray old;
    {
        std::ifstream in(nativePath(xbelPath).toStdString(), std::ios::binary);
        if (in)
            old = QByteArray::fromStdString(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    const QString time = stamp(now);
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // Has to run after the old entries were read, since skipEntry() fills in the dates and counts
    // used here.
    const auto writeOurs = [&] {
        for (const QString &uri : order)
            writeEntry(writer, uri, ours[uri], time, application);
    };
    if (old.trimmed().isEmpty()) {
        writer.writeStartDocument();
        writer.writeNamespace(bookmarkNs, QStringLiteral("bookmark"));
        writer.writeNamespace(mimeNs, QStringLiteral("mime"));
        writer.writeStartElement(QStringLiteral("xbel"));
        writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        writeOurs();
        writer.writeEndElement();
        writer.writeEndDocument();
    } else {
        // Every other token is copied as it stands; our entries are taken
        // out where they were and written again at the end, the latest.
        QXmlStreamReader reader(old);
        bool inList = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("xbel")) {
                inList = true;
            } else if (inList && reader.isStartElement() && reader.name() == QLatin1String("bookmark")) {
                const QString uri = reader.attributes().value(QStringLiteral("href")).toString();
                if (const auto found = ours.find(uri); found != ours.end()) {
                    // skipEntry() stops on the bookmark's end tag, and the continue keeps that tag
                    // from being copied without its start. If the list holds the same URI twice,
                    // both go and the later one's values are kept.
                    found->second = skipEntry(reader, application);
                    continue;
                }
            } else if (reader.isEndElement() && reader.name() == QLatin1String("xbel")) {
                // Comes before the closing tag is copied below, so the entries land inside the
                // list.
                writeOurs();
                inList = false;
            } else if (reader.tokenType() == QXmlStreamReader::Characters && reader.isWhitespace()) {
                continue; // the writer indents
            }
            if (reader.tokenType() != QXmlStreamReader::Invalid)
                writer.writeCurrentToken(reader);
        }
        // Text cut off before its end is an error too, and what was copied so far is dropped.
        if (reader.hasError())
            return false; // not a list we understand: left as it is
    }
    if (writer.hasError())
        return false;
    QDir().mkpath(QFileInfo(xbelPath).path());
    // The result reads as true on failure, hence the negation.
    return !replaceFile(xbelPath, std::string_view(text.constData(), std::size_t(text.size())));
}

void noteRecentDocuments(const QStringList &files)
{
    if (QCoreApplication::organizationName().isEmpty() || files.isEmpty())
        return;
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/recently-used.xbel");
    // One at a time, off the user-interface thread: the list may be long.
    static QThreadPool *pool = [] {
        // The pool belongs to the application object, which must exist by the first call. Deleting
        // the pool waits for updates still queued.
        auto *p = new QThreadPool(qApp);
        // Each update reads the whole list and replaces it; of two running at once, the later
        // write would lose the other's entries.
        p->setMaxThreadCount(1);
        return p;
    }();
    // Taken before queueing, so that a wait in the pool does not shift the time noted.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The lists are captured by value, as the task may run after this call has returned. Its
    // result is dropped, so a failed update goes unreported.
    pool->start([path, files, now] { noteRecentDocuments(path, files, now); });
}

} // namespace tallywick
