// SPDX-License-Identifier: MIT
#include "json/writer.h"

#include <boost/json/value.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace tallywick::json {

namespace bj = boost::json;

namespace {

// For each byte: 0 when it stands for itself, otherwise the letter of its
// two-character escape, or 'u' for a \u00xx escape.
struct EscapeTable
{
    char code[256] = {};
    constexpr EscapeTable()
    {
        // Set before the named cases below, five of which then replace their 'u' with a short
        // escape. Every other byte stays 0, so U+007F, '/' and the bytes of multi-byte UTF-8
        // characters are written unchanged.
        for (int c = 0; c < 0x20; ++c)
            code[c] = 'u';
        code[int('\b')] = 'b';
        code[int('\t')] = 't';
        code[int('\n')] = 'n';
        code[int('\f')] = 'f';
        code[int('\r')] = 'r';
        code[int('"')] = '"';
        code[int('\\')] = '\\';
    }
};
constexpr EscapeTable escapes;

} // namespace

// Copies each run of bytes that need no escape with one append, then writes the escape of the byte
// that ended the run. An empty string gives just the two quotes. The bytes aren't checked as UTF-8
// here.
void writeString(bj::string_view s, std::string &out)
{
    out.push_back('"');
    const char *p = s.data();
    const char *end = p + s.size();
    while (p < end) {
        const char *run = p;
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        while (p < end && escapes.code[static_cast<unsigned char>(*p)] == 0)
            ++p;
        out.append(run, std::size_t(p - run));
        if (p == end)
            break;
        const char code = escapes.code[static_cast<unsigned char>(*p)];
        if (code == 'u') {
            static constexpr char hex[] = "0123456789abcdef";
            const auto c = static_cast<unsigned char>(*p);
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(esc, 6);
        } else {
            const char esc[2] = {'\\', code};
            out.append(esc, 2);
        }
        ++p;
    }
    out.push_back('"');
}

namespace {

// Relies on std::to_chars without a precision, which gives the shortest text that reads back as
// the same double, then adjusts its form. Returns false with `out` untouched for infinity and NaN.
bool writeDouble(double d, std::string &out)
{
    if (!std::isfinite(d))
        return false;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, std::size_t(res.ptr - buf));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) {
        out.append(text);
        // A whole number needs a fraction to read back as one.
        if (text.find('.') == std::string_view::npos)
            out.append(".0");
        // 3.0 arrives as "3" and leaves as "3.0"; 0.5 passes unchanged.
        return true;
    }
    // "1e+21" and "1.5e-07" become "1e21" and "1.5e-7".
    out.append(text.substr(0, e + 1));
    std::size_t i = e + 1;
    if (text[i] == '+')
        ++i;
    else if (text[i] == '-')
        out.push_back(text[i++]);
    // Drops the zeros that pad the exponent but stops at its last digit, so at least one remains:
    // 100000.0 arrives as "1e+05" and leaves as "1e5".
    while (i + 1 < text.size() && text[i] == '0')
        ++i;
    out.append(text.substr(i));
    return true;
}

template<class T>
void writeInteger(T v, std::string &out)
{
    // The longest 64-bit values take 20 characters, sign included, so the conversion can't run out
    // of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, std::size_t(res.ptr - buf));
}

// The indent and line end of a layout, as the writer appends them.
struct Format
{
    char indentChar = ' ';
    std::size_t indentWidth = 4;
    // Points at a string literal, so copies of the view stay valid.
    std::string_view newline = "\n";

    explicit Format(const TextLayout &layout = TextLayout::node())
        : indentChar(layout.indentChar)
        , indentWidth(layout.indentWidth)
        , newline(layout.crlf ? "\r\n" : "\n")
    {
    }
    void indent(std::size_t level, std::string &out) const { out.append(level * indentWidth, indentChar); }
};

} // namespace

// A container being written: the entries or elements still to come.
struct detail::WriterLevel
{
    // These point into the tree and own nothing, so the tree must stay unchanged while a level is
    // on a stack. Only one of the two pairs is set.
    const bj::key_value_pair *entry = nullptr; // objects
    const bj::key_value_pair *entryEnd = nullptr;
    const bj::value *element = nullptr; // arrays
    const bj::value *elementEnd = nullptr;
    bool first = true;

    // Works because only non-empty containers are pushed: an object's end pointer is then never
    // null, and an array leaves it null.
    bool isObject() const { return entryEnd != nullptr; }
    bool done() const { return isObject() ? entry == entryEnd : element == elementEnd; }
};

