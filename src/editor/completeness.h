// SPDX-License-Identifier: MIT
#pragma once

#include "views/text_tally.h"

#include <QObject>
#include <QVariantList>

#include <atomic>
#include <cstddef>
#include <vector>

namespace tallywick {

class ContentsReader;
class LanguageSet;

/// How far each language of the open set holds the reference file's texts:
/// the share of them it holds and are not empty, as a whole percentage
/// (rounded down, so that 100 means complete), and how many it holds with
/// other placeholders.
///
/// The figures follow the document's changes place by place (TallyFollower):
/// an edit costs the texts at its places. A set that is opened or replaced
/// is counted whole once, a group at a time, off this thread: the reader's
/// thread (ContentsReader) and, on a machine of several cores, up to three
/// more take the groups in turn and read the contents in place; meanwhile
/// the figures are not shown (`counting`). An edit stops the count first;
/// the groups counted whole follow the edit as the figures do, and the count
/// goes on with the groups not counted yet, unless the edit added or took a
/// group, which moves the groups' places and starts it again.
class Completeness : public QObject
{
    Q_OBJECT

    /// One percentage per file, in pick order; empty while no set is open
    /// and while the set is counted.
    Q_PROPERTY(QVariantList shares READ shares NOTIFY changed)
    /// For each file, how many of the reference's texts it holds with other
    /// placeholders than the reference's text; empty when `shares` is.
    Q_PROPERTY(QVariantList placeholderDifferences READ placeholderDifferences NOTIFY changed)
    /// The set is counted: the figures come when the count ends.
    Q_PROPERTY(bool counting READ counting NOTIFY countingChanged)

public:
    explicit Completeness(LanguageSet *document, QObject *parent = nullptr);

    QVariantList shares() const { return m_shares; }
    QVariantList placeholderDifferences() const { return m_placeholders; }
    bool counting() const { return m_counting; }
    ~Completeness() override;

    /// How many groups the count under way has counted whole so far.
    std::size_t groupsCounted() const { return m_progress.load(std::memory_order_relaxed); }
    /// Runs the rest of the count at once, on this thread.
    void finish();

signals:
    void changed();
    void countingChanged();

private:
    void restart();
    /// Goes on counting the groups not counted yet.
    void resume();
    /// The count is whole: the figures follow the edits from here on.
    void complete();
    void publish();
    void setCounting(bool counting);
    /// Where group `group` stands in the reference, or -1.
    long groupAt(const QString &group) const;
    /// The group at `index` (-1 for none) is counted whole.
    bool counted(long index) const;
    /// Counts every group not counted yet into m_counted, on this thread and
    /// helpers, until `stop` is raised; true when every group is counted.
    bool countRest(const std::atomic<bool> *stop);
    void placeAboutToChange(const KeyRef &place);
    void placeChanged(const KeyRef &place);

    LanguageSet *m_document;
    TallyFollower m_follower;
    ContentsReader *m_reader;
    /// The count under way: the groups marked in m_groupCounted, counted
    /// whole. The count's threads write them while it runs, this one
    /// otherwise.
    TextTally m_counted;
    /// One flag per group of the reference: counted whole. Not a
    /// vector<bool>: the count's threads set the flags of their own groups
    /// side by side.
    std::vector<char> m_groupCounted;
    std::atomic<std::size_t> m_progress{0};
    /// While an edit stops the count: the groups counted so far follow it,
    /// place by place; each place's group index before the edit.
    TallyFollower m_countedFollower;
    std::vector<std::pair<KeyRef, long>> m_placesBefore;
    /// A group was added or taken: the count starts again.
    bool m_countAgain = false;
    /// The count goes on once the change has ended.
    bool m_resumePosted = false;
    bool m_counting = false;
    QVariantList m_shares;
    QVariantList m_placeholders;
};

} // namespace tallywick
