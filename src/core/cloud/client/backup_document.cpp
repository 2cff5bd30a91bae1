/*
 * Carries the records of eight boxes into one JSON text and back. The table in sections() ties
 * each JSON key to its box and its replacement rule, and the same index runs through snapshots,
 * counts and records. For a backup, snapshot feeds write; for a restore, read checks the whole
 * document, pieces cuts it up, and apply merges a piece into the boxes. One Undo can be passed
 * through several apply calls, so a failure in a late piece takes back the earlier ones too.
 */
#include "core/cloud/client/backup_document.h"

#include "core/model/certificate_model.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/model/forward_model.h"
#include "core/model/group_model.h"
#include "core/model/host_model.h"
#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/model/record_catalogue.h"
#include "core/storage/box.h"
#include "core/storage/box_names.h"
#include "core/storage/hive_helper.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace orvane::core {

namespace {

using nlohmann::ordered_json;

/// What a section needs that depends on its record type.
struct Section {
    const char* key;
    const char* box;
    /// Counts one more edit on `incoming` when `stored` holds the same id.
    std::function<StoreValue(const StoreValue& incoming, const StoreValue& stored)> replacing;
};

// The backup's version number gives way when a stored record exists: stored 4 gives 5, whatever
// the backup says. incoming must hold a T, as it is read without a check.
template <class T>
StoreValue withOneMoreEdit(const StoreValue& incoming, const StoreValue& stored)
{
    const T* previous = stored.as<T>();
    T record = *incoming.as<T>();
    if (previous)
        record.version = previous->version + 1;
    return StoreValue::record(std::move(record));
}

StoreValue replacedAsItIs(const StoreValue& incoming, const StoreValue&)
{
    return incoming;
}

const std::array<Section, BackupDocument::sectionCount>& sections()
{
    // Row order is the order of the lists in the JSON. As a local static the table is built once,
    // even when several threads ask for it first at the same time.
    static const std::array<Section, BackupDocument::sectionCount> table{{
        {"hosts", BoxNames::hosts, withOneMoreEdit<HostModel>},
        {"commands", BoxNames::commands, withOneMoreEdit<CommandModel>},
        {"certificates", BoxNames::certificates, withOneMoreEdit<CertificateModel>},
        {"groups", BoxNames::groups, withOneMoreEdit<GroupModel>},
        {"commandGroups", BoxNames::commandGroups, withOneMoreEdit<CommandGroupModel>},
        {"notes", BoxNames::notes, withOneMoreEdit<NoteModel>},
        {"noteGroups", BoxNames::noteGroups, withOneMoreEdit<NoteGroupModel>},
        {"forwards", BoxNames::forwards, replacedAsItIs},
    }};
    return table;
}

// Position of the forwards row above; read uses it to accept a document without that list, so both
// must move together.
constexpr int forwardsSection = 7;

} // namespace

const std::array<const char*, BackupDocument::sectionCount>& BackupDocument::keys()
{
    static const std::array<const char*, sectionCount> names = [] {
        std::array<const char*, sectionCount> n{};
        for (int i = 0; i < sectionCount; ++i)
            n[i] = sections()[i].key;
        return n;
    }();
    return names;
}

std::optional<BackupDocument::Snapshot> BackupDocument::snapshot(QString* error)
{
    Snapshot snapshot;
    for (int i = 0; i < sectionCount; ++i) {
        const std::shared_ptr<Box> box = HiveHelper::instance().openBox(QString::fromLatin1(sections()[i].box), error);
        if (!box)
            return std::nullopt;
        snapshot.values[i] = box->values();
    }
    return snapshot;
}

