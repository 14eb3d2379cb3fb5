// SPDX-License-Identifier: MIT
// "+ lang": adding languages to the open set, from files or as a new file,
// and taking them off again for undo.
#include "editor/my_home_page_state.h"

#include "editor/load_set.h"
#include "json/text.h"

#include <QDir>
#include <QFileInfo>

namespace tallywick {

namespace {

/// The reference's group keys at their positions, each holding null: all
/// that the group check and its message look at, without copying a set.
boost::json::object groupKeysOf(const boost::json::object &reference)
{
    boost::json::object keys;
    keys.reserve(reference.size());
    for (const auto &group : reference)
        keys.emplace(group.key(), nullptr);
    return keys;
}

} // namespace

void MyHomePageState::addLanguagePressed()
{
    if (!hasFiles() || isLoading())
        return;
    m_sheetEditors->languageNameText()->clear();
    emit addLanguageSheetRequested();
}

void MyHomePageState::addLanguageFiles()
{
    if (!hasFiles() || isLoading() || m_session->isPicking())
        return;
    pickThen(&MyHomePageState::addLanguagePaths);
}

void MyHomePageState::addLanguagePaths(const QStringList &paths)
{
    if (!hasFiles() || !m_document->contents() || m_document->contents()->empty() || isLoading() || paths.isEmpty())
        return;
    for (const QString &path : paths) {
        if (m_document->files()->contains(path) || paths.count(path) > 1) {
            emit messageRequested(QStringLiteral("%1 is open already").arg(json::escapedForMessage(displayName(path))));
            return;
        }
    }

    // The files are read off the user-interface thread, as "open" reads a
    // set; the set changes only once they are all read and checked, and not
    // at all when the set moved on meanwhile.
    const quint64 generation = m_document->generation();
    m_session->readLanguages(paths, [this, generation](LoadResult &result) { joinReadLanguages(result, generation); });
    emit historyChanged();
}

void MyHomePageState::joinReadLanguages(LoadResult &result, quint64 generation)
{
    // Undo waited for the read.
    emit historyChanged();
    if (generation != m_document->generation() || !hasFiles() || !m_document->contents() || m_document->contents()->empty())
        return;
    if (result.outcome == LoadOutcome::Failed) {
        emit messageRequested(result.error.text());
        return;
    }
    if (result.outcome != LoadOutcome::Matched && result.outcome != LoadOutcome::Mismatch)
        return;

    // Each new file against the reference, as "open" checks a set.
    LoadedSet check;
    check.files << m_document->files()->first() << result.set.files;
    // Named as they will be in the set they join, where files of one name
    // in folders of their own are told apart.
    const QStringList joined = displayNames(*m_document->files() + result.set.files);
    check.fileNames << joined.first() << joined.mid(m_document->files()->size());
    check.contents.push_back(groupKeysOf(m_document->contents()->front()));
    for (const auto &content : result.set.contents)
        check.contents.push_back(groupKeysOf(content));
    if (!groupsMatch(check.contents)) {
        emit messageRequested(mismatchText(check));
        return;
    }
    const int added = int(result.set.files.size());
    appendLanguages(std::move(result.set));
    const QString first = m_document->fileNames()->value(m_document->fileNames()->size() - added);
    commit({.label = added == 1 ? QStringLiteral("add language \"%1\"").arg(json::escapedForMessage(first))
                                  : QStringLiteral("add %1 languages").arg(added),
              .addsLanguages = added});
}

QString MyHomePageState::addNewLanguage(const QString &fileName)
{
    if (!hasFiles() || !m_document->contents() || m_document->contents()->empty() || isLoading())
        return QStringLiteral("No set is open");
    const QString name = fileName.trimmed();
    // A name, not a path: it cannot lead out of the reference file's folder.
    if (name.isEmpty())
        return QStringLiteral("Type a file name");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        return QStringLiteral("Type a file name without a folder");
    if (!name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return QStringLiteral("A language file name ends in .json");
    const QString path = QFileInfo(m_document->files()->first()).dir().filePath(name);
    if (m_document->files()->contains(path))
        return QStringLiteral("%1 is open already").arg(name);
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 exists already: add it with \"Add files\"").arg(name);

    // The reference's groups, each an empty object: every text shows as
    // missing until it is written.
    boost::json::object content;
    content.reserve(m_document->contents()->front().size());
    for (const auto &group : m_document->contents()->front())
        content.emplace(group.key(), boost::json::object());
    LoadedSet set;
    set.files << path;
    set.fileNames << displayName(path);
    set.contents.push_back(std::move(content));
    appendLanguages(std::move(set));
    commit({.label = QStringLiteral("add language \"%1\"").arg(json::escapedForMessage(name)), .addsLanguages = 1});
    return QString();
}

void MyHomePageState::appendLanguages(LoadedSet &&set)
{
    if (!hasFiles() || !m_sheetEditors->valueTexts())
        return;
    for (qsizetype i = 0; i < set.files.size(); ++i)
        m_sheetEditors->appendValueText();
    m_document->appendLanguages(std::move(set));
    noteContentsChanged();
    emit filesChanged();
    emit setChanged();
}

LoadedSet MyHomePageState::takeLanguages(int count)
{
    if (!hasFiles() || !m_sheetEditors->valueTexts())
        return {};
    LoadedSet set = m_document->takeLanguages(count);
    m_sheetEditors->truncateValueTexts(std::size_t(languageCount()));
    noteContentsChanged();
    emit filesChanged();
    emit setChanged();
    return set;
}

} // namespace tallywick
