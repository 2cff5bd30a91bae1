// The screens of the user's OpenSSH set-up: keys made by ssh-keygen read
// from files in the key dialog, the agent options of the host editor, and
// the ssh_config import dialog with its report.
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/forward/forward_service_logic.h"
#include "hosts_test_support.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/basic_tab.h"
#include "view/desktop/hosts/add/certificate_tab.h"
#include "view/desktop/hosts/add/private_key_file.h"
#include "view/desktop/hosts/import/ssh_config_import_dialog.h"
#include "platform/registry/registry.h"
#include "support/wait_until.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace orvane;

namespace {

// Runs ssh-keygen from the PATH and returns true only if it ends within 60 seconds with exit code
// 0. An empty pass phrase gives an unencrypted key; passing -N even then keeps the program from
// prompting for one. The public half lands beside the key as file + ".pub". The file must not
// exist yet, because ssh-keygen asks before it overwrites.
bool keygen(const QString& file, const QString& passphrase, const QStringList& type)
{
    // ssh-keygen does not create missing folders, and the import test puts its key into a .ssh
    // folder that is not there yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QProcess p;
    p.start(QStringLiteral("ssh-keygen"), QStringList{"-q", "-N", passphrase, "-f", file} + type);
    // The wait comes first: the exit code means something only once the process has ended. A
    // program that cannot be started also makes the wait return false.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// Writes text as it is, replacing what the file held. The ASSERT needs a void function and leaves
// only this helper when it fails, so the calling test still runs on.
void write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

using OpenSshSetupViewTest = test::HostsFixture;

} // namespace

// Runs without a fixture, since reading a key file needs no services. Each case makes a real key
// pair, reads both halves, and expects the private one to be accepted and the public one refused.
TEST(PrivateKeyFile, EveryFormatSshKeygenWritesIsReadAndPublicKeysAreTurnedAway)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QStringList type;
        QString passphrase;
        const char* format;
    } cases[] = {
        {"ed25519", {"-t", "ed25519"}, "", "OpenSSH"},
        {"ed25519 with pass phrase", {"-t", "ed25519"}, "pw words", "OpenSSH"},
        {"ECDSA", {"-t", "ecdsa"}, "", "OpenSSH"},
        {"RSA", {"-t", "rsa", "-b", "2048"}, "", "OpenSSH"},
        {"RSA PEM with pass phrase", {"-t", "rsa", "-b", "2048", "-m", "PEM"}, "pw words", "PEM"},
        {"EC PEM", {"-t", "ecdsa", "-m", "PEM"}, "", "PEM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so each key gets its own path: "RSA PEM with
        // pass phrase" becomes RSA_PEM_with_pass_phrase.
        const QString file = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_'));
        ASSERT_TRUE(keygen(file, c.passphrase, c.type));
        const view::PrivateKeyFile key = view::PrivateKeyFile::read(file);
        EXPECT_TRUE(key.ok()) << key.error.toStdString();
        EXPECT_EQ(key.format, QString::fromLatin1(c.format));
        // Encryption has to be recognised in both containers: the OpenSSH one is covered by an
        // ed25519 key, the PEM one by an RSA key.
        EXPECT_EQ(key.encrypted, !c.passphrase.isEmpty());
        EXPECT_TRUE(key.text.contains(QStringLiteral("PRIVATE KEY-----")));

        const view::PrivateKeyFile pub = view::PrivateKeyFile::read(file + QStringLiteral(".pub"));
        EXPECT_FALSE(pub.ok());
        EXPECT_TRUE(pub.error.contains(QStringLiteral("公钥"))) << pub.error.toStdString();
        // A refused file hands over no text, so a caller cannot store a public key as a private
        // one by accident.
        EXPECT_TRUE(pub.text.isEmpty());
    }
    write(dir.filePath(QStringLiteral("notes.txt")), "just text\n");
    EXPECT_FALSE(view::PrivateKeyFile::read(dir.filePath(QStringLiteral("notes.txt"))).ok());
    EXPECT_FALSE(view::PrivateKeyFile::read(dir.filePath(QStringLiteral("missing"))).ok());
}

