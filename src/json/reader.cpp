// SPDX-License-Identifier: MIT
#include "json/reader.h"

#include "json/text.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace tallywick::json {

namespace bj = boost::json;

QString ReadError::text() const
{
    if (line <= 0)
        return reason;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(reason);
}

namespace {

// Reasons the tree builder stops on its own, on top of the parser's errors.
const QString duplicateKeyReason = QStringLiteral("the key \"%1\" stands twice in one object");
const QString numberRangeReason = QStringLiteral("a number is out of range");
const QString bigIntegerReason = QStringLiteral("an integer does not fit in 64 bits and would lose digits");
const QString cancelledReason = QStringLiteral("the read was stopped");

// The line and column of a byte offset, counted as the text goes by: the
// text is never held whole, so a place is counted while its bytes are at
// hand. Columns count characters: continuation bytes belong to the
// character before them.
class PlaceCounter
{
public:
    std::size_t offset() const { return m_offset; }
    Place place() const { return m_place; }

    /// Counts `bytes`, which follow the offset counted so far.
    void pass(std::string_view bytes)
    {
        if (bytes.empty())
            return; // its data may be null, which memrchr must not see
        const void *newline = memrchr(bytes.data(), '\n', bytes.size());
        if (!newline) {
            m_place.column += characters(bytes);
        } else {
            const std::size_t last = std::size_t(static_cast<const char *>(newline) - bytes.data());
            m_place.line += qsizetype(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(last) + 1, '\n'));
            m_place.column = 1 + characters(bytes.substr(last + 1));
        }
        m_offset += bytes.size();
    }

private:
    static qsizetype characters(std::string_view bytes)
    {
        return qsizetype(std::count_if(bytes.begin(), bytes.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    std::size_t m_offset = 0;
    Place m_place{1, 1};
};

// Where the n-th string of the text ends. The parser hands over a string
// that holds no escape as a view into its input, which tells where it
// ends; one with an escape comes unescaped from a buffer of the parser's
// own. The counter is anchored at each string of the first kind and counts
// closing quotes from there when the place of one of the second kind is
// asked for.
class QuoteCounter
{
public:
    static constexpr std::size_t none = std::size_t(-1);

    /// String `n` ends with the quote at `quote`.
    void anchor(std::uint64_t n, std::size_t quote)
    {
        if (quote + 1 < m_at)
            return;
        m_closed = n;
        m_at = quote + 1;
        m_inString = false;
        m_escaped = false;
    }

    /// Counts on through `buffer` (which starts at `base`) up to `limit`,
    /// or until string `n` has ended. Returns the offset of its closing
    /// quote, or `none` when it does not end before `limit`.
    std::size_t scan(std::string_view buffer, std::size_t base, std::size_t limit, std::uint64_t n)
    {
        for (std::size_t at = std::max(m_at, base); at < limit; ++at) {
            const char c = buffer[at - base];
            if (!m_inString) {
                m_inString = c == '"';
            } else if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inString = false;
                if (++m_closed == n) {
                    m_at = at + 1;
                    return at;
                }
            }
        }
        m_at = std::max(m_at, limit);
        return none;
    }

private:
    std::uint64_t m_closed = 0; // strings ended before m_at
    std::size_t m_at = 0;
    bool m_inString = false;
    bool m_escaped = false;
};

// The builder of every read. The values of an open container wait in one
// scratch list; when the container ends it is made at its exact size and
// the values move into it. (Growing each object as its keys come would
// leave every smaller table behind in the tree's storage, which frees
// nothing: about as much memory again as the texts.) Their keys wait in one
// scratch text, so that the input need not outlive its piece.
//
// A repeated key stops the read at that key, so that the first fault in
// text order is the one reported: the keys of each open object are looked
// up as they come, in the object's few keys or, past those, in a scratch
// hash table of the object's depth.
//
// It also notes where the value of each top-level key starts (for the
// message about a group that holds something other than texts), from the
// end of the key and the bytes that follow it.
//
// Numbers are refused rather than changed when they overflow a double, are
// too small for one to tell them from zero, or are integers past 64 bits (a double would keep them only roughly), and
// fractions are converted with correct rounding (the library's own
// conversion can be one unit in the last place off), so the shortest text
// written back stands for the same number as the one read.
class TreeBuilder
{
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    explicit TreeBuilder(bj::storage_ptr sp)
        : m_sp(std::move(sp))
        , m_root(m_sp)
    {
        m_frames.reserve(64);
        m_entries.reserve(1024);
        m_keys.reserve(std::size_t(64) << 10);
    }

    bj::value &root() { return m_root; }
    const QString &failure() const { return m_failure; }

    bool on_document_begin(bj::error_code &) { return true; }
    bool on_document_end(bj::error_code &) { return true; }
    bool on_comment_part(bj::string_view, bj::error_code &) { return true; }
    bool on_comment(bj::string_view, bj::error_code &) { return true; }

    bool on_key_part(bj::string_view s, std::size_t, bj::error_code &)
    {
        m_keyPart.append(s.data(), s.size());
        return true;
    }
    bool on_key(bj::string_view s, std::size_t, bj::error_code &ec)
    {
        stringEnded(s);
        if (m_keyPart.empty())
            return key(s, ec);
        m_keyPart.append(s.data(), s.size());
        const bool ok = key(m_keyPart, ec);
        m_keyPart.clear();
        return ok;
    }

    bool on_string_part(bj::string_view s, std::size_t, bj::error_code &)
    {
        m_stringPart.append(s.data(), s.size());
        return true;
    }
    bool on_string(bj::string_view s, std::size_t, bj::error_code &)
    {
        stringEnded(s);
        if (m_stringPart.empty()) {
            add(s);
        } else {
            m_stringPart.append(s.data(), s.size());
            add(bj::string_view(m_stringPart));
            m_stringPart.clear();
        }
        return true;
    }

    bool on_number_part(bj::string_view s, bj::error_code &)
    {
        m_numberPart.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view s, bj::error_code &)
    {
        // "-0" has no integer of its own: it is kept as the double -0, which
        // is written back with its sign.
        const bj::string_view first = m_numberPart.empty() ? s : bj::string_view(m_numberPart);
        const bool negativeZero = i == 0 && !first.empty() && first.front() == '-';
        m_numberPart.clear();
        if (negativeZero)
            add(-0.0);
        else
            add(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code &)
    {
        m_numberPart.clear();
        add(u);
        return true;
    }
    bool on_double(double, bj::string_view s, bj::error_code &ec)
    {
        bj::string_view text = s;
        if (!m_numberPart.empty()) {
            m_numberPart.append(s.data(), s.size());
            text = m_numberPart;
        }
        if (!isFraction(text))
            return fail(ec, bigIntegerReason);
        double exact = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
        m_numberPart.clear();
        // Out of range both ways: too large for a double, or a number other
        // than zero too small for one, which would be written back as 0.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(exact))
            return fail(ec, numberRangeReason);
        add(exact);
        return true;
    }
    bool on_bool(bool b, bj::error_code &)
    {
        add(b);
        return true;
    }
    bool on_null(bj::error_code &)
    {
        add(nullptr);
        return true;
    }

    bool on_object_begin(bj::error_code &)
    {
        m_frames.push_back({m_entries.size(), m_keys.size(), m_key});
        return true;
    }
    bool on_object_end(std::size_t n, bj::error_code &ec)
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        bj::value v(bj::object_kind, m_sp);
        bj::object &object = v.get_object();
        object.reserve(n);
        for (std::size_t i = frame.first; i < m_entries.size(); ++i) {
            const bj::string_view key = keyText(m_entries[i].key);
            if (!object.emplace(key, std::move(m_entries[i].value)).second)
                return fail(ec, duplicate(key)); // found as the key came; kept as a guard
        }
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(frame.first), m_entries.end());
        m_keys.resize(frame.keysFrom);
        m_key = frame.key;
        add(std::move(v));
        return true;
    }
    bool on_array_begin(bj::error_code &)
    {
        m_frames.push_back({m_entries.size(), m_keys.size(), m_key});
        return true;
    }
    bool on_array_end(std::size_t n, bj::error_code &)
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        bj::value v(bj::array_kind, m_sp);
        bj::array &array = v.get_array();
        array.reserve(n);
        for (std::size_t i = frame.first; i < m_entries.size(); ++i)
            array.emplace_back(std::move(m_entries[i].value));
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(frame.first), m_entries.end());
        m_keys.resize(frame.keysFrom);
        m_key = frame.key;
        add(std::move(v));
        return true;
    }

    /// The parser is about to read `buffer`, which starts at `base` in the text.
    void startBuffer(std::string_view buffer, std::size_t base)
    {
        m_buffer = buffer;
        m_base = base;
        m_bufferStart = m_places;
        if (m_memberPending)
            placeMember(base);
    }
    /// The parser has read all of the buffer.
    void endBuffer()
    {
        const std::size_t end = m_base + m_buffer.size();
        placesTo(end);
        m_quotes.scan(m_buffer, m_base, end, 0);
        m_buffer = {};
        m_base = end;
        m_bufferStart = m_places;
    }
    /// The place of `offset`, in the buffer being read or at its end.
    Place placeOf(std::size_t offset) const
    {
        PlaceCounter from = offset >= m_places.offset() ? m_places : m_bufferStart;
        from.pass(m_buffer.substr(from.offset() - m_base, offset - from.offset()));
        return from.place();
    }

    std::vector<Place> takeMemberPlaces() { return std::move(m_memberPlaces); }

