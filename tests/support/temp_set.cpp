// SPDX-License-Identifier: MIT
#include "temp_set.h"

#include "files/native_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tallywick::test {

TempSet::TempSet()
{
    m_dir.setAutoRemove(false);
}

// Removed by the folder's bytes: Qt neither lists nor removes a file whose
// name is not UTF-8.
TempSet::~TempSet()
{
    if (!m_dir.isValid())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(nativePath(m_dir.path()).toStdString(), ignored);
}

// By the path's own bytes (nativePath), so that a test can write and read
// files whose names are not UTF-8 as the editor names them.
QString TempSet::write(const QString &name, const QByteArray &bytes)
{
    const QString full = m_dir.filePath(name);
    const std::filesystem::path native(nativePath(full).toStdString());
    // "de/messages.json" gets its folder.
    std::error_code failed;
    std::filesystem::create_directories(native.parent_path(), failed);
    if (failed)
        return {};
    std::ofstream file(native, std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.constData(), bytes.size()) || !file.flush())
        return {};
    return full;
}

QByteArray TempSet::read(const QString &path)
{
    std::ifstream file(nativePath(path).toStdString(), std::ios::binary);
    if (!file)
        return {};
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(bytes);
}

} // namespace tallywick::test
