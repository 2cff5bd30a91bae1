// The assistant's conversation against orvane-server on loopback, with the
// test's own OpenAI-compatible model endpoint behind it.
#include "core/cloud/assistant/ai_logic.h"
#include "core/cloud/client/cloud_client.h"
#include "core/logic/command_hints/term_hints.h"
#include "core/logic/service_fixture.h"
#include "core/cloud/assistant/assistant_client.h"
#include "support/chat_completions_peer.h"
#include "support/cloud_server_peer.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace orvane::core {
namespace {

using test::ChatCompletionsPeer;
using Status = AiMessage::Status;

// The conversation logic without any widgets. The model stands before the server because the
// server's arguments contain the model's address.
class AssistantStream : public ::testing::Test {
protected:
    // The server's address is read after start() has succeeded, and before a test sends its first
    // message.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        logic.client().setBaseUrl(server.url());
    }

    // Looks the message up anew on each call, so a condition that is polled sees the present text
    // and status.
    const AiMessage& message(int index) const { return logic.state.messages().at(index); }
    // Any status but Streaming counts as ended, failure and stop included, so a test that cares
    // how an answer ended checks the status afterwards.
    bool ended(int index) const { return message(index).status != Status::Streaming; }

    ChatCompletionsPeer model;
    test::CloudServerPeer server{{QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"),
                                   QStringLiteral("test-model")}};
    AiLogic logic;
};

TEST_F(AssistantStream, AnAnswerInManySmallEventsArrivesWholeAndInOrder)
{
    // Spaces at the start of a piece, line breaks alone and inside pieces,
    // CJK text and Markdown marks: every character must arrive as sent.
    QStringList pieces{QStringLiteral("Hello"), QStringLiteral(" world"), QStringLiteral("\n\n"),
                       QStringLiteral("```sh\n"), QStringLiteral("ls -la\n"), QStringLiteral("```\n"),
                       QStringLiteral("  缩进"), QStringLiteral("\r\n"), QStringLiteral(": not a comment"),
                       QStringLiteral("data: still text")};
    // Makes 210 pieces in all. The last two of the first ten look like the event stream's own
    // syntax, where a leading colon marks a comment and "data:" a field, yet they must come
    // through as text.
    for (int i = 0; i < 200; ++i)
        pieces.append(QStringLiteral(" %1").arg(i));
    model.push({pieces, 1, ChatCompletionsPeer::Ending::Done, {}});
    int appends = 0;
    // Connected before the question is sent, so no append is missed.
    QObject::connect(&logic.state, &AiState::textAppended, &logic, [&](int, const QString&) { ++appends; });

    // The index returned is the answer's. Its question sits one place before it, which the checks
    // on index - 1 rely on.
    const int index = logic.sendMessage(QStringLiteral("How do I list files?"));
    ASSERT_TRUE(test::waitUntil([&] { return ended(index); }));

    QString expected = pieces.join(QString());
    // The one permitted difference from what was sent: a CR LF pair arrives as a single line feed.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(message(index).status, Status::Done) << message(index).failure.toStdString();
    EXPECT_EQ(message(index).message, expected);
    // Pieces may arrive joined, so the count is a low bound and not the 210 that were sent.
    EXPECT_GT(appends, 10) << "the answer must show as it streams, not all at the end";
    EXPECT_EQ(message(index - 1).message, QStringLiteral("How do I list files?"));
    EXPECT_EQ(message(index - 1).role, AiMessage::Role::User);
    EXPECT_EQ(model.questions().value(0), QStringLiteral("How do I list files?"));
}

TEST_F(AssistantStream, AnAnswerCutOffUpstreamKeepsItsTextAndEnds)
{
    // Cut ends the stream without its regular finish. The text received must stay and the answer
    // must leave the streaming state; which final status it takes is not checked here.
    model.push({{QStringLiteral("part one, "), QStringLiteral("part two")}, 5, ChatCompletionsPeer::Ending::Cut, {}});
    const int index = logic.sendMessage(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return ended(index); }));
    EXPECT_EQ(message(index).message, QStringLiteral("part one, part two"));
    EXPECT_FALSE(logic.streaming(index));
}

