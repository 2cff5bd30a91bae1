#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace orvane::test {

/// A mail server on 127.0.0.1 that takes every message (plain SMTP, no
/// TLS, no log-in) and keeps what it was sent, for the e-mail code tests.
class FakeSmtp {
public:
    FakeSmtp();
    ~FakeSmtp();

    QString url() const;
    /// Every message's envelope and data so far.
    QByteArray received() const;

private:
    struct Runner;
    std::unique_ptr<Runner> m_runner;
};

} // namespace orvane::test
