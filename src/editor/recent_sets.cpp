// SPDX-License-Identifier: MIT
#include "editor/recent_sets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace tallywick {

namespace {

// Both read() and write() use this key; changing it would leave lists already stored under the old
// one unread.
const QString arrayName = QStringLiteral("recentSets");

// A null result makes read() and write() return at once, so the list then lives in memory only.
std::unique_ptr<QSettings> applicationSettings()
{
    // The tests name no organisation and keep nothing across runs.
    if (QCoreApplication::organizationName().isEmpty())
        return nullptr;
    return std::make_unique<QSettings>();
}

} // namespace

RecentSets::RecentSets(QObject *parent)
    : RecentSets(applicationSettings(), parent)
{
}

RecentSets::RecentSets(std::unique_ptr<QSettings> settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    read();
}

RecentSets::~RecentSets() = default;

QStringList RecentSets::titles() const
{
    QStringList out;
    for (const Set &set : m_sets)
        out << set.title;
    return out;
}

QStringList RecentSets::folders() const
{
    QStringList out;
    // A set opened from files alone has no folder, so the directory of its first file stands in,
    // keeping this list index for index with titles().
    for (const Set &set : m_sets)
        out << (!set.folder.isEmpty() ? set.folder : QFileInfo(set.files.value(0)).path());
    return out;
}

// The pointer goes into m_sets, so it holds only until the next note() or forget() that changes
// the list.
const RecentSets::Set *RecentSets::at(int index) const
{
    return index >= 0 && index < count() ? &m_sets[std::size_t(index)] : nullptr;
}

void RecentSets::note(Set set)
{
    if (set.files.isEmpty() && set.folder.isEmpty())
        return;
    const auto same = std::find(m_sets.begin(), m_sets.end(), set);
    // Equality ignores the title, and for folder sets the files too, so both are compared here: a
    // folder reopened with other files replaces its old entry.
    if (same != m_sets.end() && same == m_sets.begin() && same->title == set.title && same->files == set.files)
        return;
    if (same != m_sets.end())
        m_sets.erase(same);
    m_sets.insert(m_sets.begin(), std::move(set));
    // With ten sets held, a new one makes eleven and the oldest, at the back, drops off; a set
    // noted again was erased first, so nothing is lost.
    if (m_sets.size() > std::size_t(kept))
        m_sets.resize(std::size_t(kept));
    write();
    emit changed();
}

void RecentSets::forget(const Set &set)
{
    const auto same = std::find(m_sets.begin(), m_sets.end(), set);
    if (same == m_sets.end())
        return;
    // `set` may refer to the very element erased, as at() hands it out, so it is not read after
    // this.
    m_sets.erase(same);
    write();
    emit changed();
}

void RecentSets::read()
{
    if (!m_settings)
        return;
    const int size = m_settings->beginReadArray(arrayName);
    // Skipped entries count towards the ten, so fewer may be kept. Of equal entries the first,
    // which is the latest, stays.
    for (int i = 0; i < std::min(size, kept); ++i) {
        m_settings->setArrayIndex(i);
        Set set{m_settings->value(QStringLiteral("files")).toStringList(), m_settings->value(QStringLiteral("folder")).toString(),
                m_settings->value(QStringLiteral("namespace")).toString(), m_settings->value(QStringLiteral("title")).toString()};
        if ((set.files.isEmpty() && set.folder.isEmpty()) || std::find(m_sets.begin(), m_sets.end(), set) != m_sets.end())
            continue; // an entry edited by hand into something that opens nothing
        if (set.title.isEmpty())
            set.title = QFileInfo(set.files.isEmpty() ? set.folder : set.files.front()).fileName();
        m_sets.push_back(std::move(set));
    }
    m_settings->endArray();
}

void RecentSets::write()
{
    if (!m_settings)
        return;
    // Going from five sets to four would otherwise leave the fifth entry's keys in the store.
    m_settings->remove(arrayName);
    m_settings->beginWriteArray(arrayName, int(m_sets.size()));
    for (int i = 0; i < int(m_sets.size()); ++i) {
        const Set &set = m_sets[std::size_t(i)];
        m_settings->setArrayIndex(i);
        m_settings->setValue(QStringLiteral("files"), set.files);
        m_settings->setValue(QStringLiteral("folder"), set.folder);
        m_settings->setValue(QStringLiteral("namespace"), set.space);
        m_settings->setValue(QStringLiteral("title"), set.title);
    }
    // Closes the array's key prefix; left open, the next remove() would look for the array inside
    // itself.
    m_settings->endArray();
}

} // namespace tallywick
