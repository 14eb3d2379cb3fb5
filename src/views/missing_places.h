// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "document/row_place.h"

#include <boost/json/object.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tallywick {

/// The places (with every level open) of the rows of group `group` of the
/// reference (content 0) that hold a text which is empty there or in another
/// content, or which another content lacks or holds as another kind, in
/// order. Nothing for a group that holds no object.
std::vector<std::uint32_t> missingPlacesIn(const std::vector<boost::json::object> &contents, std::size_t group);

/// The rows that miss a text, kept per group of the reference and following
/// the changes of the contents place by place: a change recounts the one
/// group it lies in, and a change that adds, removes or replaces a group
/// (which moves the index of every group after it) recounts from that group
/// on.
class MissingPlaces
{
public:
    /// Counts every group again.
    void recountAll(const std::vector<boost::json::object> &contents);
    /// Forgets every row (no set).
    void clear();

    /// Before the change at `place`: notes where its group stands.
    void aboutToChange(const std::vector<boost::json::object> &contents, const KeyRef &place);
    /// After it: recounts what the change can have touched.
    void changed(const std::vector<boost::json::object> &contents, const KeyRef &place);

    /// Every row, in row order.
    const std::vector<RowPlace> &places() const { return m_places; }
    /// The places of the rows of group `group`, in order.
    std::span<const std::uint32_t> placesIn(int group) const;
    /// How many groups the rows were counted for.
    std::size_t groups() const { return m_groupStart.empty() ? 0 : m_groupStart.size() - 1; }

private:
    /// Recounts groups [from, the reference's group count).
    void recountFrom(const std::vector<boost::json::object> &contents, std::size_t from);
    void recountGroup(const std::vector<boost::json::object> &contents, std::size_t group);

    std::vector<RowPlace> m_places;
    /// The `key` of each place, for placesIn().
    std::vector<std::uint32_t> m_keys;
    /// Where each group's rows start in m_places, one more entry than groups.
    std::vector<std::size_t> m_groupStart;
    struct Pending
    {
        KeyRef place;
        long long group; ///< the group's index before the change, -1 where it was not
    };
    std::vector<Pending> m_pending;
};

} // namespace tallywick
