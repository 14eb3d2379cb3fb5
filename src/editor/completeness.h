// SPDX-License-Identifier: MIT
#pragma once

#include "views/text_tally.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <cstddef>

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
/// is counted whole once, a group at a time in short slices between events,
/// so that no frame waits for it; meanwhile the figures are not shown
/// (`counting`), and an edit starts the count again.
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
    /// Longest slice of counting between two events, in milliseconds.
    static constexpr int sliceMs = 2;

    explicit Completeness(LanguageSet *document, QObject *parent = nullptr);
    /// The figures of the state's document.
    explicit Completeness(MyHomePageState *state);

    QVariantList shares() const { return m_shares; }
    QVariantList placeholderDifferences() const { return m_placeholders; }
    bool counting() const { return m_counting; }
    /// Runs the rest of the count at once.
    void finish();

signals:
    void changed();
    void countingChanged();

private:
    void restart();
    /// Counts groups until `budgetMs` (unless negative) runs out.
    void runSlice(qint64 budgetMs);
    void publish();
    void setCounting(bool counting);

    LanguageSet *m_document;
    TallyFollower m_follower;
    QTimer m_timer;
    /// The count under way: the groups counted so far and the next one.
    TextTally m_counted;
    std::size_t m_nextGroup = 0;
    /// An edit came while the count ran: it starts again when the edit ends.
    bool m_editedWhileCounting = false;
    bool m_counting = false;
    QVariantList m_shares;
    QVariantList m_placeholders;
};

} // namespace tallywick
