// SPDX-License-Identifier: MIT
#include "editor/search.h"

#include "editor/search_hits.h"

namespace tallywick {

// Keeps the search mode and its text, with a marker in place of an empty field so that the stored
// text is never empty. Both the hit test here and the count in SearchHits read this state.
const QString Search::noSearchText = QStringLiteral("---**");

Search::Search(LanguageSet *document, CurrentRow *currentRow, MissingRows *missingRows, QObject *parent)
    : QObject(parent)
    , m_hits(new SearchHits(this, document, currentRow, missingRows, this))
{
}

void Search::setSearching(bool on)
{
    if (m_isSearching == on)
        return;
    // Set before the text is reset, so that a slot of searchTextChanged already finds search off.
    m_isSearching = on;
    if (!on) {
        m_fieldText->clear();
        if (m_searchText != noSearchText) {
            m_searchText = noSearchText;
            emit searchTextChanged();
        }
    }
    emit isSearchingChanged();
}

void Search::fieldChanged(const QString &text)
{
    const QString next = text.isEmpty() ? noSearchText : text;
    if (next == m_searchText)
        return;
    m_searchText = next;
    emit searchTextChanged();
}

bool Search::isHit(const QString &stringKey, const QStringList &texts) const
{
    if (!m_isSearching)
        return false;
    // The search text is put in upper case once here, for the key and all the texts.
    const SearchNeedle needle(m_searchText);
    if (needle.foundIn(stringKey))
        return true;
    for (const QString &text : texts) {
        if (needle.foundIn(text))
            return true;
    }
    return false;
}

} // namespace tallywick
