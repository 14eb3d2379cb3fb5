// SPDX-License-Identifier: MIT
#pragma once

#include "temp_set.h"

#include "document/language_set.h"
#include "editor/load_set.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>

namespace tallywick::test {

using Files = QList<QPair<QString, QByteArray>>;

/// Two languages, two groups; the second language lacks one text.
inline const Files twoFiles = {
    {QStringLiteral("en.json"), R"({"g": {"a": "A", "b": "B"}, "h": {"c": "C"}})"},
    {QStringLiteral("de.json"), R"({"g": {"a": "Ad"}, "h": {"c": "Cd"}})"},
};

/// Writes `files` into a temporary folder and returns their paths.
inline QStringList writeFiles(TempSet &dir, const Files &files)
{
    QStringList paths;
    for (const auto &[name, bytes] : files)
        paths << dir.write(name, bytes);
    return paths;
}

/// A document holding `files`, read from disk as "open" reads them and
/// installed as a set that matched.
struct DocumentFixture
{
    explicit DocumentFixture(const Files &files)
    {
        paths = writeFiles(dir, files);
        LoadResult result = loadLanguageSet(paths);
        if (result.outcome != LoadOutcome::Matched)
            qFatal("the fixture's files do not load as a set");
        document.install(std::move(result.set), true);
    }
    /// The text file `file` holds at `keys` below `group`; empty where none.
    QString textAt(int file, const QString &group, const QStringList &keys) const
    {
        return document.textsAt({group, keys}).value(file);
    }

    TempSet dir;
    QStringList paths;
    LanguageSet document;
};

} // namespace tallywick::test
