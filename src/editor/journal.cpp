// SPDX-License-Identifier: MIT
#include "editor/journal.h"

#include "files/native_path.h"

#include "editor/nested_rows.h"
#include "json/text.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace tallywick {

namespace {

// Value of the header's "journal" field. record() writes it and readJournal() refuses a file
// without it. A journal is one JSON object per line: first the header, with the stamps of the
// set's files, then one line per changed place. Changing this text makes journals already on disk
// unreadable.
constexpr std::string_view headerTag = "tallywick journal";

// Goes through UTF-8 with an explicit length, so a null character inside the text doesn't cut it
// short.
boost::json::string toJson(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

// An absent place becomes a plain JSON null, while a place that holds the value null becomes an
// object whose "value" is null. Keep the two apart: stateFromJson() relies on it to tell a deleted
// key from a null text.
boost::json::value stateToJson(const PlaceState &state)
{
    if (!state.value)
        return nullptr;
    return boost::json::object{{"value", *state.value}, {"index", std::uint64_t(state.index)}};
}

// The outer optional tells whether the JSON was well formed. The PlaceState inside may itself hold
// no value, which means the place was absent. Callers must test the outer one before they move the
// state out.
std::optional<PlaceState> stateFromJson(const boost::json::value &v)
{
    if (v.is_null())
        return PlaceState{};
    const auto *o = v.if_object();
    if (!o || !o->contains("value") || !o->contains("index") || !o->at("index").is_number())
        return std::nullopt;
    boost::system::error_code ec;
    // The parser gives small numbers as signed integers even though they were written as unsigned.
    // to_number converts either kind and reports through ec what doesn't fit, such as -1 or 1.5.
    const auto index = o->at("index").to_number<std::uint64_t>(ec);
    if (ec)
        return std::nullopt;
    return PlaceState{o->at("value"), std::size_t(index)};
}

// Takes a line whole or not at all: a missing field, a field of the wrong type or a key that isn't
// a string gives nullopt. The place's file index isn't set here, since the line names its file by
// path; journalMismatch() and journalPlaces() fill it in from the set they are given.
std::optional<JournalEntry> entryFromJson(const boost::json::value &v)
{
    const auto *o = v.if_object();
    if (!o)
        return std::nullopt;
    const auto *file = o->if_contains("file");
    const auto *group = o->if_contains("group");
    const auto *keys = o->if_contains("keys");
    const auto *before = o->if_contains("before");
    const auto *after = o->if_contains("after");
    if (!file || !file->is_string() || !group || !group->is_string() || !keys || !keys->is_array() || !before || !after)
        return std::nullopt;
    JournalEntry entry;
    entry.file = json::toQString(file->get_string());
    entry.place.group = std::string(group->get_string());
    for (const auto &key : keys->get_array()) {
        if (!key.is_string())
            return std::nullopt;
        entry.place.keys.emplace_back(key.get_string());
    }
    auto b = stateFromJson(*before);
    auto a = stateFromJson(*after);
    if (!b || !a)
        return std::nullopt;
    entry.place.before = std::move(*b);
    entry.place.after = std::move(*a);
    return entry;
}

// The index counts only when the place holds something. Two absent places are equal whatever index
// they carry, which matters because a state read back from null has a default index.
bool sameState(const PlaceState &a, const PlaceState &b)
{
    return a.value == b.value && (!a.value || a.index == b.index);
}

/// Writes all of `bytes` to `fd`.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take fewer bytes than asked, so the loop moves on by what was taken. Of 100
    // bytes with 60 taken, the next round offers the last 40. A call interrupted by a signal is
    // tried again.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

// Size and modification time stand in for the file's contents. A missing file gets -1 for both, so
// one that was absent when stamped and exists later no longer matches its stamp.
JournalStamp journalStampOf(const QString &path)
{
    const PathInfo info = pathInfo(path);
    if (!info.exists)
        return {path, -1, -1};
    return {path, info.size, info.modifiedMs};
}

// The name depends only on the absolute path of the reference file, so the same set finds its
// journal again in a later session. The first 32 of the 64 hex digits make a name of fixed length
// that is valid whatever characters the path holds.
QString journalPathFor(const QString &folder, const QString &reference)
{
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(reference).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QDir(folder).filePath(QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".journal"));
}

// Returns nullopt, with the reason in `error` when that is given, only if the file can't be opened
// or its header is unusable. A bad line after the header still gives a result: the entries before
// it, with `damaged` set.
std::optional<JournalContents> readJournal(const QString &path, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    // The part after the last newline is a line that a crash cut short (or
    // nothing).
    const qsizetype complete = lines.size() - 1;
    // Splitting gives one piece more than there are newlines. "H\nA\nB" gives three pieces, so two
    // lines are complete and B is dropped without counting as damage. An empty file gives one
    // piece and no complete line.
    if (complete < 1)
        return fail(QStringLiteral("holds no header"));

    boost::system::error_code ec;
    const boost::json::value header = boost::json::parse(json::view(lines[0]), ec);
    const auto *h = ec ? nullptr : header.if_object();
    const auto *tag = h ? h->if_contains("journal") : nullptr;
    if (!tag || !tag->is_string() || tag->get_string() != headerTag)
        return fail(QStringLiteral("is not a journal"));

    JournalContents contents;
    contents.path = path;
    // The reference, the process number and the start time are optional and keep their defaults
    // when missing or of another type. The list of files is not: without it journalMismatch()
    // would have nothing to compare the set with.
    if (const auto *reference = h->if_contains("reference"); reference && reference->is_string())
        contents.reference = json::toQString(reference->get_string());
    if (const auto *pid = h->if_contains("pid"); pid && pid->is_int64())
        contents.pid = pid->get_int64();
    if (const auto *started = h->if_contains("started"); started && started->is_string())
        contents.started = QDateTime::fromString(json::toQString(started->get_string()), Qt::ISODateWithMs);
    if (const auto *files = h->if_contains("files"); files && files->is_array()) {
        for (const auto &f : files->get_array()) {
            const auto *o = f.if_object();
            const auto *p = o ? o->if_contains("path") : nullptr;
            const auto *size = o ? o->if_contains("size") : nullptr;
            const auto *modified = o ? o->if_contains("modified") : nullptr;
            if (!p || !p->is_string() || !size || !size->is_int64() || !modified || !modified->is_int64())
                return fail(QStringLiteral("has a damaged header"));
            contents.files.push_back({json::toQString(p->get_string()), size->get_int64(), modified->get_int64()});
        }
    }
    if (contents.files.empty())
        return fail(QStringLiteral("has a damaged header"));

    // Reading stops at the first bad line, because each later line builds on the state the earlier
    // ones left. Entries past a gap couldn't be replayed.
    for (qsizetype i = 1; i < complete; ++i) {
        const boost::json::value line = boost::json::parse(json::view(lines[i]), ec);
        std::optional<JournalEntry> entry = ec ? std::nullopt : entryFromJson(line);
        if (!entry) {
            contents.damaged = true;
            break;
        }
        contents.entries.push_back(std::move(*entry));
    }
    return contents;
}

// Returns an empty string when the journal can be replayed on this set, otherwise the reason it
// can't. `files` and `contents` run in parallel: contents[i] is what files[i] holds. The cheap
// checks of damage and stamps come first, then a trial replay on copies, so `contents` is never
// changed.
QString journalMismatch(const JournalContents &journal, const QStringList &files,
                        const std::vector<boost::json::object> &contents)
{
    if (journal.damaged)
        return QStringLiteral("the journal is damaged");
    for (const JournalStamp &stamp : journal.files) {
        if (!files.contains(stamp.path))
            return QStringLiteral("%1 is not in the set").arg(json::escapedForMessage(QFileInfo(stamp.path).fileName()));
        if (journalStampOf(stamp.path) != stamp)
            return QStringLiteral("%1 changed since").arg(json::escapedForMessage(QFileInfo(stamp.path).fileName()));
    }
    // Each line must find at its place what it says the place held, on the
    // contents as the lines before it left them. Only the files the lines
    // touch are copied.
    std::vector<boost::json::object> copy(contents.size());
    std::vector<bool> copied(contents.size(), false);
    for (const JournalEntry &entry : journal.entries) {
        const qsizetype file = files.indexOf(entry.file);
        if (file < 0 || std::size_t(file) >= contents.size())
            return QStringLiteral("%1 is not in the set").arg(json::escapedForMessage(QFileInfo(entry.file).fileName()));
        if (!copied[std::size_t(file)]) {
            copy[std::size_t(file)] = contents[std::size_t(file)];
            copied[std::size_t(file)] = true;
        }
        // The recorder is used only to read what the place holds now, in the same form as the
        // recorded state. A line without keys is about the whole group, any other about the key at
        // that path.
        ChangeRecorder recorder(copy);
        std::vector<std::string> path = entry.place.keys;
        if (path.empty())
            recorder.watchGroup(std::size_t(file), entry.place.group);
        else
            recorder.watchPath(std::size_t(file), entry.place.group, std::move(path));
        if (!sameState(recorder.watched().back().before, entry.place.before))
            return QStringLiteral("%1 no longer holds what was changed").arg(json::escapedForMessage(QFileInfo(entry.file).fileName()));
        PlaceChange place = entry.place;
        place.file = std::size_t(file);
        // Puts the line's outcome into the copy so that the next line is checked against it. If
        // one line takes a text from "a" to "b" and the next from "b" to "c", the second matches
        // only because the first was applied.
        restorePlace(copy, place, place.after);
    }
    return QString();
}

// Turns the lines into changes whose file index fits `files`, in journal order, which is the order
// they must be applied in. Lines for a file outside the set are left out; journalMismatch()
// reports those, so ask it first.
std::vector<PlaceChange> journalPlaces(const JournalContents &journal, const QStringList &files)
{
    std::vector<PlaceChange> places;
    places.reserve(journal.entries.size());
    for (const JournalEntry &entry : journal.entries) {
        const qsizetype file = files.indexOf(entry.file);
        if (file < 0)
            continue;
        PlaceChange place = entry.place;
        place.file = std::size_t(file);
        places.push_back(std::move(place));
    }
    return places;
}

// Sums up the journal for the user. A text changed from "a" to "b" and then to "c" gives one line
// showing "c"; changed back to "a", it gives none. The order is that in which the places were
// first touched.
QStringList describeJournal(const JournalContents &journal)
{
    // One line per place, where it was first changed, with what it holds at
    // the end; a place that ends as it began is left out.
    struct Net
    {
        // Both pointers lead into journal.entries, which stays unchanged for the whole call, so
        // nothing is copied.
        const JournalEntry *first;
        const PlaceState *after;
    };
    std::vector<Net> order;
    std::map<std::pair<QString, std::pair<std::string, std::vector<std::string>>>, std::size_t> seen;
    for (const JournalEntry &entry : journal.entries) {
        // File, group and key path together identify a place; the same key in two languages counts
        // as two places.
        const auto key = std::make_pair(entry.file, std::make_pair(entry.place.group, entry.place.keys));
        const auto it = seen.find(key);
        if (it == seen.end()) {
            seen.emplace(key, order.size());
            order.push_back({&entry, &entry.place.after});
        } else {
            order[it->second].after = &entry.place.after;
        }
    }
    QStringList lines;
    for (const Net &net : order) {
        if (sameState(net.first->place.before, *net.after))
            continue;
        QStringList keys;
        for (const std::string &key : net.first->place.keys)
            keys << QString::fromStdString(key);
        const QString place = nested::pathTitle(QString::fromStdString(net.first->place.group), keys);
        QString value;
        if (!net.after->value)
            value = QStringLiteral("deleted");
        else if (net.after->value->is_string())
            value = QStringLiteral("\u201c%1\u201d").arg(json::excerpt(json::toQString(net.after->value->get_string())));
        else
            value = json::excerpt(QString::fromStdString(boost::json::serialize(*net.after->value)));
        // The three texts go in with one arg() call. Chained calls would also replace a "%2" or
        // "%3" that happens to stand in a file name or a text.
        lines << json::escapedForMessage(QStringLiteral("%1 \u203a %2: %3").arg(QFileInfo(net.first->file).fileName(), place, value));
    }
    return lines;
}

// ---- The writer's thread

struct JournalWriter::Job
{
    enum class Kind { Start, Append, Remove } kind;
    QString path;
    QByteArray bytes;
};

JournalWriter::JournalWriter() = default;

// Work still queued is finished first: run() leaves its loop only when it is told to stop and the
// queue is empty. If no job was ever queued there is no thread to join.
JournalWriter::~JournalWriter()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

// m_thread is looked at and set outside the mutex, so start(), append() and remove() must all be
// called from the same thread.
void JournalWriter::ensureRunning()
{
    // The thread starts with the first job: an editor that never changes a
    // set (and every test that makes one) starts none.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void JournalWriter::start(const QString &path, QByteArray header)
{
    ensureRunning();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({Job::Kind::Start, path, std::move(header)});
        ++m_queued;
    }
    m_wake.notify_one();
}

void JournalWriter::append(QByteArray lines)
{
    ensureRunning();
    {
        std::lock_guard lock(m_mutex);
        // Lines handed over while the thread writes join the last batch.
        if (!m_jobs.empty() && m_jobs.back().kind == Job::Kind::Append)
            m_jobs.back().bytes += lines;
        else
            m_jobs.push_back({Job::Kind::Append, QString(), std::move(lines)});
        // Counts calls, not jobs: three appends joined into one job still add three. run() takes
        // the whole queue together with this count, so waitWritten() can compare the two numbers.
        ++m_queued;
    }
    m_wake.notify_one();
}

void JournalWriter::remove()
{
    ensureRunning();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({Job::Kind::Remove, QString(), {}});
        ++m_queued;
    }
    m_wake.notify_one();
}

