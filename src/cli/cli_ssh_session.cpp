/*
 * Makes an SSH connection look synchronous to a subcommand: the client's signals set local flags,
 * and a wait on the event loop turns them into a plain true or false. Prompts that arrive during
 * that wait are answered from the same options the connection was started with.
 */
#include "cli/cli_ssh_session.h"

#include "core/common/util/host_text.h"
#include "platform/ssh/ssh_prompt_request.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

namespace orvane::cli {

using namespace orvane::platform;

void runUntil(const std::function<bool()>& done)
{
    // Sleeps between events, so `done` is tested again only after something was processed; an
    // event handler has to make it true.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

CliSshSession::CliSshSession(SshConnectOptions options) : m_options(std::move(options)) {}

bool CliSshSession::connect()
{
    QObject::connect(&m_client, &SshClient::promptRequested, &m_client, [this](SshPromptRequest* request) {
        const SshPromptInfo& info = request->info();
        // Hops count from 1: hop 1 is jumpHosts[0], and 0 means the target itself.
        const SshEndpoint& endpoint = info.hop > 0 ? m_options.jumpHosts.value(info.hop - 1) : m_options.target;
        // Hidden prompts ask for the password; anything else we cannot answer unattended.
        QStringList answers;
        for (const SshPromptInfo::Prompt& prompt : info.prompts) {
            // One visible prompt declines the whole request, even after hidden ones were
            // collected.
            if (prompt.echo) {
                request->decline();
                return;
            }
            answers.append(endpoint.credentials.password);
        }
        request->answer(answers);
        request->deleteLater();
    });
    bool finished = false;
    SshError error;
    QObject::connect(&m_client, &SshClient::connected, &m_client, [&] { finished = true; });
    QObject::connect(&m_client, &SshClient::failed, &m_client, [&](const SshError& e) {
        error = e;
        finished = true;
    });
    m_client.connectToHost(m_options);
    runUntil([&] { return finished; });
    if (!error.isError())
        return true;
    const char* what = error.kind == SshError::Kind::Authentication ? "Authentication Failed: " : "Connection Failed: ";
    // The message may carry what the host sent (its disconnect reason, the
    // algorithms it offers): shown escaped, never obeyed by the terminal.
    std::fprintf(stderr, "orvane-cli: %s%s\n", what, core::printableHostText(error.message).toUtf8().constData());
    return false;
}

} // namespace orvane::cli
