#pragma once

namespace orvane::core {
class TermModel;
}

namespace orvane::view {

/// Answers a session's ZMODEM questions with the desktop's pickers: a
/// folder for each file the host offers (sz), the files to send when the
/// host waits for them (rz). The pickers do not block the window; the
/// transfer waits for their answer.
void watchZmodem(core::TermModel* session);

} // namespace orvane::view
