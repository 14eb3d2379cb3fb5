// SPDX-License-Identifier: MIT
#pragma once

// The editor state as a user drives it: real files in a temporary folder,
// picked in the fake file dialog, with the lines a load prints and the
// messages it shows recorded in one log, in the order they happen.

#include "editor/load_set.h"
#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "json/writer.h"
#include "temp_set.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace tallywick::test {

struct LoadSession
{
    LoadSession()
        : dialog(FakeFileDialog::install())
    {
        state.setLinePrinter([this](console::Stream stream, const QString &line) {
            log << (stream == console::Stream::Out ? QStringLiteral("out: ") : QStringLiteral("err: ")) + line;
        });
        QObject::connect(&state, &MyHomePageState::messageRequested, &state,
                         [this](const QString &text) { log << QStringLiteral("message: ") + text; });
    }
    ~LoadSession()
    {
        setFileDialogService(nullptr);
    }

    /// Picks `paths` in the dialog and waits until the load has ended.
    bool open(const QStringList &paths)
    {
        dialog->queued << paths;
        QSignalSpy finished(&state, &MyHomePageState::loadFinished);
        state.openFiles();
        return finished.wait(30000) && finished.count() == 1;
    }

    /// Everything the screen can show of the state, as text, so that a
    /// comparison names what differs.
    QString snapshot() const
    {
        QStringList parts;
        parts << QStringLiteral("files=%1").arg(state.hasFiles() ? state.files().join(u'|') : QStringLiteral("absent"));
        parts << QStringLiteral("fileNames=%1").arg(state.hasFileNames() ? state.fileNames().join(u'|') : QStringLiteral("absent"));
        if (const auto *contents = state.jsonContents()) {
            for (const auto &content : *contents) {
                std::string text;
                json::writeIndented(content, text);
                parts << QStringLiteral("content=") + QString::fromStdString(text);
            }
        } else {
            parts << QStringLiteral("contents=absent");
        }
        parts << QStringLiteral("valueTexts=%1").arg(state.valueTexts() ? QString::number(state.valueTexts()->size()) : QStringLiteral("absent"));
        // Collapsed flags are added as the group list is built; only the
        // expanded ones change what the screen shows.
        QString expanded = QStringLiteral("absent");
        if (const auto *flags = state.groupExpanded()) {
            QStringList open;
            for (std::size_t i = 0; i < flags->size(); ++i) {
                if ((*flags)[i])
                    open << QString::number(i);
            }
            expanded = QStringLiteral("[%1]").arg(open.join(u','));
        }
        parts << QStringLiteral("expandedGroups=") + expanded;
        parts << QStringLiteral("isEdited=%1 isLoading=%2 open=%3").arg(state.isEdited()).arg(state.isLoading()).arg(state.openEnabled());
        return parts.join(u'\n');
    }

    FakeFileDialog *dialog;
    TempSet folder;
    MyHomePageState state;
    QStringList log;
};

} // namespace tallywick::test
