/*
 * Keeps a keyed set of records in memory, backed by an append-only data file. Opening replays the
 * file's frames in order into an index from key to value and file span, so reads are answered from
 * the index and not from disk. Changes pass through one write path that encodes them, updates the
 * index, appends them in a single piece and undoes the index when that fails. Once enough frames
 * are superseded, the file is compacted down to the live ones. After loading, a mutex guards the
 * index, the counters and the file together.
 */
#include "core/storage/box.h"

#include "core/common/util/error_log.h"
#include "core/storage/adapter_registry.h"
#include "core/storage/box_file.h"
#include "core/storage/frame_codec.h"
#include "core/storage/secret_codec.h"
#include "core/storage/value_decoder.h"
#include "core/storage/value_encoder.h"
#include "platform/fs/private_files.h"

#include <QDir>

#include <algorithm>

namespace orvane::core {

namespace {
// Compaction is due when more than this many frames are superseded …
constexpr int compactionMinSuperseded = 60;
// … and they exceed this share of the live keys.
constexpr double compactionMinRatio = 0.15;
} // namespace

// The name may reach the file system, so path separators fail the character test and a leading dot
// is refused. "my.box-1" passes; "a/b", ".box" and an empty name do not.
bool Box::isValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

// AdapterRegistry cannot be copied, so the box refers to the caller's registry, which must outlive
// it.
Box::Box(QString name, std::unique_ptr<BoxFile> file, bool readOnly, const AdapterRegistry& adapters,
         std::shared_ptr<const SecretCodec> secrets)
    : m_name(std::move(name)), m_file(std::move(file)), m_readOnly(readOnly), m_adapters(adapters),
      m_secrets(std::move(secrets))
{
}

// Runs when the last holder lets go, and also when `load` fails inside `open`, so a half-opened
// box closes its file too.
Box::~Box()
{
    m_file->close();
}

std::shared_ptr<Box> Box::open(const BoxOptions& options, QString* error)
{
    // Lower-casing comes before the check and the file lookup, so "Hosts" and "hosts" open the
    // same box. The error message still quotes the name as the caller wrote it.
    const QString name = options.name.toLower();
    if (!isValidName(name)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a valid box name").arg(options.name);
        return nullptr;
    }
    // A read-only opening creates no folder.
    if (!options.readOnly && !platform::PrivateFiles::makeFolder(options.folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the store folder %1").arg(options.folder);
        return nullptr;
    }
    auto file = std::make_unique<BoxFile>(options.folder, name);
    bool heldElsewhere = false;
    if (!file->open(options.readOnly, error, &heldElsewhere))
        return nullptr;
    const AdapterRegistry& adapters = options.adapters ? *options.adapters : AdapterRegistry::instance();
    std::shared_ptr<Box> box(new Box(name, std::move(file), options.readOnly, adapters, options.secrets));
    if (!box->load(error))
        return nullptr;
    return box;
}

// Runs once from `open`, before the box is handed to anyone, which is why it takes no lock. It
// fails only when the file cannot be read or when damaged bytes cannot be saved elsewhere; other
// damage is noted and the box opens with what remains.
bool Box::load(QString* error)
{
    const std::optional<QByteArray> bytes = m_file->readAll(error);
    if (!bytes)
        return false;

    const FrameCodec::Scan scan = FrameCodec::scan(*bytes);
    const ValueDecoder decoder(m_adapters, m_secrets.get());
    std::map<StoreKey, QStringList> warnings; // of the frames that end up live
    // Replays the frames in file order, so the last one of a key decides. For put A, put A, delete
    // A the index ends empty and `m_superseded` is 2: one for the overwritten value and one for
    // the deleted one.
    for (const FrameSpan& span : scan.frames) {
        QString frameError;
        QStringList frameWarnings;
        std::optional<Frame> frame = FrameCodec::decode(
            QByteArrayView(*bytes).sliced(span.offset, span.length), decoder, &frameError, &frameWarnings);
        if (!frame) {
            // Its checksum holds, so the frames after it are sound: this one
            // record is set aside and the rest of the box loads.
            const QByteArrayView bytesOfFrame = QByteArrayView(*bytes).sliced(span.offset, span.length);
            QString message;
            if (m_readOnly) {
                message = QStringLiteral("Box %1: the record at byte %2 of %3 cannot be read (%4); it was left out")
                              .arg(m_name).arg(span.offset).arg(m_file->dataPath(), frameError);
            } else {
                QString sideError;
                // The copy has to exist before loading goes on, because a later compaction drops
                // this frame from the data file. If it cannot be made, the opening fails and the
                // frame stays where it is.
                const std::optional<QString> side = m_file->preserveFrame(bytesOfFrame, span.offset, &sideError);
                if (!side) {
                    message = QStringLiteral("Cannot open box %1: the record at byte %2 of %3 cannot be read (%4) "
                                             "and could not be set aside: %5")
                                  .arg(m_name).arg(span.offset).arg(m_file->dataPath(), frameError, sideError);
                    logErrorToFile(message);
                    if (error)
                        *error = message;
                    return false;
                }
                message = QStringLiteral("Box %1: the record at byte %2 of %3 cannot be read (%4); it was set aside in %5")
                              .arg(m_name).arg(span.offset).arg(m_file->dataPath(), frameError, *side);
                logErrorToFile(message);
            }
            m_openingNotes.append(message);
            ++m_setAside;
            ++m_superseded; // the next compaction leaves it out of the file
            continue;
        }
        auto it = m_index.find(frame->key);
        if (frame->isDeletion()) {
            if (it != m_index.end()) {
                m_index.erase(it);
                ++m_superseded;
            }
            // A deleted key is no longer live, so warnings about its earlier value are dropped.
            warnings.erase(frame->key);
            continue;
        }
        if (it != m_index.end()) {
            it->second = Entry{std::move(*frame->value), span};
            ++m_superseded;
        } else {
            m_index.emplace(frame->key, Entry{std::move(*frame->value), span});
        }
        // Only the warnings of the latest frame count: a clean frame clears what an older frame of
        // the same key had reported.
        if (frameWarnings.isEmpty())
            warnings.erase(frame->key);
        else
            warnings[frame->key] = frameWarnings;
    }

    for (const auto& [key, lines] : warnings) {
        for (const QString& line : lines) {
            const QString message = QStringLiteral("Box %1, key %2: %3").arg(m_name, key.toString(), line);
            m_openingNotes.append(message);
            if (!m_readOnly) // read-only openings (dumps) report to their caller instead
                logErrorToFile(message);
        }
    }

    // Bytes past the last valid frame are damage. With 1000 bytes and a valid end of 900, `cut` is
    // 100 and the frames before byte 900 are already loaded.
    if (scan.validEnd < bytes->size()) {
        const qint64 cut = bytes->size() - scan.validEnd;
        // A read-only box leaves the file as it is: it keeps the loaded records and describes the
        // rest in `m_unreadDamage`, and the opening still succeeds.
        if (m_readOnly) {
            const qsizetype intact = qsizetype(FrameCodec::salvage(QByteArrayView(*bytes).sliced(scan.validEnd)).frames.size());
            m_unreadDamage = QStringLiteral("box %1 is damaged: %2 bytes after byte %3 (%4), holding %5 intact records, "
                                            "cannot be read")
                                 .arg(m_name).arg(cut).arg(scan.validEnd).arg(scan.stopReason).arg(intact);
            return true;
        }
        QString sideError;
        const std::optional<QString> side = m_file->preserveTail(scan.validEnd, &sideError);
        // The order matters: the tail is copied aside first and cut off only if that worked, so a
        // failed copy loses nothing. The cut is needed because new frames go at the file's end and
        // would otherwise follow unreadable bytes.
        if (!side || !m_file->truncate(scan.validEnd, &sideError)) {
            const QString message = QStringLiteral("Cannot open box %1: its data file is damaged after byte %2 (%3) "
                                                   "and the damaged part could not be set aside: %4")
                                        .arg(m_name).arg(scan.validEnd).arg(scan.stopReason, sideError);
            logErrorToFile(message);
            if (error)
                *error = message;
            return false;
        }
        // The frames of the cut part that still check out count as the records
        // set aside; `orvane-cli store salvage` brings them back.
        const qsizetype intact = qsizetype(FrameCodec::salvage(QByteArrayView(*bytes).sliced(scan.validEnd)).frames.size());
        m_setAside += int(intact);
        const QString message = QStringLiteral("Box %1: the data file %2 was damaged after byte %3 (%4); "
                                               "the %5 bytes from there, holding %6 intact records, were moved to %7 "
                                               "and cut off")
                                    .arg(m_name, m_file->dataPath()).arg(scan.validEnd)
                                    .arg(scan.stopReason).arg(cut).arg(intact).arg(*side);
        m_openingNotes.append(message);
        logErrorToFile(message);
    }
    return true;
}

QString Box::dataPath() const
{
    return m_file->dataPath();
}

std::optional<StoreValue> Box::get(const StoreKey& key) const
{
    // The value is copied into the result while the lock is held, so the caller holds no reference
    // into the index that a later write could change.
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return std::nullopt;
    return it->second.value;
}

bool Box::containsKey(const StoreKey& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.count(key) != 0;
}

// Follows the index order, as `values` does. Each call locks on its own, so the two lists pair up
// by position only if no write came between them.
QList<StoreKey> Box::keys() const
{
    QMutexLocker lock(&m_mutex);
    QList<StoreKey> result;
    result.reserve(qsizetype(m_index.size()));
    for (const auto& entry : m_index)
        result.append(entry.first);
    return result;
}

QList<StoreValue> Box::values() const
{
    QMutexLocker lock(&m_mutex);
    QList<StoreValue> result;
    result.reserve(qsizetype(m_index.size()));
    for (const auto& entry : m_index)
        result.append(entry.second.value);
    return result;
}

int Box::length() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_index.size());
}

