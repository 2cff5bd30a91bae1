/*
 * Turns a stored host record into what the SSH engine needs to connect. hostEndpoint adds address
 * and port to the credentials that hostCredentials builds.
 */
#include "core/logic/hosts/host_credentials.h"

namespace orvane::core {

platform::SshCredentials hostCredentials(const HostModel& host, const CertificateLookup& findCertificate,
                                         const QString& agentSocket)
{
    platform::SshCredentials credentials;
    // Without useAgent both agent fields keep their defaults, even when the caller passes a
    // socket.
    if (host.useAgent) {
        credentials.agentSocket = agentSocket;
        credentials.forwardAgent = host.forwardAgent;
    }
    credentials.user = host.username;
    credentials.password = host.password.value_or(QString());
    credentials.keyboardInteractive = true;
    // Calling an empty std::function throws, so the lookup itself is tested. When it finds
    // nothing, no key is added and the password remains.
    if (host.certificateId && !host.certificateId->isEmpty() && findCertificate) {
        if (const auto certificate = findCertificate(*host.certificateId)) {
            credentials.keys.append({certificate->privateKey.toUtf8(),
                                     certificate->privateKeyPassword.value_or(QString()).trimmed().toUtf8()});
        }
    }
    return credentials;
}

platform::SshEndpoint hostEndpoint(const HostModel& host, const CertificateLookup& findCertificate,
                                   const QString& agentSocket)
{
    platform::SshEndpoint endpoint;
    endpoint.host = host.ipAddress;
    endpoint.port = quint16(host.port);
    endpoint.credentials = hostCredentials(host, findCertificate, agentSocket);
    return endpoint;
}

} // namespace orvane::core
