#pragma once

#include "core/storage/box.h"
#include "core/storage/store_status.h"

#include <QMutex>
#include <QString>

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::platform {
class SecretProtector;
}

namespace orvane::core {

class Store;

/// The program's front to its store: resolves the store folder once at
/// start-up and opens boxes by name. One instance for the process.
///
/// Start-up calls `initHive()` and then registers the record adapters
/// (`registerRecordAdapters`) before any service opens a box.
class HiveHelper {
public:
    /// Key of the what's-new version in the `settings` box.
    static constexpr const char* newFeatureShownVersionKey = "newFeatureShownVersion";
    /// The release whose what's-new carousel `put` records as seen.
    static constexpr const char* currentFeatureVersion = "2.0.9";

    static HiveHelper& instance();

    /// Resolves the store folder (printing it) and sets the store up with
    /// the current user's secret protection.
    void initHive();
    /// Sets the store up over `folder` with `protector` (the cli, tests).
    void initHive(const QString& folder, std::shared_ptr<platform::SecretProtector> protector);

    /// The store folder; empty before `initHive`.
    QString folder() const;

    /// The open box `name` (case-insensitive); concurrent openings of one
    /// name share one box. Nothing and `error` set when it cannot be opened
    /// (or `initHive` has not run).
    std::shared_ptr<Box> openBox(const QString& name, QString* error = nullptr);

    /// A box whose opening set records aside (unreadable ones, or the intact
    /// frames of a damaged tail), for the window to tell the user.
    struct SetAside {
        QString box;
        int records = 0;
        QString folder;     ///< where the side files are
        QStringList notes;  ///< the opening's own lines, with the files' names
    };
    /// Calls `handler` (on the thread that opens the box) for each box whose
    /// first opening sets records aside from now on; the reports of boxes
    /// opened before are returned.
    QList<SetAside> watchSetAside(std::function<void(const SetAside&)> handler);

    /// Stores "2.0.9" under `newFeatureShownVersion` in the `settings` box.
    StoreStatus put();
    /// The text under `newFeatureShownVersion` in the `settings` box, or nothing.
    std::optional<QString> get();

    /// Closes every box and forgets the folder. Tests only.
    void resetForTesting();

private:
    HiveHelper();
    ~HiveHelper();

    mutable QMutex m_mutex;
    std::shared_ptr<Store> m_store;
    QSet<QString> m_opened;          // boxes whose first opening was looked at
    QList<SetAside> m_setAside;
    std::function<void(const SetAside&)> m_setAsideHandler;
};

} // namespace orvane::core
