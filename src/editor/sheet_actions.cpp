// SPDX-License-Identifier: MIT
// The handlers behind the sheets: raising the edit sheet and writing its
// texts back, and raising the add sheet and doing its "Add".
#include "editor/my_home_page_state.h"

#include "editor/nested_rows.h"
#include "editor/sheet_entries.h"
#include "json/text.h"


#include <boost/json/serialize.hpp>

namespace tallywick {


// Carries texts between the document and the sheets' editors. Rows arrive as a group index or
// group key plus a key path, and the single-key calls wrap their key in a one-element path so that
// both forms share one route. Editing fills the value editors from the document and then asks for
// the sheet; saving reads them back in the same order and commits if something changed. Adding
// clears the editors, asks for the sheet, and later writes a group or a key and commits it.
void MyHomePageState::editItemPressed(int groupIndex, const QString &stringKey)
{
    editItemAt(groupIndex, QStringList{stringKey});
}

void MyHomePageState::editItemAt(int groupIndex, const QStringList &keyPath)
{
    // The index counts groups in the first content, so it is checked against that one and turned
    // into a key here; from then on the group is found by key.
    if (!m_document->contents() || m_document->contents()->empty() || keyPath.isEmpty())
        return;
    const auto &reference = m_document->contents()->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    editItemDialogAt(json::toQString((reference.begin() + groupIndex)->key()), keyPath);
}

void MyHomePageState::_editItemDialog(const QString &groupKey, const QString &stringKey)
{
    editItemDialogAt(groupKey, QStringList{stringKey});
}

void MyHomePageState::editItemDialogAt(const QString &groupKey, const QStringList &keyPath)
{
    const std::vector<TextEditor *> *editors = m_sheetEditors->valueTexts();
    if (!m_document->contents() || !editors || keyPath.isEmpty())
        return;
    // The texts are matched to editors by position. QStringList::value gives an empty string past
    // the end of the list, so an editor without a text is emptied and does not keep the text of
    // the row edited before.
    const QStringList texts = m_document->textsAt({groupKey, keyPath});
    for (std::size_t i = 0; i < editors->size(); ++i)
        (*editors)[i]->setText(texts.value(qsizetype(i)));
    // Emitted after the editors are filled, so a sheet opened by this signal finds its texts in
    // place.
    emit editSheetRequested(groupKey, keyPath.last(), keyPath);
}

QString MyHomePageState::pathTitle(const QString &groupKey, const QStringList &keyPath) const
{
    return nested::pathTitle(groupKey, keyPath);
}

QStringList MyHomePageState::lockedValues(const QString &groupKey, const QString &stringKey) const
{
    return lockedValuesAt(groupKey, QStringList{stringKey});
}

QStringList MyHomePageState::lockedValuesAt(const QString &groupKey, const QStringList &keyPath) const
{
    return m_document->lockedValuesAt({groupKey, keyPath});
}

void MyHomePageState::saveItemChanges(const QString &groupKey, const QString &stringKey)
{
    saveItemChangesAt(groupKey, QStringList{stringKey});
}

void MyHomePageState::saveItemChangesAt(const QString &groupKey, const QStringList &keyPath)
{
    const std::vector<TextEditor *> *editors = m_sheetEditors->valueTexts();
    if (!hasFiles() || !editors || keyPath.isEmpty())
        return;
    QStringList texts;
    for (const TextEditor *editor : *editors)
        texts << editor->text();
    // Saving texts that change nothing ends here, without a commit and its label.
    EditResult result = m_document->writeTexts({groupKey, keyPath}, texts);
    if (!result.changed())
        return;
    commit({.label = QStringLiteral("edit \"%1\"").arg(json::escapedForMessage(keyPath.last())), .places = std::move(result.places)},
           {.mark = Mark::HalfASecondLater});
}

void MyHomePageState::addGroupPressed()
{
    if (!hasFiles())
        return;
    // _clearEditTexts leaves the group key alone if it goes by SheetEditors::clearEditTexts, so
    // the new group's field is emptied here. The add path is reset because a new group has no
    // nested object to add into.
    m_sheetEditors->groupKeyText()->clear();
    setAddPath({});
    _rowAddNewGroupOrString(std::nullopt);
}

void MyHomePageState::_rowAddNewGroupOrString(std::optional<int> groupIndex)
{
    _clearEditTexts();
    // Only the presence of the index counts: no index asks for a new group, any index for a key.
    emit addSheetRequested(!groupIndex.has_value());
}

// Returns the reason for a refusal, or an empty string once the addition is committed.
QString MyHomePageState::addGroupOrString(bool groupMode)
{
    if (!hasFiles() || !m_document->reference() || !m_sheetEditors->valueTexts())
        return QStringLiteral("No set is open");
    const QString groupKey = m_sheetEditors->groupKeyText()->text();
    const QString stringKey = m_sheetEditors->stringKeyText()->text();
    QStringList texts;
    for (std::size_t i = 0; i < m_document->contents()->size(); ++i)
        texts << m_sheetEditors->valueTextAt(i);

    // With the add path a, b and the string key c, the place is a, b, c within the group; with an
    // empty add path it is just c. Group mode uses neither this place nor the add path.
    const KeyRef place{groupKey, QStringList(m_sheetEditors->addPath()) << stringKey};
    EditResult result = groupMode ? m_document->addGroup(groupKey, stringKey, texts) : m_document->addKey(place, texts);
    if (!result.refusal.isEmpty())
        return result.refusal;
    // A new group shows with the key it was given; a key shows where it went.
    const KeyRef shown = !groupMode ? place : stringKey.isEmpty() ? KeyRef{groupKey, {}} : KeyRef{groupKey, {stringKey}};
    commit({.label = groupMode ? QStringLiteral("add group \"%1\"").arg(json::escapedForMessage(groupKey))
                               : QStringLiteral("add \"%1\"").arg(json::escapedForMessage(stringKey)),
            .places = std::move(result.places)},
           {.reveal = shown});
    return QString();
}

} // namespace tallywick
