// SPDX-License-Identifier: MIT
#include "editor/edit_history.h"

#include "editor/sheet_entries.h"

namespace tallywick {

namespace {

/// The object that holds `place`: the content for a group, the object its
/// keys lead to for a key (null where a level holds no object).
const boost::json::object *holderOf(const std::vector<boost::json::object> &contents, const PlaceChange &place)
{
    // A file number past the end gives null, which stateOf records as an empty state and
    // restorePlace takes as nothing to do.
    if (place.file >= contents.size())
        return nullptr;
    const boost::json::object &content = contents[place.file];
    if (place.keys.empty())
        return &content;
    const boost::json::object *holder = sheet::groupObject(content, place.group);
    // Stops before the last key, which names the entry and not its holder: for keys a, b, c the
    // walk enters a and b and returns the object under b. A missing key or a value that is no
    // object ends it with null.
    for (std::size_t i = 0; holder && i + 1 < place.keys.size(); ++i) {
        const boost::json::value *value = holder->if_contains(place.keys[i]);
        holder = value ? value->if_object() : nullptr;
    }
    return holder;
}

boost::json::object *holderOf(std::vector<boost::json::object> &contents, const PlaceChange &place)
{
    // as_const picks the const overload, without which this would call itself. Casting const away
    // is sound because the caller's vector is not const.
    return const_cast<boost::json::object *>(holderOf(std::as_const(contents), place));
}

std::string_view nameOf(const PlaceChange &place)
{
    return place.keys.empty() ? std::string_view(place.group) : std::string_view(place.keys.back());
}

} // namespace

PlaceState ChangeRecorder::stateOf(const PlaceChange &place) const
{
    PlaceState state;
    const boost::json::object *holder = holderOf(m_contents, place);
    if (!holder)
        return state;
    // A missing key and a missing holder both give a state without a value, which restorePlace
    // reads as "erase".
    const auto it = holder->find(nameOf(place));
    if (it == holder->end())
        return state;
    state.value = it->value();
    state.index = std::size_t(it - holder->begin());
    return state;
}

void ChangeRecorder::watch(PlaceChange place)
{
    // The state is copied here, so a place must be watched before the change touches it.
    place.before = stateOf(place);
    m_places.push_back(std::move(place));
}

void ChangeRecorder::watchGroup(std::size_t file, std::string_view group)
{
    watch({file, std::string(group), {}, {}, {}});
}

void ChangeRecorder::watchPath(std::size_t file, std::string_view group, std::vector<std::string> keys)
{
    watch({file, std::string(group), std::move(keys), {}, {}});
}

std::vector<PlaceChange> ChangeRecorder::finish()
{
    std::vector<PlaceChange> changed;
    for (PlaceChange &place : m_places) {
        place.after = stateOf(place);
        // The index counts too: a key that moved from 2 to 5 with its value unchanged is still a
        // change.
        if (place.before.value != place.after.value || place.before.index != place.after.index)
            changed.push_back(std::move(place));
    }
    m_places.clear();
    return changed;
}

void restorePlace(std::vector<boost::json::object> &contents, const PlaceChange &place, const PlaceState &state)
{
    boost::json::object *holder = holderOf(contents, place);
    if (!holder)
        return;
    const std::string_view name = nameOf(place);
    const auto it = holder->find(name);
    if (!state.value) {
        if (it != holder->end())
            holder->stable_erase(it);
        return;
    }
    if (it != holder->end()) {
        // A key already present keeps its position; the recorded index serves only for an
        // insertion.
        it->value() = *state.value;
        return;
    }
    // Inserts a copy made in the holder's own storage, so the step keeps its value for the next
    // undo or redo.
    sheet::insertAt(*holder, state.index, name, boost::json::value(*state.value, holder->storage()));
}

} // namespace tallywick
