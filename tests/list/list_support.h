// SPDX-License-Identifier: MIT
#pragma once

// Sets for the group list tests, made from JSON texts or generated.

#include "editor/my_home_page_state.h"
#include "loaded_set.h"

#include <QString>

#include <boost/json/parse.hpp>

#include <string>

namespace tallywick::test {

/// `files` files of `groups` groups "g0".. with `keys` keys "k0".. each; the
/// text of key k in group g of file f is "text f.g.k".
inline LoadedSet generatedSet(int files, int groups, int keys)
{
    LoadedSet set;
    for (int f = 0; f < files; ++f) {
        boost::json::object content;
        for (int g = 0; g < groups; ++g) {
            boost::json::object group;
            group.reserve(std::size_t(keys));
            for (int k = 0; k < keys; ++k)
                group.emplace("k" + std::to_string(k),
                              "text " + std::to_string(f) + "." + std::to_string(g) + "." + std::to_string(k));
            content.emplace("g" + std::to_string(g), std::move(group));
        }
        const QString name = QStringLiteral("lang%1.json").arg(f);
        set.files << QStringLiteral("/nowhere/") + name;
        set.fileNames << name;
        set.contents.push_back(std::move(content));
    }
    return set;
}

} // namespace tallywick::test
