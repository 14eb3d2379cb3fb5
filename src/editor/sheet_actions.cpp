// SPDX-License-Identifier: MIT
// The handlers behind the sheets: raising the edit sheet and writing its
// texts back, and raising the add sheet and doing its "Add".
#include "editor/my_home_page_state.h"

#include "editor/nested_rows.h"
#include "editor/sheet_entries.h"
#include "json/text.h"


#include <boost/json/serialize.hpp>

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
        if (!value || i + 1 == keys.views.size() || !value->is_object()) {
            recorder.watchPath(file, group, std::move(path));
            return;
        }
        object = &value->get_object();
    }
}

/// The object of file `file` that takes the key at the end of `keys`: every
/// object above it that the file lacks is made, each where the reference
/// file's order places it. Null where the group is missing or a level holds
/// a value of another kind, which is never overwritten.
boost::json::object *objectForWriting(std::vector<boost::json::object> &contents, std::size_t file,
                                      boost::json::string_view group, const std::vector<boost::json::string_view> &keys)
{
    boost::json::object *object = sheet::groupObjectForWriting(contents[file], group);
    const boost::json::object *reference = sheet::groupObject(contents.front(), group);
    for (std::size_t i = 0; object && i + 1 < keys.size(); ++i) {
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
    return object;
}

} // namespace

void MyHomePageState::editItemPressed(int groupIndex, const QString &stringKey)
{
    editItemAt(groupIndex, QStringList{stringKey});
}

void MyHomePageState::editItemAt(int groupIndex, const QStringList &keyPath)
{
    if (!m_jsonContents || m_jsonContents->empty() || keyPath.isEmpty())
        return;
    const auto &reference = m_jsonContents->front();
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
    if (!m_jsonContents || !editors || keyPath.isEmpty())
        return;
    const QByteArray group = json::toUtf8(groupKey);
    const auto &contents = *m_jsonContents;
    for (std::size_t i = 0; i < editors->size(); ++i) {
        // A file without a text under the key opens with an empty field.
        const boost::json::value *value =
            i < contents.size() ? nested::valueAt(sheet::groupObject(contents[i], json::view(group)), keyPath) : nullptr;
        (*editors)[i]->setText(value && value->is_string() ? json::toQString(value->get_string()) : QString());
    }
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
    QStringList locked;
    if (!m_jsonContents)
        return locked;
    const QByteArray group = json::toUtf8(groupKey);
    const Utf8Keys keys(keyPath);
    for (const auto &content : *m_jsonContents) {
        const boost::json::value *value = keys.views.empty() ? nullptr : blockingValue(content, json::view(group), keys.views);
        locked << (value ? QString::fromStdString(boost::json::serialize(*value)) : QString());
    }
    return locked;
}

void MyHomePageState::saveItemChanges(const QString &groupKey, const QString &stringKey)
{
    saveItemChangesAt(groupKey, QStringList{stringKey});
}

void MyHomePageState::saveItemChangesAt(const QString &groupKey, const QStringList &keyPath)
{
    const std::vector<TextEditor *> *editors = m_sheetEditors->valueTexts();
    if (!hasFiles() || !m_jsonContents || m_jsonContents->empty() || !editors || keyPath.isEmpty())
        return;
    const QByteArray group = json::toUtf8(groupKey);
    const Utf8Keys keys(keyPath);
    const boost::json::string_view key = keys.views.back();
    auto &contents = *m_jsonContents;
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size() && i < editors->size(); ++i)
        watchForWriting(recorder, contents, i, json::view(group), keys);
    bool wrote = false;
    for (std::size_t i = 0; i < contents.size() && i < editors->size(); ++i) {
        const QByteArray text = json::toUtf8((*editors)[i]->text());
        boost::json::object &content = contents[i];
        // A value of another kind on the way, or under the key, was shown
        // read-only and stays as it is.
        if (blockingValue(content, json::view(group), keys.views))
            continue;
        if (boost::json::value *value = const_cast<boost::json::value *>(
                nested::valueAt(sheet::groupObject(content, json::view(group)), keys.views))) {
            *value = json::view(text);
            wrote = true;
            continue;
        }
        // The file lacks the key: it gets it only when the user typed a text.
        if (text.isEmpty())
            continue;
        boost::json::object *object = objectForWriting(contents, i, json::view(group), keys.views);
        if (!object)
            continue;
        const boost::json::object *reference = referenceHolder(contents.front(), json::view(group), keys.views);
        const std::size_t position = reference ? sheet::placeFollowing(*reference, *object, key) : object->size();
        sheet::insertAt(*object, position, key, boost::json::string(json::view(text), content.storage()));
        wrote = true;
    }
    if (!wrote)
        return;
    noteContentsChanged();
    pushStep({.label = QStringLiteral("edit \"%1\"").arg(json::escapedForMessage(keyPath.last())), .places = recorder.finish()},
             Mark::HalfASecondLater);
}

void MyHomePageState::addGroupPressed()
{
    if (!hasFiles())
        return;
    m_sheetEditors->groupKeyText()->clear();
    setAddPath({});
    _rowAddNewGroupOrString(std::nullopt);
}

void MyHomePageState::_rowAddNewGroupOrString(std::optional<int> groupIndex)
{
    _clearEditTexts();
    emit addSheetRequested(!groupIndex.has_value());
}

