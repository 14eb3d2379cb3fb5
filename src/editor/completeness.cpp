// SPDX-License-Identifier: MIT
#include "editor/completeness.h"

#include "editor/my_home_page_state.h"
#include "editor/translation_status.h"

namespace tallywick {

Completeness::Completeness(MyHomePageState *state)
    : QObject(state)
    , m_state(state)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &Completeness::count);
    for (auto signal : {&MyHomePageState::contentsChanged, &MyHomePageState::filesChanged, &MyHomePageState::setChanged})
        connect(state, signal, &m_timer, qOverload<>(&QTimer::start));
}

void Completeness::finish()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        count();
    }
}

void Completeness::count()
{
    QVariantList shares;
    QVariantList placeholders;
    const auto *contents = m_state->jsonContents();
    if (m_state->hasFiles() && contents && !contents->empty()) {
        std::size_t total = 0;
        std::vector<std::size_t> differences;
        const std::vector<std::size_t> filled = filledTexts(*contents, &total, &differences);
        for (const std::size_t n : filled)
            shares << (total == 0 ? 100 : int(n * 100 / total));
        for (const std::size_t n : differences)
            placeholders << int(n);
    }
    if (shares == m_shares && placeholders == m_placeholders)
        return;
    m_shares = std::move(shares);
    m_placeholders = std::move(placeholders);
    emit changed();
}

} // namespace tallywick
