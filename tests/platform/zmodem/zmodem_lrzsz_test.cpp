// The engine against lrzsz's sz and rz run over pipes, with the bytes
// between them damaged on purpose: every file arrives whole (SHA-256
// compared) through ZRPOS recovery, resumes from an offset, and a cancel
// from the peer ends the session.
#include "platform/zmodem/zmodem_multiplexer.h"
#include "support/ci.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <limits>

namespace orvane::platform {
namespace {

using test::waitUntil;

// Fills whole 32-bit words first, then the zero to three bytes left over. The generator is seeded,
// so the same size and seed give the same bytes on every run and a failing transfer can be
// repeated. The array starts uninitialised, so the two steps together must cover its full length.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
    // size / 4 * 4 rounds down to the end of the last whole word: for a size of 10 the words cover
    // bytes 0 to 7 and this loop writes 8 and 9.
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        data[i] = char(random.bounded(256));
    return data;
}

// Collects a received file in memory owned by the test. The sink itself is handed over to the
// multiplexer, so it only borrows the two pointers; that way the test can still read the data and
// the flag once the multiplexer is done with the sink.
class MemorySink : public ZmodemSink {
public:
    MemorySink(QByteArray* data, bool* kept) : m_data(data), m_kept(kept) {}
    bool write(const char* data, qsizetype length) override
    {
        m_data->append(data, length);
        return true;
    }
    // The assignment is intended: it records that the file was kept and returns true, which
    // reports success to the engine.
    bool finish(QString*) override { return *m_kept = true; }
    // Clears the whole buffer, including a prefix the test put there before a resume, so an empty
    // buffer after an abort shows that this was called.
    void discard() override { m_data->clear(); }
    QString errorString() const override { return {}; }

private:
    QByteArray* m_data;
    bool* m_kept;
};

/// One lrzsz program on pipes, wired to a multiplexer. Every `damageEvery`
/// bytes (0: never) one byte flips on its way in the chosen direction.
struct PipePeer {
    // Members are destroyed in reverse order, so the multiplexer goes first, then the process, and
    // the directory the program works in is removed last.
    QTemporaryDir dir;
    QProcess process;
    std::unique_ptr<ZmodemMultiplexer> mux;
    QByteArray terminal;
    std::optional<ZmodemOutcome> outcome;
    QString detail;
    qint64 damageToUs = 0;
    qint64 damageToPeer = 0;
    qint64 seenToUs = 0;
    qint64 seenToPeer = 0;

    /// Damage stops after this many bytes (the last frames have no retry).
    qint64 damageLimit = std::numeric_limits<qint64>::max();

    // Damages the stream in place. The caller keeps the count between calls, so the damaged
    // positions depend on the byte's place in the stream and not on how the pipe cut it into
    // chunks.
    void flip(QByteArray& bytes, qint64 every, qint64& seen)
    {
        if (every <= 0)
            return;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Flipping one bit guarantees that the byte changes. With every = 11 and a limit of
            // 100, bytes 11, 22 and so on up to 99 are damaged, nine in total; byte 110 and later
            // ones pass untouched.
            if (++seen % every == 0 && seen < damageLimit)
                bytes[i] = char(bytes[i] ^ 0x20);
        }
    }

    void start(const QStringList& command)
    {
        ZmodemMultiplexer::Io io;
        io.toTerminal = [this](const char* d, qsizetype n) { terminal.append(d, n); };
        io.toShell = [this](const QByteArray& bytes) {
            QByteArray copy = bytes;
            flip(copy, damageToPeer, seenToPeer);
            process.write(copy);
        };
        // Tells the engine how much the pipe has not taken yet. The bytesWritten handler below is
        // the other half: it lets the engine know that there is room again.
        io.shellBacklog = [this] { return process.bytesToWrite(); };
        // The multiplexer and its connections are set up before the process starts, so the first
        // output of the program already finds a receiver.
        mux = std::make_unique<ZmodemMultiplexer>(io);
        QObject::connect(mux.get(), &ZmodemMultiplexer::finished, [this](ZmodemOutcome o, const QString& d) {
            outcome = o;
            detail = d;
        });
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            QByteArray bytes = process.readAllStandardOutput();
            flip(bytes, damageToUs, seenToUs);
            mux->fromShell(bytes);
        });
        QObject::connect(&process, &QProcess::bytesWritten, [this](qint64) { mux->shellDrained(); });
        process.setWorkingDirectory(dir.path());
        // Keeps the program's messages on stderr out of the protocol stream. They can then be read
        // separately to explain a bad exit code.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(command.first(), command.mid(1));
        ASSERT_TRUE(process.waitForStarted()) << command.first().toStdString();
    }
    // Ends the program before the members go, because a test may leave early while a transfer is
    // still running. The multiplexer still exists during the wait, so late output has somewhere to
    // go.
    ~PipePeer()
    {
        process.kill();
        process.waitForFinished();
    }
};