private:
    /// A key or text has ended; `last` is the last piece the parser gave.
    void stringEnded(bj::string_view last)
    {
        ++m_strings;
        m_lastQuote = QuoteCounter::none;
        const auto end = reinterpret_cast<std::uintptr_t>(last.data() + last.size());
        const auto begin = reinterpret_cast<std::uintptr_t>(m_buffer.data());
        if (end >= begin && end < begin + m_buffer.size()) {
            m_lastQuote = m_base + (end - begin);
            m_quotes.anchor(m_strings, m_lastQuote);
        }
    }

    bool key(bj::string_view s, bj::error_code &ec)
    {
        const std::size_t depth = m_frames.size() - 1;
        const std::size_t count = m_entries.size() - m_frames.back().first;
        if (repeated(depth, s, count))
            return fail(ec, duplicate(s));
        m_key = {m_keys.size(), s.size()};
        m_keys.append(s.data(), s.size());
        if (depth == 0)
            noteMember();
        return true;
    }

    void add(bj::value &&v)
    {
        if (m_frames.empty())
            m_root = std::move(v);
        else
            m_entries.push_back({m_key, std::move(v)});
    }
    template<class T>
    void add(T &&x)
    {
        add(bj::value(std::forward<T>(x), m_sp));
    }

    bool fail(bj::error_code &ec, const QString &reason)
    {
        m_failure = reason;
        ec = bj::error::exception;
        return false;
    }

    static QString duplicate(bj::string_view key)
    {
        return duplicateKeyReason.arg(excerpt(toQString(key)));
    }

    static bool isFraction(bj::string_view s)
    {
        for (char c : s) {
            if (c == '.' || c == 'e' || c == 'E')
                return true;
        }
        return false;
    }

    std::string m_keyPart;
    std::string m_stringPart;
    std::string m_numberPart;
    QString m_failure;

    // A key as a place in m_keys, which moves as it grows.
    struct Key
    {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Entry
    {
        Key key; // unused in arrays
        bj::value value;
    };
    struct Frame
    {
        std::size_t first;    // its first entry in m_entries
        std::size_t keysFrom; // where the keys of its entries start in m_keys
        Key key;              // its key in the object around it
    };
    // The keys of an object past its first few, by their hash: each cell
    // holds 1 + the key's number in the object, 0 when free.
    struct KeyTable
    {
        std::vector<std::uint32_t> cells;
        std::size_t mask = 0;
    };
    static constexpr std::size_t fewKeys = 8;

    bj::string_view keyText(Key key) const { return {m_keys.data() + key.at, key.size}; }

    // True when `s` is among the `count` keys that the object at `depth`
    // already holds; notes it there otherwise.
    bool repeated(std::size_t depth, bj::string_view s, std::size_t count)
    {
        const std::size_t first = m_frames[depth].first;
        if (count < fewKeys) {
            for (std::size_t i = first; i < first + count; ++i) {
                if (keyText(m_entries[i].key) == s)
                    return true;
            }
            return false;
        }
        if (m_tables.size() <= depth)
            m_tables.resize(depth + 1);
        KeyTable &table = m_tables[depth];
        if (count == fewKeys || (count + 1) * 2 > table.cells.size()) {
            // A new object at this depth, or one that has outgrown its table.
            std::size_t size = 32;
            while (size < (count + 1) * 2)
                size *= 2;
            table.cells.assign(size, 0);
            table.mask = size - 1;
            for (std::size_t n = 0; n < count; ++n)
                insert(table, keyText(m_entries[first + n].key), n, first);
        }
        return !insert(table, s, count, first);
    }

    // Puts key number `n` in the table; false when an equal key is there.
    bool insert(KeyTable &table, bj::string_view s, std::size_t n, std::size_t first)
    {
        std::size_t slot = std::hash<std::string_view>{}(std::string_view(s.data(), s.size())) & table.mask;
        while (const std::uint32_t held = table.cells[slot]) {
            if (keyText(m_entries[first + held - 1].key) == s)
                return false;
            slot = (slot + 1) & table.mask;
        }
        table.cells[slot] = std::uint32_t(n + 1);
        return true;
    }

    // A top-level key has ended: its value starts after the blanks and the
    // colon that follow it, in this buffer or the next one.
    void noteMember()
    {
        std::size_t quote = m_lastQuote;
        if (quote == QuoteCounter::none)
            quote = m_quotes.scan(m_buffer, m_base, m_base + m_buffer.size(), m_strings);
        if (quote == QuoteCounter::none) {
            m_memberPlaces.push_back({}); // not found: no place rather than a wrong one
            return;
        }
        placesTo(quote);
        placeMember(quote + 1);
    }
    void placeMember(std::size_t from)
    {
        const std::size_t end = m_base + m_buffer.size();
        std::size_t at = from;
        while (at < end && isBlankOrColon(m_buffer[at - m_base]))
            ++at;
        m_memberPending = at == end;
        if (!m_memberPending)
            m_memberPlaces.push_back(placeOf(at));
    }
    static bool isBlankOrColon(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':'; }
    void placesTo(std::size_t offset)
    {
        if (offset > m_places.offset())
            m_places.pass(m_buffer.substr(m_places.offset() - m_base, offset - m_places.offset()));
    }

    bj::storage_ptr m_sp;
    bj::value m_root;
    std::vector<Entry> m_entries;
    std::vector<Frame> m_frames;
    Key m_key;
    std::string m_keys;
    std::vector<KeyTable> m_tables; // by depth

    // Where the parser reads: its buffer, and the offset of the buffer in the text.
    std::string_view m_buffer;
    std::size_t m_base = 0;
    PlaceCounter m_places;      // counted up to a point of the buffer
    PlaceCounter m_bufferStart; // at the start of the buffer
    QuoteCounter m_quotes;
    std::uint64_t m_strings = 0;                    // keys and texts ended so far
    std::size_t m_lastQuote = QuoteCounter::none;   // where the last one ended, when known
    bool m_memberPending = false;                   // a top-level value starts in a later buffer
    std::vector<Place> m_memberPlaces;
};