TEST_F(OpenSshSetupViewTest, TheKeyDialogFillsItselfFromAFileAndAsksForThePassPhrase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("id_ed25519"));
    ASSERT_TRUE(keygen(file, QStringLiteral("open sesame"), {"-t", "ed25519"}));
    QString chosen = file;
    view::CertificateTab::keyFileChooser() = [&](QWidget*) { return chosen; };

    view::CertificateTab tab;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* fromFile = dialog->findChild<QPushButton*>(QStringLiteral("CertificateFromFileButton"));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("CertificateFileStatus"));
        // A public key is turned away and changes nothing.
        chosen = file + QStringLiteral(".pub");
        fromFile->click();
        EXPECT_TRUE(status->text().contains(QStringLiteral("公钥")));
        EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("CertificateKeyField"))->toPlainText().isEmpty());
        chosen = file;
        fromFile->click();
        EXPECT_TRUE(status->text().contains(QStringLiteral("密码保护"))) << status->text().toStdString();
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("CertificateNameField"))->text(), QStringLiteral("id_ed25519"));
        // No pass phrase, then a wrong one: each is refused at the field, nothing stored.
        auto* pass = dialog->findChild<QLineEdit*>(QStringLiteral("CertificatePassField"));
        auto* passError = dialog->findChild<QLabel*>(QStringLiteral("CertificatePassError"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("CertificateOkButton"));
        for (const auto& [typed, said] : {std::pair{"", "请填写私钥密码"}, std::pair{"open sesame!", "私钥密码不正确"}}) {
            pass->setText(QString::fromUtf8(typed));
            ok->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_FALSE(passError->isHidden());
            EXPECT_TRUE(passError->text().contains(QString::fromUtf8(said))) << passError->text().toStdString();
            EXPECT_TRUE(core::CertificateServiceLogic::instance().state().certificates.isEmpty());
        }
        pass->setText(QStringLiteral("open sesame"));
        EXPECT_TRUE(passError->isHidden());
        ok->click();
    });
    tab.openDialog(std::nullopt);
    view::CertificateTab::keyFileChooser() = nullptr;

    const auto& keys = core::CertificateServiceLogic::instance().state().certificates;
    ASSERT_EQ(keys.size(), 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(keys.at(0).privateKey, QString::fromUtf8(f.readAll()));
    EXPECT_EQ(keys.at(0).privateKeyPassword, QStringLiteral("open sesame"));
}

TEST_F(OpenSshSetupViewTest, TheEditorKeepsTheAgentOptionsOfAHost)
{
    core::HostModel host = addHost(QStringLiteral("web"));
    host.useAgent = true;
    host.forwardAgent = true;
    ASSERT_TRUE(core::HostServiceLogic::instance().updateHost(host));
    view::AddLogic& logic = view::AddLogic::instance();
    // The id has to be set before edit(), and both before the tab is built, so that the fields
    // start from the stored host.
    logic.state.hostId.set(host.id);
    logic.edit();
    view::BasicTab tab(logic);
    EXPECT_TRUE(tab.useAgentField()->isChecked());
    EXPECT_TRUE(tab.forwardAgentField()->isChecked());
    // Without the agent there is nothing to forward.
    tab.useAgentField()->setChecked(false);
    EXPECT_FALSE(tab.forwardAgentField()->isEnabled());
    tab.saveButton()->click();
    const core::HostModel saved = *core::HostServiceLogic::instance().getHostById(host.id);
    EXPECT_FALSE(saved.useAgent);
    // Switching the agent off only disables the forwarding box. Its tick is still saved, so the
    // choice is there again when the agent is switched back on.
    EXPECT_TRUE(saved.forwardAgent);
    // AddLogic still points at this host; taking it out of the registry keeps that state from
    // reaching a later test.
    platform::Registry::instance().remove<view::AddLogic>();
}

