// SPDX-License-Identifier: MIT
#include "document/key_path.h"

#include "json/text.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>

namespace tallywick {

// The first key becomes the group and the rest the keys below it: ["menu", "file", "open"] gives
// group "menu" with keys ["file", "open"], and ["menu"] gives the group alone.
KeyRef placeOfPath(const QStringList &path)
{
    return KeyRef{path.value(0), path.mid(1)};
}

QStringList pathOfPlace(const KeyRef &place)
{
    return QStringList(place.group) << place.keys;
}

QString dottedPath(const QStringList &path)
{
    return path.join(QLatin1Char('.'));
}

QString keyPathText(const QStringList &path)
{
    // A key with white space at either end is not plain either, so " b" below "a" is written as a
    // JSON array, where the quotes keep the space visible.
    const bool plain = std::none_of(path.begin(), path.end(), [](const QString &key) {
        return key.isEmpty() || key.contains(QLatin1Char('.')) || key.trimmed() != key;
    });
    // readKeyPath takes any text that starts with "[" as JSON, so a first key such as "[x" cannot
    // be written in the dotted form. An empty path ends up as "[]".
    if (plain && !path.isEmpty() && !path.first().startsWith(QLatin1Char('[')))
        return dottedPath(path);
    boost::json::array keys;
    for (const QString &key : path)
        keys.emplace_back(json::view(json::toUtf8(key)));
    return json::toQString(boost::json::serialize(keys));
}

namespace {

/// Whether some object that `contents` holds at `above` holds a key with a
/// "." that is the parts from `at` on joined, as many of them as it takes.
bool dottedKeyAt(const std::vector<boost::json::object> &contents, const QStringList &parts, qsizetype at)
{
    for (const boost::json::object &content : contents) {
        const boost::json::object *object = &content;
        // Walks down the parts before `at`; a level that is missing or no object leaves `object`
        // null, and this file then has no say.
        for (qsizetype i = 0; object && i < at; ++i) {
            const boost::json::value *value = object->if_contains(json::view(json::toUtf8(parts[i])));
            object = value ? value->if_object() : nullptr;
        }
        if (!object)
            continue;
        // A single part is no dotted key, so the test starts with two. For a.b.c and `at` 0 it
        // looks for "a.b", then "a.b.c"; for `at` 1 it looks for "b.c" inside "a".
        QString joined = parts[at];
        for (qsizetype end = at + 1; end < parts.size(); ++end) {
            joined += QLatin1Char('.') + parts[end];
            if (object->contains(json::view(json::toUtf8(joined))))
                return true;
        }
    }
    return false;
}

} // namespace

ReadKeyPath readKeyPath(const QString &text, const std::vector<boost::json::object> &contents)
{
    ReadKeyPath read;
    const QString &typed = text;
    if (typed.isEmpty()) {
        read.error = QStringLiteral("Type a key path");
        return read;
    }
    if (typed.startsWith(QLatin1Char('['))) {
        boost::system::error_code error;
        const QByteArray bytes = json::toUtf8(typed);
        const boost::json::value value = boost::json::parse(json::view(bytes), error);
        // A parse error, a value that is no array, an empty array and an array with anything but
        // strings all end in the same message.
        const boost::json::array *keys = error ? nullptr : value.if_array();
        bool strings = keys && !keys->empty();
        for (std::size_t i = 0; strings && i < keys->size(); ++i)
            strings = (*keys)[i].is_string();
        if (!strings) {
            read.error = QStringLiteral("\"%1\" is not a key path: write keys joined by \".\", or a JSON array of keys")
                             .arg(json::escapedForMessage(typed));
            return read;
        }
        for (const boost::json::value &key : *keys)
            read.keys << json::toQString(key.get_string());
    } else {
        const QStringList parts = typed.split(QLatin1Char('.'));
        if (std::any_of(parts.begin(), parts.end(), [](const QString &key) { return key.isEmpty(); })) {
            read.error = QStringLiteral("\"%1\" has an empty key: write a key that is empty or holds a \".\" as a JSON array of keys")
                             .arg(json::escapedForMessage(typed));
            return read;
        }
        // The last part has nothing after it to be joined with, so the loop stops one short. One
        // hit in one file is enough to refuse the text.
        for (qsizetype at = 0; at + 1 < parts.size(); ++at) {
            if (dottedKeyAt(contents, parts, at)) {
                read.error = QStringLiteral("\"%1\" is ambiguous: a key on the way holds a \".\"; write the path as a JSON array of keys")
                                 .arg(json::escapedForMessage(typed));
                return read;
            }
        }
        read.keys = parts;
    }
    return read;
}

} // namespace tallywick
