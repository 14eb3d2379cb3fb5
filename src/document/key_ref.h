// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tallywick {

/// One place of a language set, the same in every file: a group (no keys),
/// or the key reached from a group through `keys`, each key but the last
/// naming an object. Keys may hold any character, "." and "/" included, so a
/// path is never joined into one string.
struct KeyRef
{
    Q_GADGET
    Q_PROPERTY(QString group MEMBER group)
    Q_PROPERTY(QStringList keys MEMBER keys)

public:
    QString group;
    QStringList keys;

    /// The place is a whole group.
    bool isGroup() const { return keys.isEmpty(); }
    /// The last key, or the group's key for a group.
    QString name() const { return keys.isEmpty() ? group : keys.last(); }
    /// The place holding this one: the object above the key, or the group;
    /// a group is its own parent.
    KeyRef parent() const { return {group, keys.isEmpty() ? keys : keys.first(keys.size() - 1)}; }
    /// `other` is this place or lies below it.
    bool covers(const KeyRef &other) const
    {
        if (group != other.group || keys.size() > other.keys.size())
            return false;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys[i] != other.keys[i])
                return false;
        }
        return true;
    }
    /// The place at `key` inside this one.
    KeyRef child(const QString &key) const { return {group, QStringList(keys) << key}; }

    friend bool operator==(const KeyRef &, const KeyRef &) = default;
};

} // namespace tallywick

Q_DECLARE_METATYPE(tallywick::KeyRef)
