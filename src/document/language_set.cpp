// SPDX-License-Identifier: MIT
#include "document/language_set.h"

#include "editor/load_set.h"
#include "editor/nested_rows.h"
#include "editor/sheet_entries.h"
#include "json/text.h"

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <memory>
#include <numeric>

namespace tallywick {

namespace {

/// A key made only of white space is as good as none.
bool isBlank(const QString &key)
{
    return key.trimmed().isEmpty();
}

/// The keys of a path as UTF-8, and views of them.
struct Utf8Keys
{
    explicit Utf8Keys(const QStringList &keys)
    {
        // All the bytes are stored before the first view is taken. The views borrow from `bytes`,
        // so they hold only as long as this object lives; strings() gives copies for whoever must
        // keep the keys longer.
        for (const QString &key : keys)
            bytes.push_back(json::toUtf8(key));
        for (const QByteArray &b : bytes)
            views.push_back(json::view(b));
    }
    std::vector<std::string> strings() const
    {
        std::vector<std::string> out;
        for (const QByteArray &b : bytes)
            out.push_back(b.toStdString());
        return out;
    }
    std::vector<QByteArray> bytes;
    std::vector<boost::json::string_view> views;
};

/// What stands in the way of writing a text at `keys` below `group` in
/// `content`: the first value on the path that is not an object (the last
/// key's value when it is not a text), or null when the way is free.
const boost::json::value *blockingValue(const boost::json::object &content, boost::json::string_view group,
                                        const std::vector<boost::json::string_view> &keys)
{
    // A missing level ends the search with null, because a write can make it. With {"a": {"b": 5}}
    // and group "a", the keys ["b", "c"] and ["b"] both return the 5, while ["x", "y"] return
    // null.
    const boost::json::object *object = sheet::groupObject(content, group);
    for (std::size_t i = 0; object && i < keys.size(); ++i) {
        const boost::json::value *value = object->if_contains(keys[i]);
        if (!value)
            return nullptr;
        if (i + 1 == keys.size())
            return value->is_string() ? nullptr : value;
        if (!value->is_object())
            return value;
        object = &value->get_object();
    }
    return nullptr;
}

/// Watches what writing the key at `keys` into group `group` of file `file`
/// may change: the group itself where it is held as "" or [] (it becomes an
/// object then), else the first level that the file lacks (it comes with
/// the objects below it), else the key. A group object is never watched
/// whole: it may be large.
void watchForWriting(ChangeRecorder &recorder, const std::vector<boost::json::object> &contents, std::size_t file,
                     boost::json::string_view group, const Utf8Keys &keys)
{
    const boost::json::value *held = contents[file].if_contains(group);
    if (!held || !held->is_object()) {
        recorder.watchGroup(file, group);
        if (held)
            recorder.watchPath(file, group, keys.strings());
        return;
    }
    const boost::json::object *object = &held->get_object();
    std::vector<std::string> path;
    for (std::size_t i = 0; i < keys.views.size(); ++i) {
        path.emplace_back(keys.views[i]);
        const boost::json::value *value = object->if_contains(keys.views[i]);
        // Stops at the first level that the write can change. For a group holding {"x": {}} and
        // the keys x, y, z, the path watched is x, y: "y" is missing and would arrive with "z"
        // inside it.
        if (!value || i + 1 == keys.views.size() || !value->is_object()) {
            recorder.watchPath(file, group, std::move(path));
            return;
        }
        object = &value->get_object();
    }
}

/// The object of file `file` that takes the key at the end of `keys`: every
/// object above it that the file lacks is made, each where the reference
/// file's order places it, the group too where the file lacks it (a set
/// opened although its groups differ). Null where a level holds a value of
/// another kind, which is never overwritten.
boost::json::object *objectForWriting(std::vector<boost::json::object> &contents, std::size_t file,
                                      boost::json::string_view group, const std::vector<boost::json::string_view> &keys)
{
    boost::json::object &content = contents[file];
    if (!content.contains(group)) {
        // The new group is made on the file's own storage, so that moving it into the tree needs
        // no copy. Objects made further down follow the same rule.
        const std::size_t position = sheet::placeFollowing(contents.front(), content, group);
        sheet::insertAt(content, position, group, boost::json::object(content.storage()));
    }
    boost::json::object *object = sheet::groupObjectForWriting(content, group);
    const boost::json::object *reference = sheet::groupObject(contents.front(), group);
    for (std::size_t i = 0; object && i + 1 < keys.size(); ++i) {
        // The reference is walked in step with the file. Once it lacks a level it stays null, and
        // the objects made from there on go to the end of their parent.
        const boost::json::object *referenceNext = nullptr;
        if (reference) {
            const boost::json::value *r = reference->if_contains(keys[i]);
            referenceNext = r ? r->if_object() : nullptr;
        }
        if (boost::json::value *value = object->if_contains(keys[i])) {
            object = value->if_object();
        } else {
            const std::size_t position = reference ? sheet::placeFollowing(*reference, *object, keys[i]) : object->size();
            sheet::insertAt(*object, position, keys[i], boost::json::object(object->storage()));
            // Looked up again after the insertion, since the object that was passed in has been
            // moved into the tree and only the one inside it may be filled.
            object = &object->at(keys[i]).get_object();
        }
        reference = referenceNext;
    }
    return object;
}

/// The reference file's object that holds the key at the end of `keys`.
const boost::json::object *referenceHolder(const boost::json::object &reference, boost::json::string_view group,
                                           const std::vector<boost::json::string_view> &keys)
{
    const boost::json::object *object = sheet::groupObject(reference, group);
    for (std::size_t i = 0; object && i + 1 < keys.size(); ++i) {
        const boost::json::value *value = object->if_contains(keys[i]);
        object = value ? value->if_object() : nullptr;
    }
    // Null where the reference lacks a level or holds no object there; the callers then fall back
    // to the end of the object they write into.
    return object;
}

/// The reference's text at the top-level key `key`: a non-empty string there
/// makes the key a text of its own rather than a group. Null where the
/// reference holds anything else.
const boost::json::string *topLevelText(const std::vector<boost::json::object> &contents, boost::json::string_view key)
{
    if (contents.empty())
        return nullptr;
    const boost::json::value *value = contents.front().if_contains(key);
    const boost::json::string *text = value ? value->if_string() : nullptr;
    return text && !text->empty() ? text : nullptr;
}

/// The object of `content` that holds the last key of `place` (the content
/// itself for a top-level key), or null where a level is missing or no object.
boost::json::object *holderOfPlace(boost::json::object &content, boost::json::string_view group, const Utf8Keys &keys)
{
    if (keys.views.empty())
        return &content;
    boost::json::object *object = sheet::groupObject(content, group);
    for (std::size_t i = 0; object && i + 1 < keys.views.size(); ++i) {
        boost::json::value *value = object->if_contains(keys.views[i]);
        object = value ? value->if_object() : nullptr;
    }
    return object;
}

const boost::json::value *valueAtPlace(const boost::json::object &content, boost::json::string_view group, const Utf8Keys &keys)
{
    // The cast lets one walk serve reading and writing; the result is const again and nothing is
    // written here. A place without keys is looked up in the content itself, under the group's
    // key.
    const boost::json::object *holder = holderOfPlace(const_cast<boost::json::object &>(content), group, keys);
    return holder ? holder->if_contains(keys.views.empty() ? group : keys.views.back()) : nullptr;
}

/// The first value on the way to the place `keys` below `group` (the
/// group's own value included) that holds no object and so cannot take a
/// key; null where the way is free. A group held as "" or [] takes keys.
const boost::json::value *valueInTheWay(const boost::json::object &content, boost::json::string_view group,
                                        const Utf8Keys &keys)
{
    if (keys.views.empty())
        return nullptr;
    const boost::json::value *held = content.if_contains(group);
    if (!held)
        return nullptr;
    if (!held->is_object())
        return isGroupValue(*held) ? nullptr : held;
    const boost::json::object *object = &held->get_object();
    // The loop ends before the last key: what is held at the place itself does not count as being
    // in the way, and moveKey asks about that separately. With {"a": {"b": 5}}, the place a, b is
    // free, but a, b, c gives the 5.
    for (std::size_t i = 0; i + 1 < keys.views.size(); ++i) {
        const boost::json::value *value = object->if_contains(keys.views[i]);
        if (!value)
            return nullptr;
        if (!value->is_object())
            return value;
        object = &value->get_object();
    }
    return nullptr;
}

/// An edit that changed nothing, and why.
EditResult refused(const QString &why)
{
    EditResult result;
    result.refusal = why;
    return result;
}

KeyRef keyRefOf(const PlaceChange &place)
{
    KeyRef ref{json::toQString(place.group), {}};
    for (const std::string &key : place.keys)
        ref.keys << json::toQString(key);
    return ref;
}

/// The places of `changes`, each once, without those that lie under another.
std::vector<KeyRef> outermost(std::vector<KeyRef> places)
{
    std::vector<KeyRef> kept;
    for (KeyRef &place : places) {
        // Equal places cover each other, so the address decides between them and the first one
        // stays. From a, a/b, a the result is the first a alone. Places are copied into `kept`,
        // not moved, because later comparisons still read them.
        const bool covered = std::any_of(places.begin(), places.end(), [&](const KeyRef &other) {
            return &other != &place && other.covers(place) && (other != place || &other < &place);
        });
        if (!covered)
            kept.push_back(place);
    }
    return kept;
}

std::vector<KeyRef> placesOf(const std::vector<PlaceChange> &changes)
{
    std::vector<KeyRef> places;
    places.reserve(changes.size());
    for (const PlaceChange &change : changes)
        places.push_back(keyRefOf(change));
    return places;
}

QString textOf(const QStringList &texts, std::size_t file)
{
    // A list shorter than the set reads as empty texts for the files at its end.
    return file < std::size_t(texts.size()) ? texts[qsizetype(file)] : QString();
}

} // namespace

LanguageSet::LanguageSet(QObject *parent)
    : QObject(parent)
{
}

LanguageSet::~LanguageSet()
{
    // Sent while the contents still exist, so that a ContentsReader on another thread is stopped
    // and joined before the members are freed.
    emit aboutToReplace();
}

QString LanguageSet::groupKey(int index) const
{
    const boost::json::object *ref = reference();
    if (!ref || index < 0 || index >= int(ref->size()))
        return QString();
    return json::toQString((ref->begin() + index)->key());
}

QList<QStringList> LanguageSet::groupsOnlyInFiles() const
{
    QList<QStringList> only;
    const boost::json::object *ref = reference();
    if (!ref)
        return only;
    for (const boost::json::object &content : *m_contents) {
        QStringList groups;
        // Files whose groups match hold the reference's keys at its places.
        std::size_t at = 0;
        for (const boost::json::key_value_pair &entry : content) {
            // Comparing by position first spares a lookup where the orders agree. With the
            // reference a, b and a file a, x, b, only "x" is listed: "b" is out of place too, but
            // the lookup finds it. The reference's own list comes out empty, so the result has one
            // entry for each file.
            const bool same = at < ref->size() && (ref->begin() + at)->key() == entry.key();
            ++at;
            if (!same && !ref->contains(entry.key()))
                groups << json::toQString(entry.key());
        }
        only << groups;
    }
    return only;
}

bool LanguageSet::isOnlyInFile(int file, const QString &key) const
{
    const boost::json::object *ref = reference();
    // File 0 is the reference itself and so can hold nothing that the reference lacks.
    if (!ref || file <= 0 || std::size_t(file) >= m_contents->size())
        return false;
    const QByteArray bytes = json::toUtf8(key);
    return (*m_contents)[std::size_t(file)].contains(json::view(bytes)) && !ref->contains(json::view(bytes));
}

int LanguageSet::groupIndex(const QString &key) const
{
    const boost::json::object *ref = reference();
    if (!ref)
        return -1;
    const QByteArray bytes = json::toUtf8(key);
    const auto found = ref->find(json::view(bytes));
    return found == ref->end() ? -1 : int(found - ref->begin());
}

// The one way by which edits of single places reach the contents. The order matters: aboutToChange
// goes out first, so that readers have stopped before `apply` writes; `changed` comes when the new
// contents and revision are in place; `done` sends what belongs to the edit, such as keyRemoved,
// before the closing contentsChanged. An empty list still raises the revision and sends
// contentsChanged, which is why writeTexts and writeTopLevelTexts return early when no text
// differs.
template<typename Apply, typename Done>
void LanguageSet::change(std::vector<KeyRef> places, Apply &&apply, Done &&done)
{
    places = outermost(std::move(places));
    for (const KeyRef &place : places)
        emit aboutToChange(place);
    apply();
    ++m_revision;
    for (const KeyRef &place : places)
        emit changed(place);
    done();
    emit contentsChanged();
}

// Ends a change that touches whole files rather than places. The caller has sent aboutToReplace
// and finished its writes by then. install and close raise m_generation before this, while adding,
// taking, moving and reloading languages leave it as it is.
void LanguageSet::endSetChange()
{
    ++m_revision;
    emit filesChanged();
    emit setReplaced();
}

// Only the paths change here. Names and contents stay as they were until install or close, so in
// between m_files may list other files than m_contents holds, and even another number of them.
void LanguageSet::pick(const QStringList &paths)
{
    emit aboutToReplace();
    m_files = paths;
    emit filesChanged();
}

void LanguageSet::install(LoadedSet &&set, bool open)
{
    // Must come before the first assignment, which frees the old contents: a reader thread may
    // still be walking them.
    emit aboutToReplace();
    m_fileNames = std::move(set.fileNames);
    m_contents = std::move(set.contents);
    // Without `open` the contents are kept with no paths. writeTexts then writes nothing, and
    // addGroup, addKey and moveKey refuse with "No set is open".
    if (open)
        m_files = std::move(set.files);
    else
        m_files.reset();
    ++m_generation;
    endSetChange();
}

LoadedSet LanguageSet::close()
{
    // The caller gets the names and trees by move, so readers have to let go of them first, just
    // as if they were freed. Parts that were not there stay empty in the returned set.
    emit aboutToReplace();
    LoadedSet set;
    if (m_files)
        set.files = std::move(*m_files);
    if (m_fileNames)
        set.fileNames = std::move(*m_fileNames);
    if (m_contents)
        set.contents = std::move(*m_contents);
    m_files.reset();
    m_fileNames.reset();
    m_contents.reset();
    ++m_generation;
    endSetChange();
    return set;
}

// Forgets the paths but keeps names and contents, so the texts can still be read while edits that
// need m_files are turned away. A second call does nothing and sends no signal.
void LanguageSet::dropFiles()
{
    if (!m_files)
        return;
    emit aboutToReplace();
    m_files.reset();
    emit filesChanged();
}

void LanguageSet::appendLanguages(LoadedSet &&set)
{
    if (!m_files || !m_fileNames || !m_contents)
        return;
    emit aboutToReplace();
    // Driven by set.files: set.contents must hold at least as many trees, while a missing name is
    // read as empty. Each tree is moved in together with its storage.
    for (qsizetype i = 0; i < set.files.size(); ++i) {
        m_files->append(set.files[i]);
        m_fileNames->append(set.fileNames.value(i));
        m_contents->push_back(std::move(set.contents[std::size_t(i)]));
    }
    // A file that joins may share its name with one of the set.
    *m_fileNames = displayNames(*m_files);
    endSetChange();
}

LoadedSet LanguageSet::takeLanguages(int count)
{
    LoadedSet set;
    if (!m_files || !m_fileNames || !m_contents)
        return set;
    emit aboutToReplace();
    // The reference stays: only languages added after it come off.
    count = std::min(count, int(m_contents->size()) - 1);
    // With 3 languages and a count of 5, the count becomes 2 and `from` is 1, so the second and
    // third come off. A negative count becomes 0: nothing comes off, though the signals are still
    // sent.
    const std::size_t from = m_contents->size() - std::size_t(std::max(count, 0));
    for (std::size_t i = from; i < m_contents->size(); ++i) {
        // The languages leave in their order in the set, with the names they had until now; the
        // names of those that stay are worked out again below, from the remaining paths.
        set.files << m_files->at(qsizetype(i));
        set.fileNames << m_fileNames->value(qsizetype(i));
        set.contents.push_back(std::move((*m_contents)[i]));
    }
    m_files->resize(qsizetype(from));
    m_fileNames->resize(qsizetype(from));
    m_contents->resize(from);
    *m_fileNames = displayNames(*m_files);
    endSetChange();
    return set;
}

void LanguageSet::moveLanguage(int from, int to)
{
    // The paths must match the contents in number, which they need not do after pick. `to` is the
    // index that the language has afterwards; a move from or to index 0 makes another file the
    // reference.
    if (!m_files || !m_fileNames || !m_contents || from == to || from < 0 || to < 0
        || from >= int(m_contents->size()) || to >= int(m_contents->size()) || m_files->size() != qsizetype(m_contents->size()))
        return;
    emit aboutToReplace();
    m_files->move(from, to);
    m_fileNames->move(from, to);
    // Each content is moved into its new place: swapping two trees on
    // storages of their own would copy them.
    std::vector<int> order(m_contents->size());
    // Builds the new order as indexes, in the same way as QList::move does for the paths and
    // names. With 4 languages, from 0 and to 2, the list 0, 1, 2, 3 becomes 1, 2, 3 and then 1, 2,
    // 0, 3.
    std::iota(order.begin(), order.end(), 0);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, from);
    std::vector<boost::json::object> moved;
    moved.reserve(m_contents->size());
    for (const int i : order)
        moved.emplace_back(std::move((*m_contents)[std::size_t(i)]));
    *m_contents = std::move(moved);
    endSetChange();
}

