// SPDX-License-Identifier: MIT
#include "temp_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tallywick::test {

TempSet::TempSet() = default;

QString TempSet::write(const QString &name, const QByteArray &bytes)
{
    const QString full = m_dir.filePath(name);
    // "de/messages.json" gets its folder.
    if (!QDir().mkpath(QFileInfo(full).absolutePath()))
        return {};
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return full;
}

QByteArray TempSet::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace tallywick::test
