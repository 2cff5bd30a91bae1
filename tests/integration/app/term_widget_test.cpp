// The terminal view of a pane over a real shell: command hints while typing,
// the assistant entry, keyboard shortcuts and "cd" tracking, all driven by
// synthetic key events as a user's typing would arrive.
#include "core/common/app_observables.h"
#include "core/common/util/cloud_client_hooks.h"
#include "core/logic/command_hints/shortcut_command.h"
#include "core/logic/command_hints/shortcut_search_service.h"
#include "core/logic/config/settings.h"
#include "core/logic/service_fixture.h"
#include "integration/app/term_session_support.h"
#include "integration/ssh/ssh_test_support.h"
#include "support/ssh_peer.h"
#include "view/desktop/home/home_logic.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_wiring.h"
#include "view/desktop/term/widget/term_widget.h"
#include "view/desktop/term/widget/terminal_view.h"
#include "view/desktop/term/zmodem/zmodem_strip.h"

#include <QPushButton>
#include "core/session/session_zmodem.h"
#include "support/wait_until.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orvane;
using orvane::test::SshPeer;
using orvane::test::waitUntil;

namespace {

class TermWidgetSession : public orvane::test::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ORVANE_START_PEER(peer, {QStringLiteral("KbdInteractiveAuthentication no")});
        core::ShortcutSearchService::instance().init(core::ShortcutCommands::defaultShortcutCommands());
        view::wireTerminals();
        test::trustHostKeysOfNewSessions();
        const core::HostModel host = test::passwordHost(peer, QStringLiteral("h1"), QStringLiteral("loopback"));
        session = view::TermLogic::instance().createTerm(host, core::Pane::Main);
        ASSERT_TRUE(core::Settings::set(core::Settings::termCommandTips, true));
        widget = std::make_unique<view::TermWidget>(core::Pane::Main);
        widget->resize(900, 500);
        widget->show();
        ASSERT_TRUE(waitUntil([&] { return session->status.value() == core::SessionStatus::Connected && lastLine().endsWith('$'); }, 30000))
            << session->terminal().bufferText().toStdString();
    }
    void TearDown() override
    {
        core::CloudClientHooks::instance().requestCommand = {};
        widget.reset();
        ServiceFixture::TearDown();
    }

    /// The last line of the buffer with text, trailing blanks removed.
    QString lastLine() const { return session->terminal().bufferText().trimmed().section(QLatin1Char('\n'), -1); }
    void type(const QString& text) { QTest::keyClicks(widget->view(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(widget->view(), key, modifiers);
    }
    /// Waits until the shell shows `text` at the end of its input line.
    bool lineEndsWith(const QString& text)
    {
        return waitUntil([&] { return lastLine().endsWith(text); }, 10000);
    }

    /// Types each line, checks that the shell shows it after `prompt`, runs it
    /// and waits for the current directory it should lead to.
    struct CdStep {
        QString line;
        QString expected;
    };
    void followCdSteps(const QString& prompt, const QList<CdStep>& steps)
    {
        for (const CdStep& step : steps) {
            type(step.line);
            ASSERT_TRUE(lineEndsWith(prompt + QLatin1Char(' ') + step.line)) << lastLine().toStdString();
            EXPECT_EQ(widget->typedLine(), step.line);
            press(Qt::Key_Return);
            EXPECT_TRUE(waitUntil([&] { return session->currentPath.value() == step.expected; }, 10000))
                << step.line.toStdString() << " gave " << session->currentPath.value().toStdString();
            QTest::qWait(150); // a wrong path would have been taken by now
            EXPECT_EQ(session->currentPath.value(), step.expected) << step.line.toStdString();
            ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith(prompt); }, 10000)) << lastLine().toStdString();
        }
    }

    SshPeer peer;
    core::TermModel* session = nullptr;
    std::unique_ptr<view::TermWidget> widget;
};

} // namespace