int Box::supersededFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_superseded;
}

qint64 Box::fileEnd() const
{
    QMutexLocker lock(&m_mutex);
    return m_file->end();
}

QStringList Box::openingNotes() const
{
    QMutexLocker lock(&m_mutex);
    return m_openingNotes;
}

QString Box::unreadDamage() const
{
    QMutexLocker lock(&m_mutex);
    return m_unreadDamage;
}

int Box::recordsSetAside() const
{
    QMutexLocker lock(&m_mutex);
    return m_setAside;
}

// Reads the frames that still check out in a set-aside piece and writes them back as ordinary
// changes. Frames that cannot be decoded are listed in `unreadable` and do not stop the others; a
// failed write gives nullopt.
std::optional<Box::Salvage> Box::salvage(QByteArrayView sideBytes, QString* error)
{
    const FrameCodec::Scan scan = FrameCodec::salvage(sideBytes);
    const ValueDecoder decoder(m_adapters, m_secrets.get());
    Salvage result;
    std::vector<Change> changes;
    for (const FrameSpan& span : scan.frames) {
        QString frameError;
        QStringList warnings;
        std::optional<Frame> frame =
            FrameCodec::decode(sideBytes.sliced(span.offset, span.length), decoder, &frameError, &warnings);
        if (!frame) {
            result.unreadable.append(QStringLiteral("byte %1: %2").arg(span.offset).arg(frameError));
            continue;
        }
        // A frame without a value becomes a deletion.
        changes.push_back(Change{frame->key, std::move(frame->value)});
    }
    // Counts the changes handed to `write`, including deletions of absent keys, for which `write`
    // appends nothing.
    result.applied = int(changes.size());
    // In their order and in one write: a later deletion or value of a key
    // wins, as it did before the damage.
    const StoreStatus written = write(changes);
    if (!written) {
        if (error)
            *error = written.error();
        return std::nullopt;
    }
    return result;
}

