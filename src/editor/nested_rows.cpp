// SPDX-License-Identifier: MIT
#include "editor/nested_rows.h"

#include "json/text.h"

#include <algorithm>

namespace tallywick {

// Only paths whose state differs from the default are kept in m_toggled, so returning a path to
// the default removes its entry. The generation goes up only when the state really changes.
void NestedExpansion::setOpen(const QStringList &path, bool open)
{
    if (isOpen(path) == open)
        return;
    if (open != m_openByDefault)
        m_toggled.insert(path);
    else
        m_toggled.remove(path);
    ++m_generation;
}

// Carries the open state of an object and everything below it to a new path. With `from` {g, a}
// and `to` {g, b}, an entry {g, a, x} becomes {g, b, x}.
void NestedExpansion::move(const QStringList &from, const QStringList &to)
{
    const auto below = [](const QStringList &path, const QStringList &prefix) {
        // A path counts as below itself. The size test must come first, or std::equal would read
        // past the end of a shorter path.
        return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
    };
    // What is left at `to` belonged to a key that is gone.
    for (auto it = m_toggled.begin(); it != m_toggled.end();) {
        if (below(*it, to))
            it = m_toggled.erase(it);
        else
            ++it;
    }
    // New paths are collected first and inserted after the loop, because inserting into the set
    // while walking it could upset the iterator.
    QList<QStringList> moved;
    for (auto it = m_toggled.begin(); it != m_toggled.end();) {
        if (below(*it, from)) {
            moved << (to + it->mid(from.size()));
            it = m_toggled.erase(it);
        } else {
            ++it;
        }
    }
    for (const QStringList &path : moved)
        m_toggled.insert(path);
    ++m_generation;
}

void NestedExpansion::setAll(bool open)
{
    if (m_openByDefault == open && m_toggled.isEmpty())
        return;
    m_openByDefault = open;
    // Entries mean "differs from the default", so they would flip their meaning if they outlived a
    // change of default.
    m_toggled.clear();
    ++m_generation;
}

namespace nested {

namespace {

// Every key below `object`, at every depth. Nesting is bounded by the
// reader's depth limit, so the recursion is too.
std::uint32_t rowsIn(const boost::json::object &object)
{
    std::uint32_t rows = 0;
    for (const auto &entry : object) {
        ++rows;
        if (entry.value().is_object())
            rows += rowsIn(entry.value().get_object());
    }
    return rows;
}

} // namespace

// Walks the group depth first with an explicit stack, parents before their children, and gives
// each key a place in that order. Keys in closed objects are walked too, without getting rows, so
// places and text counts don't depend on what is open. `only`, when given, must list places in
// ascending order.
Rows build(const boost::json::object &group, const QString &groupKey, const NestedExpansion &expansion,
           std::optional<std::span<const std::uint32_t>> only)
{
    // The places that `only` keeps are met in order, as the walk goes.
    std::size_t kept = 0;
    // Tells whether a listed place lies in from..to, both ends included. The cursor never goes
    // back, which works because `from` only grows. With {2, 7} listed, the range 3..5 moves past
    // 2, stops at 7 and gives false.
    const auto keeps = [&](std::uint32_t from, std::uint32_t to) {
        while (kept < only->size() && (*only)[kept] < from)
            ++kept;
        return kept < only->size() && (*only)[kept] <= to;
    };
    Rows out;
    struct Frame
    {
        const boost::json::object *object;
        std::size_t next;
        std::int32_t row;   // shown row of this object, -1 for the group or a hidden one
        bool shown;         // its keys are shown
        // Strings met so far below this object, at every depth.
        std::uint32_t texts;
    };
    // Paths are spelled out only when some object differs from the default.
    const bool byPath = !expansion.uniform();
    QStringList path{groupKey};
    std::vector<Frame> stack{{&group, 0, -1, true, 0}};
    std::uint32_t pre = 0;
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.object->size()) {
            // Copied out because `top` refers to the frame that pop_back destroys.
            const std::uint32_t texts = top.texts;
            const std::int32_t row = top.row;
            stack.pop_back();
            if (row >= 0)
                out.rows[std::size_t(row)].texts = texts;
            if (!stack.empty()) {
                // Passing the sum up makes each object's count include its nested objects.
                stack.back().texts += texts;
                if (byPath)
                    path.removeLast();
            }
            continue;
        }
        const std::uint32_t index = std::uint32_t(top.next++);
        const auto &entry = *(top.object->begin() + index);
        const std::uint32_t place = pre++;
        bool shown = top.shown;
        if (only) {
            // An object that keeps nothing is passed over whole.
            const bool object = entry.value().is_object();
            const std::uint32_t below = object ? rowsIn(entry.value().get_object()) : 0;
            if (!keeps(place, place + below)) {
                // Places stay the same with or without `only`, since the skipped keys are still
                // counted.
                pre += below;
                // Strings that are passed over still count for the objects around them.
                top.texts += object ? std::uint32_t(textsIn(entry.value().get_object())) : entry.value().is_string();
                continue;
            }
            // An object may be here only for a key further down, while any other value must be
            // listed itself. Nothing is opened for the filter: a listed key in a closed object
            // still gets no row.
            shown = shown && (object || (kept < only->size() && (*only)[kept] == place));
        }
        std::int32_t row = -1;
        if (shown) {
            row = std::int32_t(out.rows.size());
            Row r;
            r.parent = top.object;
            r.index = index;
            r.pre = place;
            r.up = top.row;
            r.depth = std::uint16_t(stack.size() - 1);
            r.object = entry.value().is_object();
            out.rows.push_back(r);
            // Multiplying before adding makes the order of the rows matter. The shift leaves the
            // low 16 bits to the depth.
            out.fingerprint = out.fingerprint * 1099511628211ULL + (std::uint64_t(place) << 16) + r.depth;
        }
        if (entry.value().is_string()) {
            ++top.texts;
        } else if (entry.value().is_object()) {
            bool open = false;
            if (byPath) {
                // Added for hidden objects too, since every finished nested frame takes one key
                // off again.
                path << json::toQString(entry.key());
                open = shown && expansion.isOpen(path);
            } else {
                open = shown && expansion.openByDefault();
            }
            if (shown) {
                out.rows[std::size_t(row)].open = open;
                // Opening an empty object adds no rows, so the open state has to be mixed in by
                // itself.
                out.fingerprint += open ? 7 : 0;
            }
            // `top` may move with the push.
            stack.push_back({&entry.value().get_object(), 0, row, open, 0});
        }
    }
    out.total = pre;
    return out;
}