// The tree's storage takes its blocks straight from the system and gives
// them back when the tree is dropped. Blocks taken through malloc would stay
// in its heaps after a set is closed, scattered between other allocations,
// and opening sets one after another would keep raising the memory in use.
//
// Each block starts with the size of its mapping, and a block is unmapped by
// that size, not by the one it is given back with: Boost.JSON 1.81's
// monotonic resource gives a block back as smaller than it took (it leaves
// out its own header), which left the last page of every block mapped for
// good, and every load added mappings until the system had no more.
class PageResource : public bj::memory_resource
{
    static constexpr std::size_t header = 64;

    static std::size_t pages(std::size_t bytes)
    {
        static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
    static std::size_t offset(std::size_t align) { return std::max(header, align); }

    void *do_allocate(std::size_t bytes, std::size_t align) override
    {
        const std::size_t size = pages(bytes + offset(align));
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        *static_cast<std::size_t *>(p) = size;
        return static_cast<char *>(p) + offset(align);
    }
    void do_deallocate(void *p, std::size_t, std::size_t align) override
    {
        void *mapping = static_cast<char *>(p) - offset(align);
        munmap(mapping, *static_cast<std::size_t *>(mapping));
    }
    bool do_is_equal(const bj::memory_resource &other) const noexcept override { return this == &other; }
};

// A storage of its own for each tree: a monotonic resource (allocation is a
// pointer bump, dropping the tree frees its blocks at once) on whole pages.
bj::storage_ptr treeStorage()
{
    // Never destroyed: a tree may still be dropped while the program ends.
    static PageResource &pages = *new PageResource;
    return bj::make_shared_resource<bj::monotonic_resource>(std::size_t(64) << 10, bj::storage_ptr(&pages));
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when the six bytes before `offset` escape a UTF-16 surrogate
// ("\ud800"): the library stops right after such an escape when no partner
// follows, with a plain syntax error.
bool followsSurrogateEscape(std::string_view text, std::size_t offset)
{
    if (offset < 6 || offset > text.size())
        return false;
    const std::string_view e = text.substr(offset - 6, 6);
    return e[0] == '\\' && e[1] == 'u' && (e[2] == 'd' || e[2] == 'D')
        && std::string_view("89abcdefABCDEF").find(e[3]) != std::string_view::npos
        && isHex(e[4]) && isHex(e[5]);
}

bool onlyWhitespace(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

QString reasonFor(const bj::error_code &ec, std::string_view text, std::size_t offset)
{
    if (ec == bj::error::too_deep)
        return QStringLiteral("nested deeper than %1 levels").arg(maxDepth);
    if (ec == bj::error::illegal_leading_surrogate || ec == bj::error::illegal_trailing_surrogate
        || followsSurrogateEscape(text, offset))
        return QStringLiteral("a lone UTF-16 surrogate escape stands for no character");
    if (ec == bj::error::exponent_overflow)
        return QStringLiteral("a number is out of range");
    if (ec == bj::error::syntax)
        return QStringLiteral("not valid JSON");
    return QStringLiteral("not valid JSON (%1)").arg(QString::fromStdString(ec.message()));
}

// A UTF-8 checker as a table-driven automaton: each byte's entry holds, for
// every state, the next state's shift (states are multiples of 6), so one
// step is a table load, a shift and a mask, with no branch.
struct Utf8Automaton
{
    enum : unsigned {
        Accept = 0,
        Reject = 6,
        OneMore = 12,     // one continuation byte to come
        TwoMore = 18,     // two to come
        AfterE0 = 24,     // A0..BF, then one more (no overlong forms)
        AfterED = 30,     // 80..9F, then one more (no surrogates)
        ThreeMore = 36,   // three to come
        AfterF0 = 42,     // 90..BF, then two more (no overlong forms)
        AfterF4 = 48,     // 80..8F, then two more (nothing past U+10FFFF)
    };
    std::uint64_t row[256] = {};

    static constexpr unsigned next(unsigned state, unsigned b)
    {
        const bool cont = b >= 0x80 && b <= 0xBF;
        switch (state) {
        case Accept:
            if (b < 0x80)
                return Accept;
            if (b >= 0xC2 && b <= 0xDF)
                return OneMore;
            if (b == 0xE0)
                return AfterE0;
            if (b == 0xED)
                return AfterED;
            if (b >= 0xE1 && b <= 0xEF)
                return TwoMore;
            if (b == 0xF0)
                return AfterF0;
            if (b >= 0xF1 && b <= 0xF3)
                return ThreeMore;
            if (b == 0xF4)
                return AfterF4;
            return Reject;
        case OneMore:
            return cont ? Accept : Reject;
        case TwoMore:
            return cont ? OneMore : Reject;
        case AfterE0:
            return b >= 0xA0 && b <= 0xBF ? OneMore : Reject;
        case AfterED:
            return b >= 0x80 && b <= 0x9F ? OneMore : Reject;
        case ThreeMore:
            return cont ? TwoMore : Reject;
        case AfterF0:
            return b >= 0x90 && b <= 0xBF ? TwoMore : Reject;
        case AfterF4:
            return b >= 0x80 && b <= 0x8F ? TwoMore : Reject;
        default:
            return Reject;
        }
    }

    constexpr Utf8Automaton()
    {
        for (unsigned b = 0; b < 256; ++b) {
            for (unsigned state = 0; state <= AfterF4; state += 6)
                row[b] |= std::uint64_t(next(state, b)) << state;
        }
    }
};
constexpr Utf8Automaton utf8Automaton;

} // namespace

// One walk a byte at a time both checks and finds where a faulty sequence
// starts. (Four stretches walked side by side, with a second walk only to
// place a fault, took 32 ms instead of 55 ms over a 100 MB file whose whole
// read takes about 600 ms: a gain lost in the noise of bench_files'
// editor_load_cpu_ms, so it was not kept. Skipping ASCII eight bytes at a
// time took 160 ms on the same file, whose texts mix short words of ASCII
// with other characters.)
std::size_t Utf8Check::pass(std::string_view bytes)
{
    if (m_fault != none)
        return m_fault;
    const std::uint64_t *row = utf8Automaton.row;
    std::uint64_t state = m_state;
    std::size_t lead = m_passed - m_pending; // where the character being walked starts
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (state == Utf8Automaton::Accept)
            lead = m_passed + i;
        state = (row[static_cast<unsigned char>(bytes[i])] >> state) & 63;
        if (state == Utf8Automaton::Reject) {
            m_fault = lead;
            return m_fault;
        }
    }
    m_state = state;
    m_passed += bytes.size();
    m_pending = state == Utf8Automaton::Accept ? 0 : m_passed - lead;
    return none;
}

std::size_t firstInvalidUtf8(std::string_view bytes)
{
    Utf8Check check;
    const std::size_t fault = check.pass(bytes);
    if (fault != Utf8Check::none || check.pending() == 0)
        return fault;
    return bytes.size() - check.pending();
}

namespace {

// The one read, a piece at a time, in one pass: each piece is checked as
// UTF-8 and handed to the parser, and a fault is placed while its bytes are
// at hand, so the text is never read a second time.
class PieceReader
{
public:
    explicit PieceReader(const ReadControl &control)
        : m_control(control)
        , m_parser(parseOptions(), treeStorage())
    {
    }