StoreStatus Box::put(const StoreKey& key, const StoreValue& value)
{
    return write({Change{key, value}});
}

StoreStatus Box::putAll(const StoreEntries& entries)
{
    std::vector<Change> changes;
    changes.reserve(entries.size());
    for (const auto& [key, value] : entries)
        changes.push_back(Change{key, value});
    return write(changes);
}

StoreStatus Box::deleteKey(const StoreKey& key)
{
    return write({Change{key, std::nullopt}});
}

StoreStatus Box::deleteAll(const QList<StoreKey>& keys)
{
    std::vector<Change> changes;
    changes.reserve(size_t(keys.size()));
    for (const StoreKey& key : keys)
        changes.push_back(Change{key, std::nullopt});
    return write(changes);
}

// The single path for puts, deletions and salvage. A batch takes effect as a whole: the index is
// changed first, then all frames go out in one append, and a failure of either encoding or
// appending restores the index and the counter.
StoreStatus Box::write(const std::vector<Change>& changes)
{
    QMutexLocker lock(&m_mutex);
    if (m_readOnly)
        return StoreStatus::failure(QStringLiteral("Box %1 is open read-only").arg(m_name));
    if (!m_brokenReason.isEmpty())
        return StoreStatus::failure(QStringLiteral("Box %1 no longer accepts writes: %2").arg(m_name, m_brokenReason));

    // Undo log: the previous entry of each key touched, newest last.
    struct Undo {
        StoreKey key;
        std::optional<Entry> previous;
    };
    std::vector<Undo> undo;
    const int supersededBefore = m_superseded;
    auto rollback = [&]() {
        // Newest first, because a key may occur twice in a batch. If k goes from v0 to v1 to v2,
        // the log holds v0 then v1; undoing backwards ends at v0, while forwards would leave v1.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->previous)
                m_index.insert_or_assign(it->key, *it->previous);
            else
                m_index.erase(it->key);
        }
        m_superseded = supersededBefore;
    };

    const ValueEncoder encoder(m_adapters, m_secrets.get());
    QByteArray buffer;
    // Spans are worked out before the bytes are written, so they hold only while the lock keeps
    // the file's end in place. With the end at 500 and a first frame of 40 bytes, the second frame
    // gets offset 540.
    const qint64 start = m_file->end();
    for (const Change& change : changes) {
        // Looks at the index as the earlier changes of this batch left it, so putting a new key
        // and then deleting it writes both frames.
        const auto it = m_index.find(change.key);
        const bool present = it != m_index.end();
        if (!change.value && !present)
            continue; // deleting an absent key writes nothing
        QString error;
        const std::optional<QByteArray> frame =
            FrameCodec::encode(change.key, change.value ? &*change.value : nullptr, encoder, &error);
        if (!frame) {
            // Nothing has reached the file yet, so undoing the index is enough.
            rollback();
            return StoreStatus::failure(error);
        }
        // Must come before the index is touched, since `it` refers to the very entry that is about
        // to be replaced or erased.
        undo.push_back(Undo{change.key, present ? std::optional<Entry>(it->second) : std::nullopt});
        if (present)
            ++m_superseded;
        if (change.value)
            m_index.insert_or_assign(change.key, Entry{*change.value, FrameSpan{start + buffer.size(), frame->size()}});
        else
            m_index.erase(it);
        buffer.append(*frame);
    }
    if (buffer.isEmpty())
        return StoreStatus::success();

    QString error;
    bool broken = false;
    if (!m_file->append(buffer, &error, &broken)) {
        rollback();
        // Only a failure the file reports as broken closes the box for writing. Reads go on from
        // the index; after any other failure the next write may try again.
        if (broken) {
            m_brokenReason = error;
            logErrorToFile(QStringLiteral("Box %1: %2").arg(m_name, error));
        }
        return StoreStatus::failure(error);
    }

    // The batch is already in the file at this point, so a failed compaction is logged and the
    // write still counts as a success.
    if (compactionDue()) {
        const StoreStatus compacted = compactLocked();
        if (!compacted)
            logErrorToFile(QStringLiteral("Box %1: %2").arg(m_name, compacted.error()));
    }
    return StoreStatus::success();
}