namespace {

using Level = detail::WriterLevel;

// Writes a scalar or an empty container; opens a non-empty container by
// pushing it. Returns false for a number JSON cannot express.
bool writeValue(const bj::value &v, std::vector<Level> &stack, std::string &out)
{
    switch (v.kind()) {
    case bj::kind::object: {
        const bj::object &o = v.get_object();
        // Closed on the spot, so an empty container takes no line break.
        if (o.empty()) {
            out.append("{}");
        } else {
            out.push_back('{');
            stack.push_back({o.begin(), o.end(), nullptr, nullptr, true});
        }
        return true;
    }
    case bj::kind::array: {
        const bj::array &a = v.get_array();
        if (a.empty()) {
            out.append("[]");
        } else {
            out.push_back('[');
            stack.push_back({nullptr, nullptr, a.begin(), a.end(), true});
        }
        return true;
    }
    case bj::kind::string:
        writeString(v.get_string(), out);
        return true;
    case bj::kind::int64:
        writeInteger(v.get_int64(), out);
        return true;
    case bj::kind::uint64:
        writeInteger(v.get_uint64(), out);
        return true;
    case bj::kind::double_:
        return writeDouble(v.get_double(), out);
    case bj::kind::bool_:
        out.append(v.get_bool() ? "true" : "false");
        return true;
    case bj::kind::null:
        out.append("null");
        return true;
    }
    return true;
}

// Writes the rest of every container on the stack, innermost first, until
// `out` holds `limit` bytes.
bool writeOpen(std::vector<Level> &stack, std::string &out, const Format &format, std::size_t limit = std::size_t(-1))
{
    // The limit is tested only between steps, so one long key or text can carry `out` past it. A
    // true result means either finished or paused; an empty stack tells which.
    while (!stack.empty() && out.size() < limit) {
        Level &level = stack.back();
        // Taken before any pop: members of the outermost container sit at depth 1 and its closing
        // bracket at depth 0.
        const std::size_t depth = stack.size();
        if (level.done()) {
            const bool isObject = level.isObject();
            stack.pop_back();
            out.append(format.newline);
            format.indent(depth - 1, out);
            out.push_back(isObject ? '}' : ']');
            continue;
        }
        if (!level.first)
            out.push_back(',');
        out.append(format.newline);
        level.first = false;
        format.indent(depth, out);
        const bj::value *next;
        if (level.isObject()) {
            writeString(level.entry->key(), out);
            out.append(": ");
            next = &level.entry->value();
            // Stepped on before the value is written, so that when a nested container is done, or
            // a later call resumes, this level continues with the next entry.
            ++level.entry;
        } else {
            next = level.element;
            ++level.element;
        }
        // `level` may move when the stack grows; it is not used below.
        if (!writeValue(*next, stack, out))
            return false;
    }
    return true;
}

// Writes an empty object whole; opens any other by pushing it.
void openObject(const bj::object &object, std::vector<Level> &stack, std::string &out)
{
    if (object.empty()) {
        out.append("{}");
        return;
    }
    out.push_back('{');
    stack.push_back({object.begin(), object.end(), nullptr, nullptr, true});
}

} // namespace

bool writeIndented(const bj::value &value, std::string &out)
{
    std::vector<Level> stack;
    // A scalar leaves the stack empty, and writeOpen then has nothing to do.
    return writeValue(value, stack, out) && writeOpen(stack, out, Format());
}

// Keeps the object's address, so the object must outlive the writer and stay unchanged until the
// last writeSome.
IndentedWriter::IndentedWriter(const bj::object &object, const TextLayout &layout)
    : m_object(&object)
    , m_layout(layout)
{
}

// Defaulted here, where detail::WriterLevel is complete, as destroying the elements of the stack
// requires.
IndentedWriter::~IndentedWriter() = default;
IndentedWriter::IndentedWriter(IndentedWriter &&) noexcept = default;
IndentedWriter &IndentedWriter::operator=(IndentedWriter &&) noexcept = default;

// Continues from the stack the previous call left, so the pieces join into one text. After a false
// return `out` ends in the middle of an entry, with the key written but not its number.
bool IndentedWriter::writeSome(std::string &out, std::size_t budget)
{
    const Format format(m_layout);
    if (!m_started) {
        m_started = true;
        if (m_layout.byteOrderMark)
            out.append("\xEF\xBB\xBF");
        openObject(*m_object, m_stack, out);
    }
    // The budget counts from the current size of `out`, so a caller may empty it between calls.
    // With a budget of 0 nothing more is written until a later call brings a larger one.
    if (!writeOpen(m_stack, out, format, out.size() + budget))
        return false;
    // m_ended lets the final line end be added once, even if writeSome is called again.
    if (m_stack.empty() && !m_ended) {
        m_ended = true;
        if (m_layout.finalNewline)
            out.append(format.newline);
    }
    return true;
}

bool writeIndented(const bj::object &object, std::string &out)
{
    std::vector<Level> stack;
    openObject(object, stack, out);
    return writeOpen(stack, out, Format());
}

bool writeIndented(const bj::object &object, std::string &out, const TextLayout &layout)
{
    IndentedWriter writer(object, layout);
    while (!writer.done()) {
        // Half the largest size still acts as no limit, yet leaves room for writeSome to add
        // out.size() without wrapping round to a small number.
        if (!writer.writeSome(out, std::size_t(-1) / 2))
            return false;
    }
    return true;
}

} // namespace tallywick::json