// Waits for what was queued up to this moment; work added later by others doesn't prolong the
// wait. Returning means the work was attempted, not that it succeeded: failures() tells that.
void JournalWriter::waitWritten()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_queued;
    m_done.wait(lock, [&] { return m_finished >= target; });
}

int JournalWriter::failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

// The thread's loop. It swaps out the whole queue under the lock and does the file work without
// it, so callers never wait for the disk unless they ask to. The descriptor and the path are local
// to this function and outlive each batch, as a file is opened in one batch and added to in later
// ones.
void JournalWriter::run()
{
    int fd = -1;
    QString path;
    bool reported = false; // the current file's first failure was told
    for (;;) {
        std::vector<Job> jobs;
        std::uint64_t taken = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty() && m_stop)
                break;
            jobs.swap(m_jobs);
            taken = m_queued;
        }
        int failures = 0;
        bool dirty = false;
        const auto fail = [&] {
            // errno is read before anything else here, since later calls may overwrite it. Each
            // failure is counted, but the handler hears only of the first one for each file
            // started, so a full disk doesn't bring a message per edit.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (failures++ == 0 && !reported && m_onFailure) {
                reported = true;
                m_onFailure(QStringLiteral("%1: %2").arg(path, why));
            }
        };
        for (Job &job : jobs) {
            switch (job.kind) {
            case Job::Kind::Start: {
                if (fd >= 0)
                    ::close(fd);
                path = job.path;
                reported = false;
                QDir().mkpath(QFileInfo(path).absolutePath());
                const QByteArray local = QFile::encodeName(path);
                // The journal holds the user's texts, so only the owner may read it. O_TRUNC drops
                // whatever an earlier journal left at this path, and O_CLOEXEC keeps the
                // descriptor from programs the editor starts.
                fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0 || !writeAll(fd, job.bytes))
                    fail();
                dirty = true;
                break;
            }
            case Job::Kind::Append:
                if (fd < 0 || !writeAll(fd, job.bytes))
                    fail();
                dirty = true;
                break;
            case Job::Kind::Remove:
                if (fd >= 0)
                    ::close(fd);
                fd = -1;
                // The file is gone, so there is nothing left to sync. A Start later in the same
                // batch sets the flag again.
                dirty = false;
                if (!path.isEmpty())
                    QFile::remove(path);
                path.clear();
                break;
            }
        }
        // One fsync covers the whole batch, however many appends it held.
        if (dirty && fd >= 0 && ::fsync(fd) != 0)
            fail();
        {
            // Both numbers change under one lock, so whoever returns from waitWritten() finds the
            // failures of its own work already counted.
            std::lock_guard lock(m_mutex);
            m_failures += failures;
            m_finished = taken;
        }
        m_done.notify_all();
    }
    if (fd >= 0)
        ::close(fd);
}

