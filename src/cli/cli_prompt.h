#pragma once

#include <QString>

#include <optional>

namespace orvane::cli {

/// One line from standard input, after `prompt` on standard error; without
/// echo when standard input is a terminal. Nothing at the end of input.
std::optional<QString> readHiddenLine(const QString& prompt);

} // namespace orvane::cli
