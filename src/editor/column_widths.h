// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace tallywick {

/// How wide the columns of the body are: the key column at the left and one
/// value column per language file, lined up under the language header.
///
/// Until the user sets the key column's width, every column shares the
/// width the body gives them, the key column included, but none is
/// narrower than the readable minimum (below it the value columns scroll
/// sideways). Once set, the key column keeps its width and the value
/// columns share the rest; the key column never takes so much that not even
/// one value column is left in view.
///
/// The width the user set is kept in the application's settings (QSettings)
/// when the application names its organisation, as the editor's main does,
/// and so outlives the run. Without an organisation (the tests, the
/// benchmarks) it lives as long as the object and no settings are read or
/// written. A drag sets the width many times a second: it is written once
/// the width rests for half a second, and at the latest when the object
/// goes.
class ColumnWidths : public QObject
{
    Q_OBJECT

    /// The width the columns share: the body's, less the vertical scrollbar
    /// while there is one. Written by the view.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY availableWidthChanged)
    /// How many value columns there are: the language files of the open set
    /// (the editor state keeps it).
    Q_PROPERTY(int languageCount READ languageCount WRITE setLanguageCount NOTIFY languageCountChanged)
    /// The key column's width as the user set it, within
    /// [minimumKeyWidth, maximumKeyWidth]; 0 while it shares the width.
    Q_PROPERTY(qreal keyColumnWidth READ keyColumnWidth WRITE setKeyColumnWidth RESET resetKeyColumnWidth NOTIFY keyColumnWidthChanged)
    /// The key column's width as shown.
    Q_PROPERTY(qreal keyWidth READ keyWidth NOTIFY widthsChanged)
    /// Each value column's width as shown.
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY widthsChanged)
    /// The width of all value columns together, and how much of it is in
    /// view beside the key column.
    Q_PROPERTY(qreal valuesWidth READ valuesWidth NOTIFY widthsChanged)
    Q_PROPERTY(qreal valuesShown READ valuesShown NOTIFY widthsChanged)
    /// The value columns are wider than their room: they scroll sideways.
    Q_PROPERTY(bool sideways READ sideways NOTIFY widthsChanged)

public:
    /// The narrowest a value column, or the shared key column, is drawn.
    static constexpr qreal minimumCellWidth = 160;
    /// The narrowest and widest key column the user can set.
    static constexpr qreal minimumKeyWidth = 140;
    static constexpr qreal maximumKeyWidth = 1200;

    explicit ColumnWidths(QObject *parent = nullptr);
    ~ColumnWidths() override;

    qreal availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(qreal width);
    int languageCount() const { return m_languageCount; }
    void setLanguageCount(int count);

    qreal keyColumnWidth() const { return m_keyColumnWidth; }
    /// Sets the key column's width, brought within range, and keeps it.
    void setKeyColumnWidth(qreal width);
    /// The key column shares the width again; the kept width is forgotten.
    Q_INVOKABLE void resetKeyColumnWidth();

    qreal keyWidth() const;
    qreal cellWidth() const;
    qreal valuesWidth() const { return cellWidth() * m_languageCount; }
    qreal valuesShown() const { return std::max<qreal>(0, m_availableWidth - keyWidth()); }
    bool sideways() const { return valuesWidth() > valuesShown() + 0.5; }

signals:
    void availableWidthChanged();
    void languageCountChanged();
    void keyColumnWidthChanged();
    /// keyWidth or cellWidth may have changed.
    void widthsChanged();

private:
    qreal sharedWidth() const;
    void keep(qreal width);
    void writeSettings();

    qreal m_availableWidth = 0;
    int m_languageCount = 0;
    qreal m_keyColumnWidth = 0;
    /// Runs from a change of the kept width until it is written.
    QTimer m_writeTimer;
};

} // namespace tallywick
