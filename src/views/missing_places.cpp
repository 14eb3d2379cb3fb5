// SPDX-License-Identifier: MIT
#include "views/missing_places.h"

#include "views/text_walk.h"

#include <QByteArray>

#include <algorithm>

namespace tallywick {

namespace bj = boost::json;

namespace {

// The index of group `group` in the reference; -1 where it holds none.
long long groupIndex(const std::vector<bj::object> &contents, const QString &group)
{
    if (contents.empty())
        return -1;
    const QByteArray key = group.toUtf8();
    const auto it = contents[0].find(bj::string_view(key.constData(), std::size_t(key.size())));
    // Object iterators follow the object's element order, so the distance from the start is the
    // index: the third group gives 2.
    return it == contents[0].end() ? -1 : it - contents[0].begin();
}

} // namespace

std::vector<std::uint32_t> missingPlacesIn(const std::vector<bj::object> &contents, std::size_t group)
{
    std::vector<std::uint32_t> places;
    if (contents.empty())
        return places;
    const std::vector<const bj::object *> others = walk::othersOf(contents);
    walk::walkGroup(contents[0], others, group, [&](const walk::TextAt &t, walk::Beside *at) {
        // An empty reference text already decides the row, so the other contents are then not
        // asked; otherwise the first one without a filled text ends the loop.
        bool missing = t.text.empty();
        for (std::size_t i = 0; !missing && i < others.size(); ++i) {
            const bj::string *held = walk::childText(at[i], t.key);
            missing = !held || held->empty();
        }
        if (missing)
            places.push_back(std::uint32_t(t.place));
    });
    return places;
}

void MissingPlaces::clear()
{
    m_places.clear();
    m_keys.clear();
    m_groupStart.clear();
    m_pending.clear();
}

void MissingPlaces::recountAll(const std::vector<bj::object> &contents)
{
    // A full count makes the noted indices pointless. A changed() for a dropped note finds none
    // and counts everything again.
    m_pending.clear();
    recountFrom(contents, 0);
}

std::span<const std::uint32_t> MissingPlaces::placesIn(int group) const
{
    // Group g needs entries g and g + 1. With starts {0, 2, 2, 5}, group 2 yields three keys from
    // offset 2, group 1 yields none and group 3 is out of range. The span points into m_keys, so
    // it must not be kept across a recount.
    if (group < 0 || std::size_t(group) + 1 >= m_groupStart.size())
        return {};
    const std::size_t from = m_groupStart[std::size_t(group)];
    return {m_keys.data() + from, m_groupStart[std::size_t(group) + 1] - from};
}

void MissingPlaces::aboutToChange(const std::vector<bj::object> &contents, const KeyRef &place)
{
    // The index has to be taken now: once a group is removed, its name no longer leads to where it
    // stood.
    m_pending.push_back({place, groupIndex(contents, place.group)});
}

void MissingPlaces::changed(const std::vector<bj::object> &contents, const KeyRef &place)
{
    long long before = -1;
    const auto pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.place == place; });
    if (pending != m_pending.end()) {
        before = pending->group;
        // Each note serves one change, so a place announced twice needs two calls to changed().
        m_pending.erase(pending);
    } else {
        // A change that was not announced: nothing says what it moved.
        recountFrom(contents, 0);
        return;
    }
    const long long after = groupIndex(contents, place.group);
    const std::size_t groups = contents.empty() ? 0 : contents[0].size();
    // A group that stays where it was, among as many, changes its own rows
    // alone (a text at the top is such a group).
    if (before == after && groups == this->groups()) {
        // With -1 both before and after, and the same number of groups, no counted row is touched.
        if (after >= 0)
            recountGroup(contents, std::size_t(after));
        return;
    }
    // A group came, went or was replaced: the indices from it on may have
    // moved.
    long long from = std::min(before, after);
    // An added or removed group has -1 on one side, so the other index counts: removing group 3
    // gives 3 and -1, hence 3. If both are -1 although the number of groups differs, counting
    // starts at 0.
    if (from < 0)
        from = std::max(before, after);
    recountFrom(contents, std::size_t(std::max<long long>(from, 0)));
}

void MissingPlaces::recountFrom(const std::vector<bj::object> &contents, std::size_t from)
{
    const std::size_t groups = contents.empty() ? 0 : contents[0].size();
    // Groups before this index keep their counts, so it may exceed neither the old nor the new
    // number of groups. With five counted, three left and a start of 4, it becomes 3 and only the
    // tail is cut.
    from = std::min({from, groups, this->groups()});
    const std::size_t cut = from < m_groupStart.size() ? m_groupStart[from] : 0;
    m_places.resize(cut);
    m_keys.resize(cut);
    // Keeps the starts up to and including this group's; each group counted below then appends its
    // end. From group 1, {0, 2, 2, 5} shrinks to {0, 2}, and one row found there appends 3.
    m_groupStart.resize(from + 1);
    m_groupStart[from] = cut;
    for (std::size_t g = from; g < groups; ++g) {
        for (const std::uint32_t key : missingPlacesIn(contents, g)) {
            m_places.push_back({int(g), int(key)});
            m_keys.push_back(key);
        }
        m_groupStart.push_back(m_places.size());
    }
}

void MissingPlaces::recountGroup(const std::vector<bj::object> &contents, std::size_t group)
{
    if (group + 1 >= m_groupStart.size())
        return recountFrom(contents, group);
    const std::vector<std::uint32_t> keys = missingPlacesIn(contents, group);
    const std::size_t from = m_groupStart[group];
    const std::size_t to = m_groupStart[group + 1];
    // Signed, since a group can lose rows: going from three to one gives -2.
    const std::ptrdiff_t delta = std::ptrdiff_t(keys.size()) - std::ptrdiff_t(to - from);
    // Only the group's own rows move; the rows after them keep their order.
    std::vector<RowPlace> rows;
    rows.reserve(keys.size());
    for (const std::uint32_t key : keys)
        rows.push_back({int(group), int(key)});
    m_places.erase(m_places.begin() + std::ptrdiff_t(from), m_places.begin() + std::ptrdiff_t(to));
    m_places.insert(m_places.begin() + std::ptrdiff_t(from), rows.begin(), rows.end());
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(from), m_keys.begin() + std::ptrdiff_t(to));
    m_keys.insert(m_keys.begin() + std::ptrdiff_t(from), keys.begin(), keys.end());
    // The group's own start stays; later starts and the closing total shift. If group 0 shrinks
    // from two rows to one, {0, 2, 2, 5} becomes {0, 1, 1, 4}.
    for (std::size_t g = group + 1; g < m_groupStart.size(); ++g)
        m_groupStart[g] = std::size_t(std::ptrdiff_t(m_groupStart[g]) + delta);
}

} // namespace tallywick
