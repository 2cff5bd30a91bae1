#include "core/storage/hive_helper.h"

#include "core/common/util/error_log.h"
#include "core/storage/box_names.h"
#include "core/storage/secret_codec.h"
#include "core/storage/store.h"
#include "core/storage/store_folder.h"
#include "platform/fs/private_files.h"
#include "platform/protect/secret_protector.h"

namespace orvane::core {

HiveHelper::HiveHelper() = default;
HiveHelper::~HiveHelper() = default;

HiveHelper& HiveHelper::instance()
{
    static HiveHelper helper;
    return helper;
}

void HiveHelper::initHive()
{
    initHive(storeFolder(), platform::SecretProtector::forCurrentUser());
}

void HiveHelper::initHive(const QString& folder, std::shared_ptr<platform::SecretProtector> protector)
{
    // Everything in the store folder is the user's alone; files left readable
    // by others (by an older version, a copy, a restore) are tightened.
    const QStringList widened = platform::PrivateFiles::tighten(folder);
    if (!widened.isEmpty())
        logErrorToFile(QStringLiteral("Store access tightened to the owner only: ") + widened.join(QStringLiteral(", ")));
    // Built before the lock is taken, so other threads wait only while the pointer is replaced.
    auto store = std::make_shared<Store>(folder, std::make_shared<const SecretCodec>(std::move(protector)));
    QMutexLocker lock(&m_mutex);
    m_store = std::move(store);
}

QString HiveHelper::folder() const
{
    QMutexLocker lock(&m_mutex);
    return m_store ? m_store->folder() : QString();
}

std::shared_ptr<Box> HiveHelper::openBox(const QString& name, QString* error)
{
    std::shared_ptr<Store> store;
    {
        QMutexLocker lock(&m_mutex);
        store = m_store;
    }
    if (!store) {
        if (error)
            *error = QStringLiteral("The store is not set up yet (initHive has not run)");
        return nullptr;
    }
    std::shared_ptr<Box> box = store->openBox(name, error);
    if (!box)
        return box;
    std::function<void(const SetAside&)> handler;
    SetAside report;
    {
        QMutexLocker lock(&m_mutex);
        if (m_opened.contains(box->name()))
            return box;
        m_opened.insert(box->name());
        if (box->recordsSetAside() == 0)
            return box;
        report = SetAside{box->name(), box->recordsSetAside(), store->folder(), box->openingNotes()};
        m_setAside.append(report);
        handler = m_setAsideHandler;
    }
    if (handler)
        handler(report);
    return box;
}

QList<HiveHelper::SetAside> HiveHelper::watchSetAside(std::function<void(const SetAside&)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_setAsideHandler = std::move(handler);
    return m_setAside;
}

StoreStatus HiveHelper::put()
{
    QString error;
    const std::shared_ptr<Box> box = openBox(QString::fromLatin1(BoxNames::settings), &error);
    if (!box)
        return StoreStatus::failure(error);
    return box->put(QString::fromLatin1(newFeatureShownVersionKey), QString::fromLatin1(currentFeatureVersion));
}

std::optional<QString> HiveHelper::get()
{
    // No error is asked for, so a box that cannot be opened looks the same to the caller as a
    // missing entry.
    const std::shared_ptr<Box> box = openBox(QString::fromLatin1(BoxNames::settings));
    if (!box)
        return std::nullopt;
    return box->getAs<QString>(QString::fromLatin1(newFeatureShownVersionKey));
}

void HiveHelper::resetForTesting()
{
    QMutexLocker lock(&m_mutex);
    if (m_store)
        m_store->closeAll();
    m_store.reset();
    m_opened.clear();
    m_setAside.clear();
    m_setAsideHandler = nullptr;
}

} // namespace orvane::core
