// SPDX-License-Identifier: MIT
#include "save/file_stamp.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallywick {

FileStamp FileStamp::of(const struct stat &info, quint64 hash)
{
    FileStamp stamp;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.hash = hash;
    return stamp;
}

namespace {
constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t rotl(std::uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}
} // namespace

void StampHasher::mix(std::uint64_t word)
{
    m_state ^= rotl(word * prime2, 31) * prime1;
    m_state = rotl(m_state, 27) * prime1 + 0x85EBCA77C2B2AE63ull;
}

void StampHasher::add(std::string_view bytes)
{
    m_length += bytes.size();
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (m_tailSize > 0 && m_tailSize < 8 && left > 0) {
        m_tail[m_tailSize++] = static_cast<unsigned char>(*p++);
        --left;
    }
    if (m_tailSize == 8) {
        std::uint64_t word;
        std::memcpy(&word, m_tail, 8);
        mix(word);
        m_tailSize = 0;
    }
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
        p += 8;
        left -= 8;
    }
    std::memcpy(m_tail + m_tailSize, p, left);
    m_tailSize += left;
}

quint64 StampHasher::result() const
{
    std::uint64_t h = m_state;
    std::uint64_t last = 0;
    std::memcpy(&last, m_tail, m_tailSize);
    h ^= rotl(last * prime2, 31) * prime1;
    h ^= m_length * prime2;
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime1;
    h ^= h >> 32;
    return h;
}

quint64 stampHash(std::string_view bytes)
{
    StampHasher hasher;
    hasher.add(bytes);
    return hasher.result();
}

namespace {

// Reads and hashes the open file `fd`; nullopt on a read error.
std::optional<quint64> hashOf(int fd)
{
    StampHasher hasher;
    std::vector<char> block(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return hasher.result();
        hasher.add(std::string_view(block.data(), std::size_t(n)));
    }
}

struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<FileStamp> stampOfFile(const QString &path)
{
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info;
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<quint64> hash = hashOf(file.fd);
    if (!hash)
        return std::nullopt;
    return FileStamp::of(info, *hash);
}

DiskState compareWithDisk(const QString &path, const FileStamp &stamp)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? (stamp.valid() ? DiskState::Gone : DiskState::Same) : DiskState::Changed;
    if (!stamp.valid())
        return DiskState::Changed;
    const FileStamp now = FileStamp::of(info, stamp.hash);
    if (now == stamp)
        return DiskState::Same;
    if (now.size != stamp.size || !S_ISREG(info.st_mode))
        return DiskState::Changed;
    const std::optional<FileStamp> read = stampOfFile(path);
    return read && read->size == stamp.size && read->hash == stamp.hash ? DiskState::Same : DiskState::Changed;
}

} // namespace tallywick