    /// False once the read has failed; the error is then set.
    bool add(std::string_view piece)
    {
        if (!m_started) {
            // The first bytes tell whether a byte-order mark leads, which
            // carries nothing for UTF-8 and is dropped.
            m_head.append(piece);
            if (m_head.size() < 3 && !piece.empty())
                return true;
            m_started = true;
            std::string head = std::move(m_head);
            std::string_view text = head;
            if (text.substr(0, 3) == "\xEF\xBB\xBF")
                text.remove_prefix(3);
            return addText(text);
        }
        return addText(piece);
    }

    ReadResult finish()
    {
        if (!m_error && !m_started) {
            m_started = true;
            std::string head = std::move(m_head);
            addText(head);
        }
        if (m_error)
            return {{}, std::move(m_error), {}};
        if (m_utf8.pending())
            return failed(notUtf8, m_fed); // the text ends inside a character
        static const char nothing = 0;
        bj::error_code ec;
        m_parser.write_some(false, &nothing, 0, ec);
        if (ec) {
            if (!m_sawText)
                return {{}, ReadError{QStringLiteral("the file holds no JSON text")}, {}};
            const QString &failure = m_parser.handler().failure();
            return failed(failure.isEmpty() ? QStringLiteral("not valid JSON: the text ends too early") : failure, m_fed);
        }
        bj::value &root = m_parser.handler().root();
        if (!root.is_object())
            return {{}, ReadError{QStringLiteral("the top level is not an object")}, {}};
        return {std::move(root.get_object()), std::nullopt, m_parser.handler().takeMemberPlaces()};
    }

private:
    static inline const QString notUtf8 = QStringLiteral("not valid UTF-8");