void LanguageSet::reloadContents(const std::vector<std::size_t> &files, std::vector<boost::json::object> &&contents)
{
    if (!m_contents || files.empty() || files.size() != contents.size())
        return;
    // All the indexes are checked before anything is sent or written, so one that is out of range
    // leaves the whole set untouched. contents[i] belongs to the file at index files[i].
    for (const std::size_t file : files) {
        if (file >= m_contents->size())
            return;
    }
    emit aboutToReplace();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Move-assigning a tree on another storage would copy it into the
        // old one; the new tree takes its own storage along instead.
        boost::json::object &slot = (*m_contents)[files[i]];
        // Between these two lines the slot holds no object. That is sound only because the move
        // constructor of boost::json::object does not throw; nothing that can fail or return may
        // be put between them.
        std::destroy_at(&slot);
        std::construct_at(&slot, std::move(contents[i]));
    }
    endSetChange();
}

bool LanguageSet::isTopLevelText(const QString &key) const
{
    const QByteArray bytes = json::toUtf8(key);
    return m_contents && topLevelText(*m_contents, json::view(bytes));
}

bool LanguageSet::isTopLevelValue(const QString &key) const
{
    const boost::json::object *ref = reference();
    const QByteArray bytes = json::toUtf8(key);
    const boost::json::value *value = ref ? ref->if_contains(json::view(bytes)) : nullptr;
    // Wider than isTopLevelText: a 5 or true in the reference is a top-level value but no text. An
    // object, "" or [] is a group, and neither function accepts it.
    return value && !isGroupValue(*value);
}

