#pragma once

#include "core/model/certificate_model.h"
#include "core/model/host_model.h"
#include "platform/ssh/ssh_endpoint.h"

#include <functional>
#include <optional>

namespace orvane::core {

using CertificateLookup = std::function<std::optional<CertificateModel>(const QString& id)>;

/// How to log in to `host`: its user and password, and the private key
/// stored under its `certificateId` (with the key's pass phrase, trimmed),
/// keyboard-interactive first. The key text goes to the engine as stored;
/// the engine trims it and unifies its line ends. `agentSocket` is the
/// user's ssh-agent (empty: none); it is tried first, and forwarded, as the
/// host's options say.
platform::SshCredentials hostCredentials(const HostModel& host, const CertificateLookup& findCertificate,
                                         const QString& agentSocket = {});

/// The endpoint of `host` (address, port, credentials).
platform::SshEndpoint hostEndpoint(const HostModel& host, const CertificateLookup& findCertificate,
                                   const QString& agentSocket = {});

} // namespace orvane::core
