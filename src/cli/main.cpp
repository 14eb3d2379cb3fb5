// SPDX-License-Identifier: MIT
// tallywick-cli: checks a set of language files as "open" does, and writes
// them as "save" does, without a window.
#include "editor/load_set.h"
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
    "\n"
    "check   reads the language files and checks that every file holds the\n"
    "        groups of the first one, in the same order, as the editor's\n"
    "        \"open\" does.\n"
    "format  does the same, then writes each FILE to FILE.1.json exactly as\n"
    "        the editor's \"save\" does.\n"
    "\n"
    "Exit status: 0 when the set matches (and, for format, every file was\n"
    "written), 1 when the groups do not match, 2 on an error.\n";

int run(const QString &command, const QStringList &args)
{
    QStringList paths;
    for (const QString &arg : args)
        paths << QFileInfo(arg).absoluteFilePath();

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
        console::print(console::Stream::Out, checkingMarker);
        console::print(console::Stream::Out, mismatchText(result.set));
        console::print(console::Stream::Out, checkedMarker);
        return Mismatch;
    case LoadOutcome::Matched:
        console::print(console::Stream::Out, checkingMarker);
        console::print(console::Stream::Out, checkedMarker);
        break;
    }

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

    QStringList args = QCoreApplication::arguments().mid(1);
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
    if (command != QLatin1String("check") && command != QLatin1String("format")) {
        std::fprintf(stderr, "tallywick-cli: unknown command \"%s\"\n\n%s", json::escapedForMessage(command).toUtf8().constData(), usage);
        return Error;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();
    return run(command, args);
}
