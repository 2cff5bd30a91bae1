// The assistant's answers on screen (run it under Xvfb, or offscreen):
//
//  - the first character: the loopback model sends its first piece through
//    orvane-server; time until the panel has painted it (goal: one frame);
//  - 500 KB of Markdown streamed into one answer in small pieces, about
//    the pace of a fast model: the longest the interface thread was busy
//    (how late a 1 ms timer on it came; a frame cannot be shorter), the number of
//    renders, and beside it what rendering the whole text once costs (what
//    every frame would cost if the answer were rendered again whole).
//
//   assistant_bench [--kb 500] [--piece 40]
#include "core/cloud/assistant/ai_logic.h"
#include "core/cloud/assistant/assistant_client.h"
#include "support/chat_completions_peer.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"
#include "view/desktop/ai/ai_message_view.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/ai/markdown_block.h"
#include "view/desktop/ai/streaming_markdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

QString markdownOf(qsizetype bytes)
{
    QString text;
    int n = 0;
    while (text.toUtf8().size() < bytes) {
        ++n;
        text += QStringLiteral("## Step %1\n\nRun **this** with `sudo` when the file is owned by root; see "
                               "[the manual](https://example.test/man/%1) and keep a copy first. 中文说明也在这里，"
                               "每一行都应当正确换行显示。\n\n- first item with `code`\n- second *item*\n- third\n\n")
                    .arg(n);
        if (n % 3 == 0)
            text += QStringLiteral("```bash\nfor f in /var/log/*.log; do\n  gzip -k \"$f\"\ndone\n```\n\n");
    }
    return text;
}

// Notes the first paint of an answer's text.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            if (auto* block = qobject_cast<view::MarkdownBlock*>(watched);
                block && answer && answer->isAncestorOf(block) && !block->plainText().isEmpty()) {
                seen = true;
                painted = std::chrono::steady_clock::now();
            }
        }
        return false;
    }
    QWidget* answer = nullptr;
    bool seen = false;
    std::chrono::steady_clock::time_point painted;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype kb = args.contains(QStringLiteral("--kb")) ? args.value(args.indexOf(QStringLiteral("--kb")) + 1).toInt() : 500;
    const int piece = args.contains(QStringLiteral("--piece")) ? args.value(args.indexOf(QStringLiteral("--piece")) + 1).toInt() : 40;

    // 1. First character, through the server.
    test::ChatCompletionsPeer model;
    test::CloudServerPeer server{{QStringLiteral("--ai-base-url"), model.baseUrl(), QStringLiteral("--ai-model"),
                                   QStringLiteral("bench")}};
    if (!server.start()) {
        std::fprintf(stderr, "assistant_bench: %s\n", qPrintable(server.error()));
        return 1;
    }
    core::AiLogic logic;
    logic.client().setBaseUrl(server.url());
    view::AiPage page(logic);
    page.resize(380, 800);
    page.show();
    test::waitUntil([] { return false; }, 300);
    std::vector<double> firsts, arrivals;
    for (int round = 0; round < 10; ++round) {
        model.push({{QStringLiteral("H"), QStringLiteral("ello")}, 50, test::ChatCompletionsPeer::Ending::Done, {}});
        PaintWatch watch;
        app.installEventFilter(&watch);
        std::chrono::steady_clock::time_point arrived;
        QObject::connect(&logic.state, &core::AiState::textAppended, &app,
                         [&arrived] { arrived = std::chrono::steady_clock::now(); }, Qt::SingleShotConnection);
        const int index = logic.sendMessage(QStringLiteral("hi %1").arg(round));
        watch.answer = page.messageView(index)->text();
        test::waitUntil([&] { return watch.seen; }, 10000);
        firsts.push_back(watch.seen ? std::chrono::duration<double, std::milli>(watch.painted - model.firstPieceSent()).count()
                                    : -1);
        arrivals.push_back(std::chrono::duration<double, std::milli>(arrived - model.firstPieceSent()).count());
        app.removeEventFilter(&watch);
        test::waitUntil([&] { return logic.state.messages().last().status != core::AiMessage::Status::Streaming; });
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(arrivals.begin(), arrivals.end());
    std::printf("first character on screen after the model sent it (through orvane-server): median %.1f ms, worst %.1f ms "
                "(one frame: 16.7 ms)\n",
                firsts[firsts.size() / 2], firsts.back());
    std::printf("  of which on the way (model → orvane-server → the client's answer): median %.1f ms\n",
                arrivals[arrivals.size() / 2]);

    // 2. 500 KB streamed into one answer.
    const QString text = markdownOf(kb * 1024);
    // In a scrolling list, as the panel shows it, following the end.
    QScrollArea list;
    auto* answerWidget = new view::StreamingMarkdown;
    view::StreamingMarkdown& answer = *answerWidget;
    list.setWidget(answerWidget);
    list.setWidgetResizable(true);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(380, 700);
    list.show();
    QObject::connect(&answer, &view::StreamingMarkdown::rendered, &list, [&list] {
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    });
    int renders = 0;
    QObject::connect(&answer, &view::StreamingMarkdown::rendered, &app, [&] { ++renders; });
    qsizetype at = 0;
    QElapsedTimer all;
    all.start();
    QTimer feed;
    feed.setInterval(1);
    feed.setTimerType(Qt::PreciseTimer);
    // The feed's 1 ms ticks come late by as long as the thread was busy.
    double longest = 0;
    QElapsedTimer tick;
    QObject::connect(&feed, &QTimer::timeout, &app, [&] {
        if (tick.isValid())
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.start();
        // A few pieces per millisecond, as the network hands them over.
        for (int i = 0; i < 3 && at < text.size(); ++i, at += piece)
            answer.append(text.mid(at, piece));
        if (at >= text.size())
            feed.stop();
    });
    feed.start();
    test::waitUntil([&] { return !feed.isActive(); }, 600000);
    answer.renderNow();
    app.processEvents();
    const double streamedMs = all.nsecsElapsed() / 1e6;
    std::printf("%lld KB of Markdown in %d-character pieces: %.0f ms, %d renders, longest interface-thread frame %.1f ms "
                "(goal: under 50 ms), %lld code blocks\n",
                (long long)kb, piece, streamedMs, renders, longest, (long long)answer.codeBlocks().size());

    // Beside it: the whole text rendered once, as a non-incremental view
    // would on every frame.
    view::MarkdownBlock whole(false);
    whole.resize(360, 600);
    QElapsedTimer once;
    once.start();
    whole.setMarkdown(text);
    whole.heightForWidth(360);
    std::printf("the whole %lld KB rendered once (the cost of each frame without incremental rendering): %.0f ms\n",
                (long long)kb, once.nsecsElapsed() / 1e6);
    return 0;
}
