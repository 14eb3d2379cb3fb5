// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <boost/json/string_view.hpp>

#include <algorithm>

namespace tallywick::json {

/// Keys and texts are held as UTF-8 in the JSON tree and as UTF-16 on screen.
inline QString toQString(boost::json::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

/// A key or text for the JSON tree. The returned bytes must outlive the view
/// taken from them.
inline QByteArray toUtf8(const QString &s)
{
    return s.toUtf8();
}

inline boost::json::string_view view(const QByteArray &utf8)
{
    return {utf8.constData(), std::size_t(utf8.size())};
}

/// A key or text as a message quotes it: cut to `max` characters, so that
/// a huge key in a broken file cannot flood the message bar.
inline QString excerpt(const QString &s, qsizetype max = 60)
{
    if (s.size() <= max)
        return s;
    qsizetype cut = max;
    if (s.at(cut - 1).isHighSurrogate())
        --cut;
    return s.left(cut) + QStringLiteral("…");
}

/// `s` as a message shows it: every control character (U+0000 to U+001F,
/// U+007F and U+0080 to U+009F), every bidirectional embedding, override
/// or isolate (U+202A to U+202E, U+2066 to U+2069) and every surrogate that
/// is not half of a pair (a file name's byte that is not UTF-8, or a lone
/// "\udXXX" escape in a file) as its JSON escape "\uXXXX", so that a key or
/// a file name cannot recolour or retitle a terminal, cut a line, or turn the
/// rest of the line around, and an undecodable byte is named.
inline QString escapedForMessage(const QString &s)
{
    const qsizetype size = s.size();
    const auto escaped = [&s, size](qsizetype i) {
        const char16_t u = s.at(i).unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return true;
        if (QChar::isHighSurrogate(u))
            return i + 1 >= size || !s.at(i + 1).isLowSurrogate();
        if (QChar::isLowSurrogate(u))
            return i == 0 || !s.at(i - 1).isHighSurrogate();
        return false;
    };
    qsizetype first = 0;
    while (first < size && !escaped(first))
        ++first;
    if (first == size)
        return s;
    QString out;
    out.reserve(size + 16);
    out += QStringView(s).left(first);
    for (qsizetype i = first; i < size; ++i) {
        if (escaped(i))
            out += QStringLiteral("\\u%1").arg(s.at(i).unicode(), 4, 16, QLatin1Char('0'));
        else
            out += s.at(i);
    }
    return out;
}

} // namespace tallywick::json
