#pragma once

namespace orvane::view {

/// Connects the terminal sessions to the rest of the program at start-up:
/// settings, hosts, keys, the host key file, the colour scheme, the
/// highlight rules, the page "/term" and the questions sessions ask.
void wireTerminals();

} // namespace orvane::view
