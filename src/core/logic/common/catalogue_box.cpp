/*
 * Opens a named box on demand and turns an opening failure into a console message, an empty read
 * or a failed status.
 */
#include "core/logic/common/catalogue_box.h"

#include "core/common/util/common_util.h"
#include "core/storage/hive_helper.h"

namespace orvane::core {

std::shared_ptr<Box> CatalogueBox::box(QString* error)
{
    // Only a successful opening is remembered; after a failure the pointer stays null and the next
    // call tries again.
    if (!m_box) {
        QString reason;
        m_box = HiveHelper::instance().openBox(m_name, &reason);
        if (!m_box) {
            const QString message = QStringLiteral("The box %1 cannot be opened: %2").arg(m_name, reason);
            printConsole(message);
            if (error)
                *error = message;
        }
    }
    return m_box;
}

bool CatalogueBox::isEmpty()
{
    const std::shared_ptr<Box> b = box();
    return !b || b->isEmpty();
}

StoreStatus CatalogueBox::remove(const QString& key)
{
    QString error;
    const std::shared_ptr<Box> b = box(&error);
    // The opening error travels in the returned status.
    return b ? b->deleteKey(StoreKey(key)) : StoreStatus::failure(error);
}

} // namespace orvane::core
