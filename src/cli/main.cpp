// SPDX-License-Identifier: MIT
// tallywick-cli: checks a set of language files as "open" does, writes
// them as "save" does, and tells how complete their translations are,
// without a window.
#include "editor/load_set.h"
#include "editor/translation_status.h"
#include "files/native_path.h"
#include "json/text.h"
#include "save/save_all.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

using namespace tallywick;

namespace {

enum Exit { Matched = 0, Mismatch = 1, Error = 2 };

const char usage[] =
    "Usage: tallywick-cli check FILE...\n"
    "       tallywick-cli format FILE...\n"
    "       tallywick-cli status FILE...\n"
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
    "\n"
    "Exit status: 0 when the set matches (and, for format, every file was\n"
    "written; for status, no file misses a text), 1 when the groups do not\n"
    "match (for status, also when a file misses a text), 2 on an error.\n"
    "Empty texts, texts beyond the first file's and placeholders that\n"
    "differ do not change it.\n";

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

int run(const QString &command, const QStringList &args)
{
    QStringList paths;
    for (const QString &arg : args)
        paths << absolutePath(arg);

    const LoadResult result = loadLanguageSet(paths);
    switch (result.outcome) {
    case LoadOutcome::EmptyPick:
        console::print(console::Stream::Err, emptyPickMessage);
        return Error;
    case LoadOutcome::Failed:
        console::print(console::Stream::Err, result.error.text());
        return Error;
    case LoadOutcome::Cancelled:
        return Error;
    case LoadOutcome::Mismatch:
    case LoadOutcome::Matched:
        break;
    }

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
    if (command != QLatin1String("check") && command != QLatin1String("format") && command != QLatin1String("status")) {
        std::fprintf(stderr, "tallywick-cli: unknown command \"%s\"\n\n%s", json::escapedForMessage(command).toUtf8().constData(), usage);
        return Error;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();
    return run(command, args);
}
