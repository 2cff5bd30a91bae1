// The snippets view of the terminal page against a real sshd: from the side
// panel's snippets view to every shell, checked in a file the shells write
// on the server.
#include "core/logic/command/command_params.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/service_fixture.h"
#include "integration/app/term_session_support.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/command/command_list_model.h"
#include "view/desktop/term/command/command_page.h"
#include "view/desktop/term/command/use_command.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_page.h"
#include "view/desktop/term/term_wiring.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::waitUntil;

// Sends one stored snippet from the side panel's snippets view to live shells and checks the
// result in a file they append to. A host and a snippet are stored through the services, three
// sessions open on that host, and each shell gets its own value of T. The snippet is then sent
// from its dialog twice, first to the current shell and then to all of them. The test reads the
// file directly from disk, so the sshd has to share its file system. Host key trust must be set up
// before the sessions open, because it only covers later ones.
class SnippetsPanel : public orvane::test::ServiceFixture {};

TEST_F(SnippetsPanel, ASnippetWithAParameterRunsOnceInTheCurrentShellThenOnceInEveryShell)
{
    SshPeer peer;
    ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
    view::wireTerminals();
    test::trustHostKeysOfNewSessions();
    view::TermLogic& logic = view::TermLogic::instance();
    core::HostModel host = test::passwordHost(peer, QStringLiteral("h1"), QStringLiteral("loopback"));
    // The parameter sent later contains é and ö and the file is read back as UTF-8, so the session
    // has to use the same encoding.
    host.encoding = QStringLiteral("utf-8");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(host).ok());

    // A fresh name for each run keeps lines left by an aborted run out of the counts below.
    const QString file = test::SshTestUser::get().home + QStringLiteral("/orvane-snippets-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    core::CommandModel snippet;
    snippet.id = QStringLiteral("s1");
    snippet.name = QStringLiteral("append");
    // Each shell expands $T itself, while the dialog fills {[$word]}: with T=b and the word x, the
    // first line appends "b x 1". The Windows line end between the two commands must not cause an
    // extra or a lost run.
    snippet.code = QStringLiteral("echo \"$T {[$word]} 1\" >> '%1'\r\necho \"$T {[$word]} 2\" >> '%1'").arg(file);
    snippet.codeParams = core::CommandParams::extractSpecialParams(snippet.code);
    ASSERT_TRUE(core::CommandServiceLogic::instance().addCommand(snippet).ok());

    QWidget window;
    window.resize(1400, 900);
    view::setToastHost(&window);
    auto* page = new view::TermPage(&window);
    page->setGeometry(window.rect());
    window.show();

    // Two tabs and a split pane, each shell knowing itself by a tag.
    QList<core::TermModel*> sessions{logic.createTerm(host, core::Pane::Main), logic.createTerm(host, core::Pane::Main),
                                     logic.createTerm(host, core::Pane::Split)};
    // Same order as the sessions above: "a" and "b" are the main tabs, "s" is the split pane.
    const QStringList tags{"a", "b", "s"};
    for (int i = 0; i < sessions.size(); ++i) {
        core::TermModel* s = sessions.at(i);
        // Connected alone does not show that the shell is reading input, so a prompt is awaited
        // too before anything is sent.
        ASSERT_TRUE(waitUntil([&] {
            return s->status.value() == core::SessionStatus::Connected && s->terminal().bufferText().contains('$');
        }, 30000)) << s->terminal().bufferText().toStdString();
        s->terminal().sendText(QStringLiteral("T=%1\r").arg(tags.at(i)));
    }
    // The first shell asks for bracketed paste.
    sessions.at(0)->terminal().sendText(QStringLiteral("bind 'set enable-bracketed-paste on'\r"));
    ASSERT_TRUE(waitUntil([&] { return sessions.at(0)->terminal().bracketedPaste(); }, 10000));
    // Reads the file afresh on each call. A file that does not exist yet gives an empty list, so
    // polling can start before the first write.
    auto lines = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };

    // The side panel's snippets view, as its view switch opens it.
    logic.openRight(view::PanelView::Snippets);
    view::CommandPage* panel = nullptr;
    // The panel may not exist on the first tries, so the lookup is repeated. The width check rules
    // out a panel that is still sliding open.
    ASSERT_TRUE(waitUntil([&] {
        return (panel = page->findChild<view::CommandPage*>()) && panel->isVisible() && panel->width() >= 300;
    }, 5000));
    QTest::qWait(100); // the panel's opening animation settles
    ASSERT_EQ(panel->model()->rowCount(), 1);

    // Current window: a click on the snippet, the parameter, Enter.
    const QRect row = panel->list()->visualRect(panel->model()->index(0));
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, row.center());
    // Only a visible dialog counts, so one that was closed but not yet destroyed is not picked up
    // for the second send.
    auto sendDialog = []() -> view::NewDialog* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("UseCommandDialog") && w->isVisible())
                return qobject_cast<view::NewDialog*>(w);
        }
        return nullptr;
    };
    view::NewDialog* dialog = sendDialog();
    ASSERT_TRUE(dialog);
    auto* send = dialog->findChild<view::UseCommand*>();
    ASSERT_EQ(send->inputs().size(), 1);
    send->inputs().at(0)->insert(QStringLiteral("héllo wörld"));
    QTest::keyClick(send->inputs().at(0), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lines().size() >= 2; }, 15000)) << lines().join('|').toStdString();
    // Time for a wrong second run to show up; the wait above ends at two lines and would miss it.
    QTest::qWait(400);
    EXPECT_EQ(lines(), (QStringList{"b héllo wörld 1", "b héllo wörld 2"})); // the current tab is the last opened

    // All windows: once each, each shell's lines in order.
    QFile::remove(file);
    // The shells append with >>, so the removed file is created again and the count restarts at
    // zero.
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, row.center());
    dialog = sendDialog();
    ASSERT_TRUE(dialog);
    send = dialog->findChild<view::UseCommand*>();
    send->inputs().at(0)->setText(QStringLiteral("x"));
    send->sendAllButton()->click();
    // Three shells with two lines each make six.
    ASSERT_TRUE(waitUntil([&] { return lines().size() >= 6; }, 15000)) << lines().join('|').toStdString();
    QTest::qWait(400);
    const QStringList all = lines();
    EXPECT_EQ(all.size(), 6) << all.join('|').toStdString();
    // The shells write independently, so their lines may interleave: "a x 1", "s x 1", "a x 2" is
    // fine. Only the order within one tag is checked.
    for (const QString& tag : tags)
        EXPECT_EQ(all.filter(QRegularExpression('^' + tag + ' ')), (QStringList{tag + " x 1", tag + " x 2"}))
            << all.join('|').toStdString();

    QFile::remove(file);
    for (core::TermModel* s : logic.sessions().sessions())
        logic.sessions().close(s->key());
    delete page;
    // The window is local to this test, so it must not stay registered as the toast host.
    view::setToastHost(nullptr);
}
