// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "document/language_set.h"
#include "editor/edit_history.h"
#include "editor/group_view.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class QUndoCommand;
class QUndoStack;

namespace tallywick {

class FileSession;
class SheetEditors;
class TransientMessage;

/// A set that reset closed, kept so that its undo can bring it back.
struct ClosedSet
{
    LoadedSet set;
    GroupView::Layout layout;
};

/// One undoable change: the places it changed in the contents, or the set a
/// reset closed, or languages added.
struct EditStep
{
    QString label{};
    std::vector<PlaceChange> places{};
    std::optional<ClosedSet> closed{}; ///< held while a reset step is done
    bool closesSet = false;            ///< a reset step
    /// Languages the step added at the end of the set, and those files
    /// while the step is undone.
    int addsLanguages = 0;
    std::optional<LoadedSet> languages{};
    /// The language the step made the reference (it was at this position);
    /// 0 for none. Which file is the reference is how the set is shown, not
    /// what it holds: the step leaves the unsaved changes as they were.
    int makesReference = 0;
    /// The key the step moved (a move or rename), whose expansion and
    /// current row go back and forth with undo and redo.
    std::optional<KeyMove> moved{};
};

/// What takes back and does again the steps that change the whole set (a
/// reset, languages added): the set's own controller.
class SetSteps
{
public:
    virtual ~SetSteps() = default;
    /// Closes the open set into a reset step, or puts such a step's set back.
    virtual void closeSet(EditStep &step) = 0;
    virtual void reopenSet(EditStep &step) = 0;
    /// Appends `set`'s files to the open set, or takes the last `count` off.
    virtual void appendLanguages(LoadedSet &&set) = 0;
    virtual LoadedSet takeLanguages(int count) = 0;
    /// Moves language `from` to position `to` (to 0: the reference).
    virtual void moveLanguage(int from, int to) = 0;
};

/// The edits of the open set's contents and their history: the edit sheet's
/// "Save changes", the add sheet's "Add", delete, undo and redo, the one
/// `commit` path every change ends through, the undo stack and the edited
/// mark that follows it.
class EditActions : public QObject
{
    Q_OBJECT

public:
    /// How many steps undo keeps; the oldest go first.
    static constexpr std::size_t undoLimit = 1000;

    EditActions(LanguageSet *document, SheetEditors *sheetEditors, GroupView *groups, TransientMessage *message,
                FileSession *session, QObject *parent = nullptr);
    ~EditActions() override;

    /// Who takes back and does again a reset or languages added.
    void setSetSteps(SetSteps *steps) { m_setSteps = steps; }

    bool isEdited() const { return m_isEdited; }
    bool hasUnsavedChanges() const { return m_hasUnsavedChanges; }
    /// Sets or clears the edited mark in one step (the header's look only;
    /// what there is to save follows the contents).
    void setEdited(bool edited);
    /// Counts the open set as differing from its files, as a change does, so
    /// that "save" writes it as it stands.
    void markUnsaved();
    /// What was saved is the contents as they stand.
    void markSaved();
    /// Whether the unsaved changes touch file `file`: a step between the
    /// saved position and now changed a place in it. Where that cannot be
    /// told file by file (the saved position is gone, or a step between the
    /// two changed the set as a whole: a reset, languages added, another
    /// reference), every file counts as changed.
    bool hasUnsavedChangesTo(int file) const;
    /// Whether a step of the history, done or undone, changed a place in
    /// file `file`, or moved the files (another reference): after that file
    /// is read anew from disk such a step would put back texts of another
    /// version of it.
    bool historyTouches(int file) const;
    /// Some open files are gone from disk: their texts are held only here,
    /// so the set counts as unsaved until they are back or it is saved.
    void setFilesMissing(bool missing);
    /// Takes the unsaved changes anew from the history and the open set, and
    /// the edited mark with them unless a mark is on its way.
    void updateUnsavedChanges();
    /// The one-shot timer (500 ms) through which "Save changes" sets the
    /// edited mark.
    const QTimer *editedMarkTimer() const { return &m_editedMarkTimer; }
    /// An edited mark on its way belongs to the set before.
    void stopEditedMark() { m_editedMarkTimer.stop(); }

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    /// Starts a new history for a set just installed: its state is the saved one.
    void startHistory();
    /// A set that reset closed as it was saved can be opened again from its
    /// files: its step goes, with the history, before another set loads.
    void dropSavedReset();
    /// Something undo waits for began or ended.
    void tellHistory() { emit historyChanged(); }

