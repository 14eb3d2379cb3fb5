// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSettings;

namespace tallywick {

/// The last ten sets opened, the latest first, as "open" offers them: the
/// files of each (the reference first), or the folder and namespace it was
/// opened from. Kept in the application's settings when it names an
/// organisation (the window does, the tests do not), so that they outlive
/// the run.
class RecentSets : public QObject
{
    Q_OBJECT
    /// What the menu shows of each set: its name ("en.json + 17 more") and
    /// the folder it is in.
    Q_PROPERTY(QStringList titles READ titles NOTIFY changed)
    Q_PROPERTY(QStringList folders READ folders NOTIFY changed)

public:
    struct Set
    {
        QStringList files;
        QString folder;    ///< the folder it was opened from, or empty
        QString space;     ///< the folder's namespace, or empty
        QString title;
        /// One set: the same folder and namespace (whatever files it now
        /// holds), or the same files.
        bool operator==(const Set &other) const
        {
            if (!folder.isEmpty() || !other.folder.isEmpty())
                return folder == other.folder && space == other.space;
            return files == other.files;
        }
    };
    static constexpr int kept = 10;

    /// Kept in the application's settings where it names an organisation,
    /// else for the run only.
    explicit RecentSets(QObject *parent = nullptr);
    /// Kept in `settings`, or for the run only without.
    RecentSets(std::unique_ptr<QSettings> settings, QObject *parent = nullptr);
    ~RecentSets() override;

    QStringList titles() const;
    QStringList folders() const;
    int count() const { return int(m_sets.size()); }
    const Set *at(int index) const;

    /// `set` was opened: it goes first, once.
    void note(Set set);
    /// `set` could not be opened again (its files went): it goes.
    void forget(const Set &set);

signals:
    void changed();

private:
    void read();
    void write();

    std::unique_ptr<QSettings> m_settings;
    std::vector<Set> m_sets;
};

} // namespace tallywick
