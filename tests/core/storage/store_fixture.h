#pragma once
// A throwaway store folder with the program's adapters, a key-file secret
// protector and the error log redirected into it; plus helpers to read and
// forge box files byte by byte.

#include "core/model/record_adapters.h"
#include "core/storage/adapter_registry.h"
#include "core/storage/box.h"
#include "core/storage/box_file.h"
#include "core/storage/byte_writer.h"
#include "core/storage/frame_codec.h"
#include "core/storage/secret_codec.h"
#include "core/storage/value_encoder.h"
#include "platform/paths/standard_dirs.h"
#include "platform/protect/aes_gcm_protector.h"
#include "platform/protect/key_file_source.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace orvane::test {

inline std::shared_ptr<platform::SecretProtector> keyFileProtector(const QString& path)
{
    return std::make_shared<platform::AesGcmProtector>(
        std::vector<std::shared_ptr<platform::KeySource>>{std::make_shared<platform::KeyFileSource>(path)});
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::StandardDirs::overrideDocumentsDir(m_dir.filePath(QStringLiteral("documents")));
        core::registerRecordAdapters(m_adapters);
        m_secrets = std::make_shared<core::SecretCodec>(keyFileProtector(m_dir.filePath(QStringLiteral("keys/key"))));
    }
    void TearDown() override { platform::StandardDirs::overrideDocumentsDir(QString()); }

    QString folder() const { return m_dir.filePath(QStringLiteral("store")); }
    QString path(const QString& file) const { return QDir(folder()).filePath(file); }
    QString dataPath(const QString& box) const { return path(box + QLatin1String(core::BoxFile::dataExtension)); }

    std::shared_ptr<core::Box> open(const QString& name, QString* error = nullptr, bool readOnly = false)
    {
        core::BoxOptions options;
        options.folder = folder();
        options.name = name;
        options.adapters = &m_adapters;
        options.secrets = m_secrets;
        options.readOnly = readOnly;
        return core::Box::open(options, error);
    }

    /// Opens `name` or fails the test.
    std::shared_ptr<core::Box> openOk(const QString& name)
    {
        QString error;
        std::shared_ptr<core::Box> box = open(name, &error);
        EXPECT_TRUE(box) << error.toStdString();
        return box;
    }

    QByteArray read(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QString& file, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QString errorLog() const
    {
        return QString::fromUtf8(read(m_dir.filePath(QStringLiteral("documents/Orvane/error_logs.log"))));
    }

    /// The frame the store writes for `key` and `value` (null: a deletion).
    QByteArray frame(const core::StoreKey& key, const core::StoreValue* value)
    {
        const core::ValueEncoder encoder(m_adapters, m_secrets.get());
        QString error;
        const std::optional<QByteArray> bytes = core::FrameCodec::encode(key, value, encoder, &error);
        EXPECT_TRUE(bytes) << error.toStdString();
        return bytes.value_or(QByteArray());
    }
    QByteArray frame(const core::StoreKey& key, const core::StoreValue& value) { return frame(key, &value); }

    /// The tagged encoding of `value`.
    QByteArray encoded(const core::StoreValue& value)
    {
        const core::ValueEncoder encoder(m_adapters, m_secrets.get());
        core::ByteWriter out;
        QString error;
        EXPECT_TRUE(encoder.write(out, value, &error)) << error.toStdString();
        return out.take();
    }

    /// A record of tag 32 + `typeId` with exactly `fields`, for forging what
    /// another writer (or an earlier version) may have stored.
    QByteArray recordBytes(int typeId, const std::vector<std::pair<int, core::StoreValue>>& fields)
    {
        QByteArray bytes;
        bytes.append(char(32 + typeId));
        bytes.append(char(fields.size()));
        for (const auto& [number, value] : fields) {
            bytes.append(char(number));
            bytes.append(encoded(value));
        }
        return bytes;
    }

    /// A frame with the right length and checksum around a text key and
    /// raw value bytes (which need not decode).
    static QByteArray rawFrame(const QByteArray& key, const QByteArray& valueBytes)
    {
        core::ByteWriter out;
        out.writeU32(0);
        out.writeU8(1);
        out.writeU8(quint8(key.size()));
        out.writeBytes(key);
        out.writeBytes(valueBytes);
        out.patchU32(0, quint32(out.size() + 4));
        out.writeU32(core::FrameCodec::checksum(out.buffer()));
        return out.take();
    }

    QTemporaryDir m_dir;
    core::AdapterRegistry m_adapters;
    std::shared_ptr<core::SecretCodec> m_secrets;
};

} // namespace orvane::test
