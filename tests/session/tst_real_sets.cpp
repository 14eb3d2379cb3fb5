// SPDX-License-Identifier: MIT
// Sets that public projects keep (tests/data/real): flat, nested, with
// metadata at the top, with languages that lag behind, one folder per
// language with several namespaces. Each opens as a user opens it, takes an
// edit through the edit sheet, and is saved as node writes what it holds.
#include "../json/node_oracle.h"
#include "sheet_set.h"
#include "test_main.h"

#include "editor/edit_sheet_backend.h"
#include "json/text.h"

#include <QDir>
#include <QDirIterator>

using namespace tallywick;
using namespace tallywick::test;

namespace {

QString realFolder(const QString &name)
{
    return QStringLiteral(TALLYWICK_TEST_DATA "/real/") + name;
}

/// The JSON files below `folder`, as paths relative to it, in name order.
QStringList jsonFilesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

/// The first text of the reference, in its order: a text at the top, or the
/// first text down the first group that holds one.
std::optional<KeyRef> firstText(const boost::json::object &reference)
{
    for (const auto &entry : reference) {
        const QString key = json::toQString(entry.key());
        if (entry.value().is_string() && !entry.value().get_string().empty())
            return KeyRef{key, {}};
        QStringList path;
        const boost::json::object *object = entry.value().if_object();
        while (object && !object->empty()) {
            const auto &first = *object->begin();
            path << json::toQString(first.key());
            if (first.value().is_string())
                return KeyRef{key, path};
            object = first.value().if_object();
        }
    }
    return std::nullopt;
}

} // namespace

class RealSetsTest : public QObject
{
    Q_OBJECT

private slots:
    void opensEditsAndSavesAsNodeWrites_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reference"); // a path below the folder
        QTest::addColumn<QString>("how");       // "files", "anyway" or a namespace of the folder
        QTest::addColumn<QString>("title");
        QTest::newRow("flat") << "flat" << "en.json" << "files" << "en.json + 7 more \u2014 tallywick";
        QTest::newRow("nested") << "nested" << "en.json" << "files" << "en.json + 7 more \u2014 tallywick";
        QTest::newRow("metadata beside the texts") << "metadata" << "en.json" << "files" << "en.json + 5 more \u2014 tallywick";
        QTest::newRow("metadata beside a group") << "metadata-header" << "fr/merge-conflict.i18n.json" << "files"
                                                 << "fr/merge-conflict.i18n.json + 2 more \u2014 tallywick";
        QTest::newRow("languages that lag, opened anyway") << "lagging" << "en.json" << "anyway"
                                                           << "en.json + 5 more \u2014 tallywick";
        QTest::newRow("a folder per language, one namespace chosen") << "folders" << "en/zod.json" << "zod"
                                                                      << "en/zod.json + 6 more \u2014 tallywick";
    }
    void opensEditsAndSavesAsNodeWrites()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reference);
        QFETCH(QString, how);
        QFETCH(QString, title);
        SheetSet set;
        // A copy of the set, so that the saves land in a folder of the test's own.
        QStringList names = jsonFilesBelow(realFolder(folder));
        QVERIFY(names.removeOne(reference));
        names.prepend(reference);
        QStringList paths;
        for (const QString &name : names)
            paths << set.folder.write(name, TempSet::read(realFolder(folder) + QLatin1Char('/') + name));

        QSignalSpy loaded(&set.state, &MyHomePageState::loadFinished);
        if (how == u"files" || how == u"anyway") {
            set.openPaths(paths);
            if (how == u"anyway") {
                QVERIFY(!set.state.hasFiles());
                QVERIFY(set.state.message()->text().startsWith(QStringLiteral("Not supported: the files dont match")));
                set.state.message()->trigger();
            }
        } else {
            set.state.openPaths({set.folder.path()});
            QVERIFY(set.state.folderNamespaces().contains(how));
            set.state.openNamespace(how);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        }
        QVERIFY(set.state.hasFiles());
        QCOMPARE(set.state.windowTitle(), title);
        const int files = int(set.state.files().size());

        // Unedited: each file as node writes what it holds.
        set.state.markUnsaved();
        QVERIFY(set.save());
        for (int i = 0; i < files; ++i) {
            QString error;
            QCOMPARE(set.saved(i), nodeIndented(set.state.files().at(i), &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }

        // The reference's first text, written in every language through the
        // edit sheet.
        const std::optional<KeyRef> place = firstText(set.state.jsonContents()->front());
        QVERIFY(place);
        set.state.editItemAt(set.state.document()->groupIndex(place->group), place->keys);
        for (int i = 0; i < files; ++i)
            set.type(i, QStringLiteral("Übersetzt \"%1\"").arg(i));
        set.state.editSheet()->save();
        QCOMPARE(set.state.document()->textsAt(*place).last(), QStringLiteral("Übersetzt \"%1\"").arg(files - 1));
        QVERIFY(set.save());
        for (int i = 0; i < files; ++i) {
            QString error;
            QCOMPARE(set.saved(i), nodeIndented(set.state.files().at(i) + QStringLiteral(".1.json"), &error));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(set.saved(i).contains(QStringLiteral("\"Übersetzt \\\"%1\\\"\"").arg(i).toUtf8()));
        }
    }
};

TALLYWICK_TEST_MAIN(RealSetsTest)
#include "tst_real_sets.moc"
