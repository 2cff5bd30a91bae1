// What a host can make the terminal emulator pay for, beside what the same
// bytes cost as ordinary lines, in one run:
//   - one unbroken line at a narrow width (the wrap of every row),
//   - a flood of distinct hyperlinks (OSC 8) and of underline colours (SGR
//     58), more than their slot tables hold, with a small and a large
//     scroll-back,
//   - prompt-coloured lines whose SGR has more parameters than libvterm
//     holds (split by the sequence gate).
// Each hostile input is timed against ordinary printable lines of the same
// size through an emulator of the same size, and the floods also against
// the same sequences naming a few addresses or colours over and over (what
// the slot tables cost beyond the parsing); the ratios are the figures.
//
//   terminal_hostile_bench [megabytes of the long line] [links]   (default 10, 500000)
#include "platform/terminal/terminal_emulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

using namespace orvane::platform;

namespace {

constexpr std::size_t kChunk = 64 * 1024; // what one turn of the SSH thread hands over

double feedSeconds(const QByteArray& bytes, int rows, int cols, int scrollback)
{
    TerminalEmulator t(rows, cols, scrollback);
    QElapsedTimer timer;
    timer.start();
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(kChunk))
        t.write(bytes.constData() + at, std::size_t(std::min<qsizetype>(qsizetype(kChunk), bytes.size() - at)));
    return double(timer.nsecsElapsed()) / 1e9;
}

// Ordinary lines of printable text, `size` bytes in all.
QByteArray ordinaryLines(qsizetype size, int lineLength)
{
    QByteArray out;
    out.reserve(size);
    for (int i = 0; out.size() < size; ++i) {
        out.append(char('a' + i % 26));
        if ((i + 1) % lineLength == 0)
            out.append("\r\n");
    }
    out.truncate(size);
    return out;
}

// `alike`, when given, is the same kind of input without what makes it
// hostile (a few addresses or colours used over and over), for a second ratio.
void compare(const char* name, const QByteArray& hostile, int rows, int cols, int scrollback,
             const QByteArray& alike = {})
{
    const QByteArray plain = ordinaryLines(hostile.size(), 78);
    const double hostileSeconds = feedSeconds(hostile, rows, cols, scrollback);
    const double plainSeconds = feedSeconds(plain, rows, cols, scrollback);
    std::printf("%-42s %5.1f MB %7.3f s | ordinary lines %6.3f s, ratio %5.2f", name, double(hostile.size()) / 1e6,
                hostileSeconds, plainSeconds, hostileSeconds / plainSeconds);
    if (!alike.isEmpty()) {
        const double alikeSeconds = feedSeconds(alike, rows, cols, scrollback);
        std::printf(" | few repeated %6.3f s, ratio %5.2f", alikeSeconds, hostileSeconds / alikeSeconds);
    }
    std::printf("\n");
    std::fflush(stdout);
}

QByteArray links(int count, int distinct)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "\x1b]8;;http://host/" + QByteArray::number(100000 + i % distinct) + "\x1b\\link\x1b]8;;\x1b\\\r\n";
    return out;
}

QByteArray underlineColours(int count, int distinct)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int c = 70000 + i % distinct;
        out += "\x1b[4;58;2;" + QByteArray::number(c % 256) + ';' + QByteArray::number(c / 256 % 256) + ';'
            + QByteArray::number(c / 65536) + "mline\x1b[m\r\n";
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int linkCount = argc > 2 ? std::atoi(argv[2]) : 500000;

    std::printf("the same bytes as ordinary 78-column lines, and as the same kind of input with a few repeated\n"
                "addresses or colours; %d links or colours\n", linkCount);
    QByteArray line(qsizetype(megabytes * 1e6), 'x');
    for (qsizetype i = 0; i < line.size(); ++i)
        line[i] = char('a' + i % 26);
    compare("one unbroken line, 10 columns", line, 24, 10, 1000);
    compare("one unbroken line, 80 columns", line, 24, 80, 1000);

    const QByteArray linkFlood = links(linkCount, linkCount);
    const QByteArray fewLinks = links(linkCount, 100);
    compare("distinct links, 1,000-line scroll-back", linkFlood, 24, 80, 1000, fewLinks);
    compare("distinct links, 10,000-line scroll-back", linkFlood, 24, 80, 10000, fewLinks);

    const QByteArray colourFlood = underlineColours(linkCount, linkCount);
    const QByteArray fewColours = underlineColours(linkCount, 30);
    compare("distinct underline colours, 1,000 lines", colourFlood, 24, 80, 1000, fewColours);
    compare("distinct underline colours, 10,000 lines", colourFlood, 24, 80, 10000, fewColours);

    QByteArray prompts;
    for (int i = 0; i < linkCount / 5; ++i)
        prompts += "\x1b[0;1;2;3;4;5;7;9;38;2;10;20;30;48;2;40;50;60muser@host:~$ \x1b[m ls -l\r\n";
    compare("prompt lines with 18-parameter SGRs", prompts, 24, 80, 1000);
    return 0;
}
