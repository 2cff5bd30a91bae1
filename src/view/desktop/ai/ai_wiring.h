#pragma once

namespace orvane::view {

class HomePage;

/// Puts the assistant's panel into the window's floating panel frame and
/// lets its answers' commands reach the current terminal.
void wireAssistant(HomePage& home);

} // namespace orvane::view