bool hasNested(const boost::json::object &group)
{
    // Direct values are enough to look at, as a deeper object sits inside one of them. Arrays are
    // not entered, here or in the walk.
    return std::any_of(group.begin(), group.end(), [](const auto &entry) { return entry.value().is_object(); });
}

// Climbs the `up` links to -1, then reverses, so the outermost key comes first. The views point
// into the JSON objects and hold only while those stay unchanged.
std::vector<boost::json::string_view> keysOf(const std::vector<Row> &rows, std::size_t row)
{
    std::vector<boost::json::string_view> keys;
    for (std::int32_t at = std::int32_t(row); at >= 0; at = rows[std::size_t(at)].up) {
        const Row &r = rows[std::size_t(at)];
        keys.push_back((r.parent->begin() + r.index)->key());
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// Gives null for a null group, an empty key list, a missing key, or a key that leads on through
// something that isn't an object.
const boost::json::value *valueAt(const boost::json::object *group, const std::vector<boost::json::string_view> &keys)
{
    const boost::json::value *value = nullptr;
    for (const auto key : keys) {
        if (!group)
            return nullptr;
        value = group->if_contains(key);
        if (!value)
            return nullptr;
        group = value->if_object();
    }
    return value;
}

const boost::json::value *valueAt(const boost::json::object *group, const QStringList &keys)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(std::size_t(keys.size()));
    std::vector<boost::json::string_view> views;
    for (const QString &key : keys)
        bytes.push_back(json::toUtf8(key));
    // A second loop, so that the views are taken once `bytes` is complete. It has to outlive the
    // lookup, but the result points into the group, not into the keys.
    for (const QByteArray &b : bytes)
        views.push_back(json::view(b));
    return valueAt(group, views);
}

// Finds the place that build() gives a key, without building rows. In {a: {x, y}, b}, the key b
// has place 3: one for a and two for what is in it. An empty key list has no place.
std::optional<std::uint32_t> placeOf(const boost::json::object &group, const QStringList &keys)
{
    const boost::json::object *object = &group;
    std::uint32_t base = 0;
    for (qsizetype level = 0; level < keys.size(); ++level) {
        if (!object)
            return std::nullopt;
        const QByteArray key = json::toUtf8(keys[level]);
        const auto it = object->find(json::view(key));
        if (it == object->end())
            return std::nullopt;
        for (auto before = object->begin(); before != it; ++before)
            base += 1 + (before->value().is_object() ? rowsIn(before->value().get_object()) : 0);
        if (level + 1 == keys.size())
            return base;
        // An object's own place comes before those of its keys.
        base += 1;
        object = it->value().if_object();
    }
    return std::nullopt;
}

// The reverse of placeOf(). In {a: {x, y}, b}, place 2 falls in a's span 0..2, so the search goes
// into a and ends at y. A place past the last key gives an empty list.
QStringList keysAt(const boost::json::object &group, std::uint32_t pre)
{
    QStringList keys;
    const boost::json::object *object = &group;
    std::uint32_t base = 0;
    for (auto it = object->begin(); it != object->end();) {
        if (pre == base) {
            keys << json::toQString(it->key());
            return keys;
        }
        const std::uint32_t size = 1 + (it->value().is_object() ? rowsIn(it->value().get_object()) : 0);
        if (pre < base + size) {
            keys << json::toQString(it->key());
            // Must be an object: `pre` is past this key's own place yet within its span, so there
            // are keys below it.
            object = &it->value().get_object();
            base += 1;
            it = object->begin();
            continue;
        }
        base += size;
        ++it;
    }
    return {};
}

// Counts strings at every depth, by the same rule as build(), which relies on it for objects it
// passes over.
std::size_t textsIn(const boost::json::object &object)
{
    std::size_t texts = 0;
    for (const auto &entry : object) {
        if (entry.value().is_string())
            ++texts;
        else if (entry.value().is_object())
            texts += textsIn(entry.value().get_object());
    }
    return texts;
}

QString pathTitle(const QString &groupKey, const QStringList &keys)
{
    QStringList parts(groupKey);
    parts << keys;
    return parts.join(QStringLiteral(" › "));
}

} // namespace nested

} // namespace tallywick
