// SPDX-License-Identifier: MIT
#pragma once

// An editor state with a set of language files opened the way a user opens
// them: real files in a temporary folder, picked in the fake dialog.

#include "editor/my_home_page_state.h"
#include "fake_file_dialog.h"
#include "temp_set.h"

#include <QList>
#include <QPair>
#include <QSignalSpy>
#include <QtTest>

#include <boost/json/serialize.hpp>

#include <functional>
#include <memory>

namespace tallywick::test {

using FileList = QList<QPair<QString, QByteArray>>;

class SheetSet
{
public:
    SheetSet() : dialog(FakeFileDialog::install()) {}

    /// Writes the files, picks them in the dialog and waits for the load.
    /// Fails the running test when the load does not end.
    void open(const FileList &files)
    {
        QStringList paths;
        for (const auto &[name, bytes] : files)
            paths << folder.write(name, bytes);
        openPaths(paths);
    }

    void openPaths(const QStringList &paths)
    {
        dialog->queued << paths;
        QSignalSpy finished(&state, &MyHomePageState::loadFinished);
        state.openFiles();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 10000);
    }

    /// Content `i` in memory, as compact JSON: key order and texts exactly.
    QByteArray content(int i) const
    {
        return QByteArray::fromStdString(boost::json::serialize(state.jsonContents()->at(std::size_t(i))));
    }

    QByteArrayList contents() const
    {
        QByteArrayList all;
        for (int i = 0; i < int(state.jsonContents()->size()); ++i)
            all << content(i);
        return all;
    }

    /// Saves and waits for the save to end; true when it ended well.
    bool save()
    {
        QSignalSpy finished(&state, &MyHomePageState::saveFinished);
        state.save();
        if (finished.isEmpty() && !finished.wait(10000))
            return false;
        return finished.first().first().toBool();
    }

    /// What the last save wrote for file `i`.
    QByteArray saved(int i) const
    {
        return TempSet::read(state.files().at(i) + QStringLiteral(".1.json"));
    }

    void type(int file, const QString &text) { state.valueText(file)->setText(text); }

    FakeFileDialog *dialog;
    TempSet folder;
    MyHomePageState state;
};

} // namespace tallywick::test

/// A change made to a set, as a column of a data-driven test.
Q_DECLARE_METATYPE(std::function<void(tallywick::test::SheetSet &)>)
