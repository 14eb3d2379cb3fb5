// SPDX-License-Identifier: MIT
#pragma once

#include "editor/my_home_page_state.h"

#include <QString>

#include <boost/json/parse.hpp>

#include <initializer_list>
#include <string>

namespace tallywick::test {

/// A set as a successful load hands it over, one content per JSON text,
/// named lang0.json, lang1.json, ... in a folder that does not exist.
inline LoadedSet makeSet(std::initializer_list<std::string> texts)
{
    LoadedSet set;
    int i = 0;
    for (const std::string &text : texts) {
        const QString name = QStringLiteral("lang%1.json").arg(i++);
        set.files << QStringLiteral("/nowhere/") + name;
        set.fileNames << name;
        set.contents.push_back(boost::json::parse(text).as_object());
    }
    return set;
}

} // namespace tallywick::test
