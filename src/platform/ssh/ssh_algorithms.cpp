#include "platform/ssh/ssh_algorithms.h"

#if defined(__aarch64__) && defined(__linux__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace orvane::platform {

bool SshAlgorithms::cpuHasAes()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("aes");
#elif defined(__aarch64__) && defined(__linux__)
    return (getauxval(AT_HWCAP) & HWCAP_AES) != 0;
#elif defined(__aarch64__) && defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

QByteArray SshAlgorithms::ciphers()
{
    static const QByteArray gcm = "aes128-gcm@openssh.com,aes256-gcm@openssh.com";
    static const QByteArray chacha = "chacha20-poly1305@openssh.com";
    static const QByteArray ctr = "aes128-ctr,aes192-ctr,aes256-ctr";
    return cpuHasAes() ? gcm + ',' + chacha + ',' + ctr : chacha + ',' + gcm + ',' + ctr;
}

} // namespace orvane::platform
