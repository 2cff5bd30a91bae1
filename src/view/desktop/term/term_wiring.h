#pragma once

#include "core/model/host_model.h"

#include <QString>

namespace orvane::view {

/// Whose host key a session asks about: the host's name for `hop` 0, else
/// "跳板机 N/M: name" for the Nth of the host's M jump hosts.
QString hostKeySubject(const core::HostModel& host, int hop);

/// Connects the terminal sessions to the rest of the program at start-up:
/// settings, hosts, keys, the host key file, the colour scheme, the
/// highlight rules, the page "/term" and the questions sessions ask.
void wireTerminals();

} // namespace orvane::view
