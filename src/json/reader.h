// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tallywick::json {

/// Deepest nesting of objects and arrays that the reader accepts. Language
/// files are two levels deep; anything far deeper is refused with an error
/// instead of being read, so that no later walk over the tree can run out of
/// stack.
inline constexpr std::size_t maxDepth = 512;

/// Why a text could not be read, and where the reader stopped.
struct ReadError
{
    QString reason;       ///< what is wrong, in plain words
    qsizetype line = 0;   ///< 1-based line of the place; 0 when no place applies
    qsizetype column = 0; ///< 1-based column of the place, in characters

    /// "line L, column C: reason", or the reason alone when there is no place.
    QString text() const;
};

/// A 1-based line and column (in characters) of a text; 0 where unknown.
struct Place
{
    qsizetype line = 0;
    qsizetype column = 0;
};

/// A parsed top-level object, or why there is none.
struct ReadResult
{
    boost::json::object object;
    std::optional<ReadError> error;
    /// Where the value of each key of the object starts, in key order (one
    /// entry per key of `object` when it was read).
    std::vector<Place> memberPlaces;
};

/// Lets a caller follow and stop a long read from another thread.
struct ReadControl
{
    /// Set to stop the read at the next chunk; the read then fails.
    const std::atomic<bool> *cancelled = nullptr;
    /// Called after each chunk with the number of bytes just parsed.
    std::function<void(std::size_t bytes)> parsed;
    /// Bytes handed to the parser at a time. Smaller chunks split more
    /// tokens between them; the result must not depend on it.
    std::size_t chunk = std::size_t(1) << 20;
};

/// Reads one JSON text (RFC 8259, UTF-8) whose top level must be an object.
/// Objects keep their keys in text order; the tree gets a storage of its own
/// that lives as long as the returned object.
///
/// The text is read once, in chunks: an error names the first fault in text
/// order and its place, found as the read goes, with no second pass.
///
/// Besides what is not JSON, the reader refuses with an error, rather than
/// change anything silently:
/// - bytes that are not valid UTF-8;
/// - a key that stands twice in one object (one of the two texts would be lost);
/// - an escape of a lone UTF-16 surrogate ("\ud800"), which stands for no
///   character and cannot be kept in UTF-8;
/// - a number too large for a double (1e400), and an integer that does not
///   fit in 64 bits, which a double would keep only roughly;
/// - nesting deeper than maxDepth.
///
/// A leading UTF-8 byte-order mark is accepted and dropped. Throws
/// std::bad_alloc when memory runs out.
ReadResult readObject(std::string_view bytes, const ReadControl &control = {});

/// Hands over the next piece of a text on each call, an empty one at its
/// end. A piece stays valid until the next call.
using PieceSource = std::function<std::string_view()>;

/// readObject for a text that comes a piece at a time (a file read in
/// blocks) and is never held whole: memory holds the tree and one piece.
/// Gives the same tree, and the same fault, as readObject;
/// a failing text costs no more than one that loads.
ReadResult readObjectInPieces(const PieceSource &next, const ReadControl &control = {});

/// The one check of UTF-8 that the reader makes, for a text that comes a
/// piece at a time: a character may be cut between two pieces. Overlong
/// forms, surrogates and code points past U+10FFFF are not well formed.
class Utf8Check
{
public:
    static constexpr std::size_t none = std::string_view::npos;

    /// Checks `bytes`, which follow the bytes passed before. Returns the
    /// offset in the whole text of the first byte of the first sequence
    /// that is not well formed, or none. Once it has found a fault, it
    /// returns that fault for every later piece.
    std::size_t pass(std::string_view bytes);

    /// How many of the last bytes passed start a character that is not
    /// whole yet (0 to 3). At the end of the text, that character is a fault.
    std::size_t pending() const { return m_pending; }

    /// Bytes passed so far.
    std::size_t passed() const { return m_passed; }

private:
    std::uint64_t m_state = 0; // where the automaton stands after the bytes passed
    std::size_t m_passed = 0;
    std::size_t m_pending = 0;
    std::size_t m_fault = none;
};

/// Offset of the first byte in `bytes` that is not part of a well-formed
/// UTF-8 sequence, or npos when all of it is (Utf8Check over one piece).
std::size_t firstInvalidUtf8(std::string_view bytes);

} // namespace tallywick::json