TEST_F(TermWidgetSession, TypingOffersHintsAndEnterOnAChosenOneCompletesTheLine)
{
    type(QStringLiteral("ifcon"));
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ ifcon")));
    EXPECT_EQ(widget->inputText(), QStringLiteral("ifcon"));
    const auto& hints = widget->hints();
    ASSERT_GE(hints.size(), 2);
    EXPECT_EQ(hints.first()->type, core::CommandType::ai);
    EXPECT_EQ(widget->selectedHint(), -1);
    // Down twice passes the assistant entry; Up comes back to it and stops there.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(widget->selectedHint(), 1);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(widget->selectedHint(), 0);
    press(Qt::Key_Down);
    const QString chosen = hints.at(1)->command;
    ASSERT_TRUE(chosen.startsWith(QStringLiteral("ifcon"))) << chosen.toStdString();
    press(Qt::Key_Return);
    // Only the rest of the command was sent; the line is not run.
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ ") + chosen)) << lastLine().toStdString();
    EXPECT_TRUE(widget->inputText().isEmpty());
    EXPECT_TRUE(widget->hints().isEmpty());

    // Backspace narrows the typed text again; Escape drops the hints but not the line.
    session->terminal().sendText(QStringLiteral("\x15")); // the shell's kill-line
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$")));
    type(QStringLiteral("lsx"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(widget->inputText(), QStringLiteral("ls"));
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ ls")));
    press(Qt::Key_Escape);
    EXPECT_TRUE(widget->inputText().isEmpty());
    EXPECT_TRUE(widget->hints().isEmpty());
    // Enter without a chosen hint runs the line as typed.
    press(Qt::Key_Return);
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$")));
}

TEST_F(TermWidgetSession, TheAssistantEntryLoadsThenOffersItsSuggestionForASecondEnter)
{
    core::CloudClientHooks::TextHandler pending;
    QString asked;
    core::CloudClientHooks::instance().requestCommand = [&](const QString& cmd,
                                                            core::CloudClientHooks::TextHandler handler) {
        asked = cmd;
        pending = std::move(handler);
    };
    type(QStringLiteral("list files"));
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ list files")));
    press(Qt::Key_Down);
    ASSERT_EQ(widget->selectedHint(), 0);
    press(Qt::Key_Return);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(widget->aiLoading());
    EXPECT_TRUE(asked.startsWith(QStringLiteral("list files[Orvane]"))) << asked.toStdString();
    // An answer without the result marks changes nothing.
    pending(QStringLiteral("sorry"));
    EXPECT_FALSE(widget->aiLoading());
    EXPECT_EQ(widget->hints().first()->type, core::CommandType::ai);

    press(Qt::Key_Return);
    ASSERT_TRUE(pending);
    pending(QStringLiteral("好的 <结果> {\"command\": \"ls -la\", \"description\": \"列出全部文件\"} </结果>"));
    EXPECT_FALSE(widget->aiLoading());
    ASSERT_EQ(widget->hints().first()->type, core::CommandType::aiRes);
    EXPECT_EQ(widget->hints().first()->command, QStringLiteral("ls -la"));
    EXPECT_EQ(widget->selectedHint(), 0);
    // The second Enter erases the typed words and puts the suggestion in their place.
    press(Qt::Key_Return);
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ ls -la"))) << lastLine().toStdString();
    EXPECT_FALSE(lastLine().contains(QStringLiteral("list")));
    EXPECT_TRUE(widget->hints().isEmpty());
}

TEST_F(TermWidgetSession, AShortcutIsTakenFromTheShellAndRunsAfterTheKey)
{
    type(QStringLiteral("echo mark-$((40+2))"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return session->terminal().bufferText().contains(QStringLiteral("mark-42")); }, 10000));
    // Ctrl+Shift+A selects the whole buffer; the shell sees nothing of it.
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return session->terminal().hasSelection(); }, 2000));
    EXPECT_TRUE(session->terminal().selectedText().contains(QStringLiteral("mark-42")));
    QTest::qWait(200);
    EXPECT_TRUE(lastLine().endsWith('$')) << lastLine().toStdString();
    // Ctrl+A alone is the shell's, not a shortcut: it reaches the server.
    type(QStringLiteral("xy"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("w"));
    EXPECT_TRUE(lineEndsWith(QStringLiteral("$ wxy")));
}

TEST_F(TermWidgetSession, CdCommandsMoveTheCurrentDirectoryOnlyToPathsThatExist)
{
    followCdSteps(QStringLiteral("$"), {
        {QStringLiteral("cd /usr/share"), QStringLiteral("/usr/share")},
        {QStringLiteral("cd .."), QStringLiteral("/usr")},
        {QStringLiteral("cd /no/such/folder"), QStringLiteral("/usr")},
        {QStringLiteral("cd lib"), QStringLiteral("/usr/lib")},
        {QStringLiteral("cd /"), QStringLiteral("/")},
    });
}

