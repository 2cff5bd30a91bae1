#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/certificate_model.h"
#include "core/storage/store_status.h"

#include <QString>

#include <optional>

namespace orvane::core {

class CertificateState;

/// Owns the stored private keys (box `certificates`, called certificates
/// in the interface). Writes go to the box first; the list is reloaded only
/// after a successful write. The key texts and pass phrases are secret
/// fields: the store keeps them protected.
///
/// Created by the first asker; creating it registers `CertificateState`.
/// The host editor builds its rows from `certificates` and rebuilds them on
/// its `changed` signal.
class CertificateServiceLogic : public CatalogueService<CertificateServiceLogic, CertificateState> {
public:
    CertificateServiceLogic();

    /// Stores the key, reloads, then runs the automatic cloud sync check.
    StoreStatus addCertificate(const CertificateModel& key);
    /// Raises `key.version` by one (from the value it carries, whatever is
    /// stored), stores it, reloads, runs the sync check.
    StoreStatus updateCertificate(CertificateModel& key);
    /// Removes the key. Hosts that use it keep its id in `certificateId`.
    StoreStatus deleteCertificate(const QString& id);
    /// The first key of the list with `id`, or nothing.
    std::optional<CertificateModel> getCertificateById(const QString& id) const;

    /// Reads the box again (after a restore wrote it directly).
    void reload();

private:
    void reloadAndSync();

    CatalogueBox m_box;
};

} // namespace orvane::core