    static bj::parse_options parseOptions()
    {
        bj::parse_options options;
        options.max_depth = maxDepth;
        options.allow_invalid_utf8 = true; // checked piece by piece below
        return options;
    }

    bool addText(std::string_view text)
    {
        if (m_control.cancelled && m_control.cancelled->load(std::memory_order_relaxed)) {
            m_error = ReadError{cancelledReason};
            return false;
        }
        // The parser gets the bytes up to the first fault, or up to a
        // character that is not whole yet, which waits for the next piece:
        // it sees only checked bytes, so the first fault in text order is
        // the one reported, whichever kind it is.
        const std::size_t fault = m_utf8.pass(text);
        const std::size_t checked = fault != Utf8Check::none ? fault : m_utf8.passed() - m_utf8.pending();
        const std::size_t fromHeld = std::min(checked - m_fed, m_held.size());
        if (fromHeld) {
            const std::string held = m_held.substr(0, fromHeld);
            m_held.erase(0, fromHeld);
            if (!parse(held))
                return false;
        }
        const std::size_t fromText = checked - m_fed;
        if (!parse(text.substr(0, fromText)))
            return false;
        if (fault != Utf8Check::none)
            return fail(notUtf8, m_fed);
        m_held.append(text.substr(fromText));
        return true;
    }

