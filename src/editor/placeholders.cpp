// SPDX-License-Identifier: MIT
#include "editor/placeholders.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tallywick {

namespace {

// The reading works on code units: every form is ASCII, so UTF-8 bytes and
// UTF-16 units are read alike, and a unit outside ASCII is never part of a
// form (a UTF-8 byte above 0x7f is negative as a char, which no test below
// takes for a letter or digit).

template<class C>
using View = std::basic_string_view<C>;

// One placeholder as it is compared: the trimmed name of a {{ name }}, or
// the whole of any other form. A view into the text: reading allocates
// nothing.
template<class C>
struct Token
{
    bool mustache = false;
    View<C> key;

    friend bool operator==(const Token &, const Token &) = default;
    friend bool operator<(const Token &a, const Token &b)
    {
        return a.mustache != b.mustache ? a.mustache < b.mustache : a.key < b.key;
    }
};

template<class C>
bool isDigit(C c)
{
    return c >= C('0') && c <= C('9');
}

template<class C>
bool isNameStart(C c)
{
    return (c >= C('a') && c <= C('z')) || (c >= C('A') && c <= C('Z')) || c == C('_');
}

template<class C>
bool isBlank(C c)
{
    return c == C(' ') || c == C('\t') || c == C('\n') || c == C('\r');
}

template<class C>
bool isOneOf(C c, std::string_view ascii)
{
    return static_cast<std::make_unsigned_t<C>>(c) < 0x80 && ascii.find(char(c)) != std::string_view::npos;
}

// {{ name }} at `at`, which holds "{{": its end, or 0.
template<class C>
std::size_t mustacheAt(View<C> text, std::size_t at, View<C> &name)
{
    std::size_t close = at + 2;
    while (close < text.size() && text[close] != C('{') && text[close] != C('}'))
        ++close;
    if (close + 1 >= text.size() || text[close] != C('}') || text[close + 1] != C('}'))
        return 0;
    std::size_t begin = at + 2;
    std::size_t end = close;
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end)
        return 0;
    name = text.substr(begin, end - begin);
    return close + 2;
}

// {name} or {0} at `at`, which holds "{": its end, or 0.
template<class C>
std::size_t bracedAt(View<C> text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i >= text.size())
        return 0;
    if (isDigit(text[i])) {
        while (i < text.size() && isDigit(text[i]))
            ++i;
    } else if (isNameStart(text[i])) {
        while (i < text.size() && (isNameStart(text[i]) || isDigit(text[i])))
            ++i;
    } else {
        return 0;
    }
    return i < text.size() && text[i] == C('}') ? i + 1 : 0;
}

// A printf conversion at `at`, which holds "%" and not "%%": its end, or 0.
template<class C>
std::size_t printfAt(View<C> text, std::size_t at)
{
    const std::size_t n = text.size();
    std::size_t i = at + 1;
    const auto digits = [&] {
        while (i < n && isDigit(text[i]))
            ++i;
    };
    // A position; digits not followed by "$" are the width.
    if (i < n && text[i] != C('0') && isDigit(text[i])) {
        const std::size_t start = i;
        digits();
        if (i < n && text[i] == C('$'))
            ++i;
        else
            i = start;
    }
    while (i < n && isOneOf(text[i], "-+0#"))
        ++i;
    digits();
    if (i + 1 < n && text[i] == C('.') && isDigit(text[i + 1])) {
        ++i;
        digits();
    }
    if (i < n && (text[i] == C('h') || text[i] == C('l'))) {
        if (i + 1 < n && text[i + 1] == text[i])
            ++i;
        ++i;
    } else if (i < n && isOneOf(text[i], "zjtL")) {
        ++i;
    }
    return i < n && isOneOf(text[i], "sdiufxX@") ? i + 1 : 0;
}

// Where the next "{" or "%" stands in `text` from `pos` on, or its size.
// Most texts hold neither, and every text is read this way once per
// translation when the header's figures are counted: sixteen bytes (eight
// UTF-16 units) are compared at a time where SSE2 is there.
template<class C>
std::size_t nextMark(View<C> text, std::size_t pos)
{
    const C *p = text.data();
    const std::size_t n = text.size();
#ifdef __SSE2__
    constexpr std::size_t step = 16 / sizeof(C);
    const __m128i brace = sizeof(C) == 1 ? _mm_set1_epi8('{') : _mm_set1_epi16('{');
    const __m128i percent = sizeof(C) == 1 ? _mm_set1_epi8('%') : _mm_set1_epi16('%');
    for (; pos + step <= n; pos += step) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + pos));
        const __m128i hits = sizeof(C) == 1
            ? _mm_or_si128(_mm_cmpeq_epi8(chunk, brace), _mm_cmpeq_epi8(chunk, percent))
            : _mm_or_si128(_mm_cmpeq_epi16(chunk, brace), _mm_cmpeq_epi16(chunk, percent));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return pos + std::size_t(__builtin_ctz(mask)) / sizeof(C);
    }
#endif
    for (; pos < n; ++pos) {
        if (p[pos] == C('{') || p[pos] == C('%'))
            return pos;
    }
    return n;
}

// The next placeholder of `text` from `pos` on: true and `pos` past it, or
// false and `pos` at the end.
template<class C>
bool nextPlaceholder(View<C> text, std::size_t &pos, Token<C> &token)
{
    const std::size_t n = text.size();
    for (pos = nextMark(text, pos); pos < n; pos = nextMark(text, pos + 1)) {
        if (text[pos] == C('{')) {
            View<C> name;
            if (pos + 1 < n && text[pos + 1] == C('{')) {
                if (const std::size_t end = mustacheAt(text, pos, name)) {
                    token = {true, name};
                    pos = end;
                    return true;
                }
            } else if (const std::size_t end = bracedAt(text, pos)) {
                token = {false, text.substr(pos, end - pos)};
                pos = end;
                return true;
            }
        } else if (pos + 1 < n && text[pos + 1] == C('%')) {
            ++pos; // "%%", and the next mark is looked for after the second
        } else if (const std::size_t end = printfAt(text, pos)) {
            token = {false, text.substr(pos, end - pos)};
            pos = end;
            return true;
        }
    }
    pos = n;
    return false;
}

