#pragma once

#include "core/storage/box.h"
#include "core/storage/store_status.h"
#include "core/storage/store_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include <array>
#include <optional>
#include <utility>

namespace orvane::core {

/// The plain backup: a JSON object of eight lists, each every record of one
/// catalogue in its JSON form, in this order: `hosts`, `commands`,
/// `certificates`, `groups`, `commandGroups`, `notes`, `noteGroups`,
/// `forwards`. Secrets are in clear inside it; it only ever leaves the
/// program encrypted.
///
/// The work is split by thread: `snapshot` and `apply` touch the boxes and
/// run on the interface thread (each is a copy or one write per box);
/// `write` and `read` are the JSON work and run anywhere.
class BackupDocument {
public:
    static constexpr int sectionCount = 8;
    /// The document's keys, in order.
    static const std::array<const char*, sectionCount>& keys();

    /// The stored values of the eight catalogues.
    struct Snapshot {
        std::array<QList<StoreValue>, sectionCount> values;
    };
    /// Copies the eight boxes' values; nothing, with `error`, when a box
    /// cannot be opened.
    static std::optional<Snapshot> snapshot(QString* error);

    /// The document's JSON text and the number of records of each section.
    struct Written {
        QByteArray json;
        std::array<int, sectionCount> counts{};
    };
    static Written write(const Snapshot& snapshot);

    /// `numberContent`: the counts and `size` (the content's length in
    /// bytes / 1024, rounded half away from zero) as JSON text, in order.
    static QString numberContent(const std::array<int, sectionCount>& counts, qint64 contentBytes);

    /// A whole document read and checked: every record of every section
    /// built by its type, with the key it is stored under.
    struct Records {
        std::array<QList<std::pair<QString, StoreValue>>, sectionCount> sections;
    };
    /// Reads `json`; the first seven keys must be there, `forwards` may be
    /// absent (backups older than tunnels). Nothing, with `error` naming the
    /// section and the record, when any part does not read.
    static std::optional<Records> read(const QByteArray& json, QString* error);

    /// What writes made so far would need to be undone: per write, the
    /// values it replaced and the keys it added.
    struct Undo {
        struct Write {
            std::shared_ptr<Box> box;
            StoreEntries previous;
            QList<StoreKey> added;
        };
        std::vector<Write> writes;
    };

    /// `records` cut into pieces of at most `size` records, in order, so
    /// that each write is short on the interface thread.
    static QList<Records> pieces(const Records& records, int size);

    /// Merges `records` into the store: a record whose id is stored replaces
    /// it with one more edit counted (`version`), a new one keeps the
    /// backup's; tunnels replace by `uuid`. Nothing local is deleted. One
    /// write per box, each noted in `undo`; when a write fails, everything
    /// `undo` holds (this call's writes and earlier ones) is put back as it
    /// was, and the error is returned.
    static StoreStatus apply(const Records& records, Undo& undo);
    /// Puts back what `undo` holds, newest first.
    static void rollBack(Undo& undo);
};

} // namespace orvane::core
