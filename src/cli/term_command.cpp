// orvane-cli term render: replays bytes (a session recording, or any
// captured output) through the terminal emulator the tabs use and prints
// the final screen as text.
#include "cli/cli_command.h"
#include "platform/terminal/terminal_emulator.h"

#include <QFile>

#include <cstdio>

namespace orvane::cli {

namespace {

// History limit used with --scrollback; without that option the emulator is given a limit of 0.
constexpr int kScrollbackLines = 10000;

// The stream decides the exit status: help that was asked for goes to stdout with 0, a usage error
// to stderr with 2.
int renderUsage(FILE* out)
{
    std::fputs("usage: orvane-cli term render [--cols N] [--rows N] [--scrollback] [--raw] FILE\n"
               "Replays FILE (\"-\" for standard input) through the terminal emulator and prints the\n"
               "final screen as text (default 80 x 24); --scrollback prints the scroll-back before it.\n"
               "A line break alone returns to the first column too, as in a session log; --raw feeds\n"
               "the bytes exactly as they are, as a program's output reaches a terminal.\n",
               out);
    return out == stdout ? 0 : 2;
}

// Reads the number after the option at `i` and moves `i` onto it. A missing value or text such as
// "80x" leaves `ok` false; 4096 is accepted, 0 and 4097 are not.
bool readSize(const QStringList& args, qsizetype& i, int& value)
{
    bool ok = false;
    value = i + 1 < args.size() ? args.at(i + 1).toInt(&ok) : 0;
    ++i;
    return ok && value > 0 && value <= 4096;
}

// Feeds the file to the emulator in chunks, then reads back the rows it ends up with. Returns 0 on
// success, 1 when the input cannot be read and 2 for bad arguments.
int runRender(const QStringList& args)
{
    int cols = 80;
    int rows = 24;
    bool scrollback = false;
    bool raw = false;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return renderUsage(stdout);
        if (arg == QLatin1String("--cols") || arg == QLatin1String("--rows")) {
            int value = 0;
            if (!readSize(args, i, value)) {
                std::fprintf(stderr, "orvane-cli term render: %s takes a number from 1 to 4096\n", arg.toUtf8().constData());
                return 2;
            }
            (arg == QLatin1String("--cols") ? cols : rows) = value;
        } else if (arg == QLatin1String("--scrollback")) {
            scrollback = true;
        } else if (arg == QLatin1String("--raw")) {
            // The first free argument becomes the path and a second one is an error. A leading
            // dash marks an option, except for "-" alone, which means standard input.
            raw = true;
        } else if (path.isEmpty() && (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-"))) {
            path = arg;
        } else {
            std::fprintf(stderr, "orvane-cli term render: unexpected argument '%s'\n", arg.toUtf8().constData());
            return 2;
        }
    }
    if (path.isEmpty())
        return renderUsage(stderr);
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "orvane-cli term render: cannot read %s: %s\n", path.toUtf8().constData(),
                     file.errorString().toUtf8().constData());
        return 1;
    }
    platform::TerminalEmulator terminal(rows, cols, scrollback ? kScrollbackLines : 0);
    // Last byte of the input so far, kept across chunks: when "\r" ends one chunk and "\n" starts
    // the next, no second "\r" is added.
    char previous = 0;
    while (!file.atEnd()) {
        QByteArray chunk = file.read(1 << 16);
        // An empty read counts as a failure only when the file also reports an error.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            std::fprintf(stderr, "orvane-cli term render: cannot read %s: %s\n", path.toUtf8().constData(),
                         file.errorString().toUtf8().constData());
            return 1;
        }
        if (raw) {
            terminal.write(chunk);
            continue;
        }
        // As the log viewer does: a line break without a carriage return (a
        // session log's marker lines) returns to the first column too.
        QByteArray replay;
        // Leaves room for 64 added carriage returns; with more of them the array grows by itself.
        replay.reserve(chunk.size() + 64);
        for (const char c : std::as_const(chunk)) {
            // "a\nb" is fed as "a\r\nb", while "a\r\nb" passes unchanged.
            if (c == '\n' && previous != '\r')
                replay.append('\r');
            replay.append(c);
            previous = c;
        }
        terminal.write(replay);
    }
    const qint64 lines = terminal.lineCount();
    // Without --scrollback only the last `rows()` lines are printed; the lower bound of 0 covers a
    // count smaller than the screen.
    const qint64 first = scrollback ? 0 : std::max<qint64>(0, lines - terminal.rows());
    // Blank rows at the bottom of the screen are left out.
    qint64 last = lines - 1;
    // Stops at `first`, so an all-blank screen leaves `last` below `first` and nothing is printed.
    // Blank rows above the last text are kept.
    while (last >= first && terminal.lineText(last).isEmpty())
        --last;
    QByteArray out;
    for (qint64 row = first; row <= last; ++row)
        out.append(terminal.lineText(row).toUtf8()).append('\n');
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return 0;
}

// No arguments, or a first one starting with a dash, prints the usage with status 0; any other
// word except "render" gives it on stderr with status 2.
int runTerm(const QStringList& args)
{
    if (!args.isEmpty() && args.first() == QLatin1String("render"))
        return runRender(args.mid(1));
    return renderUsage(args.isEmpty() || args.first().startsWith(QLatin1Char('-')) ? stdout : stderr);
}

} // namespace

ORVANE_CLI_COMMAND(term, "term", "term render [--cols N] [--rows N] [--scrollback] [--raw] FILE   print the screen bytes leave", runTerm)

} // namespace orvane::cli
