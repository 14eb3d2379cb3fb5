// SPDX-License-Identifier: MIT
#include "editor/completeness.h"

#include "document/contents_reader.h"
#include "document/language_set.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace tallywick {

// Counts the set's texts once in the background, then keeps the tally current edit by edit.
// restart clears the flags and resume starts countRest on the reader; at the end complete hands
// the tally to m_follower and publish turns it into the two lists. A change during the count
// copies the tally so far into m_countedFollower and posts resume, which takes it back and counts
// the remaining groups.
Completeness::Completeness(LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    // Made before the connections below: it stops the count before they run.
    , m_reader(new ContentsReader(document, this))
{
    connect(m_reader, &ContentsReader::finished, this, [this] {
        // Once finish has completed the count, completing again would reset the follower from a
        // tally already handed over.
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
            // Done once per stop: further changes before the queued resume must add to this
            // follower, as another reset would lose the edits it has followed.
            m_countedFollower.reset(m_counted);
            // Queued, so that the count goes on only after the change has run to its end.
            QMetaObject::invokeMethod(this, &Completeness::resume, Qt::QueuedConnection);
        }
    });
    connect(document, &LanguageSet::setReplaced, this, &Completeness::restart);
    restart();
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
    // The index is looked up now because the change may move or remove the group; placeChanged
    // compares it with the index afterwards.
    m_placesBefore.emplace_back(place, before);
    // A group not counted yet is read later with the edit already in it, so following the edit
    // here as well would count it twice.
    if (counted(before))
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
    // Searched from the back, so the latest entry counts when a place was announced more than
    // once.
    const auto it = std::find_if(m_placesBefore.rbegin(), m_placesBefore.rend(),
                                 [&](const auto &entry) { return entry.first == place; });
    const long before = it == m_placesBefore.rend() ? -1 : it->second;
    const long after = groupAt(place.group);
    if (before != after)
        m_countAgain = true; // the groups' flags no longer stand at their places
    else if (counted(after))
        m_countedFollower.changed(*contents, place);
}

bool Completeness::counted(long index) const
{
    return index >= 0 && std::size_t(index) < m_groupCounted.size() && m_groupCounted[std::size_t(index)];
}

bool Completeness::countRest(const std::atomic<bool> *stop)
{
    const std::vector<boost::json::object> &contents = *m_document->contents();
    const std::size_t groups = m_groupCounted.size();
    const auto pending = std::size_t(std::count(m_groupCounted.begin(), m_groupCounted.end(), 0));
    std::atomic<std::size_t> cursor{0};
    // Each thread takes the next group not counted and adds it to a tally of
    // its own; a group stopped half way is left unmarked.
    const auto work = [&](TextTally &into) {
        for (;;) {
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const std::size_t group = cursor.fetch_add(1, std::memory_order_relaxed);
            if (group >= groups)
                return;
            if (m_groupCounted[group])
                continue;
            if (!TextTally::countGroup(into, group, contents, stop))
                return;
            // Set only after the whole group is in the tally, so a later run can trust the flag
            // and skip the group.
            m_groupCounted[group] = 1;
            m_progress.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp then leaves one
    // thread.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    // The calling thread works too: 4 threads and 3 pending groups make 2 helpers. With nothing
    // pending the test keeps the unsigned subtraction from wrapping.
    const std::size_t helpers = std::min(threads, pending) > 1 ? std::min(threads, pending) - 1 : 0;
    // Sized in full before the threads start, since each helper holds a reference to its element.
    std::vector<TextTally> theirs(helpers, TextTally::empty(contents.size()));
    std::vector<std::thread> running;
    running.reserve(helpers);
    for (TextTally &tally : theirs)
        running.emplace_back(work, std::ref(tally));
    work(m_counted);
    // The joins come before the tallies are added up and before the cursor, which the helpers
    // share, goes out of scope.
    for (std::thread &helper : running)
        helper.join();
    for (const TextTally &tally : theirs)
        m_counted += tally;
    // Judged by the flags and not by `stop`, which may be raised after the last group was done.
    return std::find(m_groupCounted.begin(), m_groupCounted.end(), 0) == m_groupCounted.end();
}

void Completeness::restart()
{
    // The threads write the tally and flags reset below, so they have to stop first.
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
    m_groupCounted.assign(contents->front().size(), 0);
    m_progress = 0;
    // Raised before publish, which gives out empty lists while counting and so clears the figures
    // of the set before.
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
    const auto *contents = m_document->contents();
    // finish may have completed the count before the queued call arrives.
    if (!m_counting)
        return;
    if (!contents || contents->empty() || !m_document->isOpen()) {
        restart();
        return;
    }
    m_progress = std::size_t(std::count(m_groupCounted.begin(), m_groupCounted.end(), 1));
    // Also holds for a reference without groups, 0 of 0, which completes without starting the
    // reader.
    if (m_progress == m_groupCounted.size()) {
        complete();
        return;
    }
    m_reader->start([this](const std::atomic<bool> &stop) { return countRest(&stop); });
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
            // Clears the count as restart does but does not start the reader, because the whole
            // count runs on this thread next.
            m_counted = TextTally::empty(m_document->contents()->size());
            m_groupCounted.assign(m_document->contents()->front().size(), 0);
        } else {
            m_counted = m_countedFollower.tally();
        }
    }
    // With no stop flag the count runs through all groups left, so complete can follow without
    // looking at the result.
    countRest(nullptr);
    complete();
}

void Completeness::complete()
{
    m_follower.reset(std::move(m_counted));
    // Lowered before publish, which would otherwise still give out empty lists.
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
    // An edit that leaves the rounded figures as they were emits nothing.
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
