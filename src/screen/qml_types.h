// SPDX-License-Identifier: MIT
#pragma once

// Makes the core's types known to QML without the core depending on QML.

#include "editor/group_list_model.h"
#include "editor/edit_sheet_backend.h"
#include "editor/look.h"
#include "editor/my_home_page_state.h"
#include "editor/text_editor.h"
#include "theme/theme.h"

#include <QtQml/qqml.h>

// These structs register the editor's and theme's C++ classes with QML, and none of them holds
// data or is ever meant to be instantiated. Each is a carrier for class info: moc reads the macros
// inside it, QML_FOREIGN points the registration at the real class, and the named element gives
// the name that QML files write. MyHomePageState is the one ordinary element, so QML may create it
// and the class must be default-constructible. Theme is a singleton, and the others are known by
// name but cannot be created from QML, which reaches them as objects that C++ already owns.
struct MyHomePageStateForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::MyHomePageState)
    QML_NAMED_ELEMENT(MyHomePageState)
};

struct LookForeign
{
    // moc takes up the QML macros only in a class marked with Q_GADGET, Q_OBJECT or the like.
    // Without this line the registration would silently go missing.
    Q_GADGET
    QML_FOREIGN(tallywick::Look)
    QML_NAMED_ELEMENT(Look)
    QML_UNCREATABLE("The look belongs to the editor state.")
};

// Being uncreatable still leaves the name usable in QML as a property type and for the enums of
// the class. Writing `TextEditor {}` fails with the message given here, so the message should say
// where the object comes from.
struct TextEditorForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::TextEditor)
    QML_NAMED_ELEMENT(TextEditor)
    QML_UNCREATABLE("Text editors belong to the editor state.")
};

// The QML name is spelled out because the element would otherwise take the name of this wrapper
// struct, GroupListModelForeign.
struct GroupListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::GroupListModel)
    QML_NAMED_ELEMENT(GroupListModel)
    QML_UNCREATABLE("The group list belongs to the editor state.")
};

struct RowActionsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::RowActions)
    QML_NAMED_ELEMENT(RowActions)
    QML_UNCREATABLE("The row actions belong to the editor state.")
};

struct ScrollKeeperForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::ScrollKeeper)
    QML_NAMED_ELEMENT(ScrollKeeper)
    QML_UNCREATABLE("The scroll keeper belongs to the editor state.")
};

struct CurrentRowForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::CurrentRow)
    QML_NAMED_ELEMENT(CurrentRow)
    QML_UNCREATABLE("The current row belongs to the editor state.")
};

struct ListKeysForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::ListKeys)
    QML_NAMED_ELEMENT(ListKeys)
    QML_UNCREATABLE("The list's keys belong to the editor state.")
};

struct SearchForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::Search)
    QML_NAMED_ELEMENT(Search)
    QML_UNCREATABLE("Search belongs to the editor state.")
};

struct EditSheetBackendForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::EditSheetBackend)
    QML_NAMED_ELEMENT(EditSheetBackend)
    QML_UNCREATABLE("The edit sheet's backend belongs to the editor state.")
};

struct SheetEditorsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::SheetEditors)
    QML_NAMED_ELEMENT(SheetEditors)
    QML_UNCREATABLE("The sheet editors belong to the editor state.")
};

struct FileSessionForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::FileSession)
    QML_NAMED_ELEMENT(FileSession)
    QML_UNCREATABLE("The session belongs to the editor state.")
};

struct SearchHitsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::SearchHits)
    QML_NAMED_ELEMENT(SearchHits)
    QML_UNCREATABLE("The search hits belong to the editor state.")
};

struct TransientMessageForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::TransientMessage)
    QML_NAMED_ELEMENT(TransientMessage)
    QML_UNCREATABLE("The message belongs to the editor state.")
};

struct RecoveryForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::Recovery)
    QML_NAMED_ELEMENT(Recovery)
    QML_UNCREATABLE("The recovery belongs to the editor state.")
};

struct MissingRowsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::MissingRows)
    QML_NAMED_ELEMENT(MissingRows)
    QML_UNCREATABLE("The missing filter belongs to the editor state.")
};

struct AddSheetBackendForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::AddSheetBackend)
    QML_NAMED_ELEMENT(AddSheetBackend)
    QML_UNCREATABLE("The add sheet's backend belongs to the editor state.")
};

struct KeySheetBackendForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::KeySheetBackend)
    QML_NAMED_ELEMENT(KeySheetBackend)
    QML_UNCREATABLE("The key sheet's backend belongs to the editor state.")
};

struct AddLanguageSheetBackendForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::AddLanguageSheetBackend)
    QML_NAMED_ELEMENT(AddLanguageSheetBackend)
    QML_UNCREATABLE("The add-language sheet's backend belongs to the editor state.")
};

struct GroupViewForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::GroupView)
    QML_NAMED_ELEMENT(GroupView)
    QML_UNCREATABLE("The group view belongs to the editor state.")
};

struct CompletenessForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::Completeness)
    QML_NAMED_ELEMENT(Completeness)
    QML_UNCREATABLE("The completeness belongs to the editor state.")
};

struct ColumnWidthsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::ColumnWidths)
    QML_NAMED_ELEMENT(ColumnWidths)
    QML_UNCREATABLE("The column widths belong to the editor state.")
};

struct RecentSetsForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::RecentSets)
    QML_NAMED_ELEMENT(RecentSets)
    QML_UNCREATABLE("The recent sets belong to the editor state.")
};

// The QML engine makes the instance itself on first use, so the class needs a default constructor
// or a static create() function. Each engine gets its own instance unless create() hands out a
// shared one. QML uses it as `Theme.something` and never as an element.
struct ThemeForeign
{
    Q_GADGET
    QML_FOREIGN(tallywick::Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
};
