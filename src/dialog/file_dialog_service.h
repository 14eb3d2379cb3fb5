// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

namespace tallywick {

/// What the open handler asks of the file-open dialog.
struct FileDialogOptions
{
    /// One folder is picked rather than files (the dialog's directory
    /// mode; the other options do not apply).
    bool folder = false;
    bool multipleSelection = true;
    bool filesOnly = true;
    QString filterLabel = QStringLiteral("json-files");
    QStringList extensions = {QStringLiteral("json")};
    QString confirmText = QStringLiteral("abrir todos");
};

/// The user's answer to the question asked before a window with unsaved
/// changes closes.
enum class CloseAnswer {
    Save,    ///< save, then close
    Discard, ///< close without saving
    Cancel,  ///< keep the window open
};

/// The platform's file-open dialog and the desktop's standard question
/// before unsaved work is closed, behind one narrow seam so that tests can
/// put a fake in their place.
class FileDialogService
{
public:
    using Done = std::function<void(const QStringList &paths)>;
    using Answered = std::function<void(CloseAnswer answer)>;

    virtual ~FileDialogService() = default;

    /// Raises the dialog and returns at once. `done` runs later on the
    /// user-interface thread with the full paths of the picked files (or of
    /// the one folder picked), in the order the dialog gives them, or an
    /// empty list when the user cancelled.
    virtual void pickFiles(const FileDialogOptions &options, Done done) = 0;

    /// Asks whether to save the changes to `setName` before the window
    /// closes, and returns at once; `answered` runs later on the
    /// user-interface thread. A service that cannot ask answers Cancel, so
    /// that nothing is lost.
    virtual void askBeforeClose(const QString &setName, Answered answered) { Q_UNUSED(setName); answered(CloseAnswer::Cancel); }
};

/// The service that the open handler uses; null when none is registered.
FileDialogService *fileDialogService();

/// Installs `service` (or none, with nullptr) in place of the current one.
void setFileDialogService(std::unique_ptr<FileDialogService> service);

/// Start-up registration: builds the service with `factory` and installs it.
/// When the factory throws, writes exactly one line to `out` naming the
/// service and the error, installs nothing and returns false; start-up goes
/// on either way.
bool registerFileDialogService(const std::function<std::unique_ptr<FileDialogService>()> &factory,
                               std::FILE *out = stdout);

} // namespace tallywick
