// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantList>

namespace tallywick {

class MyHomePageState;

/// How far each language of the open set holds the reference file's texts:
/// the share of them it holds and are not empty, as a whole percentage
/// (rounded down, so that 100 means complete). Counted again after every
/// change of the contents, once the change's own frame is out.
class Completeness : public QObject
{
    Q_OBJECT

    /// One percentage per file, in pick order; empty while no set is open.
    Q_PROPERTY(QVariantList shares READ shares NOTIFY changed)
    /// For each file, how many of the reference's texts it holds with other
    /// placeholders than the reference's text.
    Q_PROPERTY(QVariantList placeholderDifferences READ placeholderDifferences NOTIFY changed)

public:
    explicit Completeness(MyHomePageState *state);

    QVariantList shares() const { return m_shares; }
    QVariantList placeholderDifferences() const { return m_placeholders; }
    /// Counts at once, when a count is waiting.
    void finish();

signals:
    void changed();

private:
    void count();

    MyHomePageState *m_state;
    QTimer m_timer;
    QVariantList m_shares;
    QVariantList m_placeholders;
};

} // namespace tallywick
