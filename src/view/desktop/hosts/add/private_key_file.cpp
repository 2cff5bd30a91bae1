/*
 * Turns a chosen file into usable key text or a translated message saying why it is refused. Each
 * failed check returns at once with only the error set, so the text, format and encrypted flag are
 * filled in together, after the format has been recognised.
 */
#include "view/desktop/hosts/add/private_key_file.h"

#include "platform/ssh/private_key_text.h"

#include <QFile>
#include <QCoreApplication>

namespace orvane::view {

namespace {
// Private keys are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxKeyFile = 1 << 20;
} // namespace

PrivateKeyFile PrivateKeyFile::read(const QString& path)
{
    PrivateKeyFile key;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        key.error = QCoreApplication::translate("PrivateKeyFile", "无法读取 %1：%2").arg(path, file.errorString());
        return key;
    }
    // Tested before readAll, so a huge file picked by mistake is not loaded into memory. Exactly
    // 1048576 bytes still passes.
    if (file.size() > kMaxKeyFile) {
        key.error = QCoreApplication::translate("PrivateKeyFile", "%1 太大，不是私钥文件").arg(path);
        return key;
    }
    const QByteArray bytes = file.readAll();
    using platform::PrivateKeyText;
    const PrivateKeyText info = PrivateKeyText::inspect(PrivateKeyText::normalize(bytes));
    if (info.format == PrivateKeyText::Format::Unknown) {
        // A public key gets its own message; it may be a single line starting with its type or a
        // block with PUBLIC KEY in its header.
        const bool publicKey = bytes.startsWith("ssh-") || bytes.startsWith("ecdsa-") || bytes.contains("PUBLIC KEY-----");
        key.error = publicKey ? QCoreApplication::translate("PrivateKeyFile", "这是公钥，请选择对应的私钥文件（不带 .pub）")
                              : QCoreApplication::translate("PrivateKeyFile", "不是 OpenSSH 或 PEM 格式的私钥");
        return key;
    }
    key.text = QString::fromUtf8(bytes);
    key.encrypted = info.encrypted;
    key.format = info.format == PrivateKeyText::Format::OpenSsh ? QStringLiteral("OpenSSH") : QStringLiteral("PEM");
    return key;
}

} // namespace orvane::view
