// SPDX-License-Identifier: MIT
#include "dialog/file_dialog_service.h"

#include "logging.h"

#include <exception>

namespace tallywick {

namespace {
std::unique_ptr<FileDialogService> &registered()
{
    static std::unique_ptr<FileDialogService> service;
    return service;
}
} // namespace

FileDialogService *fileDialogService()
{
    return registered().get();
}

void setFileDialogService(std::unique_ptr<FileDialogService> service)
{
    registered() = std::move(service);
}

bool registerFileDialogService(const std::function<std::unique_ptr<FileDialogService>()> &factory,
                               std::FILE *out)
{
    QString error;
    try {
        auto service = factory();
        if (service) {
            setFileDialogService(std::move(service));
            qCDebug(lcDialog) << "file dialog service registered";
            return true;
        }
        error = QStringLiteral("no service was created");
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    // A plain line, not a log message: the user is told on standard output
    // whatever the logging rules say, and start-up goes on.
    std::fprintf(out, "file dialog service: registration failed: %s\n",
                 error.simplified().toUtf8().constData());
    std::fflush(out);
    return false;
}

} // namespace tallywick
