// SPDX-License-Identifier: MIT
#include "editor/folder_set.h"

#include "files/native_path.h"
#include "json/text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tallywick {

namespace {

// Turns a folder into an ordered list of language files in two steps. findFolderSet reads the disk
// and decides between one JSON file per language and one folder per language; pickFromFolder then
// works on that result alone, narrowing it to one namespace and putting the reference language
// first. Both get names through languageOfName, so a namespace the first step lists is matched by
// the same rule in the second.
const QLatin1String jsonSuffix(".json");

bool isHidden(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

bool isJsonName(const QString &name)
{
    // The size test refuses a bare ".json", which would leave an empty language name.
    return name.size() > jsonSuffix.size() && name.endsWith(jsonSuffix, Qt::CaseInsensitive);
}

/// A few names for a message: "a, b, c and 4 more".
QString someNames(QStringList names)
{
    std::sort(names.begin(), names.end(), nameLess);
    constexpr qsizetype shown = 3;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(shown, names.size()); ++i)
        parts << json::escapedForMessage(names[i]);
    QString text = parts.join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - shown);
    return text;
}

/// Every entry of `folder`, hidden ones and broken links included, unsorted;
/// none when it cannot be listed. Names that are not UTF-8 are kept as the
/// system spells them, so that each file found opens.
std::vector<FolderEntry> entriesOf(const QString &folder)
{
    // A folder that cannot be listed counts as empty here, so findFolderSet treats such a
    // subfolder as one without JSON files.
    return folderEntries(folder).value_or(std::vector<FolderEntry>());
}

} // namespace

bool nameLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // The case-sensitive comparison settles ties: "DE" comes before "de", so a sort gives the same
    // order each time.
    return folded != 0 ? folded < 0 : a < b;
}

QString languageOfName(const QString &name)
{
    return name.endsWith(jsonSuffix, Qt::CaseInsensitive) ? name.chopped(jsonSuffix.size()) : name;
}

int referenceLanguage(const QStringList &languages)
{
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (languages[i].compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    // Runs only once no plain "en" was found, so "en-GB" standing before "en" does not win. The
    // size test keeps name[2] in range and refuses a bare "en-"; "english" fails on its third
    // character.
    for (qsizetype i = 0; i < languages.size(); ++i) {
        const QString &name = languages[i];
        if (name.size() > 3 && name.startsWith(QLatin1String("en"), Qt::CaseInsensitive)
            && (name[2] == QLatin1Char('-') || name[2] == QLatin1Char('_')))
            return int(i);
    }
    return languages.isEmpty() ? -1 : 0;
}

FolderSet findFolderSet(const QString &folder)
{
    FolderSet found;
    found.folder = absolutePath(folder);
    const PathInfo info = pathInfo(found.folder);
    // Leaves only the folder and the reason in the result. languageFolders needs no reset, as it
    // is still false at every call.
    const auto fail = [&found](const QString &reason) {
        found.error = QStringLiteral("Cannot open %1: %2").arg(json::escapedForMessage(found.folder), reason);
        found.languages.clear();
        found.namespaces.clear();
        return found;
    };
    if (!info.exists)
        return fail(QStringLiteral("the folder does not exist"));
    if (!info.isFolder)
        return fail(QStringLiteral("not a folder"));
    if (!info.readable || !info.enterable)
        return fail(QStringLiteral("the folder cannot be read (permission denied)"));

    const QDir dir(found.folder);
    QStringList hidden;
    QStringList others; // visible entries that are neither language files nor language folders
    QStringList subfolders;
    for (const FolderEntry &entry : entriesOf(found.folder)) {
        const QString &name = entry.name;
        // The order of the tests matters: a hidden folder counts as hidden, and a folder named
        // "de.json" as a subfolder, not as a language file.
        if (isHidden(name))
            hidden << name;
        else if (entry.isFolder)
            subfolders << name;
        else if (isJsonName(name))
            found.languages.push_back({languageOfName(name), dir.filePath(name), {}});
        else
            others << name;
    }

    if (found.languages.empty()) {
        // One folder per language: each that holds visible JSON files.
        for (const QString &name : subfolders) {
            const QString sub = dir.filePath(name);
            FolderSet::Language language{name, sub, {}};
            for (const FolderEntry &entry : entriesOf(sub)) {
                const QString &file = entry.name;
                if (!isHidden(file) && !entry.isFolder && isJsonName(file))
                    language.files << file;
            }
            if (language.files.isEmpty()) {
                // The slash marks the name as a folder when the failure message lists it.
                others << name + QLatin1Char('/');
                continue;
            }
            // With "home.JSON" and "home.json" in one folder, both stand for "home"; the sort
            // makes pickFromFolder find "home.JSON" first.
            std::sort(language.files.begin(), language.files.end(), nameLess);
            for (const QString &file : language.files) {
                const QString space = languageOfName(file);
                // The comparison heeds case, so "Home" and "home" stay two namespaces.
                if (!found.namespaces.contains(space))
                    found.namespaces << space;
            }
            found.languages.push_back(std::move(language));
        }
        found.languageFolders = !found.languages.empty();
        std::sort(found.namespaces.begin(), found.namespaces.end(), nameLess);
    } else {
        others << subfolders;
    }

    // Hidden names are reported only when nothing visible was found; otherwise the message lists
    // the visible ones.
    if (found.languages.empty()) {
        if (hidden.isEmpty() && others.isEmpty())
            return fail(QStringLiteral("the folder is empty"));
        if (others.isEmpty())
            return fail(QStringLiteral("the folder holds only hidden files (%1)").arg(someNames(hidden)));
        return fail(QStringLiteral("the folder holds no language files, neither <lang>.json files nor "
                                   "<lang>/<name>.json folders (it holds %1)")
                        .arg(someNames(others)));
    }
    // pickFromFolder keeps this order and does not sort again.
    std::sort(found.languages.begin(), found.languages.end(),
              [](const FolderSet::Language &a, const FolderSet::Language &b) { return nameLess(a.name, b.name); });
    return found;
}

QString FolderPick::leftOutText() const
{
    if (leftOut.isEmpty())
        return QString();
    return QStringLiteral("%1 %2 %3.json: left out of the set")
        .arg(someNames(leftOut), leftOut.size() == 1 ? QStringLiteral("lacks") : QStringLiteral("lack"),
             json::escapedForMessage(name));
}

FolderPick pickFromFolder(const FolderSet &found, const QString &name)
{
    FolderPick pick;
    if (found.languageFolders)
        pick.name = name;
    for (const FolderSet::Language &language : found.languages) {
        if (!found.languageFolders) {
            pick.paths << language.path;
            pick.languages << language.name;
            continue;
        }
        const auto file = std::find_if(language.files.begin(), language.files.end(),
                                       [&name](const QString &file) { return languageOfName(file) == name; });
        if (file == language.files.end()) {
            pick.leftOut << language.name;
            continue;
        }
        pick.paths << QDir(language.path).filePath(*file);
        pick.languages << language.name;
    }
    // Chosen among the languages picked: where "en" lacks the namespace, another language becomes
    // the reference.
    const int reference = referenceLanguage(pick.languages);
    // Nothing moves for 0 (already first) or -1 (nothing picked). Both lists move alike to stay in
    // step: de, en, fr becomes en, de, fr.
    if (reference > 0) {
        pick.paths.move(reference, 0);
        pick.languages.move(reference, 0);
    }
    return pick;
}

} // namespace tallywick
