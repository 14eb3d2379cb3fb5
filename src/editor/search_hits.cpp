// SPDX-License-Identifier: MIT
#include "editor/search_hits.h"

#include "document/language_set.h"
#include "editor/current_row.h"
#include "editor/group_list_model.h"
#include "editor/load_set.h"
#include "document/language_set.h"
#include "editor/missing_rows.h"
#include "editor/search.h"
#include "json/text.h"

#include <algorithm>

namespace tallywick {

namespace {

// Finds the rows whose key or text in one of the languages contains the search text, and keeps
// their places for the count and the step. A restart clears the places and starts a timer, which
// walks the set in short slices so that events are handled in between; a step first finishes the
// count. After an edit only the groups concerned are walked again, or everything from the first
// group whose index may have moved. The places must stay sorted by group and key, as they are
// looked up by binary search.
bool isAscii(boost::json::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Whether `text` in upper case contains `upperNeedle`; both are ASCII.
bool asciiUpperContains(boost::json::string_view text, const QByteArray &upperNeedle)
{
    const std::size_t n = std::size_t(upperNeedle.size());
    // Without this the unsigned subtraction below would wrap round for a needle longer than the
    // text.
    if (n > text.size())
        return false;
    const char *needle = upperNeedle.constData();
    const std::size_t last = text.size() - n;
    for (std::size_t i = 0; i <= last; ++i) {
        // The needle must hold at least one character; Search sees to that with its marker for an
        // empty field.
        if (asciiUpper(text[i]) != needle[0])
            continue;
        std::size_t j = 1;
        while (j < n && asciiUpper(text[i + j]) == needle[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

} // namespace

SearchNeedle::SearchNeedle(const QString &searchText)
    : m_upper(searchText.toUpper())
    , m_valid(true)
{
    // Tested on the upper case, not on the text as typed: "ß" becomes "SS" and so counts as ASCII.
    const bool ascii = std::all_of(m_upper.cbegin(), m_upper.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        m_isAscii = true;
        m_ascii = m_upper.toLatin1();
    }
}

bool SearchNeedle::foundIn(const QString &text) const
{
    // A needle made without a text finds nothing, whereas an empty string would be contained in
    // every text.
    return m_valid && text.toUpper().contains(m_upper);
}

bool SearchNeedle::foundIn(boost::json::string_view utf8) const
{
    if (!m_valid)
        return false;
    if (isAscii(utf8)) {
        // The upper case of ASCII text is ASCII: a needle with any other
        // letter cannot be in it.
        return m_isAscii && asciiUpperContains(utf8, m_ascii);
    }
    return foundIn(json::toQString(utf8));
}

SearchHits::SearchHits(const Search *search, LanguageSet *document, CurrentRow *currentRow, MissingRows *missingRows,
                       QObject *parent)
    : QObject(parent)
    , m_search(search)
    , m_document(document)
    , m_currentRow(currentRow)
    , m_missingRows(missingRows)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        runSlice(sliceMs);
        // Back to the event loop before the next slice. The last slice clears m_counting, which
        // ends the chain.
        if (m_counting)
            m_timer.start(0);
    });

    connect(document, &LanguageSet::setReplaced, this, &SearchHits::restart);
    // The group's index is noted before the change, because afterwards the group may be gone or
    // stand elsewhere; followEdit() compares the two.
    connect(document, &LanguageSet::aboutToChange, this, [this](const KeyRef &place) {
        if (m_active)
            m_touched.push_back({place, m_document->groupIndex(place.group)});
    });
    // After the "missing" filter's own slot: with the filter on, the hits
    // are among its rows.
    connect(document, &LanguageSet::contentsChanged, this, &SearchHits::followEdit);
    connect(missingRows, &MissingRows::activeChanged, this, &SearchHits::restart);
    connect(currentRow, &CurrentRow::changed, this, &SearchHits::currentChanged);
}

int SearchHits::current() const
{
    return currentAmong(*m_currentRow, m_places, CurrentRow::Origin::Search);
}

// The place must equal the one found, since lower_bound also stops at the next greater one: among
// (0,2), (1,0), (1,5) the row (1,0) gives 1, but (1,3) gives -1. A current row that was set by
// something other than `origin` gives -1 too.
int currentAmong(const CurrentRow &currentRow, const std::vector<RowPlace> &places, CurrentRow::Origin origin)
{
    const auto place = currentRow.place();
    if (!place || currentRow.origin() != origin)
        return -1;
    const auto it = std::lower_bound(places.begin(), places.end(), *place);
    return it != places.end() && *it == *place ? int(it - places.begin()) : -1;
}

void SearchHits::restart()
{
    const bool active = m_search->isSearching() && m_document->isOpen()
        && m_search->searchText() != Search::noSearchText;
    m_timer.stop();
    m_touched.clear();
    const bool hadHits = !m_places.empty();
    m_places.clear();
    // The frames of a walk point into the contents, so none may outlast a replaced set.
    m_walk = {};
    m_needle = active ? SearchNeedle(m_search->searchText()) : SearchNeedle();
    if (active != m_active) {
        m_active = active;
        emit activeChanged();
    }
    if (hadHits) {
        emit countChanged();
        emit currentChanged();
    }
    setCounting(active);
    // A further restart within the delay starts it afresh, so quick changes in a row cost one
    // count.
    if (active)
        m_timer.start(startDelayMs);
}

void SearchHits::finish()
{
    if (!m_counting)
        return;
    m_timer.stop();
    // A negative budget means no limit: the walk goes on from where the last slice stopped, to the
    // end.
    runSlice(-1);
}

void SearchHits::runSlice(qint64 budgetMs)
{
    const auto *contents = m_document->contents();
    if (!m_counting || !contents || contents->empty()) {
        setCounting(false);
        return;
    }
    const std::size_t before = m_places.size();
    // Nothing in the contents changes between two slices: a change while
    // the count runs starts it again.
    const bool done = walkHits(m_walk, contents->front().size(), budgetMs, m_places);
    if (m_places.size() != before) {
        emit countChanged();
        emit currentChanged();
    }
    if (done)
        setCounting(false);
}

// Returns true once `endGroup` is reached and false when the budget ran out, with `walk` ready to
// go on. Rows are numbered within their group in the order shown, an object before its keys: for a
// group with "a" holding "b", then "c", they get 0, 1 and 2. The number must rise for every key,
// hit or not, or the places would no longer match the rows.
bool SearchHits::walkHits(RowWalk &walk, std::size_t endGroup, qint64 budgetMs, std::vector<RowPlace> &hits) const
{
    const auto *contents = m_document->contents();
    if (!contents || contents->empty())
        return true;
    QElapsedTimer clock;
    clock.start();
    const auto &reference = contents->front();
    endGroup = std::min(endGroup, reference.size());
    const std::size_t files = std::min<std::size_t>(std::size_t(m_document->languageCount()), contents->size());
    // With the "missing" filter on, only the rows it shows are counted.
    MissingRows *missing = m_missingRows->active() ? m_missingRows : nullptr;

    // A walk of each group's keys at every depth, in row order, with each
    // file's object at the same place beside the reference's. It stops
    // between keys when the budget runs out and goes on from there.
    int sinceCheck = 0;
    while (std::size_t(walk.cursor.group) < endGroup) {
        // An empty stack means that this group has not been begun; a walk stopped inside a group
        // comes back with its frames and skips this part.
        if (walk.stack.empty()) {
            const auto &entry = *(reference.begin() + walk.cursor.group);
            if (!isGroupValue(entry.value())) {
                // A text or value at the top is a row of its own, at place 0.
                bool hit = m_needle.foundIn(entry.key());
                for (std::size_t f = 0; !hit && f < files; ++f) {
                    const boost::json::value *value = (*contents)[f].if_contains(entry.key());
                    if (value && value->is_string())
                        hit = m_needle.foundIn(boost::json::string_view(value->get_string()));
                }
                walk.cursor.key = 0;
                if (hit && (!missing || missing->contains(walk.cursor)))
                    hits.push_back(walk.cursor);
                ++walk.cursor.group;
                // The clock is read once in 64 keys to keep it cheap, so even a tiny budget gets
                // that far. The cursor has already moved on, so no row is counted twice.
                if (budgetMs >= 0 && ++sinceCheck == 64) {
                    sinceCheck = 0;
                    if (clock.elapsed() >= budgetMs)
                        return false;
                }
                continue;
            }
            Frame frame{groupObjectOf(reference, entry.key()), 0, std::vector<const boost::json::object *>(files)};
            for (std::size_t f = 0; f < files; ++f)
                frame.files[f] = groupObjectOf((*contents)[f], entry.key());
            walk.stack.push_back(std::move(frame));
            walk.cursor.key = 0;
        }
        while (!walk.stack.empty()) {
            Frame &top = walk.stack.back();
            if (!top.object || top.next >= top.object->size()) {
                walk.stack.pop_back();
                continue;
            }
            // Moved on before a frame is pushed, so that the walk resumes after this key when the
            // object below is done.
            const auto &item = *(top.object->begin() + top.next++);
            const auto key = item.key();
            bool hit = m_needle.foundIn(key);
            for (std::size_t f = 0; !hit && f < files; ++f) {
                if (!top.files[f])
                    continue;
                const auto it = top.files[f]->find(key);
                if (it != top.files[f]->end() && it->value().is_string())
                    hit = m_needle.foundIn(boost::json::string_view(it->value().get_string()));
            }
            if (hit && (!missing || missing->contains(walk.cursor)))
                hits.push_back(walk.cursor);
            ++walk.cursor.key;
            if (item.value().is_object()) {
                Frame below{&item.value().get_object(), 0, std::vector<const boost::json::object *>(files)};
                for (std::size_t f = 0; f < files; ++f) {
                    const boost::json::value *value = top.files[f] ? top.files[f]->if_contains(key) : nullptr;
                    // Null where a file has no object at this place; its texts are then passed
                    // over at every depth below.
                    below.files[f] = value ? value->if_object() : nullptr;
                }
                walk.stack.push_back(std::move(below)); // `top` may move
            }
            if (budgetMs >= 0 && ++sinceCheck == 64) {
                sinceCheck = 0;
                if (clock.elapsed() >= budgetMs)
                    return false;
            }
        }
        ++walk.cursor.group;
        walk.cursor.key = 0;
    }
    return true;
}

void SearchHits::followEdit()
{
    std::vector<Touched> touched = std::move(m_touched);
    m_touched.clear();
    if (!m_active)
        return;
    if (m_counting) {
        // The walk under way may stand past a place that changed.
        restart();
        return;
    }
    // The groups to count again, and the first one whose index may have
    // moved (a group came, went or was replaced): from there on, all.
    const LanguageSet *document = m_document;
    int onward = -1;
    std::vector<int> groups;
    for (const Touched &t : touched) {
        const int after = document->groupIndex(t.place.group);
        if ((t.place.isGroup() && !document->isTopLevelText(t.place.group)) || after != t.groupBefore) {
            // The smaller index is where the shift begins: a group moved from 5 to 2 gives 2. A
            // group that came or went has one negative index, so the other is taken: -1 before and
            // 3 after gives 3.
            int from = std::min(after, t.groupBefore);
            if (from < 0)
                from = std::max(after, t.groupBefore);
            if (from >= 0 && (onward < 0 || from < onward))
                onward = from;
        } else if (after >= 0) {
            groups.push_back(after);
        }
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (const int group : groups) {
        // Groups from `onward` on are covered by the last recount.
        if (onward < 0 || group < onward)
            recount(std::size_t(group), false);
    }
    if (onward >= 0)
        recount(std::size_t(onward), true);
}

void SearchHits::recount(std::size_t group, bool onward)
{
    const auto *contents = m_document->contents();
    const std::size_t groups = contents && !contents->empty() ? contents->front().size() : 0;
    // Key -1 sorts before a group's first row, so for group 2 the range from (2,-1) to (3,-1)
    // holds just its own hits.
    const auto from = std::lower_bound(m_places.begin(), m_places.end(), RowPlace{int(group), -1});
    const auto to = onward ? m_places.end() : std::lower_bound(from, m_places.end(), RowPlace{int(group) + 1, -1});
    std::vector<RowPlace> hits;
    RowWalk walk{{int(group), 0}, {}};
    walkHits(walk, onward ? groups : group + 1, -1, hits);
    if (std::equal(from, to, hits.begin(), hits.end()))
        return;
    // The new hits go in where the old ones stood, which keeps the list sorted.
    const auto at = m_places.erase(from, to);
    m_places.insert(at, hits.begin(), hits.end());
    emit countChanged();
    emit currentChanged();
}

std::optional<RowPlace> SearchHits::step(bool backwards, RowPlace from)
{
    // Wrapping round needs the complete list; a partial one would take the last hit so far for the
    // last of all.
    finish();
    const int next = stepAmong(m_places, current(), backwards, from);
    if (next < 0)
        return std::nullopt;
    return m_places[std::size_t(next)];
}

// From a current hit it goes one on, round the ends: index 0 of 4 backwards gives (0 + 3) % 4 = 3.
// Without one it starts at `from`: among (0,1), (2,0), (4,3), a start at (2,5) gives index 2
// forwards and 1 backwards. A hit at `from` itself is taken forwards but passed over backwards.
int stepAmong(const std::vector<RowPlace> &places, int current, bool backwards, RowPlace from)
{
    if (places.empty())
        return -1;
    const int size = int(places.size());
    if (current >= 0 && current < size)
        return (current + (backwards ? size - 1 : 1)) % size;
    const int at = int(std::lower_bound(places.begin(), places.end(), from) - places.begin());
    return backwards ? (at == 0 ? size - 1 : at - 1) : (at == size ? 0 : at);
}

void SearchHits::setCounting(bool counting)
{
    if (m_counting == counting)
        return;
    m_counting = counting;
    emit countingChanged();
}

} // namespace tallywick
