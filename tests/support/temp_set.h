// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tallywick::test {

/// A temporary folder for one test's language files.
class TempSet
{
public:
    TempSet();
    ~TempSet();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    /// Writes `bytes` to `name` inside the folder (a relative path, whose
    /// folders are made) and returns its full path.
    QString write(const QString &name, const QByteArray &bytes);
    /// The whole content of `path`, or a null array when it cannot be read.
    static QByteArray read(const QString &path);

private:
    QTemporaryDir m_dir;
};

} // namespace tallywick::test
