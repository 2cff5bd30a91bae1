#pragma once

#include "platform/protect/secret_protector.h"

namespace orvane::platform {

/// Windows: the system's per-user data protection (DPAPI). Data protected
/// under one account cannot be turned back under another.
class DpapiProtector : public SecretProtector {
public:
    std::optional<QByteArray> protect(const QByteArray& clear, QString* error) override;
    std::optional<QByteArray> unprotect(const QByteArray& data, QString* error) override;
    QString description() const override { return QStringLiteral("Windows data protection (DPAPI)"); }
};

} // namespace orvane::platform
