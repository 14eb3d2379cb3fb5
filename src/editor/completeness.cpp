// SPDX-License-Identifier: MIT
#include "editor/completeness.h"

#include "document/contents_reader.h"
#include "document/language_set.h"
#include "editor/my_home_page_state.h"

#include <algorithm>

namespace tallywick {

Completeness::Completeness(LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    // Made before the connections below: it stops the count before they run.
    , m_reader(new ContentsReader(document, this))
{
    connect(m_reader, &ContentsReader::finished, this, [this] {
        if (m_counting)
            complete();
    });
    connect(document, &LanguageSet::aboutToChange, this, &Completeness::placeAboutToChange);
    connect(document, &LanguageSet::changed, this, &Completeness::placeChanged);
    connect(document, &LanguageSet::contentsChanged, this, [this] {
        if (!m_counting)
            publish();
        else
            m_placesBefore.clear();
    });
    connect(document, &LanguageSet::aboutToReplace, this, [this] {
        // Files picked or dropped leave the contents as they are; a set that
        // is replaced starts the count again anyway.
        if (m_counting && !m_resumePosted) {
            m_resumePosted = true;
            m_countedFollower.reset(m_counted);
            QMetaObject::invokeMethod(this, &Completeness::resume, Qt::QueuedConnection);
        }
    });
    connect(document, &LanguageSet::setReplaced, this, &Completeness::restart);
    restart();
}

Completeness::Completeness(MyHomePageState *state)
    : Completeness(state->document(), state)
{
}

Completeness::~Completeness()
{
    // The count writes into this object's members.
    m_reader->stop();
}

long Completeness::groupAt(const QString &group) const
{
    return m_document->groupIndex(group);
}

void Completeness::placeAboutToChange(const KeyRef &place)
{
    const auto *contents = m_document->contents();
    if (!contents || !m_document->isOpen())
        return;
    if (!m_counting) {
        m_follower.aboutToChange(*contents, place);
        return;
    }
    // The reader has stopped: the groups counted so far are this thread's.
    if (!m_resumePosted) {
        m_resumePosted = true;
        m_countedFollower.reset(m_counted);
        QMetaObject::invokeMethod(this, &Completeness::resume, Qt::QueuedConnection);
    }
    const long before = groupAt(place.group);
    m_placesBefore.emplace_back(place, before);
    if (before >= 0 && std::size_t(before) < m_nextGroup)
        m_countedFollower.aboutToChange(*contents, place);
}

void Completeness::placeChanged(const KeyRef &place)
{
    const auto *contents = m_document->contents();
    if (!contents || !m_document->isOpen())
        return;
    if (!m_counting) {
        m_follower.changed(*contents, place);
        return;
    }
    const auto it = std::find_if(m_placesBefore.rbegin(), m_placesBefore.rend(),
                                 [&](const auto &entry) { return entry.first == place; });
    const long before = it == m_placesBefore.rend() ? -1 : it->second;
    const long after = groupAt(place.group);
    const auto counted = [this](long index) { return index >= 0 && std::size_t(index) < m_nextGroup; };
    if (before == after && counted(after))
        m_countedFollower.changed(*contents, place);
    else if (counted(before) || counted(after))
        m_countAgain = true; // the groups counted are no longer those before m_nextGroup
}

void Completeness::restart()
{
    m_reader->stop();
    m_resumePosted = false;
    m_countAgain = false;
    m_placesBefore.clear();
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || !m_document->isOpen()) {
        m_follower.reset(TextTally::empty(0));
        setCounting(false);
        publish();
        return;
    }
    m_counted = TextTally::empty(contents->size());
    m_nextGroup = 0;
    m_progress = 0;
    setCounting(true);
    publish();
    resume();
}

void Completeness::resume()
{
    if (m_resumePosted) {
        // A change stopped the count: it goes on with what followed it.
        m_resumePosted = false;
        m_placesBefore.clear();
        if (m_countAgain) {
            restart();
            return;
        }
        m_counted = m_countedFollower.tally();
    }
    m_progress = m_nextGroup;
    const auto *contents = m_document->contents();
    if (!m_counting)
        return;
    if (!contents || contents->empty() || !m_document->isOpen()) {
        restart();
        return;
    }
    if (m_nextGroup >= contents->front().size()) {
        complete();
        return;
    }
    m_reader->start([this, contents](const std::atomic<bool> &stop) {
        return TextTally::countGroups(m_counted, m_nextGroup, *contents, &stop, &m_progress);
    });
}

void Completeness::finish()
{
    if (!m_counting)
        return;
    m_reader->stop();
    if (!m_document->contents() || m_document->contents()->empty() || !m_document->isOpen()) {
        restart();
        return;
    }
    if (m_resumePosted) {
        m_resumePosted = false;
        m_placesBefore.clear();
        if (m_countAgain) {
            m_countAgain = false;
            m_counted = TextTally::empty(m_document->contents()->size());
            m_nextGroup = 0;
        } else {
            m_counted = m_countedFollower.tally();
        }
    }
    TextTally::countGroups(m_counted, m_nextGroup, *m_document->contents(), nullptr);
    complete();
}

void Completeness::complete()
{
    m_follower.reset(std::move(m_counted));
    setCounting(false);
    publish();
}

void Completeness::publish()
{
    QVariantList shares;
    QVariantList placeholders;
    if (!m_counting && m_document->isOpen() && m_document->contents() && !m_document->contents()->empty()) {
        const TextTally &tally = m_follower.tally();
        for (const int share : tally.shares())
            shares << share;
        for (const std::size_t n : tally.placeholderDifferences)
            placeholders << int(n);
    }
    if (shares == m_shares && placeholders == m_placeholders)
        return;
    m_shares = std::move(shares);
    m_placeholders = std::move(placeholders);
    emit changed();
}

void Completeness::setCounting(bool counting)
{
    if (m_counting == counting)
        return;
    m_counting = counting;
    emit countingChanged();
}

} // namespace tallywick
