#pragma once

#include <QByteArray>
#include <QString>

#include <boost/json/string_view.hpp>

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

} // namespace tallywick::json