QStringList LanguageSet::textsAt(const KeyRef &place) const
{
    QStringList texts;
    if (!m_contents)
        return texts;
    const QByteArray group = json::toUtf8(place.group);
    if (place.keys.isEmpty()) {
        // A whole group gives an empty list, not a list of empty texts, so callers can tell "no
        // text here" from "texts that are all empty".
        if (!isTopLevelValue(place.group))
            return texts;
        for (const auto &content : *m_contents) {
            const boost::json::value *value = content.if_contains(json::view(group));
            texts << (value && value->is_string() ? json::toQString(value->get_string()) : QString());
        }
        return texts;
    }
    for (const auto &content : *m_contents) {
        // A file without a text under the key has an empty field.
        const boost::json::value *value = nested::valueAt(sheet::groupObject(content, json::view(group)), place.keys);
        // A missing key, an empty text and a value of another kind all look the same in this list.
        // lockedValuesAt is what tells the last of them from the others.
        texts << (value && value->is_string() ? json::toQString(value->get_string()) : QString());
    }
    return texts;
}

QStringList LanguageSet::lockedValuesAt(const KeyRef &place) const
{
    QStringList locked;
    if (!m_contents)
        return locked;
    const QByteArray group = json::toUtf8(place.group);
    const Utf8Keys keys(place.keys);
    // A text or value at the top is locked where a file holds another kind;
    // a group place locks nothing (its object may be large).
    const bool topLevel = keys.views.empty() && isTopLevelValue(place.group);
    for (const auto &content : *m_contents) {
        const boost::json::value *value = nullptr;
        if (topLevel) {
            value = content.if_contains(json::view(group));
            // Strings are open for editing only where the reference holds a text. If the reference
            // holds 5 and another file "x", the "x" is locked as well, because writeTopLevelTexts
            // writes nothing under such a key.
            if (value && value->is_string() && isTopLevelText(place.group))
                value = nullptr;
        } else if (!keys.views.empty()) {
            value = blockingValue(content, json::view(group), keys.views);
        }
        // The value is given as JSON, which is never empty, so an empty entry means that the
        // file's field can be edited. Even a locked empty string comes out as two quotes.
        locked << (value ? QString::fromStdString(boost::json::serialize(*value)) : QString());
    }
    return locked;
}

