// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tallywick {

/// The languages a folder holds, as "open" finds them there: either
/// `<lang>.json` files in the folder itself, or `<lang>/<name>.json` in a
/// folder per language, where each `<name>` is a namespace of its own
/// (i18next keeps `common.json`, `home.json`... in every language's folder).
///
/// Hidden entries (a name starting with ".") are passed over, and so are
/// files that do not end in ".json" and folders that hold no JSON file: a
/// locale folder often keeps a README or an index script beside its files.
/// A folder that holds `<lang>.json` files is read as such even when it has
/// subfolders too.
struct FolderSet
{
    /// One language: its name (the file's name without ".json", or the
    /// folder's name: `de`, `pt-BR`, `zh_Hant`) and where it is.
    struct Language
    {
        QString name;
        QString path;       ///< its `<lang>.json` file, or its folder
        QStringList files;  ///< in a language folder, the names of its JSON files
    };

    QString folder; ///< the folder's full path
    /// Why the folder holds no set, as the user is told
    /// ("Cannot open FOLDER: REASON"); empty when it holds one.
    QString error;
    /// Languages in folders of their own (`<lang>/<name>.json`).
    bool languageFolders = false;
    /// Every language found, in name order.
    std::vector<Language> languages;
    /// In language folders: the namespaces (each file name without
    /// ".json") that any language holds, in name order. Empty for
    /// `<lang>.json` files.
    QStringList namespaces;

    bool ok() const { return error.isEmpty(); }
};

/// Looks into `folder` for a set of language files.
FolderSet findFolderSet(const QString &folder);

/// The files of one set of a folder, in the order a set takes them.
struct FolderPick
{
    QStringList paths;     ///< the reference first, then the others in name order
    QStringList languages; ///< the language of each path
    /// Languages whose folder lacks the namespace asked for, in name order.
    QStringList leftOut;
    /// The namespace asked for; empty for `<lang>.json` files.
    QString name;

    /// What the user is told of the languages left out
    /// ("fr and it lack home.json: left out of the set"); empty for none.
    QString leftOutText() const;
};

/// The set of `found` for namespace `name` (not looked at for `<lang>.json`
/// files): every language that holds it, the reference first.
FolderPick pickFromFolder(const FolderSet &found, const QString &name = QString());

/// Which of `languages` is the reference: `en`, else the first of `en-*`
/// and `en_*` in the order given, else the first; case does not count.
/// -1 for no languages.
int referenceLanguage(const QStringList &languages);

/// The language a file or folder name stands for: its name without a last
/// ".json" (`de.json` and `de` are both `de`).
QString languageOfName(const QString &name);

/// Name order: case does not count, except between names that only it
/// tells apart.
bool nameLess(const QString &a, const QString &b);

} // namespace tallywick
