#include "json/reader.h"

#include "json/text.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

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

// What both tree builders share: the parser's limits, the pieces of split
// texts and keys, and numbers. Numbers are refused rather than changed when
// they overflow a double or are integers past 64 bits (a double would keep
// them only roughly), and fractions are converted with correct rounding (the
// library's own conversion can be one unit in the last place off), so the
// shortest text written back stands for the same number as the one read.
template<class Derived>
class BuilderBase
{
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    explicit BuilderBase(bj::storage_ptr sp)
        : m_sp(std::move(sp))
        , m_root(m_sp)
    {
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
        if (m_keyPart.empty())
            return derived().key(s, true, ec);
        m_keyPart.append(s.data(), s.size());
        const bool ok = derived().key(m_keyPart, false, ec);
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
        if (m_stringPart.empty()) {
            derived().add(s);
        } else {
            m_stringPart.append(s.data(), s.size());
            derived().add(bj::string_view(m_stringPart));
            m_stringPart.clear();
        }
        return true;
    }

    bool on_number_part(bj::string_view s, bj::error_code &)
    {
        m_numberPart.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, bj::string_view, bj::error_code &)
    {
        m_numberPart.clear();
        derived().add(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code &)
    {
        m_numberPart.clear();
        derived().add(u);
        return true;
    }
    bool on_double(double d, bj::string_view s, bj::error_code &ec)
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
        if (error == std::errc::result_out_of_range) {
            if (!std::isfinite(d) || std::abs(d) > 1)
                return fail(ec, numberRangeReason);
            exact = std::copysign(0.0, d); // too small for a double: zero, as any reader gives
        } else if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(exact)) {
            return fail(ec, numberRangeReason);
        }
        derived().add(exact);
        return true;
    }
    bool on_bool(bool b, bj::error_code &)
    {
        derived().add(b);
        return true;
    }
    bool on_null(bj::error_code &)
    {
        derived().add(nullptr);
        return true;
    }

protected:
    Derived &derived() { return static_cast<Derived &>(*this); }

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

    bj::storage_ptr m_sp;
    bj::value m_root;

private:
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
};

