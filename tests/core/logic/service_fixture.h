#pragma once
// The catalogue services over a throwaway store folder: real box files, the
// program's adapters and registry, and a way to quit and start again on the
// same folder.

#include "core/storage/store_fixture.h"

#include "support/scripted_cloud_service.h"
#include "core/logic/config/settings.h"
#include "core/logic/config/config_service_logic.h"
#include "core/storage/hive_helper.h"
#include "platform/registry/registry.h"
#include "support/file_size_limit.h"

#include <QStringList>
#include <QUuid>

#include <memory>

namespace orvane::test {

/// The text field `member` of each record, e.g. `fieldOf(hosts, &HostModel::id)`.
template <class T>
QStringList fieldOf(const QList<T>& records, QString T::*member)
{
    QStringList result;
    for (const T& record : records)
        result << record.*member;
    return result;
}

class ServiceFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        platform::Registry::instance().clearForTesting();
        core::registerRecordAdapters();
        startStore();
    }
    void TearDown() override
    {
        ScriptedCloudService::uninstall();
        platform::Registry::instance().clearForTesting();
        core::HiveHelper::instance().resetForTesting();
        StoreFixture::TearDown();
    }

    void startStore()
    {
        core::HiveHelper::instance().initHive(folder(), keyFileProtector(m_dir.filePath(QStringLiteral("keys/key"))));
    }

    /// Quits and starts again on the same store folder: every service and
    /// state is gone, and the next ask creates it again from the box files.
    void restart()
    {
        platform::Registry::instance().clearForTesting();
        core::HiveHelper::instance().resetForTesting();
        startStore();
    }

    /// The open box `name` (shared with the services).
    std::shared_ptr<core::Box> box(const char* name)
    {
        QString error;
        std::shared_ptr<core::Box> b = core::HiveHelper::instance().openBox(QString::fromLatin1(name), &error);
        EXPECT_TRUE(b) << error.toStdString();
        return b;
    }

    /// Runs `operation` as on a full disk: no file may grow past the
    /// current end of box `name`.
    template <class F>
    core::StoreStatus onFullDisk(const char* name, F&& operation)
    {
        const qint64 end = box(name)->fileEnd();
        FileSizeLimit limit(rlim_t(end > 0 ? end : 1));
        EXPECT_TRUE(limit.ok());
        return operation();
    }

    /// Counts the uploads the automatic sync check starts, with `sync_time`
    /// set to `syncTime`.
    void countUploads(core::SyncTime syncTime = core::SyncTime::OnChange)
    {
        ASSERT_TRUE(core::Settings::set(core::Settings::syncTime, syncTime));
        ScriptedCloudService::install().changed = [this] { ++m_uploads; };
    }

    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    int m_uploads = 0;
};

} // namespace orvane::test
