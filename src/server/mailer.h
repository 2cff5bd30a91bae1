#pragma once

#include <QString>

namespace orvane::server {

struct Options;

/// Sends e-mail codes through the operator's SMTP server (libcurl), or,
/// without one, writes each code to the log on one line with its address,
/// so that a single user of a laptop server can still register.
class Mailer {
public:
    explicit Mailer(const Options& options);

    /// Blocks until the mail is handed over; throws with the reason when it
    /// cannot be (the text names the SMTP server, never the code).
    void sendCode(const QString& address, const QString& code);

private:
    const Options& m_options;
};

} // namespace orvane::server
