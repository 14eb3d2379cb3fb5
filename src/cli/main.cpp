// SPDX-License-Identifier: MIT
// tallywick-cli: checks a set of language files as "open" does, writes
// them as "save" does, tells how complete their translations are, and
// renames or moves a key in all of them, without a window.
#include "document/key_path.h"
#include "document/language_set.h"
#include "editor/load_set.h"
#include "editor/translation_status.h"
#include "files/native_path.h"
#include "json/text.h"
#include "save/save_all.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <set>

using namespace tallywick;

namespace {

enum Exit { Matched = 0, Mismatch = 1, Error = 2 };

const char usage[] =
    "Usage: tallywick-cli check FILE...\n"
    "       tallywick-cli format FILE...\n"
    "       tallywick-cli status FILE...\n"
    "       tallywick-cli rename [--in-place] [--] FROM TO FILE...\n"
    "\n"
    "check   reads the language files and checks that every file holds the\n"
    "        groups of the first one, in the same order, as the editor's\n"
    "        \"open\" does.\n"
    "format  does the same, then writes each FILE to FILE.1.json exactly as\n"
    "        the editor's \"save\" does.\n"
    "status  reads the files as check does, then prints only a JSON document\n"
    "        on standard output: the texts of the first file, the group\n"
    "        check, and for each file how many of those texts it holds and\n"
    "        the paths (lists of keys) of those it misses, of those it holds\n"
    "        empty, of the texts it holds beyond them, and of those whose\n"
    "        placeholders differ from the first file's: {{ name }}, {name},\n"
    "        {0} and printf's %s, %d, %1$s... counted in any order, %% being\n"
    "        a percent sign.\n"
    "rename  reads the files as check does (their groups may differ) and\n"
    "        renames or moves the key FROM to TO, with everything in it, in\n"
    "        each file that holds it. FROM and TO are key paths: keys joined\n"
    "        by \".\", or a JSON array of keys where a key holds a \".\" or is\n"
    "        empty. Renamed, the key keeps its place; moved into another\n"
    "        object, it goes last there, and the objects on the way that a\n"
    "        file lacks are made where the first file's order puts them.\n"
    "        Every FILE is then written to FILE.1.json as format writes it;\n"
    "        with --in-place, only the files that held FROM are written, each\n"
    "        over itself in its own layout (indent, line ends, final line\n"
    "        end), so only the lines that changed differ.\n"
    "\n"
    "Exit status of check, format and status: 0 when the set matches (and,\n"
    "for format, every file was written; for status, no file misses a\n"
    "text), 1 when the groups do not match (for status, also when a file\n"
    "misses a text), 2 on an error. Empty texts, texts beyond the first\n"
    "file's and placeholders that differ do not change it.\n"
    "\n"
    "Exit status of rename: 0 once the files are written, 1 when no file\n"
    "holds FROM, and 2, writing nothing, when a path cannot be read (a\n"
    "dotted path is refused where a key on it holds a \".\"), when a file\n"
    "holds TO already or a value that is no object on the way to it, when\n"
    "TO lies inside FROM, or when a file does not load.\n"
    "\n"
    "Examples:\n"
    "  tallywick-cli rename --in-place APP.MENU.OPEN APP.MENU.OPEN_FILE *.json\n"
    "        renames the key APP > MENU > OPEN to OPEN_FILE in every file\n"
    "        that holds it, over the files; OPEN_FILE stands where OPEN stood.\n"
    "\n"
    "  tallywick-cli rename '[\"app\", \"v1.2\"]' legacy.v1_2 en.json de.json\n"
    "        moves the key \"v1.2\" of the group \"app\" to \"v1_2\" in the group\n"
    "        \"legacy\", made where a file lacks it, and writes en.json.1.json\n"
    "        and de.json.1.json.\n";

// Writes the status document of a loaded set, and nothing else, to standard
// output.
int printStatus(const LoadedSet &set)
{
    const SetStatus status = translationStatus(set);
    std::string document = statusDocument(status);
    document.push_back('\n');
    std::fwrite(document.data(), 1, document.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fputs("tallywick-cli: cannot write to standard output\n", stderr);
        return Error;
    }
    return status.complete() ? Matched : Mismatch;
}

// Reads the files as "open" does; false, with the reason told, when they
// cannot be read.
bool loaded(const QStringList &args, LoadResult *result)
{
    QStringList paths;
    for (const QString &arg : args)
        paths << absolutePath(arg);

    *result = loadLanguageSet(paths);
    switch (result->outcome) {
    case LoadOutcome::EmptyPick:
        console::print(console::Stream::Err, emptyPickMessage);
        return false;
    case LoadOutcome::Failed:
        console::print(console::Stream::Err, result->error.text());
        return false;
    case LoadOutcome::Cancelled:
        return false;
    case LoadOutcome::Mismatch:
    case LoadOutcome::Matched:
        break;
    }
    return true;
}

// A file named twice ("en.json *.json" puts the reference first and names
// it again) is one file: it is renamed once, as its first name, where a
// second write in place would find it changed since it was read.
void dropFilesNamedAgain(LoadResult *result)
{
    LoadedSet &set = result->set;
    std::set<std::pair<quint64, quint64>> seen;
    QStringList paths;
    for (qsizetype i = 0; i < set.files.size();) {
        const FileStamp &stamp = result->facts[std::size_t(i)].stamp;
        const bool again = stamp.valid() ? !seen.insert({stamp.device, stamp.inode}).second : paths.contains(set.files[i]);
        paths << set.files[i];
        if (!again) {
            ++i;
            continue;
        }
        set.files.removeAt(i);
        set.fileNames.removeAt(i);
        set.contents.erase(set.contents.begin() + i);
        result->facts.erase(result->facts.begin() + i);
    }
}

// rename [--in-place] FROM TO FILE...: the document's own move, in every
// file at once. Nothing is written unless the move is made; in place, a
// file that does not hold FROM is left alone, while the ".1.json" way
// writes every file, as format does, so that the written set is whole.
int renameKey(const QString &fromText, const QString &toText, const QStringList &args, bool inPlace)
{
    LoadResult result;
    if (!loaded(args, &result))
        return Error;
    dropFilesNamedAgain(&result);
    // A set whose groups differ is renamed too: the move follows keys, not
    // group positions, and a lagging set is where a rename is often wanted.

    const auto refuse = [](const QString &reason) {
        console::print(console::Stream::Err, QStringLiteral("Cannot rename: %1").arg(json::escapedForMessage(reason)));
        return Error;
    };
    const ReadKeyPath from = readKeyPath(fromText, result.set.contents);
    if (!from.error.isEmpty())
        return refuse(from.error);
    const ReadKeyPath to = readKeyPath(toText, result.set.contents);
    if (!to.error.isEmpty())
        return refuse(to.error);

    // The document names a file at fault by its name in the set: here, its
    // full path, as a load's error does.
    const QStringList files = result.set.files;
    result.set.fileNames = files;
    LanguageSet document;
    document.install(std::move(result.set), true);
    const KeyRef fromPlace = placeOfPath(from.keys);
    const KeyRef toPlace = placeOfPath(to.keys);
    if (!document.holds(fromPlace)) {
        console::print(console::Stream::Err,
                       QStringLiteral("%1 is in none of the files; nothing was written").arg(json::escapedForMessage(keyPathText(from.keys))));
        return Mismatch;
    }
    const EditResult moved = document.moveKey(fromPlace, toPlace);
    if (!moved.refusal.isEmpty())
        return refuse(moved.refusal);

    const std::vector<boost::json::object> &contents = *document.contents();
    SaveOutcome saved;
    if (inPlace) {
        std::set<std::size_t> changed;
        for (const PlaceChange &place : moved.places)
            changed.insert(place.file);
        QStringList changedFiles;
        std::vector<boost::json::object> changedContents;
        SaveWay way{true, {}, {}};
        for (const std::size_t i : changed) {
            changedFiles << files[qsizetype(i)];
            changedContents.push_back(contents[i]);
            way.facts.push_back(result.facts[i]);
        }
        saved = saveAll(changedFiles, changedContents, way);
    } else {
        saved = saveAll(files, contents);
    }
    if (saved.status != SaveOutcome::Status::Saved) {
        QString message = saved.error.text();
        if (saved.written == 1)
            message += QStringLiteral(" (the file before it was written)");
        else if (saved.written > 1)
            message += QStringLiteral(" (the %1 files before it were written)").arg(saved.written);
        console::print(console::Stream::Err, message);
        return Error;
    }
    return Matched;
}

int run(const QString &command, const QStringList &args)
{
    LoadResult result;
    if (!loaded(args, &result))
        return Error;

    // The status document is all that status prints: no marker lines, and a
    // set whose groups differ is described too.
    if (command == QLatin1String("status"))
        return printStatus(result.set);

    console::print(console::Stream::Out, checkingMarker);
    if (result.outcome == LoadOutcome::Mismatch) {
        console::print(console::Stream::Out, mismatchText(result.set));
        console::print(console::Stream::Out, checkedMarker);
        return Mismatch;
    }
    console::print(console::Stream::Out, checkedMarker);

    if (command == QLatin1String("format")) {
        const SaveOutcome saved = saveAll(result.set.files, result.set.contents);
        if (saved.status != SaveOutcome::Status::Saved) {
            console::print(console::Stream::Err, saved.error.text());
            return Error;
        }
    }
    return Matched;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallywick-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYWICK_VERSION));

    // The arguments as the system passed them: a file name that is not UTF-8
    // keeps its bytes, where QCoreApplication::arguments() would make them U+FFFD.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << pathFromNative(QByteArrayView(argv[i]));
    if (args.isEmpty()) {
        std::fputs(usage, stderr);
        return Error;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == QLatin1String("--version")) {
        std::printf("tallywick-cli %s\n", TALLYWICK_VERSION);
        return 0;
    }
    const auto usageError = [](const QString &what) {
        std::fprintf(stderr, "tallywick-cli: %s\n\n%s", json::escapedForMessage(what).toUtf8().constData(), usage);
        return Error;
    };
    if (command == QLatin1String("rename")) {
        bool inPlace = false;
        while (!args.isEmpty() && args.first().startsWith(QLatin1Char('-'))) {
            const QString option = args.takeFirst();
            if (option == QLatin1String("--"))
                break;
            if (option != QLatin1String("--in-place"))
                return usageError(QStringLiteral("unknown option \"%1\" (a key path that starts with \"-\" goes after \"--\")").arg(option));
            inPlace = true;
        }
        if (args.size() < 2)
            return usageError(QStringLiteral("rename needs FROM, TO and the files"));
        const QString from = args.takeFirst();
        const QString to = args.takeFirst();
        return renameKey(from, to, args, inPlace);
    }
    if (command != QLatin1String("check") && command != QLatin1String("format") && command != QLatin1String("status"))
        return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();
    return run(command, args);
}