// The typed command line is followed, not the screen: a prompt without "$"
// or "#" at its end (as zsh themes draw it) changes nothing.
TEST_F(TermWidgetSession, CdIsFollowedWhateverThePromptLooksLike)
{
    const QString prompt = QStringLiteral("\u279C  ~");
    type(QStringLiteral("PS1=\"$(printf '\\342\\236\\234  ~ ')\""));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lastLine() == prompt; }, 10000)) << lastLine().toStdString();
    followCdSteps(prompt, {
        {QStringLiteral("cd /usr/share"), QStringLiteral("/usr/share")},
        {QStringLiteral("true && cd .."), QStringLiteral("/usr")},
        {QStringLiteral("echo cd /etc"), QStringLiteral("/usr")},
        {QStringLiteral("cd lib"), QStringLiteral("/usr/lib")},
    });
    // A line the shell edited out of sight (a Tab completion) is not guessed at.
    type(QStringLiteral("cd /et"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(widget->typedLine());
    ASSERT_TRUE(lineEndsWith(QStringLiteral("cd /etc/")));
    press(Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(session->currentPath.value(), QStringLiteral("/usr/lib"));
    EXPECT_EQ(widget->typedLine(), QString()) << "Enter starts a new line";
}

TEST_F(TermWidgetSession, AFontSizeShortcutShowsAtOnceInEveryOpenTerminal)
{
    view::TermWidget other(core::Pane::Split);
    const double before = widget->view()->fontSize();
    ASSERT_EQ(other.view()->fontSize(), before);
    widget->runShortcut(QStringLiteral("font_add_term"));
    EXPECT_EQ(core::Settings::get(core::Settings::termFontSize), qint64(before) + 1);
    EXPECT_EQ(widget->view()->fontSize(), before + 1);
    EXPECT_EQ(other.view()->fontSize(), before + 1);
    other.runShortcut(QStringLiteral("font_miniSh_term"));
    EXPECT_EQ(widget->view()->fontSize(), before);
}

TEST_F(TermWidgetSession, TheAssistantShortcutTogglesItsPanelOrAsksAboutTheSelection)
{
    view::HomeLogic& home = view::HomeLogic::instance();
    QStringList asked;
    QObject::connect(widget.get(), &view::TermWidget::askAssistant, [&](const QString& text) { asked << text; });
    const bool shown = home.assistantVisible.value();
    widget->runShortcut(QStringLiteral("ai"));
    EXPECT_EQ(home.assistantVisible.value(), !shown);
    widget->runShortcut(QStringLiteral("ai"));
    EXPECT_EQ(home.assistantVisible.value(), shown);
    EXPECT_TRUE(asked.isEmpty());
    widget->view()->selectAll();
    widget->runShortcut(QStringLiteral("ai"));
    EXPECT_EQ(home.assistantVisible.value(), shown);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QLatin1Char('$')));
}

TEST_F(TermWidgetSession, AnotherKeyAfterChoosingAHintDropsTheChoiceSoEnterRunsTheLine)
{
    type(QStringLiteral("ifcon"));
    ASSERT_TRUE(lineEndsWith(QStringLiteral("$ ifcon")));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(widget->selectedHint(), 1);
    press(Qt::Key_Left); // reaches the shell and drops the choice
    EXPECT_EQ(widget->selectedHint(), -1);
    press(Qt::Key_End);
    press(Qt::Key_Return); // runs "ifcon" as typed: no completion pasted, the Enter not swallowed
    EXPECT_TRUE(waitUntil([&] { return session->terminal().bufferText().contains(QStringLiteral("ifcon: command not found")); }, 10000))
        << session->terminal().bufferText().toStdString();
}

TEST_F(TermWidgetSession, TheTerminalIsTransparentWhileABackgroundImageIsSet)
{
    auto& image = core::AppObservables::instance().backGroundImg;
    image.set(QString());
    EXPECT_TRUE(widget->view()->backgroundOpaque());
    image.set(QStringLiteral("/tmp/background.png"));
    EXPECT_FALSE(widget->view()->backgroundOpaque());
    view::TermWidget later(core::Pane::Split); // one built while an image is set
    EXPECT_FALSE(later.view()->backgroundOpaque());
    image.set(QString());
    EXPECT_TRUE(widget->view()->backgroundOpaque());
}

