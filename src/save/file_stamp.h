// SPDX-License-Identifier: MIT
#pragma once

#include "json/layout.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string_view>

struct stat;

namespace tallywick {

/// What was read of a file, to tell later whether the file on disk is still
/// the one read: its size, modification time and identity, and a hash of
/// its bytes. A stamp that is not valid stands for a file that was not read
/// (a language added as a new file).
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0; ///< modification time, in nanoseconds since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    quint64 hash = 0; ///< StampHasher's hash of the bytes

    bool valid() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
    /// The stamp of a file whose status is `info` and whose bytes hash to `hash`.
    static FileStamp of(const struct stat &info, quint64 hash);
};

/// A 64-bit hash of bytes fed a piece at a time, the same whatever the
/// pieces: fast enough to hash a file while it is read (several GB/s), not
/// meant to resist anyone making collisions on purpose.
class StampHasher
{
public:
    void add(std::string_view bytes);
    quint64 result() const;

private:
    // Four lanes, each taking every fourth word of a 32-byte stripe, so
    // that their multiplications run side by side.
    void mixStripe(const unsigned char *stripe);
    std::uint64_t m_lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    std::uint64_t m_length = 0;
    unsigned char m_tail[32] = {};
    std::size_t m_tailSize = 0;
};

/// The hash StampHasher gives for `bytes` whole.
quint64 stampHash(std::string_view bytes);

/// How the file at a path stands against the stamp taken when it was read.
enum class DiskState {
    Same,    ///< the same bytes (its status unchanged, or its bytes hash the same)
    Changed, ///< other bytes, or another file in its place
    Gone,    ///< nothing is there any more
};

/// Compares the file at `path` (a link's target) with `stamp`. The status
/// alone decides where size, modification time and identity are the same;
/// where any differs (a `touch`, a copy of the same bytes), the file is
/// read and its hash decides. An invalid stamp is Same when no file is
/// there, else Changed (a file appeared where none was read).
DiskState compareWithDisk(const QString &path, const FileStamp &stamp);

/// The stamp of the file at `path` now, its bytes read and hashed; nullopt
/// when it cannot be read.
std::optional<FileStamp> stampOfFile(const QString &path);

/// What a load notes of each file for a later save over it: how its text
/// is laid out, and its stamp.
struct FileFacts
{
    json::TextLayout layout;
    FileStamp stamp;
};

} // namespace tallywick
