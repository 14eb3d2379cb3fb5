// SPDX-License-Identifier: MIT
#include "editor/list_keys.h"

#include "editor/group_list_model.h"
#include "document/language_set.h"
#include "editor/current_row.h"
#include "editor/edit_actions.h"
#include "editor/group_view.h"
#include "editor/scroll_keeper.h"
#include "editor/nested_rows.h"

#include <algorithm>
#include <utility>

namespace tallywick {

// Turns key presses on the group list into steps of the current row, scrolling, opening and
// closing, and edits. press() picks the handler, and those that act on a row first ask
// currentListRow() where it is shown, with -1 for no row. Steps end in moveTo(), which sets the
// current row and then reveals it, while the scrolling keys change only the keeper's offset.
// Deleting takes two calls: askDelete() stores the key and asks, and confirmDelete() deletes the
// stored key, whichever row is current by then.
ListKeys::ListKeys(LanguageSet *document, GroupListModel *list, ScrollKeeper *keeper, CurrentRow *currentRow,
                   GroupView *groups, EditActions *edits, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_list(list)
    , m_keeper(keeper)
    , m_currentRow(currentRow)
    , m_groups(groups)
    , m_edits(edits)
{
}

bool ListKeys::press(int key, int modifiers)
{
    // Shift is not in this mask, so Shift+Down still moves like Down; only Return and Enter look
    // at it below.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Down: move(1); return true;
    case Qt::Key_Up: move(-1); return true;
    case Qt::Key_PageDown: scrollBy(m_keeper->viewportHeight()); return true;
    case Qt::Key_PageUp: scrollBy(-m_keeper->viewportHeight()); return true;
    case Qt::Key_Home: m_keeper->setOffset(0); return true;
    // The whole content height is more than is needed; scrollBy() clamps it to the last offset.
    case Qt::Key_End: scrollBy(m_list->contentHeight()); return true;
    case Qt::Key_Left: openOrClose(false); return true;
    case Qt::Key_Right: openOrClose(true); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers & Qt::ShiftModifier)
            return false;
        activate();
        return true;
    case Qt::Key_Delete: askDelete(); return true;
    case Qt::Key_F2: askAbout(&ListKeys::renameAsked); return true;
    case Qt::Key_Menu: askAbout(&ListKeys::menuAsked); return true;
    default: return false;
    }
}

int ListKeys::currentListRow() const
{
    const auto place = m_currentRow->place();
    return place ? m_list->rowOfPlace(*place) : -1;
}

void ListKeys::move(int step)
{
    const GroupListModel *model = m_list;
    int row = currentListRow();
    const auto place = m_currentRow->place();
    if (row < 0 && place && place->key >= 0) {
        // A row out of sight (its group closed, the filter hides it): the
        // step goes on from its group's header bar, when that shows.
        row = model->rowOfPlace({place->group, -1});
    }
    // From no row, either key takes the first one.
    row = row < 0 ? 0 : row + step;
    // Rows without a place are stepped over in the direction of the step. When the list ends
    // first, the current row stays where it is.
    for (; row >= 0 && row < model->rowCount(); row += step) {
        if (model->placeAtRow(row)) {
            moveTo(row);
            return;
        }
    }
}

void ListKeys::moveTo(int row)
{
    const auto place = m_list->placeAtRow(row);
    if (!place)
        return;
    m_currentRow->set(*place, CurrentRow::noCell, CurrentRow::Origin::Keyboard);
    m_keeper->reveal(row);
}

void ListKeys::scrollBy(qreal delta)
{
    ScrollKeeper *keeper = m_keeper;
    // The last offset that still fills the view: content of 1000 in a view of 300 gives 700.
    // Content shorter than the view gives 0, which also keeps the clamp's bounds in order.
    const qreal most = std::max<qreal>(0, m_list->contentHeight() - keeper->viewportHeight());
    keeper->setOffset(std::clamp<qreal>(keeper->offset() + delta, 0, most));
}

