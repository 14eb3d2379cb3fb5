// SPDX-License-Identifier: MIT
#include "fuzz_checks.h"

#include "editor/load_set.h"
#include "json/reader.h"
#include "json/writer.h"
#include "save/save_all.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tallywick::fuzz {

namespace bj = boost::json;

namespace {

std::string str(const QString &s)
{
    return s.toStdString();
}

std::string_view withoutByteOrderMark(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return bytes;
}

// Qt's decoder, an implementation of its own: valid when the bytes come
// back unchanged from a round trip through UTF-16. (The letter in front
// keeps Qt from dropping a byte-order mark.)
bool qtSaysValidUtf8(std::string_view bytes)
{
    const QByteArray raw = "a" + QByteArray(bytes.data(), qsizetype(bytes.size()));
    return QString::fromUtf8(raw).toUtf8() == raw;
}

// How far apart two doubles are, in units in the last place.
std::uint64_t ulps(double a, double b)
{
    auto key = [](double d) {
        std::int64_t i;
        std::memcpy(&i, &d, sizeof i);
        // Order the bit patterns like the numbers they stand for.
        return i < 0 ? std::int64_t(0x8000000000000000ull) - i : i;
    };
    const std::int64_t x = key(a), y = key(b);
    return x > y ? std::uint64_t(x - y) : std::uint64_t(y - x);
}

// Equal kinds, values and key order throughout. Boost.JSON's own number
// conversion may be a unit in the last place off; `looseDoubles` allows that.
bool sameTree(const bj::value &a, const bj::value &b, bool looseDoubles)
{
    // "-0" is the integer 0 to Boost.JSON, the double -0 to the reader, which
    // keeps its sign.
    if (looseDoubles && a.is_double() && b.is_int64())
        return a.get_double() == 0 && std::signbit(a.get_double()) && b.get_int64() == 0;
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case bj::kind::object: {
        const bj::object &x = a.get_object();
        const bj::object &y = b.get_object();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->key() != j->key() || !sameTree(i->value(), j->value(), looseDoubles))
                return false;
        }
        return true;
    }
    case bj::kind::array: {
        const bj::array &x = a.get_array();
        const bj::array &y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameTree(x[i], y[i], looseDoubles))
                return false;
        }
        return true;
    }
    case bj::kind::double_: {
        const double x = a.get_double(), y = b.get_double();
        // Boost.JSON 1.81 turns a zero with a huge exponent (0e400) into NaN.
        if (looseDoubles && !std::isfinite(y))
            return true;
        if (std::signbit(x) != std::signbit(y) && (x != 0 || y != 0))
            return false;
        return looseDoubles ? ulps(x, y) <= 2 : std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

bool sameObject(const bj::object &a, const bj::object &b)
{
    return sameTree(bj::value(a), bj::value(b), false);
}

// The errors that have no place in the text.
bool placeless(const QString &reason)
{
    return reason == QLatin1String("the file holds no JSON text")
        || reason == QLatin1String("the top level is not an object");
}

// What the reader refuses although it is JSON: texts it could not keep as
// they are, and what is not a language file's top level.
bool namedRefusal(const QString &reason)
{
    static const char *const reasons[] = {
        "stands twice in one object",
        "a lone UTF-16 surrogate escape stands for no character",
        "a number is out of range",
        "an integer does not fit in 64 bits",
        "nested deeper than",
        "the top level is not an object",
    };
    for (const char *r : reasons) {
        if (reason.contains(QLatin1String(r)))
            return true;
    }
    return false;
}

// The chunk size of the second read: small, so that tokens are split, and
// fixed by the input, so that a finding replays.
std::size_t smallChunk(std::string_view bytes)
{
    return 1 + bytes.size() % 29;
}

std::optional<std::string> checkError(std::string_view text, const json::ReadError &error)
{
    if (error.reason.isEmpty())
        return "an error without a reason";
    if (error.reason.size() > 200)
        return "an error of " + std::to_string(error.reason.size()) + " characters: " + str(error.text().left(300));
    if (error.line == 0) {
        if (!placeless(error.reason))
            return "an error without a place: " + str(error.reason);
        return std::nullopt;
    }
    const auto lines = qsizetype(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error.line < 1 || error.line > lines || error.column < 1)
        return "an error at an impossible place: " + str(error.text());
    return std::nullopt;
}

// Each place must be where a value starts: at the first byte of its line
// and column, one of the bytes a JSON value starts with.
std::optional<std::string> checkMemberPlaces(std::string_view text, const std::vector<json::Place> &places)
{
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    for (const json::Place &place : places) {
        std::size_t at = 0;
        for (qsizetype line = 1; line < place.line && at < text.size(); ++line) {
            at = text.find('\n', at);
            at = at == std::string_view::npos ? text.size() : at + 1;
        }
        for (qsizetype column = 1; column < place.column && at < text.size(); ++column) {
            ++at;
            while (at < text.size() && continuation(text[at]))
                ++at;
        }
        if (place.line < 1 || at >= text.size() || std::string_view("{[\"-0123456789tfn").find(text[at]) == std::string_view::npos)
            return "a top-level value placed at line " + std::to_string(place.line) + ", column " + std::to_string(place.column)
                + ", where no value starts";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> checkFile(std::string_view bytes)
{
    // The UTF-8 check, whole and in pieces, against Qt's decoder.
    const std::size_t fault = json::firstInvalidUtf8(bytes);
    const bool valid = fault == std::string_view::npos;
    if (valid != qtSaysValidUtf8(bytes))
        return std::string("the UTF-8 check disagrees with Qt: ") + (valid ? "valid" : "invalid");
    {
        json::Utf8Check check;
        std::size_t inPieces = json::Utf8Check::none;
        const std::size_t size = smallChunk(bytes);
        for (std::size_t at = 0; at < bytes.size() && inPieces == json::Utf8Check::none; at += size)
            inPieces = check.pass(bytes.substr(at, size));
        if (inPieces == json::Utf8Check::none && check.pending())
            inPieces = check.passed() - check.pending();
        if (inPieces != fault)
            return "the UTF-8 check in pieces finds another fault: " + std::to_string(inPieces) + ", not " + std::to_string(fault);
    }

    std::size_t parsed = 0;
    json::ReadControl control;
    control.parsed = [&parsed](std::size_t n) { parsed += n; };
    const json::ReadResult read = json::readObject(bytes, control);

    json::ReadControl small;
    small.chunk = smallChunk(bytes);
    const json::ReadResult readSmall = json::readObject(bytes, small);

    if (read.error.has_value() != readSmall.error.has_value())
        return "the chunk size changes whether the text loads: " + str(read.error ? read.error->text() : readSmall.error->text());
    // Where the error is placed may move by a character or two with the
    // chunks (the parser stops at the start of a broken token or inside it,
    // and a token both broken and not UTF-8 is named for either fault);
    // both must still be errors a user can act on (checked below).
    if (!read.error && !sameObject(read.object, readSmall.object))
        return "the chunk size changes the tree";

    // The read of a file in blocks: the same tree, or a fault as well (its
    // place may move with the blocks as it does with the chunks above), and
    // the same places of the top-level values.
    std::string_view rest = bytes;
    const json::PieceSource pieces = [&rest, size = smallChunk(bytes)] {
        const std::string_view piece = rest.substr(0, size);
        rest.remove_prefix(piece.size());
        return piece;
    };
    const json::ReadResult inPieces = json::readObjectInPieces(pieces);
    if (read.error.has_value() != inPieces.error.has_value())
        return "read in pieces, a text that " + std::string(read.error ? "fails" : "loads") + " gives "
            + (inPieces.error ? str(inPieces.error->text()) : std::string("a tree"));
    if (!read.error && !sameObject(read.object, inPieces.object))
        return "read in pieces, the text gives another tree";
    if (!read.error) {
        if (read.memberPlaces.size() != read.object.size())
            return "the places of " + std::to_string(read.memberPlaces.size()) + " values for " + std::to_string(read.object.size()) + " keys";
        if (auto wrong = checkMemberPlaces(withoutByteOrderMark(bytes), read.memberPlaces))
            return wrong;
        if (auto wrong = checkMemberPlaces(withoutByteOrderMark(bytes), inPieces.memberPlaces))
            return "read in pieces, " + *wrong;
    }

    const std::string_view text = withoutByteOrderMark(bytes);

    // Boost.JSON's own parser, at the same depth limit.
    bj::parse_options options;
    options.max_depth = json::maxDepth;
    bj::error_code ec;
    const bj::value plain = bj::parse(bj::string_view(text.data(), text.size()), ec, {}, options);

    if (read.error) {
        if (auto wrong = checkError(text, *read.error))
            return wrong;
        if (auto wrong = checkError(text, *readSmall.error))
            return wrong;
        if (auto wrong = checkError(text, *inPieces.error))
            return wrong;
        if (!ec && !namedRefusal(read.error->reason))
            return "refuses what is JSON: " + str(read.error->text());
        if (read.error->reason == QLatin1String("not valid UTF-8") && valid)
            return "calls valid UTF-8 invalid: " + str(read.error->text());
        return std::nullopt;
    }

    if (parsed != text.size())
        return "progress counts " + std::to_string(parsed) + " of " + std::to_string(text.size()) + " bytes";
    if (!valid)
        return "loads text that is not valid UTF-8";
    if (ec)
        return "loads what is not JSON (" + ec.message() + ")";
    if (!sameTree(bj::value(read.object), plain, true))
        return "loads other values than Boost.JSON's parser";

    // Written, read back, written again.
    std::string first;
    if (!json::writeIndented(read.object, first))
        return "a loaded tree cannot be written";
    if (first.empty() || first.back() != '}' || first.find('\r') != std::string::npos)
        return "the written text is not in the saved layout";
    const json::ReadResult again = json::readObject(first);
    if (again.error)
        return "the written text does not load: " + str(again.error->text());
    if (!sameObject(read.object, again.object))
        return "the written text loads to another tree";
    std::string second;
    if (!json::writeIndented(again.object, second))
        return "a reloaded tree cannot be written";
    if (first != second)
        return "the second write differs from the first";
    return std::nullopt;
}

std::vector<std::string_view> splitSet(std::string_view input)
{
    std::vector<std::string_view> files;
    while (files.size() < 2) {
        const std::size_t cut = input.find('\xFF');
        if (cut == std::string_view::npos)
            break;
        files.push_back(input.substr(0, cut));
        input.remove_prefix(cut + 1);
    }
    const std::size_t cut = input.find('\xFF');
    files.push_back(input.substr(0, cut));
    return files;
}

std::optional<std::string> checkSet(std::string_view input, const QString &folder)
{
    const std::vector<std::string_view> pieces = splitSet(input);
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);

    QStringList paths;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.json").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pieces[i].data(), qint64(pieces[i].size())) != qint64(pieces[i].size()))
            return "cannot write the fuzz input to " + str(path);
        paths << path;
    }

    // The outcome of reading the files one after another.
    std::vector<json::ReadResult> reads;
    LoadOutcome expected = LoadOutcome::Matched;
    LoadError expectedError;
    for (std::size_t i = 0; i < pieces.size() && expected != LoadOutcome::Failed; ++i) {
        reads.push_back(json::readObject(pieces[i]));
        if (reads.back().error) {
            expected = LoadOutcome::Failed;
            expectedError = {paths[qsizetype(i)], reads.back().error->text()};
        }
    }
    // The reference decides what a top-level key is: a group where it holds
    // an object, "" or []. A translation must hold one of those there; what
    // it holds elsewhere, and whatever the reference holds, passes.
    const auto isGroup = [](const bj::value &v) {
        return v.is_object() || (v.is_string() && v.get_string().empty()) || (v.is_array() && v.get_array().empty());
    };
    for (std::size_t i = 1; i < reads.size() && expected != LoadOutcome::Failed; ++i) {
        for (const bj::key_value_pair &entry : reads[i].object) {
            const bj::value *decides = reads.front().object.if_contains(entry.key());
            if (decides && isGroup(*decides) && !isGroup(entry.value())) {
                expected = LoadOutcome::Failed;
                expectedError = {paths[qsizetype(i)], QString()};
                break;
            }
        }
    }
    if (expected != LoadOutcome::Failed) {
        // The groups of each file in its order: keys the reference holds as a
        // group, and keys only the file holds, as a group there.
        const auto groupsOf = [&](const bj::object &content) {
            std::vector<std::string_view> groups;
            for (const bj::key_value_pair &entry : content) {
                const bj::value *decides = reads.front().object.if_contains(entry.key());
                if (isGroup(decides ? *decides : entry.value()))
                    groups.push_back(entry.key());
            }
            return groups;
        };
        const std::vector<std::string_view> reference = groupsOf(reads.front().object);
        for (std::size_t i = 1; i < reads.size() && expected == LoadOutcome::Matched; ++i) {
            const std::vector<std::string_view> other = groupsOf(reads[i].object);
            if (other.size() < reference.size() || !std::equal(reference.begin(), reference.end(), other.begin()))
                expected = LoadOutcome::Mismatch;
        }
    }

    const LoadResult result = loadLanguageSet(paths);
    if (result.outcome != expected)
        return "the load ends as " + std::to_string(int(result.outcome)) + " instead of " + std::to_string(int(expected))
            + (result.outcome == LoadOutcome::Failed ? ": " + str(result.error.text()) : std::string());
    if (expected == LoadOutcome::Failed) {
        if (result.error.path != expectedError.path)
            return "the load fails at " + str(result.error.path) + " instead of " + str(expectedError.path);
        if (!expectedError.reason.isEmpty() && result.error.reason != expectedError.reason)
            return "the load fails with " + str(result.error.reason) + " instead of " + str(expectedError.reason);
        if (expectedError.reason.isEmpty()
            && !(result.error.reason.startsWith(QLatin1String("line ")) && result.error.reason.contains(QLatin1String(": the group \""))))
            return "a group value fails with " + str(result.error.reason);
        return std::nullopt;
    }

    if (result.set.files != paths || result.set.contents.size() != reads.size())
        return "the loaded set does not hold one entry per file";
    for (std::size_t i = 0; i < reads.size(); ++i) {
        if (result.set.fileNames.value(qsizetype(i)) != QStringLiteral("f%1.json").arg(i))
            return "wrong display name " + str(result.set.fileNames.value(qsizetype(i)));
        if (!sameObject(result.set.contents[i], reads[i].object))
            return "the load gives file " + std::to_string(i) + " another tree than reading it alone";
    }
    if (expected != LoadOutcome::Matched)
        return std::nullopt;

    // Saved beside the files, which stay as they were, and loaded again.
    const SaveOutcome saved = saveAll(paths, result.set.contents);
    if (saved.status != SaveOutcome::Status::Saved || saved.written != int(paths.size()))
        return "the save fails: " + str(saved.error.text());
    QStringList savedPaths;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        QFile file(paths[qsizetype(i)]);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArray(pieces[i].data(), qsizetype(pieces[i].size())))
            return "the save changed the opened file " + str(paths[qsizetype(i)]);
        savedPaths << savePathFor(paths[qsizetype(i)]);
    }
    QStringList expectedEntries = dir.entryList({QStringLiteral("f?.json")}, QDir::Files);
    for (const QString &name : QStringList(expectedEntries))
        expectedEntries << name + QStringLiteral(".1.json");
    expectedEntries.sort();
    if (dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name) != expectedEntries)
        return "the save left other files behind: " + str(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' '));

    const LoadResult reloaded = loadLanguageSet(savedPaths);
    if (reloaded.outcome != LoadOutcome::Matched)
        return "the saved set does not load as a matching set: " + str(reloaded.error.text());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        if (!sameObject(reloaded.set.contents[i], reads[i].object))
            return "saved file " + std::to_string(i) + " loads to another tree";
    }
    return std::nullopt;
}

} // namespace tallywick::fuzz
