// SPDX-License-Identifier: MIT
#pragma once

#include "dialog/file_dialog_service.h"

namespace tallywick {

/// The file-open dialog of the desktop, through QFileDialog: the platform's
/// own dialog where the platform theme offers one, Qt's otherwise; and the
/// question before closing through QMessageBox's standard Save, Discard and
/// Cancel buttons.
class QtFileDialogService : public FileDialogService
{
public:
    QtFileDialogService();
    void pickFiles(const FileDialogOptions &options, Done done) override;
    void askBeforeClose(const QString &setName, Answered answered) override;
};

} // namespace tallywick
