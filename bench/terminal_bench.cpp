// Terminal engine throughput: our emulator (libvterm state layer + our ring
// screen + scroll-back + highlight pass with three rules) beside libvterm's
// state layer alone (the ceiling of this design) and libvterm's own screen
// layer with a 1000-line scroll-back, on the same inputs, in one run; then
// find over a full scroll-back of 1,000 lines of 200 columns.
//
//   terminal_bench [megabytes]   (default 100)
#include "platform/terminal/highlight_pass.h"
#include "platform/terminal/terminal_emulator.h"
#include "platform/terminal/terminal_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vterm.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <vector>

using namespace orvane::platform;

namespace {

// The four engines in report() get this same grid, so their rates compare like with like.
// reportFind() keeps the rows but has a width of its own.
constexpr int kRows = 40;
constexpr int kCols = 120;
// Input arrives in pieces of this size. The highlight pass runs once per piece, so a smaller chunk
// means more passes over the same bytes and a lower rate for the emulator with rules.
constexpr std::size_t kChunk = 32 * 1024;

// The fixed seed gives the same bytes in each run, so results can be compared between runs. Base64
// turns 3 bytes into 4 characters, hence the 3/4: for 76 bytes asked, 57 random ones become one
// line of 76 characters. The line ends come on top of the size asked for.
QByteArray base64Text(std::size_t bytes)
{
    std::mt19937_64 rng(1);
    QByteArray raw;
    raw.resize(qsizetype(bytes * 3 / 4));
    for (qsizetype i = 0; i < raw.size(); i += 8) {
        const std::uint64_t v = rng();
        // The last step copies only what is left. With 57 raw bytes, the step at 56 copies one
        // byte; a full 8 would write past the end of the array.
        std::memcpy(raw.data() + i, &v, std::size_t(std::min<qsizetype>(8, raw.size() - i)));
    }
    const QByteArray encoded = raw.toBase64();
    QByteArray out;
    // Two bytes of line end for every 76 characters is one extra byte in 38.
    out.reserve(qsizetype(bytes + bytes / 38));
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        // mid() returns a shorter piece at the end, so a partial last line still gets its line
        // end.
        out += encoded.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray seqOutput(int count)
{
    QByteArray out;
    // Ten bytes hold eight digits and the line end, which is enough for any count below 100
    // million.
    out.reserve(qsizetype(count) * 10);
    for (int i = 1; i <= count; ++i) {
        out += QByteArray::number(i);
        out += "\r\n";
    }
    return out;
}

// Coloured output as `ls --color` or `git log --color` write it: a colour
// change every few words.
QByteArray colouredOutput(std::size_t bytes)
{
    // The mix has basic, 256-colour and direct RGB foregrounds next to bold, faint and a styled
    // underline, so the parser meets short and long parameter lists and the colon form.
    static const char* const colours[] = {"\x1b[1;34m", "\x1b[32m", "\x1b[0m", "\x1b[38;5;208m", "\x1b[2m",
                                          "\x1b[33m", "\x1b[38;2;10;200;90m", "\x1b[4:3m"};
    std::mt19937 rng(7);
    QByteArray out;
    out.reserve(qsizetype(bytes + 256));
    int column = 0;
    // The size is checked only before a word, so the text can run past the limit by one word with
    // its escape sequences. That is 35 bytes at most, well within the 256 spare bytes reserved.
    while (std::size_t(out.size()) < bytes) {
        out += colours[rng() % 8];
        const int word = 3 + int(rng() % 9);
        for (int i = 0; i < word; ++i)
            out += char('a' + rng() % 26);
        out += ' ';
        // Only printed characters count, since escape sequences take up no cell. A line can stand
        // at 100 and still get a word of 11 letters and a space, so it ends at 112 cells or fewer
        // and never wraps at 120 columns.
        column += word + 1;
        if (column > 100) {
            out += "\x1b[0m\r\n";
            column = 0;
        }
    }
    return out;
}

// Returns seconds. Callers build their terminal before the call and free it after, so only the
// feeding is timed. An empty input never calls feed.
double timeFeed(const QByteArray& input, const std::function<void(const char*, std::size_t)>& feed)
{
    QElapsedTimer timer;
    timer.start();
    // The last piece takes the remainder: 100,000 bytes go in as three pieces of 32,768 and one of
    // 1,696.
    for (qsizetype at = 0; at < input.size(); at += qsizetype(kChunk))
        feed(input.constData() + at, std::size_t(std::min<qsizetype>(qsizetype(kChunk), input.size() - at)));
    return double(timer.nsecsElapsed()) / 1e9;
}

// The callbacks store nothing and return 1, which tells libvterm that the event was handled. What
// remains is the cost of parsing and of keeping the terminal state.
double stateOnly(const QByteArray& input)
{
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 1);
    VTermState* state = vterm_obtain_state(vt);
    // Filled by position, so the order has to follow the fields of VTermStateCallbacks. The
    // lambdas capture nothing, which is what lets them convert to plain C function pointers.
    static VTermStateCallbacks callbacks = {
        [](VTermGlyphInfo*, VTermPos, void*) { return 1; },
        [](VTermPos, VTermPos, int, void*) { return 1; },
        [](VTermRect, int, int, void*) { return 1; },
        [](VTermRect, VTermRect, void*) { return 1; },
        [](VTermRect, int, void*) { return 1; },
        [](void*) { return 1; },
        [](VTermAttr, VTermValue*, void*) { return 1; },
        [](VTermProp, VTermValue*, void*) { return 1; },
        [](void*) { return 1; },
        [](int, int, VTermPos*, void*) { return 1; },
        nullptr,
    };
    vterm_state_set_callbacks(state, &callbacks, nullptr);
    // libvterm wants a reset before the first input; doing it here also keeps it out of the timed
    // part.
    vterm_state_reset(state, 1);
    const double seconds = timeFeed(input, [&](const char* b, std::size_t n) { vterm_input_write(vt, b, n); });
    vterm_free(vt);
    return seconds;
}

// libvterm keeps no scroll-back itself: it hands each row that leaves the top to sb_pushline.
// Copying and storing those rows is therefore part of the time measured here.
double libvtermScreen(const QByteArray& input)
{
    VTerm* vt = vterm_new(kRows, kCols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    struct Scrollback {
        std::deque<std::vector<VTermScreenCell>> lines;
    } scrollback;
    // The callbacks not set below stay null, and libvterm skips those.
    static VTermScreenCallbacks callbacks = {};
    callbacks.sb_pushline = [](int cols, const VTermScreenCell* cells, void* user) {
        // A lambda without captures can reach the scroll-back only through the user pointer given
        // to vterm_screen_set_callbacks.
        auto* sb = static_cast<Scrollback*>(user);
        sb->lines.emplace_back(cells, cells + cols);
        // Row 1,001 pushes out the oldest one, so memory stays bounded on long inputs.
        if (sb->lines.size() > 1000)
            sb->lines.pop_front();
        return 1;
    };
    vterm_screen_set_callbacks(screen, &callbacks, &scrollback);
    vterm_screen_reset(screen, 1);
    const double seconds = timeFeed(input, [&](const char* b, std::size_t n) { vterm_input_write(vt, b, n); });
    vterm_free(vt);
    return seconds;
}

// The highlight pass runs inside the timed feed, after each chunk. Its cost is the difference from
// oursWithoutHighlights(), which drives the same emulator on the same chunks.
double ours(const QByteArray& input)
{
    TerminalEmulator terminal(kRows, kCols);
    HighlightPass pass;
    // None of the generated inputs contains a dot in its text, so the second rule measures a
    // pattern that is looked for but never found.
    pass.setRules({{QStringLiteral("ERROR|FATAL"), QStringLiteral("#F00")},
                   {QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"), QStringLiteral("#0F0")},
                   {QStringLiteral("warn(ing)?"), QStringLiteral("#FA0")}});
    return timeFeed(input, [&](const char* b, std::size_t n) {
        terminal.write(b, n);
        pass.run(terminal);
    });
}

double oursWithoutHighlights(const QByteArray& input)
{
    TerminalEmulator terminal(kRows, kCols);
    return timeFeed(input, [&](const char* b, std::size_t n) { terminal.write(b, n); });
}

void report(const char* name, const QByteArray& input)
{
    // Only whether the variable is set counts, not its value.
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_ONLY_OURS")) { // for profiling
        std::printf("%s: %.1f MB/s\n", name, double(input.size()) / 1e6 / ours(input));
        return;
    }
    // Megabytes are decimal here. The ratios printed last divide times rather than rates: 1 s for
    // the state layer and 2 s for ours shows as 0.50x.
    const double mb = double(input.size()) / 1e6;
    const double tState = stateOnly(input);
    const double tScreen = libvtermScreen(input);
    const double tOurs = ours(input);
    const double tBare = oursWithoutHighlights(input);
    std::printf("%s (%.1f MB, %dx%d, %zu KiB chunks)\n", name, mb, kCols, kRows, kChunk / 1024);
    std::printf("  libvterm state layer alone : %8.1f MB/s\n", mb / tState);
    std::printf("  libvterm screen layer      : %8.1f MB/s\n", mb / tScreen);
    std::printf("  Orvane emulator alone      : %8.1f MB/s\n", mb / tBare);
    std::printf("  Orvane emulator + 3 rules  : %8.1f MB/s  (%.2fx the state layer, %.2fx the screen layer)\n",
                mb / tOurs, tState / tOurs, tScreen / tOurs);
}

} // namespace

// Find over a full scroll-back: 1,000 lines of 200 columns, hits on every
// line; the time to find them all and to work out the marked cells of every
// line (what painting the whole buffer would ask).
void reportFind()
{
    constexpr int kFindCols = 200;
    constexpr int kLines = 1000;
    TerminalEmulator terminal(kRows, kFindCols, kLines);
    std::mt19937 rng(3);
    // The extra screenful makes sure the scroll-back is full although the last lines are still on
    // the screen.
    for (int i = 0; i < kLines + kRows; ++i) {
        QByteArray line;
        // A word starts at column 187 at the latest and has at most 8 characters ("data999 "), so
        // a line ends at 195 and left() below cuts nothing off.
        while (line.size() < kFindCols - 12) {
            line += (rng() % 5 == 0) ? QByteArray("error ") : QByteArray("data") + QByteArray::number(rng() % 1000) + ' ';
        }
        terminal.write(line.left(kFindCols) + "\r\n");
    }
    const TerminalScreen& screen = terminal.screen();
    // Returns the mean milliseconds per round, so the number of hits has to leave through the
    // reference.
    auto timeSearch = [&](const QString& needle, TerminalSearch::Options options, std::size_t& hits) {
        constexpr int kRounds = 20;
        TerminalSearch search;
        std::vector<TerminalSearch::RowSpan> spans;
        QElapsedTimer timer;
        timer.start();
        for (int round = 0; round < kRounds; ++round) {
            search.run(screen, needle, options, UINT64_MAX);
            for (std::size_t i = 0; i < screen.lineCount(); ++i)
                search.spansOnRow(screen.firstAbsolute() + i, kFindCols, spans);
        }
        hits = search.hits().size();
        return double(timer.nsecsElapsed()) / 1e6 / kRounds;
    };
    std::size_t hits = 0;
    std::printf("find over %zu lines x %d columns (time to find and mark all hits; a frame is 16.7 ms)\n",
                screen.lineCount(), kFindCols);
    const double plain = timeSearch(QStringLiteral("error"), {}, hits);
    std::printf("  text \"error\", any case     : %7.2f ms  %6zu hits  (%.3f frames)\n", plain, hits, plain / 16.7);
    // The buffer holds only "error" in lower case, so this finds nothing and times a scan without
    // any cells to mark.
    const double exact = timeSearch(QStringLiteral("Error"), {true, false}, hits);
    std::printf("  text \"Error\", exact case   : %7.2f ms  %6zu hits  (%.3f frames)\n", exact, hits, exact / 16.7);
    // Needs three digits: data7 and data42 are passed over, data100 to data999 match.
    const double regex = timeSearch(QStringLiteral("data\\d{3}"), {false, true}, hits);
    std::printf("  regex data\\d{3}            : %7.2f ms  %6zu hits  (%.3f frames)\n", regex, hits, regex / 16.7);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 100;
    report("base64 random text", base64Text(megabytes * 1000 * 1000));
    // The default of 100 gives 10,000,000 numbers, about 88.9 MB with their line ends.
    report("seq 1 10000000", seqOutput(int(megabytes * 100000)));
    report("coloured words", colouredOutput(megabytes * 1000 * 1000 / 4));
    reportFind();
    return 0;
}
