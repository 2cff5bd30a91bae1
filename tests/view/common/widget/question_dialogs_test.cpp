// The dialogs a connection asks through: the keyboard-interactive prompt and
// the first-contact host key question.
#include "view/common/icons/icons.h"
#include "view/common/widget/host_key_dialog.h"
#include "view/common/widget/keyboard_interactive_dialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>

using namespace orvane::view;

namespace {

// QIcon has no comparison of its own, so both are drawn at 20 by 20 and the pixels compared; a
// different colour or shape makes them differ.
bool sameIcon(const QIcon& icon, const QString& name, const QColor& color)
{
    return icon.pixmap(20, 20).toImage() == Icons::icon(name, color).pixmap(20, 20).toImage();
}

// Matches the whole text, searches nested children too, and returns the first hit or null, so a
// caller must check before clicking.
QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

TEST(KeyboardInteractiveDialog, TheEyeShowsTheHiddenAnswerAndTheCrossedEyeHidesItAgain)
{
    KeyboardInteractiveDialog dialog(QStringLiteral("Password:"));
    // The toggle's icon is drawn in the placeholder colour; the expected icons need the same one
    // or the pixel comparison fails.
    const QColor color = dialog.palette().color(QPalette::PlaceholderText);
    QAction* toggle = dialog.visibilityToggle();
    ASSERT_TRUE(toggle);
    struct Step {
        QLineEdit::EchoMode echo;
        const char* icon;
    };
    // A step is checked before its trigger, so the first entry is the state on opening and the
    // third is the state after two presses.
    const Step steps[] = {{QLineEdit::Password, "eye"}, {QLineEdit::Normal, "eye_off"}, {QLineEdit::Password, "eye"}};
    for (const Step& step : steps) {
        EXPECT_EQ(dialog.field()->echoMode(), step.echo);
        EXPECT_TRUE(sameIcon(toggle->icon(), QString::fromLatin1(step.icon), color)) << step.icon;
        toggle->trigger();
    }
}

TEST(HostKeyDialog, ShowsTheFingerprintSelectableInAMonospaceFontAndAnswersWithItsButtons)
{
    const QString fingerprint = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");
    // A new dialog is built for each answer, because a click ends it.
    for (const auto& [text, accepted] : {std::pair{"信任并继续", true}, std::pair{"取消", false}}) {
        orvane::platform::SshHostKeyInfo info;
        info.hop = 1;
        info.host = QStringLiteral("127.0.0.5");
        info.port = 2222;
        info.keyType = QStringLiteral("ssh-ed25519");
        info.fingerprint = fingerprint;
        HostKeyDialog dialog(QStringLiteral("跳板机 1/2: bastion"), info);
        QLabel* label = dialog.fingerprintLabel();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), fingerprint);
        EXPECT_EQ(label->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // QLabel takes a selection only when its text interaction flags allow one, so this checks
        // those flags as well.
        label->setSelection(0, int(fingerprint.size()));
        EXPECT_EQ(label->selectedText(), fingerprint) << "the fingerprint can be selected and copied";
        // Whichever label carries the address, it must hold host and port joined as one string.
        bool namesAddress = false;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            namesAddress |= l->text().contains(QStringLiteral("127.0.0.5:2222"));
        EXPECT_TRUE(namesAddress);
        const QLabel* subject = dialog.findChild<QLabel*>(QStringLiteral("subject"));
        ASSERT_TRUE(subject);
        EXPECT_EQ(subject->text(), QStringLiteral("跳板机 1/2: bastion")) << "says which host of the chain asks";
        QPushButton* b = button(dialog, QString::fromUtf8(text));
        ASSERT_TRUE(b) << text;
        // show() does not block as exec() would, so the click can follow in the same thread and
        // result() be read at once.
        dialog.show();
        b->click();
        EXPECT_EQ(dialog.result(), accepted ? QDialog::Accepted : QDialog::Rejected) << text;
    }
}

TEST(KeyboardInteractiveDialog, NamesWhoAsksAndSaysWhenAPassPhraseWasWrong)
{
    using orvane::platform::SshPromptInfo;
    struct Case {
        SshPromptInfo::Purpose purpose;
        bool retry;
        const char* shown;
    };
    // The server's own prompt is shown without its trailing space, "Password: " becoming
    // "Password:". For a key the prompt text is replaced by a fixed one, chosen by retry.
    const Case cases[] = {
        {SshPromptInfo::Purpose::Server, false, "Password:"},
        {SshPromptInfo::Purpose::KeyPassphrase, false, "请输入私钥密码"},
        {SshPromptInfo::Purpose::KeyPassphrase, true, "私钥密码不正确，请重新输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SshPromptInfo info;
        info.purpose = c.purpose;
        info.retry = c.retry;
        info.prompts.append({QStringLiteral("Password: "), false});
        const QStringList texts = KeyboardInteractiveDialog::promptTexts(info);
        // Guards first() below, which must not be called on an empty list.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.first(), QString::fromUtf8(c.shown));
        KeyboardInteractiveDialog dialog(texts.first(), QStringLiteral("跳板机 1/2: bastion"));
        const QLabel* subject = dialog.findChild<QLabel*>(QStringLiteral("subject"));
        ASSERT_TRUE(subject);
        EXPECT_EQ(subject->text(), QStringLiteral("跳板机 1/2: bastion"));
        EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("bastion")));
    }
}
