// SPDX-License-Identifier: MIT
#include "qml_test_support.h"

#include "editor/journal.h"
#include "editor/my_home_page_state.h"

#include <QFileInfo>

// Gives QML tests files in a temporary folder, scripted answers for a fake dialog, and crash
// journals. Answers are queued before the editor asks, and the requests and questions the dialog
// noted are read back afterwards. keepJournals and leaveJournal share one journal folder, so an
// editor can find what leaveJournal put there.
QmlTestSupport::QmlTestSupport(QObject *parent)
    : QObject(parent)
    , m_set(std::make_unique<tallywick::test::TempSet>())
    , m_dialog(tallywick::test::FakeFileDialog::install())
{
}

QString QmlTestSupport::writeFile(const QString &name, const QString &text)
{
    return m_set->write(name, text.toUtf8());
}

QString QmlTestSupport::readFile(const QString &path) const
{
    return QString::fromUtf8(tallywick::test::TempSet::read(path));
}

bool QmlTestSupport::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

void QmlTestSupport::queuePick(const QStringList &paths)
{
    m_dialog->queued << paths;
}

int QmlTestSupport::dialogRequests() const
{
    return int(m_dialog->requests.size());
}

void QmlTestSupport::queueCloseAnswer(const QString &answer)
{
    // The match is exact and case-sensitive: "save" and "discard" are recognised, and any other
    // text, such as "Save", queues Cancel.
    m_dialog->closeAnswers << (answer == QLatin1String("save")      ? tallywick::CloseAnswer::Save
                               : answer == QLatin1String("discard") ? tallywick::CloseAnswer::Discard
                                                                    : tallywick::CloseAnswer::Cancel);
}

QStringList QmlTestSupport::closeQuestions() const
{
    return m_dialog->questions;
}

void QmlTestSupport::keepJournals(QObject *editor)
{
    // The cast yields null for a null pointer or another type of object, and the call then changes
    // nothing.
    if (auto *state = qobject_cast<tallywick::MyHomePageState *>(editor))
        state->recovery()->journal()->setFolder(m_journals.path());
}

void QmlTestSupport::leaveJournal(const QStringList &files, int file, const QString &group, const QString &key,
                                  const QString &before, const QString &after)
{
    // The journal's object goes without closing, as a crash leaves it.
    tallywick::Journal journal;
    journal.setFolder(m_journals.path());
    journal.startSet(files);
    // The key path has one element, so "a.b" stays a single key. `file` must not be negative, as
    // the cast would turn -1 into a huge index.
    tallywick::PlaceChange place{std::size_t(file), group.toStdString(), {key.toStdString()}, {}, {}};
    place.before = {boost::json::value(before.toStdString()), 0};
    place.after = {boost::json::value(after.toStdString()), 0};
    journal.record(files, {place}, true);
}
