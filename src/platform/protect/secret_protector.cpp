#include "platform/protect/secret_protector.h"

#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/dpapi_protector.h"
#include "platform/protect/key_file_source.h"
#include "platform/protect/keyring_key_source.h"

namespace orvane::platform {

std::shared_ptr<SecretProtector> SecretProtector::forCurrentUser()
{
#if defined(Q_OS_WIN)
    return std::make_shared<DpapiProtector>();
#elif defined(Q_OS_LINUX)
    // The keyring protects new secrets whenever it answers; the key file
    // otherwise. Either can read back what it protected.
    return std::make_shared<AesGcmProtector>(std::vector<std::shared_ptr<KeySource>>{
        std::make_shared<KeyringKeySource>(),
        std::make_shared<KeyFileSource>(KeyFileSource::defaultPath())});
#else
    return std::make_shared<AesGcmProtector>(std::vector<std::shared_ptr<KeySource>>{
        std::make_shared<KeyFileSource>(KeyFileSource::defaultPath())});
#endif
}

} // namespace orvane::platform
