// SPDX-License-Identifier: MIT
#include "editor/recovery.h"

#include "document/language_set.h"
#include "editor/edit_actions.h"
#include "editor/set_actions.h"
#include "json/text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace tallywick {

namespace {

QStringList pathsOf(const JournalContents &journal)
{
    QStringList paths;
    for (const JournalStamp &stamp : journal.files)
        paths << stamp.path;
    return paths;
}

QString titleOf(const JournalContents &journal)
{
    const QString name = json::escapedForMessage(QFileInfo(journal.reference).fileName());
    const qsizetype more = qsizetype(journal.files.size()) - 1;
    const QString set = more > 0 ? QStringLiteral("%1 + %2 more").arg(name).arg(more) : name;
    const QString when = journal.started.isValid()
        ? QLocale().toString(journal.started.toLocalTime(), QLocale::ShortFormat)
        : QStringLiteral("an earlier run");
    return QStringLiteral("Unsaved changes to %1 from %2").arg(set, when);
}

} // namespace

Recovery::Recovery(LanguageSet *document, EditActions *edits, SetActions *sets, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_edits(edits)
    , m_sets(sets)
{
    m_journal.setFolder(Journal::defaultFolder());
    connect(m_edits, &EditActions::placesApplied, this, [this](const std::vector<PlaceChange> &places, bool after) {
        if (!m_document->files())
            return;
        // The first change of the set starts its journal anew: an offer of
        // the one an earlier run left is kept aside for a later start.
        if (m_offer && m_offer->path == m_journal.path())
            later();
        m_journal.record(*m_document->files(), places, after);
    });
    connect(m_edits, &EditActions::markedSaved, this, [this] {
        if (m_document->files())
            m_journal.saved(*m_document->files());
    });
    connect(m_sets, &SetActions::setLoaded, this, &Recovery::setLoaded);
}

void Recovery::setLoaded()
{
    if (!m_document->files() || !m_document->contents())
        return;
    const QStringList files = *m_document->files();
    std::optional<JournalContents> left = m_journal.startSet(files);
    std::optional<JournalContents> pending = std::exchange(m_pending, std::nullopt);
    if (pending && pathsOf(*pending) == files) {
        // Restore was chosen before the set was open: it follows now, where
        // the changes still match.
        if (left && left->path != pending->path)
            setAside(left->path); // offered at another start with no set
        offer(std::move(*pending));
        if (restorable()) {
            restore();
            return;
        }
        return;
    }
    if (left)
        offer(std::move(*left));
    else
        withdraw();
}

void Recovery::offer(JournalContents journal)
{
    m_title = titleOf(journal);
    m_changes = describeJournal(journal);
    if (m_document->isOpen() && m_document->files() && m_document->contents())
        m_reason = journalMismatch(journal, *m_document->files(), *m_document->contents());
    else
        m_reason.clear(); // its set is opened first, and checked then
    m_offer = std::move(journal);
    emit offerChanged();
}

void Recovery::withdraw()
{
    if (!m_offer)
        return;
    m_offer.reset();
    m_title.clear();
    m_reason.clear();
    m_changes.clear();
    emit offerChanged();
}

void Recovery::offerLeftBehind()
{
    if (m_document->isOpen() || m_offer)
        return;
    std::vector<JournalContents> left = m_journal.leftBehind();
    if (!left.empty())
        offer(std::move(left.front()));
}

void Recovery::restore()
{
    if (!restorable())
        return;
    if (!m_document->isOpen()) {
        // Its set opens first; the changes follow once it has loaded.
        m_pending = std::move(m_offer);
        withdraw();
        m_sets->openPaths(pathsOf(*m_pending));
        return;
    }
    const QStringList files = *m_document->files();
    // The files may have changed since the offer was made.
    m_reason = journalMismatch(*m_offer, files, *m_document->contents());
    if (!m_reason.isEmpty()) {
        emit offerChanged();
        return;
    }
    JournalContents journal = std::move(*m_offer);
    const int count = int(m_changes.size()); // as the offer listed them
    withdraw();
    std::vector<PlaceChange> places = journalPlaces(journal, files);
    m_document->restore(places, true);
    // The journal the changes came from goes once the new one holds them.
    m_edits->commit({.label = QStringLiteral("restore unsaved changes"), .places = std::move(places)});
    if (journal.path != m_journal.path())
        m_journal.discard(journal.path);
    emit restored(count);
}

void Recovery::discard()
{
    if (!m_offer)
        return;
    m_journal.discard(m_offer->path);
    withdraw();
}

void Recovery::later()
{
    if (!m_offer)
        return;
    if (m_offer->path == m_journal.path())
        setAside(m_offer->path);
    withdraw();
}

void Recovery::setAside(const QString &path)
{
    // Kept under a name of its own, so that the set's next journal does not
    // write over it; a start with no set offers it.
    const QString aside = path.chopped(QStringLiteral(".journal").size()) + QStringLiteral("-")
        + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".journal");
    QFile::rename(path, aside);
}

} // namespace tallywick