    /// How a step's change shows in the edited mark.
    enum class Mark { AtOnce, HalfASecondLater };
    /// What follows a change once it is done, besides its step.
    struct Commit
    {
        Mark mark = Mark::AtOnce;
        /// Shown with an "Undo" that takes the step back; none when empty.
        QString offer{};
        /// The row to bring into view: a group, or a key below it.
        std::optional<KeyRef> reveal{};
    };
    /// The one way a change done on the document ends: its step goes on the
    /// undo stack (a step that changed nothing is dropped, and so is all
    /// the rest), the edited mark follows, then the row is revealed and the
    /// undo offered as `how` says.
    void commit(EditStep step, const Commit &how);
    void commit(EditStep step) { commit(std::move(step), Commit()); }

    /// Fills the value editors with what each file holds at `keyPath` below
    /// `groupKey` and raises the edit sheet.
    void editItemAt(int groupIndex, const QStringList &keyPath);
    void editItemDialogAt(const QString &groupKey, const QStringList &keyPath);
    /// "Save changes" of the edit sheet.
    void saveItemChangesAt(const QString &groupKey, const QStringList &keyPath);
    /// Delete, with an "Undo" on the bar; `_deleteItemAt` without a step.
    void deleteItemAt(const QString &groupKey, const QStringList &keyPath);
    void _deleteItemAt(const QString &groupKey, const QStringList &keyPath);

    /// Renames or moves the key at `from` to `to` in every file, or copies
    /// it there (`copy`), as one step whose undo offer says so; the list
    /// shows the key at its new place. Returns the empty text, or why
    /// nothing changed.
    QString moveKey(const KeyRef &from, const KeyRef &to, bool copy);

    /// The floating "+", "+ String" of a group and the "+" of an object row:
    /// the add sheet raised with its fields made ready.
    void addGroupPressed();
    void addStringPressed(int groupIndex);
    void addStringInPressed(int groupIndex, const QStringList &keyPath);
    void _rowAddNewGroupOrString(std::optional<int> groupIndex);
    /// "Add" of the add sheet. Returns the empty text, or why nothing was
    /// added. In group mode, a group key with no string key but a text for
    /// the reference adds a text at the top rather than a group.
    QString addGroupOrString(bool groupMode);

signals:
    void isEditedChanged();
    void hasUnsavedChangesChanged();
    void historyChanged();
    void editSheetRequested(const QString &groupKey, const QString &stringKey, const QStringList &keyPath);
    void addSheetRequested(bool groupMode);
    /// The places of a step were changed: done (`after`), undone or redone.
    /// Told once the contents hold them, before the history says so.
    void placesApplied(const std::vector<tallywick::PlaceChange> &places, bool after);
    /// What the contents hold now was saved.
    void markedSaved();

private:
    friend class StepCommand;
    /// The contents at position `at` of the history (now, when not given)
    /// differ from those last saved or opened: a step other than a change
    /// of the reference lies between the two positions.
    bool differsFromSaved(std::optional<int> at = std::nullopt) const;
    /// Adds a step just done; false for a step that changed no place.
    bool pushStep(EditStep step, Mark mark);
    /// Puts the places of `step` in their state before it (or after it).
    void applyPlaces(const EditStep &step, bool after);
    void undoStep(EditStep &step);
    void redoStep(EditStep &step);
    /// The step that undo would take back, or null.
    const EditStep *topStep() const;
    /// Shows `text` with an "Undo" that takes back the step just done.
    void offerUndo(const QString &text);

    LanguageSet *m_document;
    SheetEditors *m_sheetEditors;
    GroupView *m_groups;
    TransientMessage *m_message;
    FileSession *m_session;
    SetSteps *m_setSteps = nullptr;

    bool m_isEdited = false;
    bool m_hasUnsavedChanges = false;
    bool m_filesMissing = false;
    QTimer m_editedMarkTimer;
    /// The steps that undo and redo go through; its clean state is the
    /// contents last saved or opened.
    QUndoStack *m_undoStack;
    /// The step that the message's "Undo" takes back, while it is the last one done.
    const QUndoCommand *m_undoOffer = nullptr;
    /// The message's number for the last "Undo" offered.
    quint64 m_undoOfferNumber = 0;
};

} // namespace tallywick
