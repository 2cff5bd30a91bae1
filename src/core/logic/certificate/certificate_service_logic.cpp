/*
 * Keeps the in-memory certificate list in step with the box by reading it again in full after a
 * write. Adding and updating also run the cloud sync check; deleting only reloads.
 */
#include "core/logic/certificate/certificate_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/storage/box_names.h"

namespace orvane::core {

CertificateServiceLogic::CertificateServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::certificates))
{
    reload();
}

void CertificateServiceLogic::reload()
{
    m_state.certificates.assign(m_box.values<CertificateModel>());
}

void CertificateServiceLogic::reloadAndSync()
{
    reload();
    autoSyncCloud();
}

StoreStatus CertificateServiceLogic::addCertificate(const CertificateModel& key)
{
    return whenStored(m_box.save(key), [this] { reloadAndSync(); });
}

StoreStatus CertificateServiceLogic::updateCertificate(CertificateModel& key)
{
    // A key passed in with version 3 is saved as version 4.
    return whenStored(m_box.saveWithVersion(key, key.version + 1), [this] { reloadAndSync(); });
}

StoreStatus CertificateServiceLogic::deleteCertificate(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { reload(); });
}

std::optional<CertificateModel> CertificateServiceLogic::getCertificateById(const QString& id) const
{
    // Searches the loaded list, not the box, so it answers as of the last reload.
    return findById(m_state.certificates.items(), id);
}

} // namespace orvane::core
