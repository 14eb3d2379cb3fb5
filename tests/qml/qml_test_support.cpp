// SPDX-License-Identifier: MIT
#include "qml_test_support.h"

#include <QFileInfo>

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
    m_dialog->closeAnswers << (answer == QLatin1String("save")      ? tallywick::CloseAnswer::Save
                               : answer == QLatin1String("discard") ? tallywick::CloseAnswer::Discard
                                                                    : tallywick::CloseAnswer::Cancel);
}

QStringList QmlTestSupport::closeQuestions() const
{
    return m_dialog->questions;
}