bool haveLrzsz()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sz")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("rz")).isEmpty();
}

#define REQUIRE_LRZSZ()                                            \
    do {                                                           \
        if (!haveLrzsz())                                          \
            ORVANE_SKIP_OR_FAIL("lrzsz is not installed");         \
    } while (0)

TEST(ZmodemWithLrzsz, ReceivesWholeThroughDamageAndFromAnOffset)
{
    REQUIRE_LRZSZ();
    struct Case {
        const char* name;
        qsizetype size;
        qint64 damageToUs;
        qint64 damageToPeer;
        qint64 resumeAt;
    };
    // The last case resumes at 123457, which is 577 bytes past a multiple of 1024, and leaves
    // 176543 bytes for the sender to deliver.
    const Case cases[] = {
        {"clean", 300000, 0, 0, 0},
        {"damaged data", 600000, 70001, 0, 0},
        {"damaged answers", 200000, 0, 11, 0},
        {"resumed", 300000, 0, 0, 123457},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipePeer peer;
        const QByteArray content = randomBytes(c.size, 7);
        QFile file(peer.dir.filePath(QStringLiteral("data.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // The part that is already there, empty unless resuming. The sink appends to it, so the
        // final hash matches only if sz continues at exactly this offset, with no gap and no
        // overlap.
        QByteArray got = content.left(c.resumeAt);
        bool kept = false;
        peer.damageToUs = c.damageToUs;
        peer.damageToPeer = c.damageToPeer;
        if (c.damageToPeer)
            peer.damageLimit = 100;  // the first ZRINIT and ZRPOS
        peer.start({QStringLiteral("sz"), QStringLiteral("data.bin")});
        QObject::connect(peer.mux.get(), &ZmodemMultiplexer::fileOffered, [&](quint64 id, const ZmodemFileInfo& info) {
            EXPECT_EQ(info.pathName, "data.bin");
            EXPECT_EQ(info.length, c.size);
            peer.mux->acceptOffer(id, c.resumeAt, std::make_unique<MemorySink>(&got, &kept));
        });
        // A fatal check, because the next line dereferences the outcome.
        ASSERT_TRUE(waitUntil([&] { return peer.outcome.has_value(); }, 120000));
        EXPECT_EQ(*peer.outcome, ZmodemOutcome::Completed);
        EXPECT_TRUE(kept);
        EXPECT_EQ(QCryptographicHash::hash(got, QCryptographicHash::Sha256),
                  QCryptographicHash::hash(content, QCryptographicHash::Sha256));
        // The session ends on our side before sz has necessarily exited, and its exit code means
        // something only afterwards.
        EXPECT_TRUE(waitUntil([&] { return peer.process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(peer.process.exitCode(), 0) << peer.process.readAllStandardError().toStdString();
        EXPECT_FALSE(peer.mux->active());
    }
}

TEST(ZmodemWithLrzsz, SendsWholeThroughDamage)
{
    REQUIRE_LRZSZ();
    for (const qint64 damage : {qint64(0), qint64(90001)}) {
        SCOPED_TRACE(damage);
        PipePeer peer;
        const QByteArray content = randomBytes(500000, 9);
        // With 90001 the flips fall on bytes 90001, 180002, 270003, 360004 and 450005; the next
        // would be 540006, past the limit of 500000 set below.
        peer.damageToPeer = damage;
        peer.damageLimit = content.size(); // the last frames have no retry
        peer.start({QStringLiteral("rz"), QStringLiteral("-q")});
        QObject::connect(peer.mux.get(), &ZmodemMultiplexer::filesRequested, [&](quint64 id) {
            ZmodemOutgoing file;
            file.info.pathName = "sent.bin";
            file.info.length = content.size();
            file.info.mode = 0100644;
            // Called with the offset at which the receiver wants the data to begin. The buffer
            // must get its data before it is opened, since QBuffer ignores setData on an open
            // device, and it must be open before it can seek.
            file.accept = [&](qint64 offset, QString*) {
                auto device = std::make_unique<QBuffer>();
                device->setData(content);
                device->open(QIODevice::ReadOnly);
                device->seek(offset);
                return std::unique_ptr<QIODevice>(std::move(device));
            };
            peer.mux->provideFiles(id, {file});
        });
        ASSERT_TRUE(waitUntil([&] { return peer.outcome.has_value(); }, 120000));
        EXPECT_EQ(*peer.outcome, ZmodemOutcome::Completed) << peer.detail.toStdString();
        // rz has to exit before its file is read back; until then the last bytes may not have
        // reached the disk.
        EXPECT_TRUE(waitUntil([&] { return peer.process.state() == QProcess::NotRunning; }, 20000));
        QFile sent(peer.dir.filePath(QStringLiteral("sent.bin")));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(sent.readAll(), QCryptographicHash::Sha256),
                  QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    }
}

// Starts sz on 20 MiB of random bytes (from `seed`) and returns once the
// first 100 kB have arrived in `got`.
static void receiveBigFile(PipePeer& peer, quint32 seed, QByteArray& got, bool& kept)
{
    QFile file(peer.dir.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(randomBytes(20 * 1024 * 1024, seed));
    file.close();
    peer.start({QStringLiteral("sz"), QStringLiteral("big.bin")});
    // The connection outlives this function, so the handler captures just the caller's objects by
    // reference and none of the locals here.
    QObject::connect(peer.mux.get(), &ZmodemMultiplexer::fileOffered, [&peer, &got, &kept](quint64 id, const ZmodemFileInfo&) {
        peer.mux->acceptOffer(id, 0, std::make_unique<MemorySink>(&got, &kept));
    });
    // 100000 of 20971520 bytes is early enough that the transfer is still running when the caller
    // interrupts it.
    ASSERT_TRUE(waitUntil([&] { return got.size() > 100000; }));
}

TEST(ZmodemWithLrzsz, TheAbortKeyCancelsAndTheOutputIsTheShellsAgain)
{
    REQUIRE_LRZSZ();
    PipePeer peer;
    QByteArray got;
    bool kept = false;
    receiveBigFile(peer, 3, got, kept);
    // A failed ASSERT in the helper returns from the helper alone, so the test has to check for it
    // and stop by itself.
    if (HasFatalFailure())
        return;
    // Other keys are dropped; the fifth Ctrl+C aborts.
    for (int i = 0; i < 4; ++i)
        peer.mux->typed("x\x03");
    // Four Ctrl+C with an "x" before each have been typed so far: the other keys neither reset the
    // count nor add to it.
    EXPECT_TRUE(peer.mux->active());
    peer.mux->typed("\x03");
    // Checked without waiting: the abort is reported before typed() returns.
    EXPECT_EQ(peer.outcome, ZmodemOutcome::AbortedByUser);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(got.isEmpty());  // discarded
    EXPECT_TRUE(waitUntil([&] { return peer.process.state() == QProcess::NotRunning; }, 20000));
    // Typed input goes to the shell again.
    EXPECT_FALSE(peer.mux->active());
}

TEST(ZmodemWithLrzsz, APeerThatCancelsEndsTheSession)
{
    REQUIRE_LRZSZ();
    PipePeer peer;
    QByteArray got;
    bool kept = false;
    receiveBigFile(peer, 4, got, kept);
    if (HasFatalFailure())
        return;
    // sz sends its cancel sequence when told to stop.
    ::kill(pid_t(peer.process.processId()), SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return peer.outcome.has_value(); }));
    // Must differ from AbortedByUser, as the end came through the data stream and not from the
    // keyboard.
    EXPECT_EQ(*peer.outcome, ZmodemOutcome::CancelledByPeer);
    EXPECT_FALSE(kept);
}

TEST(ZmodemMultiplexerText, PlainOutputAndLookAlikesReachTheTerminalUnchanged)
{
    QByteArray terminal;
    QByteArray shell;
    ZmodemMultiplexer::Io io;
    io.toTerminal = [&](const char* d, qsizetype n) { terminal.append(d, n); };
    io.toShell = [&](const QByteArray& b) { shell.append(b); };
    io.shellBacklog = [] { return qint64(0); };
    ZmodemMultiplexer mux(io);
    // A start sequence with a wrong CRC, split across chunks, then text.
    const QByteArray text = QByteArray("ls\r\n**\x18" "B0", 9);
    // The cut falls after the first nine bytes, in the middle of the look-alike header. Whatever
    // the multiplexer holds back while it decides has to come out again, in order and ahead of the
    // text that follows.
    const QByteArray rest = "100000023be51\r\nnext line\x18x";
    mux.fromShell(text);
    mux.fromShell(rest);
    EXPECT_EQ(terminal, text + rest);
    EXPECT_FALSE(mux.active());
    mux.typed("echo hi\r");
    EXPECT_EQ(shell, "echo hi\r");
}

} // namespace
} // namespace orvane::platform