QString MyHomePageState::addGroupOrString(bool groupMode)
{
    if (!hasFiles() || !m_jsonContents || m_jsonContents->empty() || !m_sheetEditors->valueTexts())
        return QStringLiteral("No set is open");
    const QString groupKey = m_sheetEditors->groupKeyText()->text();
    const QString stringKey = m_sheetEditors->stringKeyText()->text();
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    auto &contents = *m_jsonContents;
    auto typed = [this](std::size_t i) { return m_sheetEditors->valueTextAt(i); };

    int groupIndex = -1;
    QStringList revealKeys = stringKey.isEmpty() ? QStringList() : QStringList{stringKey};
    ChangeRecorder recorder(contents);
    if (groupMode) {
        if (isBlank(groupKey))
            return QStringLiteral("Type a group key");
        for (const auto &content : contents) {
            if (content.contains(json::view(group)))
                return QStringLiteral("The group \"%1\" already exists").arg(groupKey);
        }
        if (stringKey.isEmpty()) {
            for (std::size_t i = 0; i < contents.size(); ++i) {
                if (!typed(i).isEmpty())
                    return QStringLiteral("Type a string key for the texts");
            }
        } else if (isBlank(stringKey)) {
            return QStringLiteral("Type a string key");
        }

        // The new group goes after the reference file's groups in every file,
        // so that the group keys still match position by position, also in a
        // file that holds further groups of its own.
        const std::size_t position = contents.front().size();
        for (std::size_t i = 0; i < contents.size(); ++i)
            recorder.watchGroup(i, json::view(group));
        for (std::size_t i = 0; i < contents.size(); ++i) {
            boost::json::object object(contents[i].storage());
            if (!stringKey.isEmpty())
                object.emplace(json::view(key), json::view(json::toUtf8(typed(i))));
            sheet::insertAt(contents[i], position, json::view(group), std::move(object));
        }
        groupIndex = int(position);
    } else {
        if (isBlank(stringKey))
            return QStringLiteral("Type a string key");
        const auto &reference = contents.front();
        const auto found = reference.find(json::view(group));
        if (found == reference.end())
            return QStringLiteral("The group \"%1\" is not in the files").arg(groupKey);
        // The key goes into the group, or into the object at the add path below it.
        const QStringList addPath = m_sheetEditors->addPath();
        const Utf8Keys path(QStringList(addPath) << stringKey);
        const std::vector<boost::json::string_view> above(path.views.begin(), path.views.end() - 1);
        const boost::json::object *referenceGroup = sheet::groupObject(reference, json::view(group));
        const boost::json::value *holder = above.empty() ? nullptr : nested::valueAt(referenceGroup, above);
        if (!above.empty() && (!holder || !holder->is_object()))
            return QStringLiteral("\"%1\" is not in the files").arg(nested::pathTitle(groupKey, addPath));
        const boost::json::object *referenceHolder = above.empty() ? referenceGroup : &holder->get_object();
        if (referenceHolder && referenceHolder->contains(json::view(key)))
            return above.empty() ? QStringLiteral("The string key \"%1\" already exists in this group").arg(stringKey)
                                 : QStringLiteral("The string key \"%1\" already exists in %2")
                                       .arg(stringKey, nested::pathTitle(groupKey, addPath));
        // Another file may hold the key already: it keeps its value, and a
        // different text typed for it is refused rather than dropped. So is
        // a text for a file that holds a value of another kind on the way.
        for (std::size_t i = 1; i < contents.size(); ++i) {
            const boost::json::value *held = nested::valueAt(sheet::groupObject(contents[i], json::view(group)), path.views);
            const QString text = typed(i);
            const QString name = i < std::size_t(fileNames().size()) ? fileNames().at(int(i)) : QString();
            if (held && !text.isEmpty() && !(held->is_string() && json::toQString(held->get_string()) == text)) {
                return QStringLiteral("%1 already holds \"%2\" in this group: empty its field to keep its value")
                    .arg(name, stringKey);
            }
            if (!held && !text.isEmpty() && blockingValue(contents[i], json::view(group), path.views)) {
                return QStringLiteral("%1 holds a value of another kind on the way to \"%2\": empty its field to keep it")
                    .arg(name, stringKey);
            }
        }
        groupIndex = int(found - reference.begin());
        for (std::size_t i = 0; i < contents.size(); ++i)
            watchForWriting(recorder, contents, i, json::view(group), path);
        for (std::size_t i = 0; i < contents.size(); ++i) {
            boost::json::object *object = objectForWriting(contents, i, json::view(group), path.views);
            if (!object || object->contains(json::view(key)))
                continue;
            object->emplace(json::view(key), json::view(json::toUtf8(typed(i))));
        }
        revealKeys = QStringList(addPath) << stringKey;
    }

    noteContentsChanged();
    pushStep({.label = groupMode ? QStringLiteral("add group \"%1\"").arg(json::escapedForMessage(groupKey))
                                 : QStringLiteral("add \"%1\"").arg(json::escapedForMessage(stringKey)),
              .places = recorder.finish()});
    revealPath(groupIndex, revealKeys);
    return QString();
}

} // namespace tallywick