EditResult LanguageSet::writeTopLevelTexts(const QString &key, const QStringList &texts)
{
    EditResult result;
    const QByteArray name = json::toUtf8(key);
    auto &contents = *m_contents;
    if (!topLevelText(contents, json::view(name)))
        return result;
    // A list shorter than the set leaves the files at its end alone, unlike in the add methods,
    // where a missing text counts as empty.
    const std::size_t files = std::min(contents.size(), std::size_t(texts.size()));
    // The text of a file: what it holds there, when that is a string (a
    // value of another kind stays as it is).
    const auto held = [&](std::size_t i) -> boost::json::value * { return contents[i].if_contains(json::view(name)); };
    // Both the watching and the writing ask this, so that no file is written without having been
    // recorded. A held "a" is replaced by "b" or by ""; a held 5 stays; a missing key is added for
    // "b" but not for "".
    const auto writes = [&](std::size_t i, const QByteArray &text) {
        const boost::json::value *value = held(i);
        if (value)
            return value->is_string() && value->get_string() != json::view(text);
        return !text.isEmpty();
    };
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < files; ++i) {
        // The reference's text stays a text: emptied, its key would turn
        // into a group.
        const QByteArray text = json::toUtf8(texts[qsizetype(i)]);
        if (i == 0 && text.isEmpty())
            continue;
        if (writes(i, text))
            recorder.watchGroup(i, json::view(name));
    }
    std::vector<KeyRef> places = placesOf(recorder.watched());
    // No text differs, so no signal is sent, the revision stays and the result holds no places.
    if (places.empty())
        return result;
    change(std::move(places), [&] {
        for (std::size_t i = 0; i < files; ++i) {
            const QByteArray text = json::toUtf8(texts[qsizetype(i)]);
            if ((i == 0 && text.isEmpty()) || !writes(i, text))
                continue;
            if (boost::json::value *value = held(i)) {
                *value = json::view(text);
                continue;
            }
            // Reached only by files after the reference, since the reference was found to hold a
            // text under this key. The new key goes where the reference's order puts it.
            const std::size_t position = sheet::placeFollowing(contents.front(), contents[i], json::view(name));
            sheet::insertAt(contents[i], position, json::view(name), boost::json::string(json::view(text), contents[i].storage()));
        }
        // Finished inside the change: the recorder sees the contents after the last write, and the
        // result is complete before `changed` goes out.
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::writeTexts(const KeyRef &place, const QStringList &texts)
{
    EditResult result;
    if (!m_files || !m_contents || m_contents->empty())
        return result;
    if (place.keys.isEmpty())
        return writeTopLevelTexts(place.group, texts);
    const QByteArray group = json::toUtf8(place.group);
    const Utf8Keys keys(place.keys);
    const boost::json::string_view key = keys.views.back();
    auto &contents = *m_contents;
    const std::size_t files = std::min(contents.size(), std::size_t(texts.size()));

    // Only what the write would change: a file whose text stays is left out.
    ChangeRecorder recorder(contents);
    // This pass only finds out what will differ. Recording has to be done before the first write,
    // because the old values are gone afterwards.
    for (std::size_t i = 0; i < files; ++i) {
        const QByteArray text = json::toUtf8(texts[qsizetype(i)]);
        if (blockingValue(contents[i], json::view(group), keys.views))
            continue;
        const boost::json::value *held = nested::valueAt(sheet::groupObject(contents[i], json::view(group)), keys.views);
        // `held` is a string here, as blockingValue has already turned away values of another
        // kind. A held "a" with an empty text is a change, and the key stays with ""; a missing
        // key with an empty text is none.
        if (held ? held->get_string() == json::view(text) : text.isEmpty())
            continue;
        watchForWriting(recorder, contents, i, json::view(group), keys);
    }
    std::vector<KeyRef> places = placesOf(recorder.watched());
    if (places.empty())
        return result;

    change(std::move(places), [&] {
        for (std::size_t i = 0; i < files; ++i) {
            const QByteArray text = json::toUtf8(texts[qsizetype(i)]);
            boost::json::object &content = contents[i];
            // A value of another kind on the way, or under the key, stays
            // as it is.
            if (blockingValue(content, json::view(group), keys.views))
                continue;
            // The cast is allowed because the contents themselves are not const; only the lookup
            // hands out a const pointer.
            if (boost::json::value *value = const_cast<boost::json::value *>(
                    nested::valueAt(sheet::groupObject(content, json::view(group)), keys.views))) {
                *value = json::view(text);
                continue;
            }
            // The file lacks the key: it gets it only for a text.
            if (text.isEmpty())
                continue;
            boost::json::object *object = objectForWriting(contents, i, json::view(group), keys.views);
            if (!object)
                continue;
            // Looked up after objectForWriting, which for file 0 may have added objects to the
            // reference itself. Since file 0 is written first, later files are ordered by a
            // reference that already holds its new key.
            const boost::json::object *reference = referenceHolder(contents.front(), json::view(group), keys.views);
            const std::size_t position = reference ? sheet::placeFollowing(*reference, *object, key) : object->size();
            sheet::insertAt(*object, position, key, boost::json::string(json::view(text), content.storage()));
        }
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::addGroup(const QString &groupKey, const QString &stringKey, const QStringList &texts)
{
    EditResult result;
    if (!m_files || !m_contents || m_contents->empty()) {
        result.refusal = QStringLiteral("No set is open");
        return result;
    }
    auto &contents = *m_contents;
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    if (isBlank(groupKey)) {
        result.refusal = QStringLiteral("Type a group key");
        return result;
    }
    // Every file is asked, not just the reference: a group that only another file holds would
    // otherwise be met by the insertion below. A top-level text under the same key is refused as
    // well.
    for (const auto &content : contents) {
        if (content.contains(json::view(group))) {
            result.refusal = QStringLiteral("The group \"%1\" already exists").arg(groupKey);
            return result;
        }
    }
    // Without a string key an empty group is made, which is allowed as long as no text was typed
    // that would have nowhere to go.
    if (stringKey.isEmpty()) {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            if (!textOf(texts, i).isEmpty()) {
                result.refusal = QStringLiteral("Type a string key for the texts");
                return result;
            }
        }
    } else if (isBlank(stringKey)) {
        result.refusal = QStringLiteral("Type a string key");
        return result;
    }

    // The new group goes after the reference file's groups in every file,
    // so that the group keys still match position by position, also in a
    // file that holds further groups of its own.
    const std::size_t position = contents.front().size();
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size(); ++i)
        recorder.watchGroup(i, json::view(group));
    change({KeyRef{groupKey, {}}}, [&] {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            // Every file gets the group, and the string key too when one was given, with "" where
            // no text was typed. The object is built on the file's own storage so that it can be
            // moved in.
            boost::json::object object(contents[i].storage());
            if (!stringKey.isEmpty())
                object.emplace(json::view(key), json::view(json::toUtf8(textOf(texts, i))));
            sheet::insertAt(contents[i], position, json::view(group), std::move(object));
        }
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::addKey(const KeyRef &place, const QStringList &texts)
{
    EditResult result;
    if (!m_files || !m_contents || m_contents->empty())
        return refused(QStringLiteral("No set is open"));
    if (place.keys.isEmpty())
        return addTopLevelText(place.group, texts);
    const QString stringKey = place.keys.last();
    if (isBlank(stringKey))
        return refused(QStringLiteral("Type a string key"));
    auto &contents = *m_contents;
    const QByteArray group = json::toUtf8(place.group);
    const QByteArray key = json::toUtf8(stringKey);
    const auto &reference = contents.front();
    if (!reference.contains(json::view(group)))
        return refused(QStringLiteral("The group \"%1\" is not in the files").arg(place.group));
    // The key goes into the group, or into the object above it.
    const QStringList addPath = place.parent().keys;
    const Utf8Keys path(place.keys);
    // These views borrow from `path`, which has to stay alive as long as `above` is used.
    const std::vector<boost::json::string_view> above(path.views.begin(), path.views.end() - 1);
    const boost::json::object *referenceGroup = sheet::groupObject(reference, json::view(group));
    const boost::json::value *holder = above.empty() ? nullptr : nested::valueAt(referenceGroup, above);
    if (!above.empty() && (!holder || !holder->is_object()))
        return refused(QStringLiteral("\"%1\" is not in the files").arg(nested::pathTitle(place.group, addPath)));
    // `holder` is not null here when `above` has keys, as the check before has returned otherwise.
    // `holderObject` may still be null for a group that holds no object yet, and then no key can
    // clash.
    const boost::json::object *holderObject = above.empty() ? referenceGroup : &holder->get_object();
    if (holderObject && holderObject->contains(json::view(key)))
        return refused(above.empty() ? QStringLiteral("The string key \"%1\" already exists in this group").arg(stringKey)
                                    : QStringLiteral("The string key \"%1\" already exists in %2")
                                          .arg(stringKey, nested::pathTitle(place.group, addPath)));
    // Another file may hold the key already: it keeps its value, and a
    // different text typed for it is refused rather than dropped. So is
    // a text for a file that holds a value of another kind on the way.
    for (std::size_t i = 1; i < contents.size(); ++i) {
        const boost::json::value *held = nested::valueAt(sheet::groupObject(contents[i], json::view(group)), path.views);
        const QString text = textOf(texts, i);
        const QString name = m_fileNames ? m_fileNames->value(qsizetype(i)) : QString();
        // If the file holds "Yes", typing "Yes" or leaving the field empty is accepted and its
        // value stays, while "No" is refused. All of these checks come before the first write, so
        // a refusal leaves every file as it was.
        if (held && !text.isEmpty() && !(held->is_string() && json::toQString(held->get_string()) == text))
            return refused(QStringLiteral("%1 already holds \"%2\" in this group: empty its field to keep its value")
                              .arg(name, stringKey));
        if (!held && !text.isEmpty() && blockingValue(contents[i], json::view(group), path.views))
            return refused(QStringLiteral("%1 holds a value of another kind on the way to \"%2\": empty its field to keep it")
                              .arg(name, stringKey));
    }
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size(); ++i)
        watchForWriting(recorder, contents, i, json::view(group), path);
    change(placesOf(recorder.watched()), [&] {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            boost::json::object *object = objectForWriting(contents, i, json::view(group), path.views);
            // A file that already holds the key, or has a value in the way, passes the checks
            // above only when nothing typed would be lost; it is left as it is here.
            if (!object || object->contains(json::view(key)))
                continue;
            // The key goes to the end of its object in each file, and a file without a typed text
            // gets it with "".
            object->emplace(json::view(key), json::view(json::toUtf8(textOf(texts, i))));
        }
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::addTopLevelText(const QString &key, const QStringList &texts)
{
    EditResult result;
    auto &contents = *m_contents;
    const QByteArray name = json::toUtf8(key);
    if (isBlank(key)) {
        result.refusal = QStringLiteral("Type a string key");
        return result;
    }
    // Stricter than addKey: a key that any file holds is refused, even when the typed text is the
    // same.
    for (const auto &content : contents) {
        if (const boost::json::value *held = content.if_contains(json::view(name))) {
            result.refusal = (isGroupValue(*held) ? QStringLiteral("The group \"%1\" already exists")
                                                  : QStringLiteral("The key \"%1\" already exists"))
                                 .arg(key);
            return result;
        }
    }
    // An empty string at the top is a group without keys, not a text.
    if (textOf(texts, 0).isEmpty()) {
        result.refusal = QStringLiteral("Type the text of %1").arg(m_fileNames ? m_fileNames->value(0) : QString());
        return result;
    }
    // After the reference's keys in every file, as a new group goes.
    const std::size_t position = contents.front().size();
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // A file without a text does not get the key, except for the reference, whose text is
        // known not to be empty. The write below skips by the same condition, so what is recorded
        // and what is written agree.
        if (i > 0 && textOf(texts, i).isEmpty())
            continue;
        recorder.watchGroup(i, json::view(name));
    }
    change({KeyRef{key, {}}}, [&] {
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const QString text = textOf(texts, i);
            if (i > 0 && text.isEmpty())
                continue;
            sheet::insertAt(contents[i], position, json::view(name),
                            boost::json::string(json::view(json::toUtf8(text)), contents[i].storage()));
        }
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::removeTopLevelText(const QString &key)
{
    EditResult result;
    auto &contents = *m_contents;
    const QByteArray name = json::toUtf8(key);
    // Only a key that is a text in the reference is removed; for a group the result is empty and
    // nothing is sent.
    if (!topLevelText(contents, json::view(name)))
        return result;
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        if (contents[i].contains(json::view(name)))
            recorder.watchGroup(i, json::view(name));
    }
    change({KeyRef{key, {}}}, [&] {
        for (auto &content : contents) {
            auto entry = content.find(json::view(name));
            // stable_erase keeps the order of the other keys, where a plain erase would move the
            // last key into the gap and so change the order in which the file is written.
            if (entry != content.end())
                content.stable_erase(entry);
        }
        result.places = recorder.finish();
    });
    return result;
}

EditResult LanguageSet::removeKey(const KeyRef &place)
{
    EditResult result;
    if (!m_contents)
        return result;
    if (place.keys.isEmpty())
        return removeTopLevelText(place.group);
    const QByteArray group = json::toUtf8(place.group);
    const Utf8Keys keys(place.keys);
    auto &contents = *m_contents;
    ChangeRecorder recorder(contents);
    // Every file is recorded, also one without the key. Unlike the other edits, this one does not
    // ask for m_files.
    for (std::size_t i = 0; i < contents.size(); ++i)
        recorder.watchPath(i, json::view(group), keys.strings());
    const QByteArray key = keys.bytes.back();
    const QStringList above = place.parent().keys;

    // Sent before aboutToChange, while the key can still be read in all files; keyRemoved follows
    // after `changed`. The removal of a top-level text above sends neither of the two.
    emit keyAboutToBeRemoved(place);
    change({place}, [&] {
        for (auto &content : contents) {
            boost::json::object *object = sheet::groupObject(content, json::view(group));
            // Goes down to the object that holds the key. A file that lacks a level, or has
            // another kind of value there, is passed over. Objects left empty by the removal stay.
            if (object && !above.isEmpty()) {
                const boost::json::value *holder = nested::valueAt(object, above);
                object = holder && holder->is_object() ? const_cast<boost::json::object *>(&holder->get_object()) : nullptr;
            }
            if (!object)
                continue;
            auto entry = object->find(json::view(key));
            if (entry != object->end())
                object->stable_erase(entry);
        }
        result.places = recorder.finish();
    }, [&] { emit keyRemoved(place); });
    return result;
}

bool LanguageSet::holds(const KeyRef &place) const
{
    if (!m_contents)
        return false;
    const QByteArray group = json::toUtf8(place.group);
    const Utf8Keys keys(place.keys);
    // A value of any kind counts, and one file is enough, be it the reference or not.
    return std::any_of(m_contents->begin(), m_contents->end(), [&](const boost::json::object &content) {
        return valueAtPlace(content, json::view(group), keys) != nullptr;
    });
}

EditResult LanguageSet::moveKey(const KeyRef &from, const KeyRef &to, bool copy)
{
    EditResult result;
    if (!m_files || !m_contents || m_contents->empty())
        return refused(QStringLiteral("No set is open"));
    const QString toTitle = nested::pathTitle(to.group, to.keys);
    const QString fromTitle = nested::pathTitle(from.group, from.keys);
    if (isBlank(to.group) || std::any_of(to.keys.begin(), to.keys.end(), isBlank))
        return refused(QStringLiteral("Type a key"));
    // Moving a key onto itself is no mistake: the result carries no refusal and no places.
    if (from == to)
        return result;
    // Moving a/b to a/b/c would take away the very object that is to receive it. Equal places,
    // which cover each other too, have already returned above.
    if (from.covers(to))
        return refused(QStringLiteral("\"%1\" cannot go inside itself").arg(fromTitle));

    auto &contents = *m_contents;
    const QByteArray fromGroup = json::toUtf8(from.group);
    const QByteArray toGroup = json::toUtf8(to.group);
    const Utf8Keys fromKeys(from.keys);
    const Utf8Keys toKeys(to.keys);
    const auto name = [this](std::size_t file) { return m_fileNames ? m_fileNames->value(qsizetype(file)) : QString(); };

    std::vector<std::size_t> holding;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The destination has to be free in every file, also in those that lack the key being
        // moved, or the key would mean different things from file to file.
        if (valueAtPlace(contents[i], json::view(toGroup), toKeys))
            return refused(QStringLiteral("%1 already holds \"%2\"").arg(name(i), toTitle));
        if (valueAtPlace(contents[i], json::view(fromGroup), fromKeys))
            holding.push_back(i);
    }
    if (holding.empty())
        return refused(QStringLiteral("\"%1\" is not in the files").arg(fromTitle));
    for (const std::size_t i : holding) {
        // Only the files that hold the key are asked, as the others are not written.
        if (valueInTheWay(contents[i], json::view(toGroup), toKeys))
            return refused(QStringLiteral("%1 holds a value that is no object on the way to \"%2\"").arg(name(i), toTitle));
    }
    // At the top the reference decides what the key is: where it takes a
    // group there, a file whose value is no group could not be opened again.
    if (toKeys.views.empty() && !fromKeys.views.empty() && holding.front() == 0) {
        const boost::json::value *decides = valueAtPlace(contents.front(), json::view(fromGroup), fromKeys);
        for (const std::size_t i : holding) {
            const boost::json::value *value = valueAtPlace(contents[i], json::view(fromGroup), fromKeys);
            // Refuses only where the reference would bring a group to the top and this file
            // something else: {"x": "a"} in the reference against 5 in another file. When the
            // reference brings a text, the other files may hold any value.
            if (!isGroupValue(*decides) || isGroupValue(*value))
                continue;
            QString reason;
            // Called only for the reason: each value is wrapped in an object of one key, as if it
            // were at the top of a file already.
            groupValueFault(boost::json::object{{json::view(toGroup), *decides}}, boost::json::object{{json::view(toGroup), *value}}, &reason);
            return refused(QStringLiteral("%1 cannot take \"%2\" to the top: %3").arg(name(i), fromTitle, reason));
        }
    }

    // Within one object the key keeps its place; the reference's order
    // places it in the other files when it goes elsewhere.
    const bool sameObject = from.keys.isEmpty() ? to.keys.isEmpty() : !to.keys.isEmpty() && from.parent() == to.parent();
    ChangeRecorder recorder(contents);
    std::vector<KeyRef> places;
    for (const std::size_t i : holding) {
        // For each file the source is recorded before the destination, in the order in which the
        // change below takes and inserts. restore relies on that order when it goes back.
        if (!copy) {
            if (fromKeys.views.empty())
                recorder.watchGroup(i, json::view(fromGroup));
            else
                recorder.watchPath(i, json::view(fromGroup), fromKeys.strings());
        }
        if (toKeys.views.empty())
            recorder.watchGroup(i, json::view(toGroup));
        else
            watchForWriting(recorder, contents, i, json::view(toGroup), toKeys);
    }
    // A copy leaves the source where it is, so neither of the two move signals is sent for it. For
    // a move, this one comes before any aboutToChange.
    if (!copy)
        emit keyAboutToMove(from, to);
    change(placesOf(recorder.watched()), [&] {
        for (const std::size_t i : holding) {
            boost::json::object &content = contents[i];
            boost::json::object *holder = holderOfPlace(content, json::view(fromGroup), fromKeys);
            // The holder and the entry exist, as `holding` lists only files where the place was
            // found.
            const auto entry = holder->find(fromKeys.views.empty() ? json::view(fromGroup) : fromKeys.views.back());
            const std::size_t index = std::size_t(entry - holder->begin());
            // A copy is built on the file's own storage. A move takes the value out and leaves an
            // empty entry, which the erase that follows removes.
            boost::json::value value = copy ? boost::json::value(entry->value(), content.storage()) : std::move(entry->value());
            if (!copy)
                holder->stable_erase(entry);

            // The target is looked up only now, because the erase shifts later entries and may
            // move the target object itself. `holder` and `entry` must not be used from here on.
            const boost::json::string_view key = toKeys.views.empty() ? json::view(toGroup) : toKeys.views.back();
            boost::json::object *target = toKeys.views.empty() ? &content : objectForWriting(contents, i, json::view(toGroup), toKeys.views);
            if (!target)
                continue;
            std::size_t position = target->size();
            if (sameObject) {
                // With the key at index 2, a move puts the new name at 2, which the erase has just
                // freed, and a copy goes to 3, right behind the original.
                position = copy ? index + 1 : index;
            } else if (i > 0) {
                // Files come in ascending order, so when the reference holds the key it already
                // has it in the new place, and the others line up with it. In the reference itself
                // the key goes to the end of its new object.
                const boost::json::object *reference = toKeys.views.empty()
                    ? &contents.front()
                    : referenceHolder(contents.front(), json::view(toGroup), toKeys.views);
                if (reference)
                    position = sheet::placeFollowing(*reference, *target, key);
            }
            sheet::insertAt(*target, position, key, std::move(value));
        }
        result.places = recorder.finish();
    }, [&] {
        if (!copy)
            emit keyMoved(from, to);
    });
    return result;
}

void LanguageSet::restore(const std::vector<PlaceChange> &places, bool after, const std::optional<KeyMove> &move)
{
    if (!m_contents || places.empty())
        return;
    // The move is told just as it is given, whichever way `after` points, so the caller has to
    // pass the pair in the direction in which the key now goes.
    if (move)
        emit keyAboutToMove(move->from, move->to);
    change(placesOf(places), [&] {
        // Going forward applies the places in the order they were recorded. Going back runs in
        // reverse, so that each step finds the contents as they were right after it: for a moved
        // key the destination is undone first, then the source gets its value again.
        if (after) {
            for (const PlaceChange &place : places)
                restorePlace(*m_contents, place, place.after);
        } else {
            for (auto it = places.rbegin(); it != places.rend(); ++it)
                restorePlace(*m_contents, *it, it->before);
        }
    }, [&] {
        // Sent after `changed`, as in moveKey, so listeners can follow the key to its new place in
        // contents that are already restored.
        if (move)
            emit keyMoved(move->from, move->to);
    });
}

} // namespace tallywick