TEST_F(OpenSshSetupViewTest, TheImportDialogAsksForPassPhrasesAndShowsItsReport)
{
    QTemporaryDir home;
    // All places point into the temporary home, so the user's real ~/.ssh plays no part. The local
    // user name fills in for hosts whose block has no User line.
    core::SshConfigPlaces places;
    places.home = home.path();
    places.sshDir = home.filePath(QStringLiteral(".ssh"));
    places.localUser = QStringLiteral("me");
    ASSERT_TRUE(keygen(home.filePath(QStringLiteral(".ssh/id_ed25519")), QStringLiteral("words"), {"-t", "ed25519"}));
    write(home.filePath(QStringLiteral(".ssh/config")),
          "Host web\n  HostName 127.0.0.5\n  ProxyJump ops@127.0.0.1\n  IdentityFile ~/.ssh/id_ed25519\n"
          "  LocalForward 8080 localhost:80\n  ProxyCommand nc %h %p\n");

    view::SshConfigImportDialog dialog(places);
    // The path field starts out with the config file of the given sshDir.
    EXPECT_EQ(dialog.pathField()->text(), home.filePath(QStringLiteral(".ssh/config")));
    QStringList asked;
    // Must be called on the GUI thread, even though the import goes on after the click returns.
    // The answer depends on the count after appending: the first call sees 1 and says "wrong",
    // later calls say "words".
    dialog.setPassphraseAsker([&](const QString& name, const QString& problem) -> std::optional<QString> {
        EXPECT_TRUE(QThread::currentThread() == qApp->thread());
        asked << name + u'|' + problem;
        return asked.size() == 1 ? QStringLiteral("wrong") : QStringLiteral("words");
    });
    int imported = 0;
    QObject::connect(&dialog, &view::SshConfigImportDialog::imported, [&] { ++imported; });
    dialog.importButton()->click();
    // The import finishes asynchronously, so the signal is awaited; on a timeout the summary text
    // is printed.
    ASSERT_TRUE(test::waitUntil([&] { return imported == 1; }, 60000)) << dialog.summary()->text().toStdString();
    // One question for the key and one more after the wrong answer, then no further ones.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(dialog.busy());
    EXPECT_TRUE(dialog.importButton()->isEnabled());

    QTreeWidget* report = dialog.reportView();
    // The first section lists the hosts and the second the skipped lines. More sections may
    // follow, hence the lower bound.
    ASSERT_GE(report->topLevelItemCount(), 2);
    QTreeWidgetItem* hosts = report->topLevelItem(0);
    ASSERT_EQ(hosts->childCount(), 2);  // the created hop, then the host
    EXPECT_EQ(hosts->child(0)->text(0), QStringLiteral("ops@127.0.0.1"));
    EXPECT_EQ(hosts->child(1)->text(0), QStringLiteral("web"));
    // The config names neither user nor port for web, so the local user "me" and port 22 are used.
    EXPECT_EQ(hosts->child(1)->text(1), QStringLiteral("me@127.0.0.5:22"));
    EXPECT_TRUE(hosts->child(1)->text(2).contains(QStringLiteral("ops@127.0.0.1")));
    EXPECT_TRUE(hosts->child(1)->text(2).contains(QStringLiteral("~/.ssh/id_ed25519")));
    QTreeWidgetItem* skipped = report->topLevelItem(1);
    ASSERT_EQ(skipped->childCount(), 1);
    EXPECT_EQ(skipped->child(0)->text(0), QStringLiteral("~/.ssh/config:6"));
    EXPECT_EQ(skipped->child(0)->text(1), QStringLiteral("ProxyCommand nc %h %p"));

    // The jump host counts as a host of its own beside web.
    EXPECT_EQ(core::HostServiceLogic::instance().state().hosts.size(), 2);
    EXPECT_EQ(core::CertificateServiceLogic::instance().state().certificates.at(0).privateKeyPassword,
              QStringLiteral("words"));

    // Importing again updates: the same two hosts, the key asked for again
    // but stored once.
    dialog.importButton()->click();
    // The asker already holds two entries, so this time it gives the right pass phrase at once.
    ASSERT_TRUE(test::waitUntil([&] { return imported == 2; }, 60000));
    EXPECT_EQ(core::HostServiceLogic::instance().state().hosts.size(), 2);
    EXPECT_EQ(core::CertificateServiceLogic::instance().state().certificates.size(), 1);
    EXPECT_TRUE(dialog.summary()->text().contains(QStringLiteral("更新 2")));

    // A file that is not there is said so, and nothing starts.
    dialog.pathField()->setText(home.filePath(QStringLiteral("nope")));
    dialog.importButton()->click();
    // Checked without waiting: a missing file is noticed within the click itself, before any work
    // starts.
    EXPECT_FALSE(dialog.busy());
    EXPECT_TRUE(dialog.summary()->text().contains(QStringLiteral("找不到文件")));
}
