// SPDX-License-Identifier: MIT
#include "editor/completeness.h"

#include "document/language_set.h"
#include "editor/my_home_page_state.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tallywick {

Completeness::Completeness(LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    connect(document, &LanguageSet::aboutToChange, this, [this](const KeyRef &place) {
        if (const auto *contents = m_document->contents(); contents && m_document->isOpen())
            m_follower.aboutToChange(*contents, place);
    });
    connect(document, &LanguageSet::changed, this, [this](const KeyRef &place) {
        if (const auto *contents = m_document->contents(); contents && m_document->isOpen())
            m_follower.changed(*contents, place);
    });
    connect(document, &LanguageSet::contentsChanged, this, &Completeness::publish);
    connect(document, &LanguageSet::setReplaced, this, &Completeness::restart);
    restart();
}

Completeness::Completeness(MyHomePageState *state)
    : Completeness(state->document(), state)
{
}

Completeness::~Completeness()
{
    // A walk still under way holds its own copy; it stops here.
    if (m_cancel)
        *m_cancel = true;
}

void Completeness::restart()
{
    // The walk of the set before goes, whatever it had counted.
    ++m_job;
    if (m_cancel)
        *m_cancel = true;
    if (m_watcher) {
        m_watcher->disconnect(this);
        // The watcher goes once its walk stops; the walk holds its copy.
        connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, &QObject::deleteLater);
        if (m_watcher->isFinished())
            m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_cancel.reset();
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || !m_document->isOpen()) {
        m_follower.reset(TextTally::empty(0));
        setCounting(false);
        publish();
        return;
    }
    // The walk reads a copy: the contents change on this thread, and a set
    // that replaces this one may free them, while the walk runs.
    auto copy = std::make_shared<const std::vector<boost::json::object>>(*contents);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_follower.reset(TextTally::empty(contents->size()));
    m_watcher = new QFutureWatcher<TextTally>(this);
    const quint64 job = m_job;
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this, job] { walked(job); });
    m_watcher->setFuture(QtConcurrent::run([copy = std::move(copy), cancel] { return TextTally::of(*copy, cancel.get()); }));
    setCounting(true);
    publish();
}

void Completeness::finish()
{
    if (!m_counting || !m_watcher)
        return;
    m_watcher->waitForFinished();
    walked(m_job);
}

void Completeness::walked(quint64 job)
{
    if (job != m_job || !m_counting || !m_watcher)
        return;
    m_follower.add(m_watcher->result());
    m_watcher->deleteLater();
    m_watcher = nullptr;
    m_cancel.reset();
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