template<class C>
std::vector<Token<C>> tokensOf(View<C> text)
{
    std::vector<Token<C>> tokens;
    Token<C> token;
    for (std::size_t pos = 0; nextPlaceholder(text, pos, token);)
        tokens.push_back(token);
    return tokens;
}

template<class C>
void appendAscii(std::basic_string<C> &out, std::string_view ascii)
{
    out.append(ascii.begin(), ascii.end());
}

template<class C>
void appendShown(std::basic_string<C> &out, const Token<C> &token)
{
    if (token.mustache) {
        appendAscii(out, "{{ ");
        out.append(token.key);
        appendAscii(out, " }}");
    } else {
        out.append(token.key);
    }
}

template<class C>
std::basic_string<C> shown(const Token<C> &token)
{
    std::basic_string<C> out;
    appendShown(out, token);
    return out;
}

std::string times(std::size_t count)
{
    return count == 1 ? "once" : count == 2 ? "twice" : std::to_string(count) + " times";
}

// Whether the placeholders differ, without allocating while the two texts
// hold the same ones in the same order: the texts are read side by side,
// and only where they part are both counted in full.
template<class C>
bool differ(View<C> reference, View<C> translation)
{
    if (translation.empty())
        return false;
    std::size_t a = 0;
    std::size_t b = 0;
    Token<C> x;
    Token<C> y;
    for (;;) {
        const bool more = nextPlaceholder(reference, a, x);
        if (more != nextPlaceholder(translation, b, y))
            break;
        if (!more)
            return false;
        if (!(x == y))
            break;
    }
    std::vector<Token<C>> r = tokensOf(reference);
    std::vector<Token<C>> t = tokensOf(translation);
    if (r.size() != t.size())
        return true;
    std::sort(r.begin(), r.end());
    std::sort(t.begin(), t.end());
    return r != t;
}

template<class C>
std::optional<std::basic_string<C>> difference(View<C> reference, View<C> translation)
{
    if (!differ(reference, translation))
        return std::nullopt;

    struct Count
    {
        Token<C> token;
        std::size_t reference = 0;
        std::size_t translation = 0;
        bool told = false;
    };
    const std::vector<Token<C>> r = tokensOf(reference);
    const std::vector<Token<C>> t = tokensOf(translation);
    std::vector<Count> counts;
    for (const Token<C> &token : r)
        counts.push_back({token, 1, 0, false});
    for (const Token<C> &token : t)
        counts.push_back({token, 0, 1, false});
    std::stable_sort(counts.begin(), counts.end(), [](const Count &p, const Count &q) { return p.token < q.token; });
    // One entry per form, with both counts.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (kept > 0 && counts[kept - 1].token == counts[i].token) {
            counts[kept - 1].reference += counts[i].reference;
            counts[kept - 1].translation += counts[i].translation;
        } else {
            counts[kept++] = counts[i];
        }
    }
    counts.resize(kept);
    const auto countOf = [&](const Token<C> &token) -> Count & {
        return *std::lower_bound(counts.begin(), counts.end(), token, [](const Count &p, const Token<C> &q) { return p.token < q; });
    };

    std::basic_string<C> out;
    const auto tell = [&](Count &count) {
        if (count.told || count.reference == count.translation)
            return;
        count.told = true;
        if (!out.empty())
            appendAscii(out, "; ");
        if (count.translation < count.reference) {
            appendAscii(out, "lacks ");
            appendShown(out, count.token);
            if (count.reference > 1)
                appendAscii(out, " (" + std::to_string(count.translation) + " of " + std::to_string(count.reference) + ")");
        } else {
            appendAscii(out, "has ");
            appendShown(out, count.token);
            if (count.reference == 0)
                appendAscii(out, (count.translation == 1 ? std::string() : " " + times(count.translation)) + ", not in the reference");
            else
                appendAscii(out, " " + times(count.translation) + ", the reference " + times(count.reference));
        }
    };
    for (const Token<C> &token : r)
        tell(countOf(token));
    for (const Token<C> &token : t)
        tell(countOf(token));
    return out;
}

View<char16_t> units(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

QString toQString(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

} // namespace

std::vector<std::string> placeholdersOf(std::string_view text)
{
    std::vector<std::string> found;
    for (const Token<char> &token : tokensOf(text))
        found.push_back(shown(token));
    return found;
}

QStringList placeholdersOf(QStringView text)
{
    QStringList found;
    for (const Token<char16_t> &token : tokensOf(units(text)))
        found.push_back(toQString(shown(token)));
    return found;
}

bool samePlaceholders(std::string_view reference, std::string_view translation)
{
    return !differ(reference, translation);
}

bool samePlaceholders(QStringView reference, QStringView translation)
{
    return !differ(units(reference), units(translation));
}

std::optional<std::string> placeholderDifference(std::string_view reference, std::string_view translation)
{
    return difference(reference, translation);
}

std::optional<QString> placeholderDifference(QStringView reference, QStringView translation)
{
    const std::optional<std::u16string> reason = difference(units(reference), units(translation));
    if (!reason)
        return std::nullopt;
    return toQString(*reason);
}

} // namespace tallywick
