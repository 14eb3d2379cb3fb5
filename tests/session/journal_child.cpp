// SPDX-License-Identifier: MIT
// The editor's state in a process of its own, for the recovery test, with
// the journal in the application's state folder as the editor keeps it:
// `journal_child edit FILE...` opens the files, edits a text, says
// "edited" once the journal is on disk and waits to be killed;
// `journal_child check FILE...` opens them, prints what is offered, restores
// it and prints the text restored.
#include "editor/my_home_page_state.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

using tallywick::MyHomePageState;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tallywick"));
    QCoreApplication::setApplicationName(QStringLiteral("tallywick"));
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString mode = args.takeFirst();
    auto *state = new MyHomePageState(&app);
    state->setLinePrinter([](tallywick::console::Stream, const QString &) {}); // only the answers on standard output
    QObject::connect(state, &MyHomePageState::loadFinished, &app, [state, mode] {
        if (mode == QLatin1String("edit")) {
            state->editItemDialogAt(QStringLiteral("app"), {QStringLiteral("open")});
            state->valueText(0)->setText(QStringLiteral("Open…"));
            state->valueText(1)->setText(QStringLiteral("Öffnen…"));
            state->saveItemChangesAt(QStringLiteral("app"), {QStringLiteral("open")});
            state->recovery()->journal()->writer().waitWritten();
            std::puts("edited");
            std::fflush(stdout);
            return; // until killed
        }
        tallywick::Recovery *recovery = state->recovery();
        std::printf("%s %s\n", recovery->offered() ? "offered" : "none", recovery->restorable() ? "restorable" : "listed");
        for (const QString &line : recovery->changes())
            std::printf("%s\n", line.toUtf8().constData());
        recovery->restore();
        std::printf("restored \"%s\"\n", state->document()->textsAt({QStringLiteral("app"), {QStringLiteral("open")}}).value(1).toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    state->openPaths(args);
    return app.exec();
}
