/*
 * Turns secret texts into a storable form and back: the protector's bytes become Base64 behind a
 * marker, and that marker alone decides whether stored text is treated as protected. Text without
 * it passes through unprotect unchanged.
 */
#include "core/storage/secret_codec.h"

#include "platform/protect/secret_protector.h"

#include <QByteArray>

namespace orvane::core {

SecretCodec::SecretCodec(std::shared_ptr<platform::SecretProtector> protector)
    : m_protector(std::move(protector))
{
}

SecretCodec::~SecretCodec() = default;

QString SecretCodec::marker()
{
    // Values already stored depend on this exact text; with a different marker they would be
    // returned as if they were clear text.
    return QStringLiteral("orvane-protected:v1:");
}

bool SecretCodec::isProtected(const QString& stored)
{
    return stored.startsWith(marker());
}

std::optional<QString> SecretCodec::protect(const QString& clear, QString* error) const
{
    // Empty text gets no marker and so reads back as empty, with no protector needed either way.
    if (clear.isEmpty())
        return clear;
    if (!m_protector) {
        if (error)
            *error = QStringLiteral("no data protection service is set up");
        return std::nullopt;
    }
    const std::optional<QByteArray> data = m_protector->protect(clear.toUtf8(), error);
    if (!data)
        return std::nullopt;
    return marker() + QString::fromLatin1(data->toBase64());
}

std::optional<QString> SecretCodec::unprotect(const QString& stored, QString* error) const
{
    if (!isProtected(stored))
        return stored;
    if (!m_protector) {
        if (error)
            *error = QStringLiteral("no data protection service is set up");
        return std::nullopt;
    }
    const QByteArray base64 = QStringView(stored).mid(marker().size()).toLatin1();
    // By default Qt skips characters outside the Base64 alphabet; this option makes damaged text
    // fail here before altered bytes reach the protector.
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (error)
            *error = QStringLiteral("the protected value is not valid Base64");
        return std::nullopt;
    }
    const std::optional<QByteArray> clear = m_protector->unprotect(*decoded, error);
    if (!clear)
        return std::nullopt;
    return QString::fromUtf8(*clear);
}

} // namespace orvane::core