// ---- The open set's journal

Journal::Journal(QObject *parent) : QObject(parent)
{
    // Told on the user-interface thread, where the journal lives.
    m_writer.setFailureHandler([this](const QString &text) {
        // The writer calls the handler on its own thread, so the signal is queued instead of sent
        // from there. The text is captured by value because it is used after the handler has
        // returned.
        QMetaObject::invokeMethod(this, [this, text] { emit writeFailed(text); }, Qt::QueuedConnection);
    });
}

// Waits for pending lines but leaves the file in place, unlike close(), which removes it.
Journal::~Journal()
{
    m_writer.waitWritten();
}

void Journal::setFolder(const QString &folder)
{
    m_folder = folder;
}

// Without an organization name the result is empty. With an empty folder startSet() takes no lock,
// and without a lock record() does nothing, so nothing is journaled.
QString Journal::defaultFolder()
{
    if (QCoreApplication::organizationName().isEmpty())
        return QString();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("journal"));
}

void Journal::release()
{
    // The journal of a set left without a save or a crash: its changes are
    // no longer the editor's (a new set's history replaced them).
    if (m_started)
        m_writer.remove();
    m_started = false;
    m_lock.reset();
    m_path.clear();
    m_stamps.clear();
}

// Readies the journal for a set whose first file is the reference. Returns what an earlier session
// left for this set, if it has entries or is damaged. Nothing is written yet: the file is made by
// the first record(), which overwrites those leftovers, so the caller must have dealt with them by
// then.
std::optional<JournalContents> Journal::startSet(const QStringList &files)
{
    // The last set's journal is gone before this one's is looked for: it
    // may be the same file.
    const bool removing = m_started;
    release();
    if (removing)
        m_writer.waitWritten();
    if (m_folder.isEmpty() || files.isEmpty())
        return std::nullopt;
    QDir().mkpath(m_folder);
    const QString path = journalPathFor(m_folder, files.front());
    // One editor journals a set: another that opens it too keeps none, and
    // offers nothing of the first one's, which is still running. A lock
    // whose editor is gone (a crash) is taken over.
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so an editor that stays open for hours keeps its lock.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            emit writeFailed(QStringLiteral("%1: another tallywick has this set open").arg(path));
        else
            emit writeFailed(QStringLiteral("%1: %2").arg(m_folder, lock->error() == QLockFile::PermissionError
                                                                       ? QStringLiteral("permission denied")
                                                                       : QStringLiteral("the folder cannot be made")));
        return std::nullopt;
    }
    m_lock = std::move(lock);
    m_path = path;
    // The stamps are taken now, before any change, and go into the header later. They describe the
    // files that the first line's "before" refers to.
    for (const QString &file : files)
        m_stamps.push_back(journalStampOf(file));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    std::optional<JournalContents> left = readJournal(path);
    if (left && left->entries.empty() && !left->damaged)
        return std::nullopt;
    return left;
}

