// SPDX-License-Identifier: MIT
#pragma once

#include "document/key_ref.h"
#include "editor/edit_history.h"

#include <QObject>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>
#include <vector>

namespace tallywick {

/// A set of language files as a load hands it over: one entry per picked
/// file, in pick order. Entry 0 is the reference file.
struct LoadedSet
{
    QStringList files;                          ///< full paths
    QStringList fileNames;                      ///< display names
    std::vector<boost::json::object> contents;  ///< parsed top-level objects
};

/// A key taken from one place to another.
struct KeyMove
{
    KeyRef from;
    KeyRef to;
    KeyMove reversed() const { return {to, from}; }
};

/// What an edit did: the places it changed, each with what it held before
/// and after (what undo puts back), or why it did nothing.
struct EditResult
{
    std::vector<PlaceChange> places;
    QString refusal; ///< empty unless the edit was refused
    bool changed() const { return !places.empty(); }
};

/// The open language set: its files, their names and contents, and every
/// change made to them. Whatever changes the contents goes through here,
/// and each change is told with the places it touched, so that whatever
/// follows the set (the list, the figures, the filters) updates only those.
///
/// A set is held in one of three ways: none; a set on screen whose groups
/// did not match (names and contents, no files: nothing can be edited or
/// saved); an open set (files too).
///
/// The document knows nothing of the screen, the list or undo: an edit
/// returns the places it changed, and `restore` puts them back either way.
class LanguageSet : public QObject
{
    Q_OBJECT

public:
    explicit LanguageSet(QObject *parent = nullptr);
    /// Says aboutToReplace first: a reader of the contents stops before
    /// they go.
    ~LanguageSet() override;

    /// A set is open: its groups matched, its files can be edited and saved.
    bool isOpen() const { return m_files.has_value(); }
    /// A set is on screen (also one that was rejected).
    bool hasNames() const { return m_fileNames.has_value(); }
    /// Full paths of the files, in pick order; null while no set is open.
    const QStringList *files() const { return m_files ? &*m_files : nullptr; }
    /// Display names of the files; null while no set is on screen.
    const QStringList *fileNames() const { return m_fileNames ? &*m_fileNames : nullptr; }
    /// The contents, one per file; null while no set is on screen.
    const std::vector<boost::json::object> *contents() const { return m_contents ? &*m_contents : nullptr; }
    /// Number of files whose texts can be edited: zero while none is open.
    int languageCount() const { return m_files ? int(m_files->size()) : 0; }
    /// The reference file's content (file 0), or null.
    const boost::json::object *reference() const
    {
        return m_contents && !m_contents->empty() ? &m_contents->front() : nullptr;
    }
    /// The key of the reference's group `index`, or an empty text.
    QString groupKey(int index) const;
    /// The index of group `key` in the reference, or -1.
    int groupIndex(const QString &key) const;
    /// Per file, the top-level keys it holds that the reference lacks, in
    /// its order (groups of a set opened although its groups differ, texts
    /// or values only a translation holds): kept as they are, never shown as
    /// rows. Empty lists where a file holds none.
    QList<QStringList> groupsOnlyInFiles() const;
    /// Whether file `file` holds the top-level key `key` and the reference
    /// does not: whether `key` is among groupsOnlyInFiles()[file], found in
    /// constant time.
    bool isOnlyInFile(int file, const QString &key) const;

    /// Counts every change of the contents; a save compares it before and
    /// after its writes to know whether what it wrote is all there is.
    quint64 revision() const { return m_revision; }
    /// Counts the sets installed (and their closing): what was made for one
    /// set is never taken for another's.
    quint64 generation() const { return m_generation; }

    // Whole sets. Each ends with setReplaced.

    /// The files picked to open, held from the moment the dialog closes
    /// until their load installs them or fails; what is on screen stays.
    void pick(const QStringList &paths);
    /// Holds `set`: open when `open`, else on screen only (a rejected set).
    void install(LoadedSet &&set, bool open);
    /// Holds nothing any more; hands over what was held.
    LoadedSet close();
    /// A rejected set stays on screen, but cannot be edited.
    void dropFiles();
    /// Appends `set`'s files to the open set.
    void appendLanguages(LoadedSet &&set);
    /// Takes the last `count` languages off (never the reference).
    LoadedSet takeLanguages(int count);
    /// Moves language `from` to position `to`, the others keeping their
    /// order: to 0 it becomes the reference. The contents are moved, not
    /// copied.
    void moveLanguage(int from, int to);
    /// Files read again from disk: content `files[i]` becomes `contents[i]`,
    /// moved in with its storage. The files, their names and the generation
    /// stay (the same set, other texts): whatever follows the contents
    /// starts over, while what follows the set (its layout) may stay.
    void reloadContents(const std::vector<std::size_t> &files, std::vector<boost::json::object> &&contents);

    // Reading.

    /// The reference holds a non-empty string at the top-level key `key`: the
    /// key is a text of its own (its place is {key, no keys}), not a group.
    bool isTopLevelText(const QString &key) const;
    /// The reference holds anything but a group at the top-level key `key`:
    /// a text, or a value shown read-only (a number, a boolean, null, a
    /// non-empty array).
    bool isTopLevelValue(const QString &key) const;

