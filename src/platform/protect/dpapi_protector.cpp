/*
 * Hands secrets to the Windows data protection calls, with one helper serving both directions so
 * that buffers and errors are handled alike. On other systems both methods compile to stubs that
 * set the error and return nothing.
 */
#include "platform/protect/dpapi_protector.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <dpapi.h>
#endif

namespace orvane::platform {

#if defined(Q_OS_WIN)

namespace {

std::optional<QByteArray> run(bool protecting, const QByteArray& input, QString* error)
{
    DATA_BLOB in;
    // DATA_BLOB has no const pointer, hence the cast; both calls only read their input.
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(input.constData()));
    in.cbData = DWORD(input.size());
    DATA_BLOB out = {};
    // Forbidding UI makes a call that would need a prompt fail instead of waiting for a user.
    const BOOL ok = protecting
        ? CryptProtectData(&in, L"Orvane", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)
        : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 failed (error %2)")
                         .arg(protecting ? QStringLiteral("CryptProtectData") : QStringLiteral("CryptUnprotectData"))
                         .arg(GetLastError());
        return std::nullopt;
    }
    // Windows allocates the output and the caller must release it. The order is copy, wipe, free:
    // after unprotecting, this buffer holds the clear secret.
    QByteArray result(reinterpret_cast<const char*>(out.pbData), qsizetype(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

} // namespace

std::optional<QByteArray> DpapiProtector::protect(const QByteArray& clear, QString* error)
{
    return run(true, clear, error);
}

std::optional<QByteArray> DpapiProtector::unprotect(const QByteArray& data, QString* error)
{
    return run(false, data, error);
}

#else

std::optional<QByteArray> DpapiProtector::protect(const QByteArray&, QString* error)
{
    if (error)
        *error = QStringLiteral("Windows data protection is not available on this system");
    return std::nullopt;
}

std::optional<QByteArray> DpapiProtector::unprotect(const QByteArray&, QString* error)
{
    if (error)
        *error = QStringLiteral("Windows data protection is not available on this system");
    return std::nullopt;
}

#endif

} // namespace orvane::platform
