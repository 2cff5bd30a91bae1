// Timed replay: events come out when they are due at the chosen speed,
// pause holds them, long idle pauses are shortened, the rest can be shown
// at once and a finished recording plays again from the start. Time is
// driven by hand.
#include "core/logic/term/cast_player.h"

#include <gtest/gtest.h>

namespace orvane::core {
namespace {

CastEvent out(double time, const char* text)
{
    CastEvent e;
    e.time = time;
    e.data = text;
    return e;
}

struct Fixture {
    Fixture()
    {
        player.setClock([this] { return ms; });
        QObject::connect(&player, &CastPlayer::output, [this](const QByteArray& b) { shown += b; });
        QObject::connect(&player, &CastPlayer::resized, [this](int c, int r) { sizes.append({c, r}); });
        QObject::connect(&player, &CastPlayer::restarted, [this] { shown.clear(); ++restarts; });
        CastRecording recording;
        recording.events = {out(0, "a"), out(1, "b"), out(2, "c")};
        CastEvent resize;
        resize.time = 2.5;
        resize.kind = CastEvent::Kind::Resize;
        resize.cols = 100;
        resize.rows = 30;
        recording.events.append(resize);
        // Two minutes of nothing, then the end.
        recording.events.append(out(122.5, "d"));
        player.load(recording);
    }
    void at(qint64 when)
    {
        ms = when;
        player.advance();
    }
    CastPlayer player;
    qint64 ms = 0;
    QByteArray shown;
    QList<std::pair<int, int>> sizes;
    int restarts = 0;
};

TEST(CastPlayer, EventsComeOutWhenDueAndPauseHoldsThem)
{
    Fixture f;
    EXPECT_EQ(f.shown, "") << "loaded paused";
    f.player.play();
    EXPECT_EQ(f.shown, "a");
    f.at(999);
    EXPECT_EQ(f.shown, "a");
    f.at(1000);
    EXPECT_EQ(f.shown, "ab");
    f.player.pause();
    f.at(5000);
    EXPECT_EQ(f.shown, "ab") << "paused";
    EXPECT_DOUBLE_EQ(f.player.position(), 1.0);
    f.player.play();
    f.at(5999);
    EXPECT_EQ(f.shown, "ab");
    f.at(6000);
    EXPECT_EQ(f.shown, "abc");
    f.at(6500);
    EXPECT_EQ(f.sizes, (QList<std::pair<int, int>>{{100, 30}}));
    // The two idle minutes take maxIdle.
    EXPECT_DOUBLE_EQ(f.player.duration(), 2.5 + CastPlayer::maxIdle);
    f.at(6500 + qint64(CastPlayer::maxIdle * 1000));
    EXPECT_EQ(f.shown, "abcd");
    EXPECT_FALSE(f.player.playing());
    EXPECT_TRUE(f.player.atEnd());
}

TEST(CastPlayer, SpeedScalesTheClockFromWhereItIs)
{
    const struct {
        double speed;
        qint64 msForC;  // after one second at 1×
    } cases[] = {{2, 1500}, {4, 1250}, {0.5, 3000}, {0.01, 1000 + qint64(1000 / 0.1)}};
    for (const auto& c : cases) {
        Fixture f;
        f.player.play();
        f.at(1000);
        EXPECT_EQ(f.shown, "ab");
        f.player.setSpeed(c.speed);
        f.at(c.msForC - 1);
        EXPECT_EQ(f.shown, "ab") << c.speed;
        f.at(c.msForC);
        EXPECT_EQ(f.shown, "abc") << c.speed;
    }
}

TEST(CastPlayer, TheRestShowsAtOnceAndPlayAfterTheEndStartsAgain)
{
    Fixture f;
    f.player.play();
    f.player.finish();
    EXPECT_EQ(f.shown, "abcd");
    EXPECT_EQ(f.sizes.size(), 1);
    EXPECT_FALSE(f.player.playing());
    EXPECT_DOUBLE_EQ(f.player.position(), f.player.duration());
    f.player.play();
    EXPECT_EQ(f.restarts, 1);
    EXPECT_EQ(f.shown, "a");
    EXPECT_TRUE(f.player.playing());
}

} // namespace
} // namespace orvane::core
