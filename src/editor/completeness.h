// SPDX-License-Identifier: MIT
#pragma once

#include "views/text_tally.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVariantList>

#include <atomic>
#include <memory>

namespace tallywick {

class LanguageSet;
class MyHomePageState;

/// How far each language of the open set holds the reference file's texts:
/// the share of them it holds and are not empty, as a whole percentage
/// (rounded down, so that 100 means complete), and how many it holds with
/// other placeholders.
///
/// The figures follow the document's changes place by place (TallyFollower):
/// an edit costs the texts at its places. A set that is opened or replaced
/// is walked whole once, off the user-interface thread, on a copy of its
/// contents made as it came; meanwhile the figures are not shown (`counting`),
/// the edits are followed from nothing, and the walk's tally is added to
/// them when it ends. A set that replaces it first stops the walk and throws
/// it away.
class Completeness : public QObject
{
    Q_OBJECT

    /// One percentage per file, in pick order; empty while no set is open
    /// and while the set is counted.
    Q_PROPERTY(QVariantList shares READ shares NOTIFY changed)
    /// For each file, how many of the reference's texts it holds with other
    /// placeholders than the reference's text; empty when `shares` is.
    Q_PROPERTY(QVariantList placeholderDifferences READ placeholderDifferences NOTIFY changed)
    /// The set is walked: the figures come when the walk ends.
    Q_PROPERTY(bool counting READ counting NOTIFY countingChanged)

public:
    explicit Completeness(LanguageSet *document, QObject *parent = nullptr);
    /// The figures of the state's document.
    explicit Completeness(MyHomePageState *state);
    ~Completeness() override;

    QVariantList shares() const { return m_shares; }
    QVariantList placeholderDifferences() const { return m_placeholders; }
    bool counting() const { return m_counting; }
    /// Waits for the walk under way, if any, and shows its figures.
    void finish();

signals:
    void changed();
    void countingChanged();

private:
    void restart();
    void walked(quint64 job);
    void publish();
    void setCounting(bool counting);

    LanguageSet *m_document;
    TallyFollower m_follower;
    /// The walk under way: its number, its cancel flag and its outcome.
    quint64 m_job = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFutureWatcher<TextTally> *m_watcher = nullptr;
    bool m_counting = false;
    QVariantList m_shares;
    QVariantList m_placeholders;
};

} // namespace tallywick
