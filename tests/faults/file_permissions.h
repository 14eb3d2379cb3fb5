// SPDX-License-Identifier: MIT
#pragma once

// Taking a permission away tests nothing when the tests run as root, who
// passes every permission check through two capabilities. Dropping them
// from the process before any thread starts (threads inherit them) makes
// the permission bits count for it as for any user.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

namespace tallywick::test {

inline void honourFilePermissions()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    // Out of the permitted set too: access() gives root back what it permits.
    for (unsigned cap : {unsigned(CAP_DAC_OVERRIDE), unsigned(CAP_DAC_READ_SEARCH)}) {
        data[cap / 32].effective &= ~(1u << (cap % 32));
        data[cap / 32].permitted &= ~(1u << (cap % 32));
    }
    syscall(SYS_capset, &header, data);
}

/// True when a file without read permission cannot be read by this process.
inline bool permissionsApply(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/permission-probe");
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    QFile::setPermissions(probe, {});
    const bool closed = !QFile(probe).open(QIODevice::ReadOnly);
    QFile::remove(probe);
    return closed;
}

/// Sets permissions for as long as it lives, then puts the old ones back
/// (a temporary folder must be open again to be removed).
class PermissionsFor
{
public:
    PermissionsFor(const QString &path, QFile::Permissions permissions)
        : m_path(path)
        , m_old(QFile::permissions(path))
    {
        QFile::setPermissions(path, permissions);
    }
    ~PermissionsFor() { QFile::setPermissions(m_path, m_old); }
    PermissionsFor(const PermissionsFor &) = delete;
    PermissionsFor &operator=(const PermissionsFor &) = delete;

private:
    QString m_path;
    QFile::Permissions m_old;
};

/// Limits the size of the files the process writes for as long as it lives:
/// a write past it fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
};

} // namespace tallywick::test
