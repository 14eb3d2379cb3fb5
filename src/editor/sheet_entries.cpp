// SPDX-License-Identifier: MIT
#include "editor/sheet_entries.h"

namespace tallywick::sheet {

namespace {

bool isEmptyGroup(const boost::json::value &value)
{
    return (value.is_string() && value.get_string().empty()) || (value.is_array() && value.get_array().empty());
}

std::size_t positionOf(const boost::json::object &object, boost::json::object::const_iterator it)
{
    return std::size_t(it - object.begin());
}

} // namespace

boost::json::object *groupObject(boost::json::object &content, boost::json::string_view groupKey)
{
    boost::json::value *value = content.if_contains(groupKey);
    return value && value->is_object() ? &value->get_object() : nullptr;
}

const boost::json::object *groupObject(const boost::json::object &content, boost::json::string_view groupKey)
{
    const boost::json::value *value = content.if_contains(groupKey);
    return value && value->is_object() ? &value->get_object() : nullptr;
}

boost::json::object *groupObjectForWriting(boost::json::object &content, boost::json::string_view groupKey)
{
    boost::json::value *value = content.if_contains(groupKey);
    if (!value)
        return nullptr;
    // Assigning to the existing value keeps the group's position among its siblings; passing its
    // storage keeps the new object on the same memory resource.
    if (isEmptyGroup(*value))
        *value = boost::json::object(value->storage());
    return value->is_object() ? &value->get_object() : nullptr;
}

void insertAt(boost::json::object &object, std::size_t position, boost::json::string_view key,
              boost::json::value value)
{
    if (position >= object.size()) {
        object.emplace(key, std::move(value));
        return;
    }
    // The object has no insert at a position: its keys are moved into a new
    // object, in order, with the new key at its place.
    boost::json::object rebuilt(object.storage());
    // One reservation for the old keys and the new one avoids growing the table during the loop.
    rebuilt.reserve(object.size() + 1);
    std::size_t at = 0;
    for (auto &entry : object) {
        // Inserting x at position 1 of a, b moves a, then puts x before b: a, x, b. The position
        // is below the size here, so this branch is taken exactly once.
        if (at++ == position)
            rebuilt.emplace(key, std::move(value));
        rebuilt.emplace(entry.key(), std::move(entry.value()));
    }
    object = std::move(rebuilt);
}

std::size_t placeFollowing(const boost::json::object &reference, const boost::json::object &group,
                           boost::json::string_view key)
{
    const auto inReference = reference.find(key);
    if (inReference == reference.end())
        return group.size();
    // Walks backwards from the key. With reference a, b, c, d and a group holding a, c, the key d
    // finds c at position 1 and goes to 2; the key b finds a and goes to 1.
    for (auto it = inReference; it != reference.begin();) {
        --it;
        const auto held = group.find(it->key());
        if (held != group.end())
            return positionOf(group, held) + 1;
    }
    return 0;
}

} // namespace tallywick::sheet
