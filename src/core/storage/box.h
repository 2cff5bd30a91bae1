#pragma once

#include "core/storage/frame.h"
#include "core/storage/store_key.h"
#include "core/storage/store_status.h"
#include "core/storage/store_value.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace orvane::core {

class AdapterRegistry;
class BoxFile;
class SecretCodec;

/// Entries to write in one call of `Box::putAll`.
using StoreEntries = std::map<StoreKey, StoreValue>;

/// What `Box::open` needs to know.
struct BoxOptions {
    QString folder;                          ///< the store folder
    QString name;                            ///< box name (case-insensitive)
    const AdapterRegistry* adapters = nullptr; ///< nullptr: the program's registry
    std::shared_ptr<const SecretCodec> secrets; ///< for secret fields; may be null
    bool readOnly = false;                   ///< never change a file (dumps)
};

/// One named box of the store: a map from keys to values, kept wholly in
/// memory and persisted as an append-only file of frames.
///
/// Reads are answered from memory. Each write call appends one buffer with
/// one frame per entry; if the append fails, the file and the in-memory
/// index are put back as they were and the call reports the error. After a
/// write, the box compacts its file when more than 60 frames are superseded
/// and they exceed 15 % of the live keys.
///
/// A box holds its lock file for as long as it is open, so a second process
/// cannot open it. Calls are serialised; a box may be used from any thread.
class Box {
public:
    /// Opens the box `options.name` (lower-cased) in `options.folder`.
    ///
    /// A damaged or half-written tail is copied to "<name>.corrupt-<time>"
    /// beside the data file, cut off and logged; everything before it is kept.
    /// A frame whose checksum holds but whose value cannot be decoded is
    /// copied alone to "<name>.unreadable-<offset>-<checksum>" and left out
    /// (an earlier value of its key stays); the rest of the box loads.
    /// Both are told in `openingNotes` and counted in `recordsSetAside`.
    /// Nothing and `error` set on failure.
    static std::shared_ptr<Box> open(const BoxOptions& options, QString* error);

    /// True for names a box may have: letters, digits, '_', '-' and '.', not
    /// starting with '.'.
    static bool isValidName(const QString& name);

    /// Closes the files and deletes the lock file.
    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    /// The lower-cased name; also the base name of the box's files.
    QString name() const { return m_name; }
    QString dataPath() const;

    // ---- reads (from memory) ----
    std::optional<StoreValue> get(const StoreKey& key) const;
    bool containsKey(const StoreKey& key) const;
    /// All keys in index order: integer keys ascending, then text keys by UTF-16 code units.
    QList<StoreKey> keys() const;
    /// All values in key order.
    QList<StoreValue> values() const;
    int length() const;
    bool isEmpty() const { return length() == 0; }

    /// The value of `key` if it is a `T` (a record type or a held kind).
    template <class T>
    std::optional<T> getAs(const StoreKey& key) const
    {
        const std::optional<StoreValue> value = get(key);
        if (const T* typed = value ? value->as<T>() : nullptr)
            return *typed;
        return std::nullopt;
    }

    /// The values that are `T`s, in key order.
    template <class T>
    QList<T> valuesAs() const
    {
        QList<T> result;
        for (const StoreValue& value : values()) {
            if (const T* typed = value.as<T>())
                result.append(*typed);
        }
        return result;
    }

    // ---- writes (one append each) ----
    StoreStatus put(const StoreKey& key, const StoreValue& value);

    /// Stores a record under `key`.
    template <class T>
        requires(!std::is_convertible_v<const T&, StoreValue>)
    StoreStatus put(const StoreKey& key, const T& record) { return put(key, StoreValue::record(record)); }

    /// Writes a record under its own key (`record.storeKey()`).
    template <class T>
    StoreStatus save(const T& record) { return put(StoreKey(record.storeKey()), StoreValue::record(record)); }

    /// All entries in one write.
    StoreStatus putAll(const StoreEntries& entries);
    /// Removes `key`; a key that is not in the box writes nothing.
    StoreStatus deleteKey(const StoreKey& key);
    /// Removes the keys present, in one write.
    StoreStatus deleteAll(const QList<StoreKey>& keys);

    /// Rewrites the file with only the live frames (also done on its own
    /// after writes when enough frames are superseded).
    StoreStatus compact();

    /// Frames in the file that a later frame has replaced or deleted.
    int supersededFrames() const;
    /// Where the next frame will be appended.
    qint64 fileEnd() const;
    /// What opening noticed without failing: a cut tail, secrets that could
    /// not be unprotected (also in the error log).
    QStringList openingNotes() const;
    /// A box opened read-only over a damaged tail leaves it in place: what
    /// was not read, or empty when the whole file was read.
    QString unreadDamage() const;
    /// Records opening set aside: unreadable ones, and the intact frames of a
    /// cut tail.
    int recordsSetAside() const;

    /// What `salvage` brought back.
    struct Salvage {
        int applied = 0;          ///< frames written back, deletions included
        QStringList unreadable;   ///< intact frames whose value cannot be decoded
    };
    /// Writes back, in their order and in one append, every frame of the
    /// bytes set aside (a ".corrupt-" file) that checks out and decodes.
    std::optional<Salvage> salvage(QByteArrayView sideBytes, QString* error);

private:
    struct Entry {
        StoreValue value;
        FrameSpan span;
    };
    struct Change {
        StoreKey key;
        std::optional<StoreValue> value; // nothing: delete
    };

    Box(QString name, std::unique_ptr<BoxFile> file, bool readOnly,
        const AdapterRegistry& adapters, std::shared_ptr<const SecretCodec> secrets);

    bool load(QString* error);
    StoreStatus write(const std::vector<Change>& changes);
    StoreStatus compactLocked();
    bool compactionDue() const;

    const QString m_name;
    const std::unique_ptr<BoxFile> m_file;
    const bool m_readOnly;
    const AdapterRegistry& m_adapters;
    const std::shared_ptr<const SecretCodec> m_secrets;

    mutable QMutex m_mutex;
    std::map<StoreKey, Entry> m_index;
    int m_superseded = 0;
    QString m_brokenReason; // set when the file can no longer be trusted for writes
    QStringList m_openingNotes;
    QString m_unreadDamage;
    int m_setAside = 0;
};

} // namespace orvane::core
