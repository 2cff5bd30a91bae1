// Logging in from the window against real sshd with PAM's keyboard-interactive
// questions: stored passwords answer first, a dialog names the host or hop
// that asks, and its Cancel ends the attempt.
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/service_fixture.h"
#include "integration/app/term_session_support.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"
#include "view/common/widget/keyboard_interactive_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_wiring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::waitUntil;

namespace {

/// Answers every login dialog as it opens with `act`, noting who asked and what.
class LoginDialogs {
public:
    // Has to be set before a dialog can open, as the timer calls it without a check and an empty
    // std::function throws. It may be exchanged between two dialogs.
    std::function<void(view::KeyboardInteractiveDialog*)> act;
    // Grows by one entry per dialog, in step with `prompts`. A dialog without a subject label adds
    // an empty string, so an empty list really means that no dialog was seen.
    QStringList subjects;
    QStringList prompts;

    LoginDialogs()
    {
        // Dialogs run their own event loop: a timer reaches into it.
        m_timer.setInterval(20);
        // The lambda uses `this`, which is fine because the timer is a member: when the object
        // goes, the timer and this connection go with it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<view::KeyboardInteractiveDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->property("answered").toBool())
                return;
            // Marked before `act` runs. The next tick comes 20 ms later, and a dialog still open
            // by then would otherwise be noted and answered twice.
            dialog->setProperty("answered", true);
            const auto* subject = dialog->findChild<QLabel*>(QStringLiteral("subject"));
            subjects << (subject ? subject->text() : QString());
            prompts << dialog->field()->placeholderText();
            // Comes last because it may close the dialog; subject and prompt have been read by
            // then.
            act(dialog);
        });
        m_timer.start();
    }

    static void click(QDialog* dialog, const QString& text)
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                // Returns right after the click, which may close the dialog and so end the life of
                // the remaining buttons in the list.
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

private:
    QTimer m_timer;
};

// The log covers everything since the peer started, so the result is a total over all attempts of
// a test, not only the last one.
int failedInteractive(const SshPeer& peer)
{
    return int(peer.readLog().count(QLatin1String("Failed keyboard-interactive/pam")));
}

class LoginDialog : public orvane::test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        view::setToastHost(&window);
        window.resize(1000, 700);
        window.show();
        view::wireTerminals();
        // Applies to sessions made later, so it has to come before a test's first createTerm().
        test::trustHostKeysOfNewSessions();
    }
    void TearDown() override
    {
        // TermLogic is shared by all tests in the process. Sessions left open would reach into the
        // next test, so they are closed here, while the window still exists.
        for (core::TermModel* s : view::TermLogic::instance().sessions().sessions())
            view::TermLogic::instance().sessions().close(s->key());
        // The window dies with the fixture, after this method, so it must no longer be the place
        // where toasts are put.
        view::setToastHost(nullptr);
        ServiceFixture::TearDown();
    }

    QWidget window;
};

} // namespace

TEST_F(LoginDialog, AStoredPasswordLogsInThroughPamWithoutADialog)
{
    SshPeer peer;
    // No extra sshd option here, so keyboard-interactive stays on and PAM asks for the password.
    ORVANE_START_PEER(peer);
    LoginDialogs dialogs;
    // A dialog isn't expected. If one opens all the same, Cancel ends that attempt and the test
    // fails instead of hanging in the dialog's event loop.
    dialogs.act = [](view::KeyboardInteractiveDialog* d) { LoginDialogs::click(d, QStringLiteral("取消")); };
    const core::HostModel host = test::passwordHost(peer, QStringLiteral("h1"), QStringLiteral("pam host"));
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());
    core::TermModel* session = view::TermLogic::instance().createTerm(host, core::Pane::Main);
    ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Connected; }, 30000))
        << session->terminal().bufferText().toStdString();
    EXPECT_TRUE(dialogs.subjects.isEmpty());
    // A reconnect and a second tab do the same.
    session->reConnect();
    // Opened while the first session is reconnecting, so two logins with the same stored password
    // run side by side.
    core::TermModel* second = view::TermLogic::instance().createTerm(host, core::Pane::Main);
    for (core::TermModel* s : {session, second}) {
        ASSERT_TRUE(waitUntil([&] { return s->status.value() == core::SessionStatus::Connected; }, 30000))
            << s->terminal().bufferText().toStdString();
    }
    EXPECT_TRUE(dialogs.subjects.isEmpty());
    // Covers all three logins: the stored password was right at the first try each time.
    EXPECT_EQ(failedInteractive(peer), 0);
}