BackupDocument::Written BackupDocument::write(const Snapshot& snapshot)
{
    // The ordered type keeps keys as inserted; the usual nlohmann object would sort them by name.
    ordered_json document = ordered_json::object();
    Written written;
    for (int i = 0; i < sectionCount; ++i) {
        const RecordKind* kind = RecordCatalogue::forBox(QString::fromLatin1(sections()[i].box));
        ordered_json list = ordered_json::array();
        for (const StoreValue& value : snapshot.values[i]) {
            // A value of another type in a catalogue's box is not a record of it.
            if (kind && kind->holds(value))
                list.push_back(kind->toJson(value));
        }
        // Counts what was written, so values skipped above are left out. An empty section still
        // gets its list, as read refuses a document that lacks one of the first seven.
        written.counts[i] = int(list.size());
        document[sections()[i].key] = std::move(list);
    }
    // By default dump throws on malformed UTF-8; with replace, such bytes become U+FFFD and the
    // backup goes through.
    written.json = QByteArray::fromStdString(document.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
    return written;
}

QString BackupDocument::numberContent(const std::array<int, sectionCount>& counts, qint64 contentBytes)
{
    ordered_json numbers = ordered_json::object();
    for (int i = 0; i < sectionCount; ++i)
        numbers[sections()[i].key] = counts[i];
    // For instance, 1536 bytes give 1.5 and so 2, while 500 bytes give 0.
    numbers["size"] = static_cast<qint64>(std::llround(double(contentBytes) / 1024.0));
    return QString::fromStdString(numbers.dump());
}

std::optional<BackupDocument::Records> BackupDocument::read(const QByteArray& json, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    ordered_json document;
    // parse and, further down, fromJson report bad input by exception; both are caught and turned
    // into an error text for the caller.
    try {
        document = ordered_json::parse(json.constBegin(), json.constEnd());
    } catch (const std::exception& e) {
        return fail(QStringLiteral("the backup is not JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!document.is_object())
        return fail(QStringLiteral("the backup is not a JSON object"));
    Records records;
    for (int i = 0; i < sectionCount; ++i) {
        const Section& section = sections()[i];
        const auto it = document.find(section.key);
        if (it == document.end()) {
            if (i == forwardsSection)
                continue;
            return fail(QStringLiteral("the backup has no \"%1\"").arg(QLatin1String(section.key)));
        }
        if (!it->is_array())
            return fail(QStringLiteral("\"%1\" of the backup is not a list").arg(QLatin1String(section.key)));
        const RecordKind* kind = RecordCatalogue::forBox(QString::fromLatin1(section.box));
        int index = 0;
        for (const ordered_json& item : *it) {
            QString key;
            try {
                StoreValue value = kind->fromJson(item, &key);
                // The key is what apply stores a record under, so it cannot be empty. One such
                // record refuses the whole document, and no partly read one is handed on.
                if (key.isEmpty())
                    return fail(QStringLiteral("record %1 of \"%2\" has no id").arg(index).arg(QLatin1String(section.key)));
                records.sections[i].append({key, std::move(value)});
            } catch (const std::exception& e) {
                return fail(QStringLiteral("record %1 of \"%2\" does not read: %3")
                                .arg(index)
                                .arg(QLatin1String(section.key), QString::fromUtf8(e.what())));
            }
            ++index;
        }
    }
    return records;
}

QList<BackupDocument::Records> BackupDocument::pieces(const Records& records, int size)
{
    QList<Records> cut;
    Records current;
    int inCurrent = 0;
    for (int i = 0; i < sectionCount; ++i) {
        for (const auto& record : records.sections[i]) {
            // A piece may span sections: with size 8, ten hosts and five commands give a piece of
            // 8 hosts and one of 2 hosts and 5 commands. size must be at least 1.
            if (inCurrent == size) {
                cut.append(std::move(current));
                current = Records();
                inCurrent = 0;
            }
            current.sections[i].append(record);
            ++inCurrent;
        }
    }
    if (inCurrent > 0)
        cut.append(std::move(current));
    return cut;
}

void BackupDocument::rollBack(Undo& undo)
{
    // Newest first matters when two writes touch one key: if the first added it and the second
    // replaced it, the added value is put back and then deleted. The other order would leave it in
    // the box.
    for (auto it = undo.writes.rbegin(); it != undo.writes.rend(); ++it) {
        if (!it->previous.empty())
            (void)it->box->putAll(it->previous);
        if (!it->added.isEmpty())
            (void)it->box->deleteAll(it->added);
    }
    undo.writes.clear();
}

StoreStatus BackupDocument::apply(const Records& records, Undo& undo)
{
    for (int i = 0; i < sectionCount; ++i) {
        if (records.sections[i].isEmpty())
            continue;
        QString error;
        const std::shared_ptr<Box> box = HiveHelper::instance().openBox(QString::fromLatin1(sections()[i].box), &error);
        if (!box) {
            rollBack(undo);
            return StoreStatus::failure(error);
        }
        Undo::Write write{box, {}, {}};
        StoreEntries entries;
        for (const auto& [id, value] : records.sections[i]) {
            const StoreKey key(id);
            // The box is not written until putAll, so an id that occurs twice finds the same
            // stored record both times: version 4 becomes 5, not 6, and the last copy wins.
            if (const std::optional<StoreValue> stored = box->get(key)) {
                // The first value this restore replaced is the one to put back.
                write.previous.emplace(key, *stored);
                entries.insert_or_assign(key, sections()[i].replacing(value, *stored));
            } else {
                if (!entries.contains(key))
                    write.added.append(key);
                entries.insert_or_assign(key, value);
            }
        }
        if (StoreStatus status = box->putAll(entries); !status) {
            rollBack(undo);
            return status;
        }
        // Noted only after putAll has succeeded, so rollBack deals with finished writes.
        undo.writes.push_back(std::move(write));
    }
    return StoreStatus::success();
}

} // namespace orvane::core
