// The assistant's panel against orvane-server and a loopback model.
#include "core/cloud/assistant/ai_logic.h"
#include "core/cloud/assistant/assistant_client.h"
#include "core/logic/command_hints/term_hints.h"
#include "support/chat_completions_peer.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"
#include "view/desktop/ai/ai_message_view.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/ai/code_block.h"
#include "view/desktop/ai/markdown_block.h"
#include "view/desktop/ai/streaming_markdown.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvane::view {
namespace {

using test::ChatCompletionsPeer;

// Members are built in the order written, so the model's address exists when the server's
// arguments are made, and logic before the page that refers to it. Destruction runs in reverse:
// the page goes first.
class AiPanel : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body. The page has to be shown, because
    // isVisible() on a child widget is false while its window is hidden.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        logic.client().setBaseUrl(server.url());
        page.resize(380, 700);
        page.show();
    }
    // Goes through the field and the Return key, as a user would, so the page's own handling of
    // the input is covered too.
    void ask(const QString& question)
    {
        page.input()->setText(question);
        QTest::keyClick(page.input(), Qt::Key_Return);
    }
    AiMessageView* last() const { return page.messageView(page.messageCount() - 1); }

    ChatCompletionsPeer model;
    test::CloudServerPeer server{{QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"),
                                   QStringLiteral("m")}};
    core::AiLogic logic;
    AiPage page{logic};
};

TEST_F(AiPanel, AnAnswerRendersAsMarkdownWithItsCodeBlockButtons)
{
    // The pieces do not follow the Markdown structure: the opening fence arrives with the first
    // code line, the closing fence with the second. The escape character is there to be followed
    // through the copy and send buttons.
    model.push({{QStringLiteral("Use **ls**:\n\n"), QStringLiteral("```sh\nls -la\n"), QStringLiteral("echo\u001B[2J done\n```\n"),
                 QStringLiteral("Then `pwd`.")},
                5, ChatCompletionsPeer::Ending::Done, {}});
    ask(QStringLiteral("list files"));
    EXPECT_TRUE(page.input()->text().isEmpty());
    // The welcome, the question and the answer's bubble, which exists before the answer is
    // complete.
    ASSERT_EQ(page.messageCount(), 3);
    ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().last().status == core::AiMessage::Status::Done; }));
    StreamingMarkdown* text = last()->text();
    // Rendering is asked for directly, so the checks below do not depend on when the view draws
    // the last pieces.
    text->renderNow();
    ASSERT_EQ(text->codeBlocks().size(), 1);
    CodeBlock* code = text->codeBlocks().first();
    // The language tag and the last line break are not part of the code, but the escape character
    // is: the code block keeps the text as it came.
    EXPECT_EQ(code->code(), QStringLiteral("ls -la\necho\u001B[2J done"));
    // Prose is Markdown: the bold word is bold, inline code is monospace.
    auto blocks = text->findChildren<MarkdownBlock*>();
    ASSERT_GE(blocks.size(), 3); // prose, the code's body, prose
    EXPECT_EQ(blocks.first()->document()->toPlainText(), QStringLiteral("Use ls:"));
    bool bold = false;
    // A fragment is a run of characters in one format, so "Use ls:" splits into "Use ", "ls" and
    // ":", and the weight is checked on the middle one.
    for (auto it = blocks.first()->document()->begin().begin(); !it.atEnd(); ++it)
        bold = bold || (it.fragment().text() == QStringLiteral("ls") && it.fragment().charFormat().fontWeight() >= QFont::Bold);
    EXPECT_TRUE(bold);

    QTest::mouseClick(code->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), code->code());

    QStringList sent;
    // The callback reduces the two code lines with outsideLine, which leaves the first one.
    page.sendToTerminal = [&](const QString& c) { sent << core::TermHints::outsideLine(c); };
    QTest::mouseClick(code->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{QStringLiteral("ls -la")}) << "one line, no control characters";
    EXPECT_FALSE(last()->stopButton()->isVisible());
}

TEST_F(AiPanel, TheStopButtonEndsAnAnswerInProgress)
{
    // Hold leaves the stream open after its text, so the answer stays in progress until the click.
    model.push({{QStringLiteral("thinking")}, 0, ChatCompletionsPeer::Ending::Hold, {}});
    ask(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().last().message == QStringLiteral("thinking"); }));
    ASSERT_TRUE(test::waitUntil([&] { return last()->stopButton()->isVisible(); }));
    QTest::mouseClick(last()->stopButton(), Qt::LeftButton);
    // Read without waiting: the click itself must change the state. The closed connection has to
    // travel through the server to the model, so that check waits.
    EXPECT_EQ(logic.state.messages().last().status, core::AiMessage::Status::Stopped);
    EXPECT_FALSE(last()->stopButton()->isVisible());
    EXPECT_EQ(last()->statusLabel()->text(), QStringLiteral("已停止"));
    EXPECT_TRUE(test::waitUntil([&] { return model.closedEarly() == 1; }));
}

TEST_F(AiPanel, AFailedRequestSaysSoInItsBubble)
{
    // The client keeps the address set in SetUp, where nothing answers any more.
    server.kill();
    ask(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().last().status == core::AiMessage::Status::Failed; }));
    EXPECT_TRUE(last()->statusLabel()->isVisible());
    EXPECT_TRUE(last()->statusLabel()->text().startsWith(QStringLiteral("请求失败")));
}

TEST_F(AiPanel, AQuestionOfOnlySpacesStaysInTheField)
{
    // Nothing is sent, so the field is not cleared and the welcome remains the one message.
    ask(QStringLiteral("   "));
    EXPECT_EQ(page.input()->text(), QStringLiteral("   "));
    EXPECT_EQ(page.messageCount(), 1);
    EXPECT_EQ(page.messageView(0)->text()->source(), core::AiState::welcomeText());
}

TEST(OutsideLine, TextFromOutsideBecomesOneLineWithoutControls)
{
    struct Case {
        QString text;
        QString line;
        bool more;
    };
    // Blank lines at the start are skipped, but the chosen line keeps its indent. A tab becomes a
    // space, a carriage return ends the line, and other control characters vanish while the text
    // after them stays. The last column tells whether more text followed the line.
    const QList<Case> cases{
        {QStringLiteral("ls -la"), QStringLiteral("ls -la"), false},
        {QStringLiteral("\n\n  cd /tmp\nrm -rf x\n"), QStringLiteral("  cd /tmp"), true},
        {QStringLiteral("echo \u001B[201~; reboot"), QStringLiteral("echo [201~; reboot"), false},
        {QStringLiteral("a\tb\rc"), QStringLiteral("a b"), true},
        {QStringLiteral("x\u0003\u009By"), QStringLiteral("xy"), false},
    };
    for (const Case& c : cases) {
        bool more = false;
        EXPECT_EQ(core::TermHints::outsideLine(c.text, &more), c.line) << c.text.toStdString();
        EXPECT_EQ(more, c.more) << c.text.toStdString();
    }
}

} // namespace
} // namespace orvane::view
