/*
 * Reads one line from standard input, switching terminal echo off around the read and putting the
 * saved settings back before it returns.
 */
#include "cli/cli_prompt.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace orvane::cli {

std::optional<QString> readHiddenLine(const QString& prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    if (terminal)
        std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    // Stays false for a pipe, or when the settings cannot be read, so the restore below never
    // writes a zeroed `saved` to the terminal.
    const bool quieted = terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quieted) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (quieted) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    if (!got)
        return std::nullopt;
    return QString::fromStdString(line);
}

} // namespace orvane::cli
