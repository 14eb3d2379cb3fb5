// The handlers behind the sheets.
#include "editor/my_home_page_state.h"

namespace tallywick {

void MyHomePageState::editItemPressed(int groupIndex, const QString &stringKey)
{
    if (!m_jsonContents || m_jsonContents->empty())
        return;
    const auto &reference = m_jsonContents->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    const auto groupKey = (reference.begin() + groupIndex)->key();
    emit editSheetRequested(QString::fromUtf8(groupKey.data(), qsizetype(groupKey.size())), stringKey);
}

void MyHomePageState::addGroupPressed()
{
    if (!hasFiles())
        return;
    m_groupKeyText->clear();
    _rowAddNewGroupOrString(std::nullopt);
}

void MyHomePageState::_clearEditTexts()
{
    m_stringKeyText->clear();
    if (m_valueTexts) {
        for (TextEditor *editor : *m_valueTexts)
            editor->clear();
    }
}

void MyHomePageState::_rowAddNewGroupOrString(std::optional<int> groupIndex)
{
    _clearEditTexts();
    emit addSheetRequested(!groupIndex.has_value());
}

} // namespace tallywick