TEST_F(AssistantStream, AConnectionLostMidStreamSaysSoInItsBubbleAndIsNotSentAgain)
{
    model.push({{QStringLiteral("begun")}, 0, ChatCompletionsPeer::Ending::Hold, {}});
    const int index = logic.sendMessage(QStringLiteral("q"));
    // The text has to be there before the server is killed, so that the loss falls in the middle
    // of a stream and not before it.
    ASSERT_TRUE(test::waitUntil([&] { return message(index).message == QStringLiteral("begun"); }));
    server.kill();
    ASSERT_TRUE(test::waitUntil([&] { return ended(index); }));
    EXPECT_EQ(message(index).status, Status::Failed);
    EXPECT_FALSE(message(index).failure.isEmpty());
    EXPECT_EQ(message(index).message, QStringLiteral("begun"));
    // A condition that is never true turns waitUntil into a plain wait of 300 ms with events still
    // handled; its result is of no interest.
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(model.requests(), 1) << "a failed stream is never sent again by itself";
}

TEST_F(AssistantStream, TwoQuestionsInARowEachGetTheirOwnAnswer)
{
    // Answers are queued and handed out in the order pushed, one for each request.
    model.push({{QStringLiteral("first "), QStringLiteral("answer")}, 1, ChatCompletionsPeer::Ending::Done, {}});
    model.push({{QStringLiteral("second "), QStringLiteral("answer")}, 1, ChatCompletionsPeer::Ending::Done, {}});
    const int first = logic.sendMessage(QStringLiteral("one"));
    ASSERT_TRUE(test::waitUntil([&] { return ended(first); }));
    const int second = logic.sendMessage(QStringLiteral("two"));
    ASSERT_TRUE(test::waitUntil([&] { return ended(second); }));
    EXPECT_EQ(message(first).message, QStringLiteral("first answer"));
    EXPECT_EQ(message(second).message, QStringLiteral("second answer"));
    EXPECT_EQ(logic.state.messages().size(), 5); // the welcome, then two questions with their answers
}

TEST_F(AssistantStream, OverlappingAnswersStayInTheBubblesOfTheirQuestions)
{
    QStringList slow, fast;
    for (int i = 0; i < 30; ++i) {
        // Each piece carries its answer's letter and its number, so a piece in the wrong bubble or
        // out of order changes the joined text.
        slow.append(QStringLiteral("s%1 ").arg(i));
        fast.append(QStringLiteral("f%1 ").arg(i));
    }
    // The first answer is paced more slowly than the second, so the second question's answer runs
    // while the first is still arriving.
    model.push({slow, 20, ChatCompletionsPeer::Ending::Done, {}});
    model.push({fast, 2, ChatCompletionsPeer::Ending::Done, {}});
    const int first = logic.sendMessage(QStringLiteral("slow one"));
    // Text in the first bubble proves that the first request has taken the slow answer. Without
    // this wait the two requests could reach the model in either order and swap answers.
    ASSERT_TRUE(test::waitUntil([&] { return !message(first).message.isEmpty(); }));
    const int second = logic.sendMessage(QStringLiteral("fast one"));
    ASSERT_TRUE(test::waitUntil([&] { return ended(first) && ended(second); }));
    EXPECT_EQ(message(first).message, slow.join(QString()));
    EXPECT_EQ(message(second).message, fast.join(QString()));
}

TEST_F(AssistantStream, StopInTheMiddleKeepsTheTextAndClosesTheModelsStream)
{
    model.push({{QStringLiteral("so far")}, 0, ChatCompletionsPeer::Ending::Hold, {}});
    const int index = logic.sendMessage(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return message(index).message == QStringLiteral("so far"); }));
    EXPECT_TRUE(logic.streaming(index));
    // stop() takes effect before it returns: the status and streaming() are read at once, with no
    // wait between.
    logic.stop(index);
    EXPECT_EQ(message(index).status, Status::Stopped);
    EXPECT_FALSE(logic.streaming(index));
    // The server notices the closed connection and stops asking the model.
    EXPECT_TRUE(test::waitUntil([&] { return model.closedEarly() == 1; }));
    // Read again after the connection has closed, so nothing that came in meanwhile has altered
    // the text.
    EXPECT_EQ(message(index).message, QStringLiteral("so far"));
}

