// SPDX-License-Identifier: MIT
#include "editor/completeness.h"

#include "document/language_set.h"
#include "editor/my_home_page_state.h"
#include "json/text.h"

#include <QElapsedTimer>

namespace tallywick {

Completeness::Completeness(LanguageSet *document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        runSlice(sliceMs);
        if (m_counting)
            m_timer.start();
    });
    connect(document, &LanguageSet::aboutToChange, this, [this](const KeyRef &place) {
        if (m_counting)
            m_editedWhileCounting = true;
        else if (const auto *contents = m_document->contents(); contents && m_document->isOpen())
            m_follower.aboutToChange(*contents, place);
    });
    connect(document, &LanguageSet::changed, this, [this](const KeyRef &place) {
        if (const auto *contents = m_document->contents(); !m_counting && contents && m_document->isOpen())
            m_follower.changed(*contents, place);
    });
    connect(document, &LanguageSet::contentsChanged, this, [this] {
        // The groups counted so far may have changed, and where each group
        // stands: the count starts again.
        if (m_editedWhileCounting)
            restart();
        else
            publish();
    });
    connect(document, &LanguageSet::setReplaced, this, &Completeness::restart);
    restart();
}

Completeness::Completeness(MyHomePageState *state)
    : Completeness(state->document(), state)
{
}

void Completeness::restart()
{
    m_timer.stop();
    m_editedWhileCounting = false;
    const auto *contents = m_document->contents();
    if (!contents || contents->empty() || !m_document->isOpen()) {
        m_follower.reset(TextTally::empty(0));
        setCounting(false);
        publish();
        return;
    }
    m_counted = TextTally::empty(contents->size());
    m_nextGroup = 0;
    setCounting(true);
    publish();
    m_timer.start();
}

void Completeness::finish()
{
    if (!m_counting)
        return;
    m_timer.stop();
    runSlice(-1);
}

void Completeness::runSlice(qint64 budgetMs)
{
    const auto *contents = m_document->contents();
    if (!m_counting || !contents || contents->empty())
        return;
    QElapsedTimer clock;
    clock.start();
    const boost::json::object &reference = contents->front();
    // A group at a time: the tally of a set is the sum of its groups' shares.
    while (m_nextGroup < reference.size() && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
        const KeyRef group{json::toQString((reference.begin() + std::ptrdiff_t(m_nextGroup))->key()), {}};
        m_counted += TextTally::at(*contents, group);
        ++m_nextGroup;
    }
    if (m_nextGroup < reference.size())
        return;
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
