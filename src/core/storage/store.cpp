#include "core/storage/store.h"

#include "core/storage/secret_codec.h"

namespace orvane::core {

Store::Store(QString folder, std::shared_ptr<const SecretCodec> secrets, const AdapterRegistry* adapters,
             bool readOnly)
    : m_folder(std::move(folder)), m_secrets(std::move(secrets)), m_adapters(adapters), m_readOnly(readOnly)
{
}

Store::~Store() = default;

std::shared_ptr<Box> Store::openBox(const QString& name, QString* error)
{
    const QString key = name.toLower();
    // Held during the opening, so a concurrent opening of the same name
    // waits for it and then gets the same box.
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_boxes.find(key); it != m_boxes.end())
        return it->second;
    BoxOptions options;
    options.folder = m_folder;
    options.name = key;
    options.adapters = m_adapters;
    options.secrets = m_secrets;
    options.readOnly = m_readOnly;
    std::shared_ptr<Box> box = Box::open(options, error);
    if (box)
        m_boxes.emplace(key, box);
    return box;
}

void Store::closeAll()
{
    QMutexLocker lock(&m_mutex);
    m_boxes.clear();
}

} // namespace orvane::core
