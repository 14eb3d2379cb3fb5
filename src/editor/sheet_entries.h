// SPDX-License-Identifier: MIT
#pragma once

// Placing keys in the contents for the sheets: finding a group's object,
// making room for a key, and putting it where the reference file's order
// says it belongs.

#include <boost/json/object.hpp>
#include <boost/json/string_view.hpp>
#include <boost/json/value.hpp>

#include <cstddef>

namespace tallywick::sheet {

/// The object that `content` holds under `groupKey`, or null where the group
/// is missing or holds no object (a group held as "" or [] has no keys yet).
boost::json::object *groupObject(boost::json::object &content, boost::json::string_view groupKey);
const boost::json::object *groupObject(const boost::json::object &content, boost::json::string_view groupKey);

/// As groupObject, but a group held as "" or [] (a group without string keys)
/// becomes an empty object first, in its place, so that a key can go into it.
/// Null where the group is missing or holds anything else.
boost::json::object *groupObjectForWriting(boost::json::object &content, boost::json::string_view groupKey);

/// Puts `key` with `value` at position `position` of `object` (at the end when
/// `position` is past it); the other keys keep their order. The key must not
/// be in the object yet.
void insertAt(boost::json::object &object, std::size_t position, boost::json::string_view key,
              boost::json::value value);

/// Where `key`, which `group` lacks, goes in `group` so that it follows the
/// order of `reference`: right after the nearest key before it in `reference`
/// that `group` holds, or first when `group` holds none of them. At the end
/// when `reference` does not hold `key` either.
std::size_t placeFollowing(const boost::json::object &reference, const boost::json::object &group,
                           boost::json::string_view key);

} // namespace tallywick::sheet
