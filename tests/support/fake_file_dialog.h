// SPDX-License-Identifier: MIT
#pragma once

#include "dialog/file_dialog_service.h"

#include <QList>
#include <QStringList>

namespace tallywick::test {

/// Stands in for the file-open dialog: answers each request with the next
/// queued pick (an empty pick when none is queued), on the next turn of the
/// event loop as a real dialog would, and records the options it was given.
/// Likewise for the question before closing: the next queued answer, Cancel
/// when none is queued.
class FakeFileDialog : public FileDialogService
{
public:
    void pickFiles(const FileDialogOptions &options, Done done) override;
    void askBeforeClose(const QString &setName, Answered answered) override;

    QList<QStringList> queued;
    QList<FileDialogOptions> requests;
    QList<CloseAnswer> closeAnswers;
    QStringList questions; ///< the set names it was asked about

    /// Installs a new fake as the registered service and returns it.
    static FakeFileDialog *install();
};

} // namespace tallywick::test