// Both limits must be passed. With 61 superseded frames, 406 live keys give about 0.1502 and
// compaction is due; 407 give about 0.1499 and it is not. With 60 it is never due.
bool Box::compactionDue() const
{
    if (m_superseded <= compactionMinSuperseded)
        return false;
    // No live keys at all: every frame in the file is superseded.
    return m_index.empty() || double(m_superseded) / double(m_index.size()) > compactionMinRatio;
}

StoreStatus Box::compact()
{
    QMutexLocker lock(&m_mutex);
    if (m_readOnly)
        return StoreStatus::failure(QStringLiteral("Box %1 is open read-only").arg(m_name));
    return compactLocked();
}

// The caller must hold `m_mutex`, as `write` and `compact` do: `live` points into the index, which
// must not change until the new spans are stored.
StoreStatus Box::compactLocked()
{
    if (!m_brokenReason.isEmpty())
        return StoreStatus::failure(QStringLiteral("Box %1 no longer accepts writes: %2").arg(m_name, m_brokenReason));
    std::vector<Entry*> live;
    live.reserve(m_index.size());
    for (auto& entry : m_index)
        live.push_back(&entry.second);
    // Sorted by offset so that the spans are passed in file order, whatever the order of the keys.
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->span.offset < b->span.offset; });
    std::vector<FrameSpan> spans;
    spans.reserve(live.size());
    for (const Entry* entry : live)
        spans.push_back(entry->span);

    QString error;
    const std::optional<std::vector<FrameSpan>> moved = m_file->compact(spans, &error);
    if (!moved) {
        // If the file is no longer open for writing, further writes are refused. Otherwise the
        // spans and the counter stay as they were, and a later write can start compaction again.
        if (!m_file->isOpenForWriting())
            m_brokenReason = error;
        return StoreStatus::failure(error);
    }
    // Relies on `moved` having one span per entry in the order of `spans`. The values in memory
    // stay; only their places in the file change.
    for (size_t i = 0; i < live.size(); ++i)
        live[i]->span = (*moved)[i];
    m_superseded = 0;
    return StoreStatus::success();
}

} // namespace orvane::core