TEST_F(LoginDialog, ARefusedPasswordOfAJumpHostIsAskedNamingTheHopAndCancelEndsTheAttempt)
{
    SshPeer bastion, target;
    ORVANE_START_PEER(bastion);
    ORVANE_START_PEER(target);
    core::HostModel jump = test::passwordHost(bastion, QStringLiteral("j1"), QStringLiteral("bastion"));
    // Only the jump host gets a wrong password. The target keeps its valid one, so any question
    // must come from the hop.
    jump.password = QStringLiteral("an old password");
    core::HostModel host = test::passwordHost(target, QStringLiteral("t1"), QStringLiteral("target"));
    host.jumpHostIds = QStringList{jump.id};
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(jump).ok());
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());

    LoginDialogs dialogs;
    dialogs.act = [](view::KeyboardInteractiveDialog* d) { LoginDialogs::click(d, QStringLiteral("取消")); };
    // A QPointer turns null if the session is deleted during the test, where a plain pointer would
    // dangle.
    QPointer<core::TermModel> session = view::TermLogic::instance().createTerm(host, core::Pane::Main);
    ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Disconnected; }, 30000))
        << session->terminal().bufferText().toStdString();
    // Comparing the whole list also proves that there was just one dialog. "1/1" is the first hop
    // of a chain of one, followed by the host's name.
    EXPECT_EQ(dialogs.subjects, QStringList{QStringLiteral("跳板机 1/1: bastion")});
    ASSERT_EQ(dialogs.prompts.size(), 1);
    // Without its first letter the word matches both "Password" and "password".
    EXPECT_TRUE(dialogs.prompts.first().contains(QLatin1String("assword"))) << dialogs.prompts.first().toStdString();
    EXPECT_TRUE(session->terminal().bufferText().contains(QLatin1String("cancelled")))
        << session->terminal().bufferText().toStdString();
    // The stored password failed once; Cancel sent nothing more.
    QTest::qWait(500);
    // The half-second wait before this gives a further attempt time to reach the log. One failure
    // is the stored password; an answer sent by Cancel would make it two.
    EXPECT_EQ(failedInteractive(bastion), 1) << bastion.readLog().toStdString();
    // sshd writes this for its separate password method, so the stored password wasn't tried a
    // second time that way.
    EXPECT_FALSE(bastion.readLog().contains(QLatin1String("Failed password")));

    // Again, typing the right password: the target's stored one does the rest.
    dialogs.act = [](view::KeyboardInteractiveDialog* d) {
        d->field()->setText(test::SshTestUser::get().password);
        LoginDialogs::click(d, QStringLiteral("确定"));
    };
    session->reConnect();
    ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Connected; }, 30000))
        << session->terminal().bufferText().toStdString();
    // One from the cancelled attempt and one from this one; the list isn't cleared in between. The
    // target adds none, as its stored password answers for it.
    EXPECT_EQ(dialogs.subjects.size(), 2);
    EXPECT_EQ(dialogs.subjects.last(), QStringLiteral("跳板机 1/1: bastion"));
    // Polled, because the line may reach the log later than the client reports the connection.
    EXPECT_TRUE(waitUntil([&] { return target.readLog().contains(QLatin1String("Accepted keyboard-interactive/pam")); }));
    EXPECT_EQ(failedInteractive(target), 0);
}