    bool parse(std::string_view bytes)
    {
        if (bytes.empty())
            return true;
        TreeBuilder &builder = m_parser.handler();
        builder.startBuffer(bytes, m_fed);
        bj::error_code ec;
        const std::size_t used = m_parser.write_some(true, bytes.data(), bytes.size(), ec);
        if (ec) {
            const QString &failure = builder.failure();
            if (!failure.isEmpty())
                return fail(failure, m_fed + used);
            const std::string_view before = recentBefore(bytes, used);
            return fail(reasonFor(ec, before, before.size()), m_fed + used);
        }
        if (used < bytes.size())
            return fail(QStringLiteral("not valid JSON: more text after the end of the top-level value"), m_fed + used);
        builder.endBuffer();
        if (!m_sawText)
            m_sawText = !onlyWhitespace(bytes);
        m_recent = std::string(recentBefore(bytes, bytes.size()));
        m_fed += bytes.size();
        if (m_control.parsed)
            m_control.parsed(bytes.size());
        return true;
    }

    // The six bytes before `at` in `bytes`, with those of earlier pieces
    // where `at` is near the start.
    std::string_view recentBefore(std::string_view bytes, std::size_t at)
    {
        if (at >= 6)
            return bytes.substr(at - 6, 6);
        m_window = m_recent + std::string(bytes.substr(0, at));
        return std::string_view(m_window).substr(m_window.size() - std::min<std::size_t>(6, m_window.size()));
    }

