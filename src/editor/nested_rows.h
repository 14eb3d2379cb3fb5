// SPDX-License-Identifier: MIT
#pragma once

// Keys nested below a group. A group's rows, with every level open, are its
// keys at every depth in file order, each object followed by its own keys
// (a pre-order walk of the reference file's group); a row's place in that
// order ("pre") names it across every expansion, so that search hits, the
// scroll anchor and a reveal all speak of rows the same way whatever is
// open. For a group of plain keys the place is the key index.

#include <QSet>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/string_view.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallywick {

/// Which nested objects show their keys. Every object follows the default,
/// but for the paths toggled away from it (a path is the group key, then
/// the keys down to the object). Search switched on opens every level by
/// changing the default, at no cost per object.
class NestedExpansion
{
public:
    bool isOpen(const QStringList &path) const { return m_toggled.contains(path) != m_openByDefault; }
    bool openByDefault() const { return m_openByDefault; }
    /// No path differs from the default.
    bool uniform() const { return m_toggled.isEmpty(); }
    /// Counts every change, so that the group list rebuilds only after one.
    quint64 generation() const { return m_generation; }

    void setOpen(const QStringList &path, bool open);
    void toggle(const QStringList &path) { setOpen(path, !isOpen(path)); }
    /// Every object open (or closed).
    void setAll(bool open);
    /// The object at `from` and every object below it went to `to`: their
    /// toggles go along.
    void move(const QStringList &from, const QStringList &to);

private:
    QSet<QStringList> m_toggled;
    bool m_openByDefault = false;
    quint64 m_generation = 0;
};

namespace nested {

/// A row of a group as the group list shows it.
struct Row
{
    const boost::json::object *parent = nullptr; ///< the reference's object that holds the key
    std::uint32_t index = 0;                     ///< position of the key in `parent`
    std::uint32_t pre = 0;                       ///< place in the group with every level open
    std::int32_t up = -1;                        ///< shown row of the object above; -1 at the top
    std::uint32_t texts = 0;                     ///< texts inside, for an object
    std::uint16_t depth = 0;                     ///< 0 for a key of the group itself
    bool object = false;                         ///< the reference holds an object here
    bool open = false;                           ///< an object that shows its keys
};

/// The rows that `group` (the reference file's group `groupKey`) shows under
/// `expansion`, and how many rows it has with every level open. With
/// `only` (places in order), a row shows only where its place is one of
/// them, or where it is an object holding one of them at some depth.
struct Rows
{
    std::vector<Row> rows;
    std::uint32_t total = 0;
    /// Sums up the place and depth of every shown row: two builds with the
    /// same fingerprint show the same rows.
    std::uint64_t fingerprint = 0;
};
Rows build(const boost::json::object &group, const QString &groupKey, const NestedExpansion &expansion,
           std::optional<std::span<const std::uint32_t>> only = std::nullopt);

/// The group holds an object at its top level.
bool hasNested(const boost::json::object &group);

/// The keys from the group down to `row` (not the group key itself).
std::vector<boost::json::string_view> keysOf(const std::vector<Row> &rows, std::size_t row);

/// What `group` (a file's group object, possibly null) holds at `keys`:
/// null where a level is missing or holds no object.
const boost::json::value *valueAt(const boost::json::object *group, const std::vector<boost::json::string_view> &keys);
const boost::json::value *valueAt(const boost::json::object *group, const QStringList &keys);

/// The place of `keys` in `group` with every level open; none where the
/// reference does not hold them.
std::optional<std::uint32_t> placeOf(const boost::json::object &group, const QStringList &keys);
/// The keys of the row at place `pre` of `group`; empty past its end.
QStringList keysAt(const boost::json::object &group, std::uint32_t pre);

/// How many texts (strings reached through objects only) `object` holds.
std::size_t textsIn(const boost::json::object &object);

/// "GROUP › KEY › KEY": a path as a title.
QString pathTitle(const QString &groupKey, const QStringList &keys);

} // namespace nested

} // namespace tallywick