void ListKeys::openOrClose(bool open)
{
    const CurrentRow *current = m_currentRow;
    const int row = currentListRow();
    if (row < 0)
        return;
    const GroupListModel *model = m_list;
    const QModelIndex index = model->index(row);
    const int group = current->group();
    if (current->key() < 0) {
        // A header bar toggles only when its state differs from the one asked for. Right on an
        // open group steps to the row below instead, and Left on a closed one does nothing.
        if (model->data(index, GroupListModel::ExpandedRole).toBool() != open)
            m_groups->toggleGroup(group);
        else if (open)
            move(1);
        return;
    }
    const bool isObject = model->data(index, GroupListModel::IsObjectRole).toBool();
    const bool isOpen = isObject && model->data(index, GroupListModel::OpenRole).toBool();
    // Only an object in the other state is toggled. Left on a text or on a closed object falls
    // through to the step up to its parent.
    if (isObject && isOpen != open) {
        m_groups->toggleNested(group, current->keys());
        return;
    }
    if (open) {
        if (isOpen)
            move(1);
        return;
    }
    // Left on a row inside: up to the object or the header bar above it. A
    // row at the top has neither.
    if (current->keys().isEmpty())
        return;
    // For the keys menu, open this leaves menu, the object to go to. For open alone it leaves
    // nothing, and the parent stays the group's header bar, key -1.
    const QStringList above = current->keys().first(current->keys().size() - 1);
    RowPlace parent{group, -1};
    if (!above.isEmpty()) {
        const auto &reference = m_document->contents()->front();
        const auto *object = groupObjectOf(reference, (reference.begin() + group)->key());
        // The row's place has to be looked up by path, as the current row knows only its own
        // number and not that of the object around it.
        const auto place = object ? nested::placeOf(*object, above) : std::nullopt;
        if (!place)
            return;
        parent.key = int(*place);
    }
    moveTo(model->rowOfPlace(parent));
}

void ListKeys::activate()
{
    const CurrentRow *current = m_currentRow;
    const int row = currentListRow();
    if (row < 0)
        return;
    if (current->key() < 0) {
        m_groups->toggleGroup(current->group());
        return;
    }
    const GroupListModel *model = m_list;
    if (model->data(model->index(row), GroupListModel::IsObjectRole).toBool()) {
        m_groups->toggleNested(current->group(), current->keys());
        return;
    }
    m_edits->editItemAt(current->group(), current->keys());
    emit editRaised();
}

void ListKeys::askAbout(void (ListKeys::*asked)(const QString &, const QStringList &))
{
    // A header bar names its group; any shown row of the list has a key.
    if (currentListRow() < 0)
        return;
    // `asked` is one of this class's signals, so F2 and the menu key share the check that the row
    // is shown.
    emit(this->*asked)(m_currentRow->groupKey(), m_currentRow->keys());
}

void ListKeys::askDelete()
{
    const CurrentRow *current = m_currentRow;
    if (currentListRow() < 0 || current->key() < 0)
        return;
    // A row at the top goes when it is a text; a value stays.
    if (current->keys().isEmpty() && !m_document->isTopLevelText(current->groupKey()))
        return;
    // Group and path are copied because the current row may change before the answer comes.
    m_deleteGroup = current->groupKey();
    m_deletePath = current->keys();
    m_deleteAsked = true;
    emit deleteAsked(m_deletePath.isEmpty() ? m_deleteGroup : m_deletePath.last());
}

void ListKeys::confirmDelete()
{
    // Taking the flag back makes each question good for one deletion: a second confirm, or one
    // without a question, does nothing.
    if (!std::exchange(m_deleteAsked, false))
        return;
    const QString group = std::exchange(m_deleteGroup, {});
    const QStringList path = std::exchange(m_deletePath, {});
    const CurrentRow *current = m_currentRow;
    // Looked up before the deletion, while the row still exists. It is -1 when another key has
    // become current since the question, and then the current row is left alone.
    const int row = current->groupKey() == group && current->keys() == path ? currentListRow() : -1;
    const int groupIndex = current->group();
    m_edits->deleteItemAt(group, path);
    if (row < 0 || current->isSet())
        return;
    // The row that takes the deleted one's place is current, or the one
    // above it when the group has no more rows below.
    const GroupListModel *model = m_list;
    // After row 6 is deleted, the former row 7 stands at 6 and becomes current if it is a key row
    // of the same group. If a header bar stands there instead, its key is -1 and the search goes
    // upwards from row 5.
    const auto next = model->placeAtRow(row);
    if (next && next->group == groupIndex && next->key >= 0) {
        moveTo(row);
        return;
    }
    for (int above = row - 1; above >= 0; --above) {
        if (model->placeAtRow(above)) {
            moveTo(above);
            return;
        }
    }
}

} // namespace tallywick