    bool fail(QString reason, std::size_t offset)
    {
        const Place place = m_parser.handler().placeOf(offset);
        m_error = ReadError{std::move(reason), place.line, place.column};
        return false;
    }
    ReadResult failed(QString reason, std::size_t offset)
    {
        fail(std::move(reason), offset);
        return {{}, std::move(m_error), {}};
    }

    const ReadControl &m_control;
    bj::basic_parser<TreeBuilder> m_parser;
    std::optional<ReadError> m_error;
    std::string m_head;    // the first bytes, until they tell whether a byte-order mark leads
    bool m_started = false;
    Utf8Check m_utf8;
    std::string m_held;    // the start of a character cut at the end of the last piece
    std::size_t m_fed = 0; // bytes of the text handed to the parser
    bool m_sawText = false;
    std::string m_recent;  // the last bytes handed to the parser
    std::string m_window;
};

} // namespace

ReadResult readObject(std::string_view bytes, const ReadControl &control)
{
    // Chunks keep the progress moving and let a stopped read end early.
    const std::size_t chunk = std::max<std::size_t>(1, control.chunk);
    PieceReader reader(control);
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, chunk);
        bytes.remove_prefix(piece.size());
        if (!reader.add(piece))
            break;
    }
    return reader.finish();
}

ReadResult readObjectInPieces(const PieceSource &next, const ReadControl &control)
{
    PieceReader reader(control);
    for (;;) {
        const std::string_view piece = next();
        if (piece.empty() || !reader.add(piece))
            break;
    }
    return reader.finish();
}

} // namespace tallywick::json