// A program over SSH that asks for the mouse gets a click as the SGR report
// (and Shift+click stays a selection, sending nothing).
TEST_F(TermWidgetSession, AClickReachesAProgramThatAskedForTheMouse)
{
    type(QStringLiteral("printf '\\033[?1000;1006h'; stty raw -echo; r=$(dd bs=1 count=18 2>/dev/null | od -An -tx1 | "
                        "tr -d ' \\n'); stty sane; printf '\\033[?1000;1006l'; echo got:$r"));
    press(Qt::Key_Return);
    view::TerminalView* view = widget->view();
    ASSERT_TRUE(waitUntil([&] { return platform::mouseReported(session->terminal().mouseModes()); }, 10000));
    const QSizeF cell = view->cellSize();
    const QPoint at(int(view::TerminalView::padding.left() + 4.5 * cell.width()),
                    int(view::TerminalView::padding.top() + 2.5 * cell.height()));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at); // a selection: nothing sent
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
    // ESC [ < 0 ; 5 ; 3 M, then the release with m.
    EXPECT_TRUE(waitUntil([&] {
        return session->terminal().bufferText().contains(QStringLiteral("got:1b5b3c303b353b334d1b5b3c303b353b336d"));
    }, 10000)) << session->terminal().bufferText().toStdString();
    EXPECT_FALSE(platform::mouseReported(session->terminal().mouseModes()));
}

namespace {

/// A folder both this process and the test user on the host can use, with
/// one file of `size` random bytes in it.
struct TransferDir {
    QTemporaryDir dir;
    explicit TransferDir(const QString& name = {}, qint64 size = 0)
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        if (name.isEmpty())
            return;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator random{quint32(size)};
        for (qint64 left = size; left > 0; left -= block.size()) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(TermWidgetSession, ATransferShowsItsStripAndEscapeOrTheButtonCancelsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sz")).isEmpty())
        ORVANE_SKIP_OR_FAIL("lrzsz is not installed");
    constexpr qint64 size = 200 * 1024 * 1024;
    const TransferDir host(QStringLiteral("down.bin"), size);
    const TransferDir here(QStringLiteral("up.bin"), size);
    core::SessionZmodem* zmodem = core::SessionZmodem::attach(session);
    QObject::connect(zmodem, &core::SessionZmodem::folderWanted, [&](core::ZmodemQuestion* q) { q->choose({here.dir.path()}); });
    QObject::connect(zmodem, &core::SessionZmodem::filesWanted, [&](core::ZmodemQuestion* q) { q->choose({here.path(QStringLiteral("up.bin"))}); });
    QList<platform::ZmodemOutcome> outcomes;
    QObject::connect(zmodem, &core::SessionZmodem::finished, [&](platform::ZmodemOutcome o) { outcomes.append(o); });
    view::ZmodemStrip* strip = widget->zmodemStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible());
    struct Case {
        QString command;
        QString name;
        bool byButton;
    };
    const Case cases[] = {
        {QStringLiteral("sz -q down.bin"), QStringLiteral("down.bin"), false},
        {QStringLiteral("rz -q -y"), QStringLiteral("up.bin"), true},
    };
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.command.toStdString());
        type(QStringLiteral("cd %1 && %2").arg(core::TermModel::shellQuote(host.dir.path()), c.command));
        press(Qt::Key_Return);
        // The strip follows the bytes: the file, and figures with a rate.
        ASSERT_TRUE(waitUntil([&] {
            return strip->isVisible() && strip->fileText() == c.name && strip->figuresText().contains(QStringLiteral("/s"));
        }, 60000)) << strip->fileText().toStdString() << " " << strip->figuresText().toStdString();
        EXPECT_TRUE(strip->figuresText().contains(QStringLiteral(" / 200.0 MB"))) << strip->figuresText().toStdString();
        EXPECT_TRUE(widget->rect().contains(strip->geometry()));
        if (c.byButton)
            QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
        else
            press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return outcomes.size() == i + 1; }, 10000));
        EXPECT_EQ(outcomes.last(), platform::ZmodemOutcome::AbortedByUser);
        EXPECT_FALSE(strip->isVisible());
        // Nothing half-received stays beside the file picked for sending.
        EXPECT_EQ(QDir(here.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("up.bin")});
        // The shell has its line back.
        type(QStringLiteral("echo back-$((%1*1000+7))").arg(i + 1));
        press(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] {
            return session->terminal().bufferText().contains(QStringLiteral("back-%1").arg((i + 1) * 1000 + 7));
        }, 60000)) << session->terminal().bufferText().right(1500).toStdString();
    }
}
