#include "dialog/qt_file_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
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

void QtFileDialogService::pickFiles(const FileDialogOptions &options, Done done)
{
    auto *dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("tallywick"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.multipleSelection ? QFileDialog::ExistingFiles
                                                  : QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString &extension : options.extensions)
        patterns << QStringLiteral("*.") + extension;
    dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(options.filterLabel, patterns.join(u' ')));
    dialog->setLabelText(QFileDialog::Accept, options.confirmText);

    // Modal over the editor's window: the window takes no input while the
    // dialog is up (so "open" cannot raise a second one), and the window
    // manager and the native choosers keep the dialog above it.
    QWindow *editorWindow = QGuiApplication::focusWindow();
    if (!editorWindow && !QGuiApplication::topLevelWindows().isEmpty())
        editorWindow = QGuiApplication::topLevelWindows().first();
    if (editorWindow) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(editorWindow);
    }
    dialog->setWindowModality(Qt::ApplicationModal);

    // finished() comes once, whether the user picked or cancelled.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

} // namespace tallywick