    /// The text each file holds at `place` (empty where it holds none). For a
    /// place of no keys, the texts at a top-level key that is no group (none
    /// for a group).
    QStringList textsAt(const KeyRef &place) const;
    /// One entry per file: empty where the file's text at `place` can be
    /// edited (or it holds nothing there), else the JSON of the value of
    /// another kind that stands there or on the way, which an edit never
    /// overwrites.
    QStringList lockedValuesAt(const KeyRef &place) const;

    // Edits. Each tells its places, then contentsChanged, and returns what it
    // changed.

    /// Writes `texts[i]` at `place` in file i, in place; a place of no keys is
    /// a top-level text (isTopLevelText), whose reference text stays not
    /// empty. A file that lacks
    /// the key gets it only for a text that is not empty, with the objects
    /// above it that it lacks, each where the reference's order puts it. A
    /// value of another kind there or on the way stays as it is.
    EditResult writeTexts(const KeyRef &place, const QStringList &texts);
    /// Adds group `group` after the reference's groups in every file, with
    /// `key` holding `texts[i]` in file i when `key` is not empty.
    EditResult addGroup(const QString &group, const QString &key, const QStringList &texts);
    /// Adds the key at `place` (below a group) with `texts[i]` in every file
    /// that lacks it; a file that holds it keeps its value. A place of no
    /// keys adds the top-level text `place.group` after the reference's keys,
    /// in the files whose text is not empty (the reference's must not be).
    EditResult addKey(const KeyRef &place, const QStringList &texts);
    /// Removes the key at `place` from every file (an object goes with
    /// everything in it); a place of no keys removes a top-level text.
    EditResult removeKey(const KeyRef &place);
    /// Moves the key at `from` (a group, a text or value at the top, or a key
    /// at any depth, with everything in it) to `to`, in every file that
    /// holds it; with `copy`, copies it there and `from` stays. Within the
    /// same object the key keeps its place (a copy goes right after it);
    /// into another object it goes last, and the objects on the way that a
    /// file lacks are made where the reference's order puts them. Refused,
    /// changing nothing, where `to` is blank, is held by any file, lies
    /// inside `from`, or meets a value of another kind on the way in a file
    /// that holds `from`; where a key goes to the top that the reference
    /// holds as a group while a file holds a text or another value there (the
    /// file could not be opened again); and where no file holds `from`.
    EditResult moveKey(const KeyRef &from, const KeyRef &to, bool copy = false);
    /// Whether any file holds a value at `place`.
    bool holds(const KeyRef &place) const;
    /// Puts the places of an edit back as they were before it (or after it).
    /// `move` names the key that this takes from one place to another (the
    /// undo or redo of a move), told as moveKey tells it.
    void restore(const std::vector<PlaceChange> &places, bool after, const std::optional<KeyMove> &move = std::nullopt);

signals:
    /// The contents at `place` (in any file) are about to change, and have
    /// changed. One pair per place of an edit; the places of one edit never
    /// lie one under another. A place may be missing before or after.
    void aboutToChange(const tallywick::KeyRef &place);
    void changed(const tallywick::KeyRef &place);
    /// The files or the contents are about to be replaced, freed or moved
    /// as a whole (every operation on whole sets, from `pick` to
    /// `takeLanguages`); `setReplaced` or `filesChanged` follows.
    void aboutToReplace();
    /// A key is about to go from every file, and has gone (a remove, or an
    /// undo of an add): a view takes its rows out between the two.
    void keyAboutToBeRemoved(const tallywick::KeyRef &place);
    void keyRemoved(const tallywick::KeyRef &place);
    /// A key is about to go from `from` to `to` in every file that holds it,
    /// and has gone (a move or rename, or its undo or redo): told around its
    /// places, before contentsChanged, so that what is kept of the key (its
    /// expansion, the current row) goes along.
    void keyAboutToMove(const tallywick::KeyRef &from, const tallywick::KeyRef &to);
    void keyMoved(const tallywick::KeyRef &from, const tallywick::KeyRef &to);
    /// An edit has ended: the contents are as it left them.
    void contentsChanged();
    /// A set was installed or closed, or languages joined or left it:
    /// whatever follows the set starts over.
    void setReplaced();
    /// The files or their names changed.
    void filesChanged();

private:
    /// Tells the change of `places` around `apply`: the places it touched,
    /// those that lie under another left out.
    /// `done` runs once the places are told, before contentsChanged.
    template<typename Apply, typename Done = void (*)()>
    void change(std::vector<KeyRef> places, Apply &&apply, Done &&done = [] {});
    void endSetChange();
    EditResult writeTopLevelTexts(const QString &key, const QStringList &texts);
    EditResult addTopLevelText(const QString &key, const QStringList &texts);
    EditResult removeTopLevelText(const QString &key);

    std::optional<QStringList> m_files;
    std::optional<QStringList> m_fileNames;
    std::optional<std::vector<boost::json::object>> m_contents;
    quint64 m_revision = 0;
    quint64 m_generation = 0;
};

} // namespace tallywick
