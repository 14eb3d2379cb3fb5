// SPDX-License-Identifier: MIT
#pragma once

#include "editor/search_hits.h"
#include "editor/text_editor.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace tallywick {

class CurrentRow;
class LanguageSet;
class MissingRows;

/// Search: whether it is on, the text searched for and the field it comes
/// from, the hit test, and the count of hits with the step through them.
/// The editor state owns it and decides what search does to the group
/// list (every group open while it is on).
class Search : public QObject
{
    Q_OBJECT

    /// Search mode is on.
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    /// The current search text; "---**" stands for an empty search field.
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    /// The search field of the action bar.
    Q_PROPERTY(tallywick::TextEditor *fieldText READ fieldText CONSTANT)
    /// The count of the rows that the search text hits, and the step through them.
    Q_PROPERTY(tallywick::SearchHits *hits READ hits CONSTANT)

public:
    static const QString noSearchText; ///< "---**"

    /// Search in `document`; its hits are among the rows of `missingRows`
    /// while that filter is on.
    Search(LanguageSet *document, CurrentRow *currentRow, MissingRows *missingRows, QObject *parent = nullptr);

    bool isSearching() const { return m_isSearching; }
    QString searchText() const { return m_searchText; }
    TextEditor *fieldText() const { return m_fieldText; }
    SearchHits *hits() const { return m_hits; }

    /// Switches search on, or off: off empties the field and the text.
    void setSearching(bool on);
    /// The field's new text, after an edit by the user.
    void fieldChanged(const QString &text);
    /// Search is on and `stringKey` or one of `texts`, in upper case,
    /// contains the search text in upper case.
    bool isHit(const QString &stringKey, const QStringList &texts) const;

signals:
    void isSearchingChanged();
    void searchTextChanged();

private:
    bool m_isSearching = false;
    QString m_searchText = noSearchText;
    TextEditor *m_fieldText = new TextEditor(this);
    SearchHits *m_hits;
};

} // namespace tallywick
