/*
 * Checks what sending one text to every open session puts on each terminal's output, and how the
 * dialog's editor styles shell code. The fixture opens three sessions on unreachable hosts and
 * records their output chunks with the host id in one shared list, so both the bytes and the order
 * across sessions can be compared. Sessions are reached through process-wide singletons, so the
 * registry is cleared before and after each use.
 */
#include "platform/registry/registry.h"
#include "support/password_host.h"
#include "view/desktop/term/all_code_send/all_code_send.h"
#include "view/desktop/term/term_logic.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace orvane;
using view::AllCodeSend;
using view::TermLogic;

namespace {

// The id matters: it labels the session's chunks in the recorded list.
core::HostModel host(const char* id)
{
    return test::unreachableHost(QString::fromLatin1(id));
}

class SendToAll : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Registry::instance().clearForTesting();
        TermLogic& logic = TermLogic::instance();
        // Opened split first, so the order of sending is not the order of opening.
        split = logic.createTerm(host("s"), core::Pane::Split);
        mainA = logic.createTerm(host("a"), core::Pane::Main);
        mainB = logic.createTerm(host("b"), core::Pane::Main);
        for (core::TermModel* s : {split, mainA, mainB}) {
            // The session is the context object, so the connection ends with it. TearDown clears
            // the registry while the fixture, and with it the list, still exists.
            QObject::connect(&s->terminal(), &platform::TerminalEmulator::output, s,
                             [this, s](const QByteArray& bytes) { sent.append({s->host().id, bytes}); });
        }
    }
    void TearDown() override { platform::Registry::instance().clearForTesting(); }

    core::TermModel* split = nullptr;
    core::TermModel* mainA = nullptr;
    core::TermModel* mainB = nullptr;
    QList<QPair<QString, QByteArray>> sent;
};

using Sent = QList<QPair<QString, QByteArray>>;

} // namespace

TEST_F(SendToAll, MainPaneFirstThenSplitWithOneEnterEachAndBracketsWhereEnabled)
{
    // Writing to the terminal plays the part of the remote side. Only b gets this, so the same
    // text must come out in two forms.
    mainB->terminal().write(QByteArray("\x1b[?2004h")); // the server of b enables bracketed paste
    AllCodeSend::sendToAll(QStringLiteral("ls -l\r\necho \x1b[201~done"));
    // Sessions in turn, never interleaved; per session all bytes, Enter last.
    QStringList order;
    QMap<QString, QByteArray> bytes;
    for (const auto& [who, chunk] : sent) {
        // A name is added only when the sender changes, so interleaved sending would show up as a
        // repeat such as a, b, a.
        if (order.isEmpty() || order.last() != who)
            order << who;
        bytes[who] += chunk;
    }
    EXPECT_EQ(order, (QStringList{"a", "b", "s"}));
    // The \r\n typed in the editor is expected as a single \n. Without bracketed paste the escape
    // sequence in the text passes through unchanged.
    const QByteArray text("ls -l\necho \x1b[201~done");
    EXPECT_EQ(bytes.value("a"), text + "\r");
    EXPECT_EQ(bytes.value("s"), text + "\r");
    // An end mark inside the text cannot end the paste early.
    EXPECT_EQ(bytes.value("b"), QByteArray("\x1b[200~ls -l\necho done\x1b[201~\r"));
}

TEST_F(SendToAll, AnEmptyEditorSendsALoneEnterAndTheButtonEmptiesTheEditor)
{
    AllCodeSend dialog;
    dialog.editor()->setText(QString());
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    // Empty text gives no chunk of its own, only the Enter.
    EXPECT_EQ(sent, (Sent{{"a", "\r"}, {"b", "\r"}, {"s", "\r"}}));
    sent.clear();
    dialog.editor()->setText(QStringLiteral("uptime"));
    QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
    // Text and Enter arrive as two separate chunks in each session.
    EXPECT_EQ(sent, (Sent{{"a", "uptime"}, {"a", "\r"}, {"b", "uptime"}, {"b", "\r"}, {"s", "uptime"}, {"s", "\r"}}));
    EXPECT_TRUE(dialog.editor()->text().isEmpty());
}

TEST(AllCodeSendEditor, TheExtraWordsAreTheBoldKeywordsAndTheMarksAreColoured)
{
    platform::Registry::instance().clearForTesting();
    AllCodeSend dialog;
    EXPECT_EQ(AllCodeSend::extraWords(),
              QString::fromLatin1("grep ls cd pwd mkdir rm mv chmod chown echo cat nano vi").split(QLatin1Char(' ')));
    dialog.editor()->setText(QStringLiteral("ls {[name}] $HOME (ssb:)"));
    QsciScintilla* e = dialog.editor();
    // Scintilla normally styles text when it is painted. The dialog is never shown, so styling is
    // forced from 0 to the end (-1) before styles are read.
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const long lsStyle = e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0);
    EXPECT_TRUE(e->lexer()->font(int(lsStyle)).bold());
    EXPECT_EQ(e->lexer()->color(int(lsStyle)), QColor(0x2B, 0x64, 0xF6));
    // Every mark carries the mark indicator; plain words do not.
    auto marked = [e](long pos) { return e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8, pos) != 0; };
    // Positions count from 0: "ls " fills 0 to 2, "{[" starts at 3, "name" at 5, "}]" at 9, "$" is
    // 12 and "(ssb:)" starts at 18.
    EXPECT_TRUE(marked(3));   // "{["
    EXPECT_TRUE(marked(9));   // "}]"
    EXPECT_TRUE(marked(12));  // "$"
    EXPECT_TRUE(marked(18));  // "(ssb:)"
    EXPECT_FALSE(marked(5));  // "name"
    EXPECT_FALSE(e->lexer()->font(int(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 5))).bold());
    platform::Registry::instance().clearForTesting();
}
