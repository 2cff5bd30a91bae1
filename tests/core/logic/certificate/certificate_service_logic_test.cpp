#include "../service_fixture.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"

using namespace orvane;
using core::CertificateModel;
using core::CertificateServiceLogic;

namespace {

CertificateModel key(const QString& id, qint64 version = 1)
{
    CertificateModel k;
    k.id = id;
    k.name = QStringLiteral("deploy key");
    k.privateKey = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjE=\n-----END OPENSSH PRIVATE KEY-----");
    k.length = k.privateKey.size();
    k.privateKeyPassword = QStringLiteral("pass phrase");
    k.version = version;
    return k;
}

using CertificateServiceTest = test::ServiceFixture;

} // namespace

TEST_F(CertificateServiceTest, AnUpdateRaisesTheCarriedVersionByOnePerCallWhateverIsStored)
{
    CertificateServiceLogic& service = CertificateServiceLogic::instance();
    ASSERT_TRUE(service.addCertificate(key(QStringLiteral("k1"), 7)));

    CertificateModel edited = key(QStringLiteral("k1"), 2);
    ASSERT_TRUE(service.updateCertificate(edited));
    EXPECT_EQ(edited.version, 3);
    ASSERT_TRUE(service.updateCertificate(edited));
    EXPECT_EQ(edited.version, 4);
    EXPECT_EQ(service.getCertificateById(QStringLiteral("k1"))->version, 4);

    EXPECT_FALSE(onFullDisk("certificates", [&] { return service.updateCertificate(edited); }));
    EXPECT_EQ(edited.version, 4);
    EXPECT_EQ(service.getCertificateById(QStringLiteral("k1"))->version, 4);
}

TEST_F(CertificateServiceTest, KeysSurviveARestartAndDeletingOneKeepsTheOthers)
{
    CertificateServiceLogic& service = CertificateServiceLogic::instance();
    ASSERT_TRUE(service.addCertificate(key(QStringLiteral("k2"))));
    ASSERT_TRUE(service.addCertificate(key(QStringLiteral("k1"))));
    ASSERT_TRUE(service.deleteCertificate(QStringLiteral("k2")));

    restart();
    CertificateServiceLogic& again = CertificateServiceLogic::instance();
    ASSERT_EQ(again.state().certificates.size(), 1);
    EXPECT_EQ(again.state().certificates.at(0), key(QStringLiteral("k1")));
    EXPECT_FALSE(again.getCertificateById(QStringLiteral("k2")));
    EXPECT_FALSE(read(dataPath(QStringLiteral("certificates"))).contains("pass phrase"));
}
