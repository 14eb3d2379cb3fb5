// SPDX-License-Identifier: MIT
#include "fake_file_dialog.h"

#include <QTimer>

namespace tallywick::test {

// Answers the editor's dialog calls from scripted lists. A call logs its argument, takes the front
// answer at once and delivers it through a zero timer, so answers queued after the call serve
// later calls.
void FakeFileDialog::pickFiles(const FileDialogOptions &options, Done done)
{
    requests << options;
    const QStringList pick = queued.isEmpty() ? QStringList() : queued.takeFirst();
    QTimer::singleShot(0, [done = std::move(done), pick] { done(pick); });
}

void FakeFileDialog::askBeforeClose(const QString &setName, Answered answered)
{
    questions << setName;
    const CloseAnswer answer = closeAnswers.isEmpty() ? CloseAnswer::Cancel : closeAnswers.takeFirst();
    QTimer::singleShot(0, [answered = std::move(answered), answer] { answered(answer); });
}

FakeFileDialog *FakeFileDialog::install()
{
    auto fake = std::make_unique<FakeFileDialog>();
    // Fetched before the move, after which the local unique_ptr can't be relied on to hold the
    // fake.
    FakeFileDialog *raw = fake.get();
    setFileDialogService(std::move(fake));
    return raw;
}

} // namespace tallywick::test
