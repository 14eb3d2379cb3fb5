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
class MyHomePageState;

/// How far each language of the open set holds the reference file's texts:
/// the share of them it holds and are not empty, as a whole percentage
/// (rounded down, so that 100 means complete), and how many it holds with
/// other placeholders.
///
/// The figures follow the document's changes place by place (TallyFollower):
/// an edit costs the texts at its places. A set that is opened or replaced
/// is counted whole once, a group at a time, on a thread of its own that
/// reads the contents in place (ContentsReader); meanwhile the figures are
/// not shown (`counting`). An edit stops the count first; the groups counted
/// whole follow the edit as the figures do, and the count goes on from the
/// first group not counted yet, unless the edit added or took a group among
/// those counted, which starts it again.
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
    /// The figures of the state's document.
    explicit Completeness(MyHomePageState *state);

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
    /// Goes on counting from the first group not counted yet.
    void resume();
    /// The count is whole: the figures follow the edits from here on.
    void complete();
    void publish();
    void setCounting(bool counting);
    /// Where group `group` stands in the reference, or -1.
    long groupAt(const QString &group) const;
    void placeAboutToChange(const KeyRef &place);
    void placeChanged(const KeyRef &place);

    LanguageSet *m_document;
    TallyFollower m_follower;
    ContentsReader *m_reader;
    /// The count under way: the groups before m_nextGroup, counted whole.
    /// The reader's thread writes them while it runs, this one otherwise.
    TextTally m_counted;
    std::size_t m_nextGroup = 0;
    std::atomic<std::size_t> m_progress{0};
    /// While an edit stops the count: the groups counted so far follow it,
    /// place by place; each place's group index before the edit.
    TallyFollower m_countedFollower;
    std::vector<std::pair<KeyRef, long>> m_placesBefore;
    /// A group counted whole was added or taken: the count starts again.
    bool m_countAgain = false;
    /// The count goes on once the change has ended.
    bool m_resumePosted = false;
    bool m_counting = false;
    QVariantList m_shares;
    QVariantList m_placeholders;
};

} // namespace tallywick
