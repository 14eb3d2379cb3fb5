// SPDX-License-Identifier: MIT
#pragma once

// moc reads this header through current_row.h and cannot parse <compare>.
#ifndef Q_MOC_RUN
#include <compare>
#endif

namespace tallywick {

/// Where a string row stands in the contents: group index, and its place in
/// the group with every level open (for a group of plain keys, the key
/// index), both counted from 0 in file order.
struct RowPlace
{
    int group = 0;
    int key = 0;
    auto operator<=>(const RowPlace &) const = default;
};

} // namespace tallywick
