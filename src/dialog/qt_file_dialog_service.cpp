// SPDX-License-Identifier: MIT
#include "dialog/qt_file_dialog_service.h"

#include "files/native_path.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QGuiApplication>
#include <QWindow>

#include <stdexcept>

namespace tallywick {

QtFileDialogService::QtFileDialogService()
{
    // QFileDialog is a widget: without a QApplication it cannot be shown.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("QFileDialog needs a QApplication");
}

namespace {

/// Keeps `dialog` above the editor's window, which takes no input meanwhile.
void makeModalOverEditor(QWidget *dialog)
{
    QWindow *editorWindow = QGuiApplication::focusWindow();
    if (!editorWindow && !QGuiApplication::topLevelWindows().isEmpty())
        editorWindow = QGuiApplication::topLevelWindows().first();
    if (editorWindow) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(editorWindow);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
}

} // namespace

void QtFileDialogService::pickFiles(const FileDialogOptions &options, Done done)
{
    auto *dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("tallywick"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (options.folder) {
        // A folder and not files: QFileDialog picks either in one mode, never both.
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(options.multipleSelection ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
        QStringList patterns;
        for (const QString &extension : options.extensions)
            patterns << QStringLiteral("*.") + extension;
        dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(options.filterLabel, patterns.join(u' ')));
        dialog->setLabelText(QFileDialog::Accept, options.confirmText);
    }

    // Modal over the editor's window: the window takes no input while the
    // dialog is up (so "open" cannot raise a second one), and the window
    // manager and the native choosers keep the dialog above it.
    makeModalOverEditor(dialog);

    // finished() comes once, whether the user picked or cancelled.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        // By URL: a native chooser names a file whose name is not UTF-8 by
        // its bytes there, which selectedFiles() would decode as U+FFFD.
        QStringList paths;
        if (result == QDialog::Accepted) {
            for (const QUrl &url : dialog->selectedUrls())
                paths << localPath(url);
        }
        done(paths);
    });
    dialog->open();
}

void QtFileDialogService::askBeforeClose(const QString &setName, Answered answered)
{
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("tallywick"));
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Save the changes to %1 before closing?").arg(setName));
    box->setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
    makeModalOverEditor(box);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered](int) {
        const auto button = box->standardButton(box->clickedButton());
        answered(button == QMessageBox::Save      ? CloseAnswer::Save
                 : button == QMessageBox::Discard ? CloseAnswer::Discard
                                                  : CloseAnswer::Cancel);
    });
    box->open();
}

} // namespace tallywick
