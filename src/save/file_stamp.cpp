// SPDX-License-Identifier: MIT
#include "save/file_stamp.h"

#include "files/native_path.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallywick {

// Makes stamps of files and tells later whether a path still holds the bytes that were stamped.
// stampOfFile takes the status and the bytes from one open descriptor and feeds them block by
// block to StampHasher, which mixes whole 32-byte stripes and carries the remainder over to the
// next add. compareWithDisk tries the cheap status first and reads the file again only where the
// status differs but the size does not.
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
    // r must stay within 1 to 63: a shift by 64 is undefined.
    return (x << r) | (x >> (64 - r));
}
} // namespace

void StampHasher::mixStripe(const unsigned char *stripe)
{
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        // Copied because a stripe inside the caller's bytes may be unaligned. The word takes the
        // machine's byte order, so hashes match only between machines of the same order.
        std::memcpy(&word, stripe + 8 * lane, 8);
        m_lanes[lane] = rotl(m_lanes[lane] + word * prime2, 31) * prime1;
    }
}

void StampHasher::add(std::string_view bytes)
{
    m_length += bytes.size();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::size_t left = bytes.size();
    // The tail is filled first, so that stripes fall at the same offsets whatever the pieces:
    // after 40 bytes it holds 8, and a further 30 give 24 to complete that stripe and leave 6.
    if (m_tailSize > 0) {
        const std::size_t take = std::min(left, sizeof m_tail - m_tailSize);
        std::memcpy(m_tail + m_tailSize, p, take);
        m_tailSize += take;
        p += take;
        left -= take;
        // Going on from here would reset m_tailSize below and lose the bytes gathered so far.
        if (m_tailSize < sizeof m_tail)
            return;
        mixStripe(m_tail);
        m_tailSize = 0;
    }
    while (left >= sizeof m_tail) {
        mixStripe(p);
        p += sizeof m_tail;
        left -= sizeof m_tail;
    }
    std::memcpy(m_tail, p, left);
    m_tailSize = left;
}

quint64 StampHasher::result() const
{
    std::uint64_t h = rotl(m_lanes[0], 1) + rotl(m_lanes[1], 7) + rotl(m_lanes[2], 12) + rotl(m_lanes[3], 18);
    h += m_length * prime1;
    // The last bytes, fewer than a stripe, a byte at a time.
    for (std::size_t i = 0; i < m_tailSize; ++i)
        h = rotl(h ^ (m_tail[i] * prime2), 11) * prime1;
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
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the S_ISREG test then
    // turns it away.
    const Descriptor file{::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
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
    if (::stat(nativePath(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? (stamp.valid() ? DiskState::Gone : DiskState::Same) : DiskState::Changed;
    if (!stamp.valid())
        return DiskState::Changed;
    // Borrows the stamp's own hash, so that the comparison below rests on the status alone.
    const FileStamp now = FileStamp::of(info, stamp.hash);
    if (now == stamp)
        return DiskState::Same;
    if (now.size != stamp.size || !S_ISREG(info.st_mode))
        return DiskState::Changed;
    const std::optional<FileStamp> read = stampOfFile(path);
    // The size is tested again because the file may have changed since the stat above; one that
    // cannot be read counts as Changed.
    return read && read->size == stamp.size && read->hash == stamp.hash ? DiskState::Same : DiskState::Changed;
}

} // namespace tallywick
