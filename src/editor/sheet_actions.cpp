// SPDX-License-Identifier: MIT
// The handlers behind the sheets: raising the edit sheet and writing its
// texts back, and raising the add sheet and doing its "Add".
#include "editor/my_home_page_state.h"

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

const boost::json::value *valueAt(const boost::json::object &content, boost::json::string_view groupKey,
                                  boost::json::string_view stringKey)
{
    const boost::json::object *group = sheet::groupObject(content, groupKey);
    return group ? group->if_contains(stringKey) : nullptr;
}

/// Watches what writing `key` into group `group` of file `file` may change:
/// the key, and the group itself where it is held as "" or [] (it becomes an
/// object then). A group object is never watched whole: it may be large.
void watchForWriting(ChangeRecorder &recorder, const std::vector<boost::json::object> &contents, std::size_t file,
                     boost::json::string_view group, boost::json::string_view key)
{
    const boost::json::value *held = contents[file].if_contains(group);
    if (held && !held->is_object())
        recorder.watchGroup(file, group);
    recorder.watchKey(file, group, key);
}

} // namespace

void MyHomePageState::editItemPressed(int groupIndex, const QString &stringKey)
{
    if (!m_jsonContents || m_jsonContents->empty())
        return;
    const auto &reference = m_jsonContents->front();
    if (groupIndex < 0 || groupIndex >= int(reference.size()))
        return;
    _editItemDialog(json::toQString((reference.begin() + groupIndex)->key()), stringKey);
}

void MyHomePageState::_editItemDialog(const QString &groupKey, const QString &stringKey)
{
    if (!m_jsonContents || !m_valueTexts)
        return;
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    const auto &contents = *m_jsonContents;
    for (std::size_t i = 0; i < m_valueTexts->size(); ++i) {
        // A file without a text under the key opens with an empty field.
        const boost::json::value *value =
            i < contents.size() ? valueAt(contents[i], json::view(group), json::view(key)) : nullptr;
        (*m_valueTexts)[i]->setText(value && value->is_string() ? json::toQString(value->get_string()) : QString());
    }
    emit editSheetRequested(groupKey, stringKey);
}

QStringList MyHomePageState::lockedValues(const QString &groupKey, const QString &stringKey) const
{
    QStringList locked;
    if (!m_jsonContents)
        return locked;
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    for (const auto &content : *m_jsonContents) {
        const boost::json::value *value = valueAt(content, json::view(group), json::view(key));
        locked << (value && !value->is_string() ? QString::fromStdString(boost::json::serialize(*value)) : QString());
    }
    return locked;
}

void MyHomePageState::saveItemChanges(const QString &groupKey, const QString &stringKey)
{
    if (!hasFiles() || !m_jsonContents || m_jsonContents->empty() || !m_valueTexts)
        return;
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    auto &contents = *m_jsonContents;
    ChangeRecorder recorder(contents);
    for (std::size_t i = 0; i < contents.size() && i < m_valueTexts->size(); ++i)
        watchForWriting(recorder, contents, i, json::view(group), json::view(key));
    bool wrote = false;
    for (std::size_t i = 0; i < contents.size() && i < m_valueTexts->size(); ++i) {
        const QByteArray text = json::toUtf8((*m_valueTexts)[i]->text());
        boost::json::object &content = contents[i];
        if (boost::json::object *object = sheet::groupObject(content, json::view(group))) {
            if (boost::json::value *value = object->if_contains(json::view(key))) {
                // A text is replaced where it stands; a value of another kind
                // was shown read-only and stays as it is.
                if (value->is_string()) {
                    *value = json::view(text);
                    wrote = true;
                }
                continue;
            }
        }
        // The file lacks the key: it gets it only when the user typed a text.
        if (text.isEmpty())
            continue;
        boost::json::object *object = sheet::groupObjectForWriting(content, json::view(group));
        if (!object)
            continue;
        const boost::json::object *reference = sheet::groupObject(contents.front(), json::view(group));
        const std::size_t position =
            reference ? sheet::placeFollowing(*reference, *object, json::view(key)) : object->size();
        sheet::insertAt(*object, position, json::view(key), boost::json::string(json::view(text), content.storage()));
        wrote = true;
    }
    if (!wrote)
        return;
    noteContentsChanged();
    pushStep({.label = QStringLiteral("edit \"%1\"").arg(json::escapedForMessage(stringKey)), .places = recorder.finish()});

    // The edited mark follows half a second later, once for edits in quick
    // succession.
    if (!m_editedMarkTimer.isActive())
        m_editedMarkTimer.start();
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

QString MyHomePageState::addGroupOrString(bool groupMode)
{
    if (!hasFiles() || !m_jsonContents || m_jsonContents->empty() || !m_valueTexts)
        return QStringLiteral("No set is open");
    const QString groupKey = m_groupKeyText->text();
    const QString stringKey = m_stringKeyText->text();
    const QByteArray group = json::toUtf8(groupKey);
    const QByteArray key = json::toUtf8(stringKey);
    auto &contents = *m_jsonContents;
    auto typed = [this](std::size_t i) {
        return i < m_valueTexts->size() ? (*m_valueTexts)[i]->text() : QString();
    };

    int groupIndex = -1;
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
        const boost::json::object *referenceGroup = sheet::groupObject(reference, json::view(group));
        if (referenceGroup && referenceGroup->contains(json::view(key)))
            return QStringLiteral("The string key \"%1\" already exists in this group").arg(stringKey);
        // Another file may hold the key already: it keeps its value, and a
        // different text typed for it is refused rather than dropped.
        for (std::size_t i = 1; i < contents.size(); ++i) {
            const boost::json::value *held = valueAt(contents[i], json::view(group), json::view(key));
            const QString text = typed(i);
            if (held && !text.isEmpty() && !(held->is_string() && json::toQString(held->get_string()) == text)) {
                const QString name = i < std::size_t(fileNames().size()) ? fileNames().at(int(i)) : QString();
                return QStringLiteral("%1 already holds \"%2\" in this group: empty its field to keep its value")
                    .arg(name, stringKey);
            }
        }
        groupIndex = int(found - reference.begin());
        for (std::size_t i = 0; i < contents.size(); ++i)
            watchForWriting(recorder, contents, i, json::view(group), json::view(key));
        for (std::size_t i = 0; i < contents.size(); ++i) {
            boost::json::object *object = sheet::groupObjectForWriting(contents[i], json::view(group));
            if (!object || object->contains(json::view(key)))
                continue;
            object->emplace(json::view(key), json::view(json::toUtf8(typed(i))));
        }
    }

    noteContentsChanged();
    pushStep({.label = groupMode ? QStringLiteral("add group \"%1\"").arg(json::escapedForMessage(groupKey))
                                 : QStringLiteral("add \"%1\"").arg(json::escapedForMessage(stringKey)),
              .places = recorder.finish()});
    setEdited(true);
    revealItem(groupIndex, stringKey);
    return QString();
}

} // namespace tallywick