// Appends one line per place. `after` is true when the changes were made and false when they were
// undone. An undo is added as further lines and takes nothing back out of the file, so replaying
// from top to bottom always gives the latest state.
void Journal::record(const QStringList &files, const std::vector<PlaceChange> &places, bool after)
{
    if (!m_lock || places.empty())
        return;
    if (!m_started) {
        boost::json::array stamps;
        for (const JournalStamp &stamp : m_stamps)
            stamps.push_back(boost::json::object{{"path", toJson(stamp.path)}, {"size", stamp.size}, {"modified", stamp.modifiedMs}});
        const boost::json::object header{
            {"journal", headerTag},
            {"version", 1},
            {"pid", qint64(QCoreApplication::applicationPid())},
            {"started", toJson(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))},
            {"reference", toJson(m_stamps.empty() ? QString() : m_stamps.front().path)},
            {"files", std::move(stamps)},
        };
        std::string text = boost::json::serialize(header);
        text += '\n';
        m_writer.start(m_path, QByteArray(text.data(), qsizetype(text.size())));
        m_started = true;
    }
    // Undone, the places are put back in reverse order; each line says what
    // the place goes from and to.
    std::string text;
    // For an undo the two states change places: a text that went from "a" to "b" is written as
    // going from "b" to "a".
    const auto line = [&](const PlaceChange &place) {
        boost::json::array keys;
        for (const std::string &key : place.keys)
            keys.emplace_back(key);
        const boost::json::object o{
            {"file", toJson(files.value(qsizetype(place.file)))},
            {"group", place.group},
            {"keys", std::move(keys)},
            {"before", stateToJson(after ? place.before : place.after)},
            {"after", stateToJson(after ? place.after : place.before)},
        };
        text += boost::json::serialize(o);
        text += '\n';
    };
    if (after) {
        for (const PlaceChange &place : places)
            line(place);
    } else {
        for (auto it = places.rbegin(); it != places.rend(); ++it)
            line(*it);
    }
    m_writer.append(QByteArray(text.data(), qsizetype(text.size())));
}

