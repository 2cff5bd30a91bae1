/*
 * Runs records with secret fields through the store and inspects both what lands on disk and what
 * is read back. The fixture supplies a temporary folder, the adapters and `m_secrets`, the codec
 * that every box opened here receives. Tests swap that codec before opening a box to change which
 * key is in force, or forge a file before opening to stand for older data. Disk checks search raw
 * bytes, while read checks go through the box, so protection and its reversal are tested
 * separately.
 */
#include "store_fixture.h"

#include "core/model/record_samples.h"
#include "core/storage/store.h"

#include <QDirIterator>

using namespace orvane;
using core::StoreValue;

namespace {

using SecretFieldsTest = test::StoreFixture;

/// Every file under `folder` whose bytes contain one of `secrets` (UTF-8).
QStringList filesContaining(const QString& folder, const QStringList& secrets)
{
    QStringList hits;
    // Without QDir::Hidden the iterator would pass over hidden files, and a secret in one would go
    // unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        for (const QString& secret : secrets) {
            // Each secret must be non-empty, because `contains` is true for an empty array and
            // every file would then be a hit. A hit names both file and secret, so a failed
            // comparison with the empty list prints where the leak is.
            if (bytes.contains(secret.toUtf8()))
                hits.append(file + QStringLiteral(": ") + secret);
        }
    }
    return hits;
}

} // namespace

TEST_F(SecretFieldsTest, NoSecretOfAnyRecordTypeReachesABoxFileInClear)
{
    {
        core::Store store(folder(), m_secrets, &m_adapters);
        for (const test::BoxedSample& sample : test::boxedSamples()) {
            auto box = store.openBox(sample.box);
            ASSERT_TRUE(box) << sample.box.toStdString();
            ASSERT_TRUE(box->put(sample.key, sample.value));
            ASSERT_TRUE(box->put(sample.key, sample.value)); // and once more, then compact
            ASSERT_TRUE(box->compact());
        }
        // While the boxes are open (lock files present) and after they close.
        EXPECT_EQ(filesContaining(folder(), test::sampleSecrets()), QStringList());
    }
    EXPECT_EQ(filesContaining(folder(), test::sampleSecrets()), QStringList());

    // Read back, the secrets are clear text again.
    core::Store store(folder(), m_secrets, &m_adapters);
    // This second store starts from the files alone, so a match proves that the protected bytes
    // decode with the same codec, not that a value was still in memory.
    for (const test::BoxedSample& sample : test::boxedSamples()) {
        auto box = store.openBox(sample.box);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->get(sample.key), sample.value) << sample.box.toStdString();
    }
}

TEST_F(SecretFieldsTest, AClearValueFromAnOlderFileIsUsedAndStoredProtectedAtTheNextWrite)
{
    const core::HostModel host = test::sampleHost();
    const QString clear = QStringLiteral("written-without-protection");
    // A host written by a version that stored the password as it is.
    write(dataPath(QStringLiteral("hosts")),
          rawFrame(host.id.toUtf8(),
                   recordBytes(0, {{0, host.id}, {1, host.ipAddress}, {2, host.port}, {3, host.groupId},
                                   {4, host.username}, {5, clear}, {6, host.name}, {10, qint64(host.connectionType)},
                                   {11, host.encoding}, {12, qint64(host.syncStatus)}, {14, host.version}})));
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box);
    core::HostModel read = *box->getAs<core::HostModel>(host.id);
    EXPECT_EQ(read.password, clear);

    ++read.version;
    ASSERT_TRUE(box->save(read));
    // `this->` is needed because the local record `read` hides the fixture's method of that name.
    const QByteArray file = this->read(dataPath(QStringLiteral("hosts")));
    // Saving appends a frame and leaves the forged one in place: one match means the new frame is
    // protected, two would mean it was written in clear. Compaction then drops the old frame,
    // taking the last clear copy with it.
    EXPECT_EQ(file.count(clear.toUtf8()), 1) << "only the old frame still has it";
    ASSERT_TRUE(box->compact());
    EXPECT_FALSE(this->read(dataPath(QStringLiteral("hosts"))).contains(clear.toUtf8()));
    EXPECT_EQ(box->getAs<core::HostModel>(host.id)->password, clear);
}

TEST_F(SecretFieldsTest, ASecretThatCannotBeUnprotectedReadsEmptyAndTheRestOpens)
{
    {
        // The inner scope releases both boxes before the codec is replaced, so the later opens
        // read the files under the new key.
        auto box = openOk(QStringLiteral("hosts"));
        ASSERT_TRUE(box->save(test::sampleHost()));
        auto settings = openOk(QStringLiteral("configs"));
        ASSERT_TRUE(settings->save(test::sampleSyncPassword()));
    }
    // The store folder as another account (another key) sees it.
    m_secrets = std::make_shared<core::SecretCodec>(
        test::keyFileProtector(m_dir.filePath(QStringLiteral("other-account/key"))));
    auto box = openOk(QStringLiteral("hosts"));
    ASSERT_TRUE(box);
    core::HostModel expected = test::sampleHost();
    expected.password = QString();
    // Comparing the whole record shows that only the password is lost and the other fields
    // survive.
    EXPECT_EQ(box->getAs<core::HostModel>(expected.id), expected);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Box hosts, key %1: HostModel.password could not be unprotected")
                                        .arg(expected.id)))
        << errorLog().toStdString();

    auto settings = openOk(QStringLiteral("configs"));
    // `std::get` throws if the variant holds another type, so this also checks that the unreadable
    // value is still a string, though an empty one.
    EXPECT_EQ(std::get<QString>(settings->getAs<core::ConfigItem>("syn_pwd")->value), QString());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("key syn_pwd: ConfigItem.value could not be unprotected")));
    // The log may name the box, key and field, but not the secret itself.
    EXPECT_FALSE(errorLog().contains(test::sampleSecrets()[0]));
}

TEST_F(SecretFieldsTest, WithoutProtectionASecretIsNotWrittenAtAll)
{
    // A key file that cannot be created: its folder would have to be inside a regular file.
    write(m_dir.filePath(QStringLiteral("not-a-folder")), "x");
    m_secrets = std::make_shared<core::SecretCodec>(
        test::keyFileProtector(m_dir.filePath(QStringLiteral("not-a-folder/key"))));
    auto box = openOk(QStringLiteral("certificates"));
    const core::StoreStatus status = box->save(test::sampleCertificate());
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.error().contains(QStringLiteral("Cannot protect secret field privateKey"))) << status.error().toStdString();
    // The refused save must leave no trace in memory or on disk. `QFileInfo::size` is also 0 for a
    // missing file, so the next check doesn't depend on opening having created one.
    EXPECT_TRUE(box->isEmpty());
    EXPECT_EQ(QFileInfo(dataPath(QStringLiteral("certificates"))).size(), 0);

    // Records without secrets, and empty secrets, need no protection.
    core::CertificateModel empty = test::sampleCertificate();
    // Covers two forms of having no secret: an empty string and an unset optional. The same box,
    // still without a usable key, must accept both.
    empty.privateKey.clear();
    empty.privateKeyPassword.reset();
    EXPECT_TRUE(box->save(empty));
    EXPECT_EQ(box->getAs<core::CertificateModel>(empty.id), empty);
}
