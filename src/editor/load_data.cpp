// Opening a set: the open handler and loadData.
#include "editor/my_home_page_state.h"

#include "dialog/file_dialog_service.h"

#include <QFile>
#include <QFileInfo>

#include <boost/json/parse.hpp>

namespace tallywick {

void MyHomePageState::openFiles()
{
    if (!openEnabled() || m_isLoading)
        return;
    FileDialogService *service = fileDialogService();
    if (!service) {
        emit messageRequested(QStringLiteral("Cannot open files: the file dialog is not available"));
        return;
    }
    service->pickFiles(FileDialogOptions{}, [this](const QStringList &paths) {
        m_files = paths;
        loadData();
    });
}

void MyHomePageState::loadData()
{
    // Minimal synchronous load; replaced by the off-thread loader.
    if (!m_files || m_files->isEmpty()) {
        emit messageRequested(QStringLiteral("Not supported: you have to select at least one json file"));
        setFilesAbsent();
        emit loadFinished();
        return;
    }
    LoadedSet set;
    set.files = *m_files;
    for (const QString &path : *m_files) {
        set.fileNames << path.section(QLatin1Char('/'), -1);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            emit messageRequested(file.errorString());
            emit loadFinished();
            return;
        }
        const QByteArray bytes = file.readAll();
        boost::system::error_code ec;
        auto value = boost::json::parse(boost::json::string_view(bytes.constData(), bytes.size()), ec);
        if (ec || !value.is_object()) {
            emit messageRequested(QStringLiteral("%1: not a JSON object").arg(path));
            emit loadFinished();
            return;
        }
        set.contents.push_back(std::move(value.get_object()));
    }
    commitLoadedSet(std::move(set));
    emit loadFinished();
}

} // namespace tallywick