// Call this once the files are written, as the new stamps must describe the saved files. The old
// journal goes, while the lock and the path stay, so the next record() starts a fresh one for the
// same set.
void Journal::saved(const QStringList &files)
{
    if (!m_lock)
        return;
    if (m_started)
        m_writer.remove();
    m_started = false;
    m_stamps.clear();
    for (const QString &file : files)
        m_stamps.push_back(journalStampOf(file));
}

// Waits so that the journal's removal has been carried out when this returns, not just queued.
void Journal::close()
{
    release();
    m_writer.waitWritten();
}

// For a journal left by an earlier session. When `path` is this set's own, the lock is already
// held here and isn't tried again, since a second try would fail against it.
void Journal::discard(const QString &path)
{
    if (path == m_path && m_started)
        return; // this editor's own
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (path != m_path && !lock.tryLock(0))
        return; // another editor's
    QFile::remove(path);
}

// Lists the journals of sets other than the open one, newest first. A lock that can be taken shows
// that no running editor owns the journal. Those that can't be read, or that hold no entries and
// no damage, are passed over.
std::vector<JournalContents> Journal::leftBehind() const
{
    std::vector<JournalContents> found;
    if (m_folder.isEmpty())
        return found;
    const QFileInfoList entries = QDir(m_folder).entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : entries) {
        const QString path = info.absoluteFilePath();
        if (path == m_path)
            continue;
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // a running editor's
        lock.unlock();
        if (std::optional<JournalContents> journal = readJournal(path); journal && (!journal->entries.empty() || journal->damaged))
            found.push_back(std::move(*journal));
    }
    return found;
}

} // namespace tallywick