// The builder of every read. The values of an open container wait in one
// scratch list; when the container ends it is made at its exact size and
// the values move into it. (Growing each object as its keys come would
// leave every smaller table behind in the tree's storage, which frees
// nothing: about as much memory again as the texts.) Their keys wait in one
// scratch text, so that the input need not outlive its piece. A repeated key
// shows only when its object ends; see readObject.
class FastBuilder : public BuilderBase<FastBuilder>
{
public:
    explicit FastBuilder(bj::storage_ptr sp)
        : BuilderBase(std::move(sp))
    {
        m_frames.reserve(64);
        m_entries.reserve(1024);
        m_keys.reserve(std::size_t(64) << 10);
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
                return fail(ec, duplicate(key));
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

    bool key(bj::string_view s, bool, bj::error_code &)
    {
        m_key = {m_keys.size(), s.size()};
        m_keys.append(s.data(), s.size());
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

private:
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

    bj::string_view keyText(Key key) const { return {m_keys.data() + key.at, key.size}; }

    std::vector<Entry> m_entries;
    std::vector<Frame> m_frames;
    Key m_key;
    std::string m_keys;
};

// Builds the tree in place, each key into its object as it is read, so that
// a repeated key stops the read at that key. Slower and hungrier than the
// fast builder; used only to find where a read that failed went wrong.
class CheckingBuilder : public BuilderBase<CheckingBuilder>
{
public:
    explicit CheckingBuilder(bj::storage_ptr sp)
        : BuilderBase(std::move(sp))
    {
        m_stack.reserve(64);
    }

    bool on_object_begin(bj::error_code &)
    {
        bj::value &v = place();
        v.emplace_object();
        m_stack.push_back({&v, nullptr});
        return true;
    }
    bool on_object_end(std::size_t, bj::error_code &)
    {
        m_stack.pop_back();
        return true;
    }
    bool on_array_begin(bj::error_code &)
    {
        bj::value &v = place();
        v.emplace_array();
        m_stack.push_back({&v, nullptr});
        return true;
    }
    bool on_array_end(std::size_t, bj::error_code &)
    {
        m_stack.pop_back();
        return true;
    }

    bool key(bj::string_view s, bool, bj::error_code &ec)
    {
        Frame &top = m_stack.back();
        auto [it, inserted] = top.container->get_object().emplace(s, nullptr);
        if (!inserted)
            return fail(ec, duplicate(s));
        top.slot = &it->value();
        return true;
    }

    template<class T>
    void add(T &&x)
    {
        place() = std::forward<T>(x);
    }

private:
    struct Frame
    {
        bj::value *container; // an object or an array under construction
        bj::value *slot;      // in an object: the value of the last key
    };

    // The value that the next event fills: the root, the slot of the key
    // just read, or a new last element of an array.
    bj::value &place()
    {
        if (m_stack.empty())
            return m_root;
        Frame &top = m_stack.back();
        if (top.slot) {
            bj::value *slot = top.slot;
            top.slot = nullptr;
            return *slot;
        }
        return top.container->get_array().emplace_back(nullptr);
    }

    std::vector<Frame> m_stack;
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

ReadError errorAt(std::string_view text, std::size_t offset, QString reason)
{
    const auto [line, column] = placeOf(text, offset);
    return ReadError{std::move(reason), line, column};
}

} // namespace

namespace {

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

// Four stretches of the input run through the automaton side by side, so
// that the processor overlaps their steps. Each stretch after the first
// starts at a byte that is not a continuation byte: in valid text a character
// starts there, so every stretch must end where it started, in Accept.
bool isValidUtf8(std::string_view bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    const std::uint64_t *row = utf8Automaton.row;
    constexpr int lanes = 4;

    const unsigned char *cut[lanes + 1];
    cut[0] = begin;
    cut[lanes] = end;
    for (int k = 1; k < lanes; ++k) {
        const unsigned char *q = std::max(cut[k - 1], begin + bytes.size() * std::size_t(k) / lanes);
        while (q < end && (*q & 0xC0) == 0x80)
            ++q;
        cut[k] = q;
    }

    std::uint64_t state[lanes] = {};
    std::size_t common = std::size_t(-1);
    for (int k = 0; k < lanes; ++k)
        common = std::min(common, std::size_t(cut[k + 1] - cut[k]));
    const unsigned char *a = cut[0], *b = cut[1], *c = cut[2], *d = cut[3];
    std::uint64_t sa = 0, sb = 0, sc = 0, sd = 0;
    for (std::size_t i = 0; i < common; ++i) {
        sa = (row[a[i]] >> sa) & 63;
        sb = (row[b[i]] >> sb) & 63;
        sc = (row[c[i]] >> sc) & 63;
        sd = (row[d[i]] >> sd) & 63;
    }
    state[0] = sa;
    state[1] = sb;
    state[2] = sc;
    state[3] = sd;
    for (int k = 0; k < lanes; ++k) {
        for (const unsigned char *p = cut[k] + common; p < cut[k + 1]; ++p)
            state[k] = (row[*p] >> state[k]) & 63;
        if (state[k] != Utf8Automaton::Accept)
            return false;
    }
    return true;
}

std::size_t firstInvalidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // nothing past U+10FFFF
        } else {
            return i;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi)
            return i;
        for (std::size_t k = 2; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

std::pair<qsizetype, qsizetype> placeOf(std::string_view bytes, std::size_t offset)
{
    offset = std::min(offset, bytes.size());
    qsizetype line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    qsizetype column = 1;
    for (std::size_t i = lineStart; i < offset; ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            ++column;
    }
    return {line, column};
}

namespace {

// Feeds `bytes` to `parser` in chunks. Returns the error, with its place,
// or nothing when the text was one JSON value.
template<class Builder>
std::optional<ReadError> run(bj::basic_parser<Builder> &parser, std::string_view bytes, const ReadControl &control)
{
    // Chunks keep the progress moving and let a cancelled read stop early.
    const std::size_t chunk = std::max<std::size_t>(1, control.chunk);
    std::size_t offset = 0;
    bj::error_code ec;
    do {
        if (control.cancelled && control.cancelled->load(std::memory_order_relaxed))
            return ReadError{cancelledReason};
        const std::size_t len = std::min(chunk, bytes.size() - offset);
        const bool more = offset + len < bytes.size();
        const std::size_t used = parser.write_some(more, bytes.data() + offset, len, ec);
        if (ec) {
            const std::size_t at = offset + used;
            // The parser checks UTF-8 only as far as it gets; an invalid
            // sequence at or before the stop is what made it stop. (Four
            // bytes past the stop complete any sequence that starts there.)
            const std::size_t bad = firstInvalidUtf8(bytes.substr(0, std::min(bytes.size(), at + 4)));
            if (bad != std::string_view::npos && bad <= at)
                return errorAt(bytes, bad, QStringLiteral("not valid UTF-8"));
            const QString &failure = parser.handler().failure();
            if (!failure.isEmpty())
                return errorAt(bytes, at, failure);
            if (ec == bj::error::incomplete) {
                // Nothing more came: the place is the end of the text.
                if (onlyWhitespace(bytes))
                    return ReadError{QStringLiteral("the file holds no JSON text")};
                return errorAt(bytes, bytes.size(), QStringLiteral("not valid JSON: the text ends too early"));
            }
            return errorAt(bytes, at, reasonFor(ec, bytes.substr(0, at), at));
        }
        if (used < len) {
            // The value ended before the text did.
            const std::size_t at = offset + used;
            const std::size_t bad = firstInvalidUtf8(bytes.substr(at));
            if (bad != std::string_view::npos)
                return errorAt(bytes, at + bad, QStringLiteral("not valid UTF-8"));
            return errorAt(bytes, at, QStringLiteral("not valid JSON: more text after the end of the top-level value"));
        }
        offset += len;
        if (control.parsed)
            control.parsed(len);
    } while (offset < bytes.size());
    return std::nullopt;
}

} // namespace

ReadResult readObject(std::string_view bytes, const ReadControl &control)
{
    // A byte-order mark carries nothing for UTF-8; many Windows editors still
    // write one, so it is dropped rather than refused.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);

    bj::parse_options options;
    options.max_depth = maxDepth;

    // The parser's own UTF-8 check, byte by byte inside every text, costs
    // more than the rest of the parse; the fast path checks the whole input
    // at once beforehand instead. Any fault sends the read to the checking
    // path below, which finds the first one in text order.
    if (isValidUtf8(bytes)) {
        bj::parse_options fastOptions = options;
        fastOptions.allow_invalid_utf8 = true;
        bj::basic_parser<FastBuilder> parser(fastOptions, treeStorage());
        std::optional<ReadError> error = run(parser, bytes, control);
        if (!error) {
            bj::value &root = parser.handler().root();
            if (!root.is_object())
                return {{}, ReadError{QStringLiteral("the top level is not an object")}};
            return {std::move(root.get_object()), std::nullopt};
        }
        if (control.cancelled && control.cancelled->load())
            return {{}, std::move(error)};
    }
    // The fast builder sees a repeated key only when its object ends, after
    // whatever follows the key in that object, a syntax error included. The
    // checking builder stops at the first fault in text order, so a failed
    // read is read again with it (and the parser's UTF-8 check), for the
    // error the user is shown.
    bj::basic_parser<CheckingBuilder> parser(options, treeStorage());
    ReadControl quiet;
    quiet.cancelled = control.cancelled;
    quiet.chunk = control.chunk;
    std::optional<ReadError> error = run(parser, bytes, quiet);
    // Both builders refuse the same texts; the fallback is never taken.
    return {{}, error ? std::move(error) : ReadError{QStringLiteral("not valid JSON")}};
}

namespace {

// The UTF-8 check of a text that comes in pieces: a character cut between
// two pieces is checked once it is whole.
class PieceUtf8Check
{
public:
    /// False when `piece` holds a byte that is not well-formed UTF-8 where
    /// it stands.
    bool add(std::string_view piece)
    {
        if (!m_tail.empty()) {
            const std::size_t need = sequenceLength(m_tail.front()) - m_tail.size();
            const std::size_t take = std::min(need, piece.size());
            m_tail.append(piece.substr(0, take));
            piece.remove_prefix(take);
            if (take < need)
                return true; // still cut short
            if (firstInvalidUtf8(m_tail) != std::string_view::npos)
                return false;
            m_tail.clear();
        }
        // A character cut short at the end waits for the next piece.
        std::size_t whole = piece.size();
        for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
            const auto c = static_cast<unsigned char>(piece[piece.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue;
            if (sequenceLength(char(c)) > back)
                whole = piece.size() - back;
            break;
        }
        if (!isValidUtf8(piece.substr(0, whole)))
            return false;
        m_tail.assign(piece.substr(whole));
        return true;
    }
    /// False when the text ended inside a character.
    bool finish() const { return m_tail.empty(); }

private:
    // The length of the sequence that `lead` starts; 1 where it starts none
    // (the check then refuses it).
    static std::size_t sequenceLength(char lead)
    {
        const auto c = static_cast<unsigned char>(lead);
        if (c >= 0xC2 && c <= 0xDF)
            return 2;
        if (c >= 0xE0 && c <= 0xEF)
            return 3;
        if (c >= 0xF0 && c <= 0xF4)
            return 4;
        return 1;
    }

    std::string m_tail;
};

} // namespace

std::optional<ReadResult> readObjectInPieces(const PieceSource &next, const ReadControl &control)
{
    bj::parse_options options;
    options.max_depth = maxDepth;
    options.allow_invalid_utf8 = true; // checked piece by piece below
    bj::basic_parser<FastBuilder> parser(options, treeStorage());
    PieceUtf8Check utf8;
    bj::error_code ec;

    std::string head; // the first bytes, until they tell whether a byte-order mark leads
    bool started = false;
    for (;;) {
        if (control.cancelled && control.cancelled->load(std::memory_order_relaxed))
            return ReadResult{{}, ReadError{cancelledReason}};
        const std::string_view piece = next();
        std::string_view text = piece;
        if (!started) {
            head.append(piece);
            if (head.size() < 3 && !piece.empty())
                continue;
            started = true;
            text = head;
            if (text.substr(0, 3) == "\xEF\xBB\xBF")
                text.remove_prefix(3);
        }
        if (!text.empty()) {
            if (!utf8.add(text))
                return std::nullopt;
            const std::size_t used = parser.write_some(true, text.data(), text.size(), ec);
            if (ec || used < text.size())
                return std::nullopt;
            if (control.parsed)
                control.parsed(text.size());
        }
        if (piece.empty())
            break;
    }
    static const char nothing = 0;
    parser.write_some(false, &nothing, 0, ec);
    if (ec || !utf8.finish())
        return std::nullopt;
    bj::value &root = parser.handler().root();
    if (!root.is_object())
        return ReadResult{{}, ReadError{QStringLiteral("the top level is not an object")}};
    return ReadResult{std::move(root.get_object()), std::nullopt};
}

} // namespace tallywick::json
