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

} // namespace tallywick::json