TEST_F(AssistantStream, AQuestionOfOnlySpacesIsNotSent)
{
    // A refused question gives -1 in place of an index, and adds neither a question nor an answer
    // bubble.
    EXPECT_EQ(logic.sendMessage(QStringLiteral("   \t ")), -1);
    EXPECT_EQ(logic.state.messages().size(), 1);
    EXPECT_EQ(logic.state.messages().first().message, AiState::welcomeText());
}

// The terminal's hint asks through the cloud client (POST /ai/command);
// the suggestion is read from the marked object of the answer.
class AssistantHint : public test::ServiceFixture {
protected:
    // Unlike the fixture above, this one does not start the server; the test does so itself.
    ChatCompletionsPeer model;
    test::CloudServerPeer server{{QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"),
                                  QStringLiteral("test-model")}};
};

TEST_F(AssistantHint, TheTerminalsCommandHintGoesThroughTheCloudClient)
{
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // No streamed pieces this time: the reply is one text with the JSON object behind some prose,
    // so the parser has to find the object inside it.
    model.push({{}, 0, ChatCompletionsPeer::Ending::Done,
                QStringLiteral("Here: {\"command\": \"ls -la\", \"description\": \"列出文件\"}")});
    // The shared client takes the server's address from this variable, so it is set before the
    // request and removed after the answer has come.
    qputenv("ORVANE_CLOUD_SERVER", server.url().toString().toUtf8());
    std::optional<CloudAnswer<QString>> answer;
    CloudClient::instance().suggestCommand(QStringLiteral("list files[Orvane]Linux"), nullptr,
                          [&](const CloudAnswer<QString>& a) { answer = a; });
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    qunsetenv("ORVANE_CLOUD_SERVER");
    ASSERT_TRUE(answer->ok()) << answer->message.toStdString();
    // The data may be read because ok() was asserted just before. The pair holds the command first
    // and the description second.
    const auto suggestion = TermHints::parseAssistantSuggestion(*answer->data);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->first, QStringLiteral("ls -la"));
    EXPECT_EQ(suggestion->second, QStringLiteral("列出文件"));
    // Checks for containment, since the text handed to the client has more in it than the words of
    // the question.
    EXPECT_TRUE(model.questions().last().contains(QStringLiteral("list files")));
}

TEST(AssistantRefusal, AServerWithoutAModelSaysSoInTheBubble)
{
    // Started without the model arguments, so the server is reachable but has nothing to pass a
    // question on to. The refusal must reach the bubble as its failure text.
    test::CloudServerPeer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    AiLogic logic;
    logic.client().setBaseUrl(server.url());
    const int index = logic.sendMessage(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().at(index).status != Status::Streaming; }));
    EXPECT_EQ(logic.state.messages().at(index).status, Status::Failed);
    EXPECT_TRUE(logic.state.messages().at(index).failure.contains(QStringLiteral("no assistant model")))
        << logic.state.messages().at(index).failure.toStdString();
}

TEST(AssistantRefusal, NoServerListeningSaysSoInTheBubble)
{
    AiLogic logic;
    // Nothing listens on this port, so the connection itself fails. The wording is left open here;
    // the bubble just has to give some reason.
    logic.client().setBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(test::closedLoopbackPort())));
    const int index = logic.sendMessage(QStringLiteral("q"));
    ASSERT_TRUE(test::waitUntil([&] { return logic.state.messages().at(index).status != Status::Streaming; }));
    EXPECT_EQ(logic.state.messages().at(index).status, Status::Failed);
    EXPECT_FALSE(logic.state.messages().at(index).failure.isEmpty());
}

} // namespace
} // namespace orvane::core
