#include "server/mailer.h"

#include "server/options.h"
#include "server/server_log.h"

#include <QDateTime>
#include <QUrl>

#include <curl/curl.h>

#include <stdexcept>

namespace orvane::server {

Mailer::Mailer(const Options& options)
    : m_options(options)
{
}

namespace {
struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, size_t(u->data.size() - u->at));
    memcpy(buffer, u->data.constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}
} // namespace

void Mailer::sendCode(const QString& address, const QString& code)
{
    if (m_options.smtpUrl.isEmpty()) {
        logLine(QStringLiteral("e-mail code for %1: %2 (no SMTP server is set: --smtp-url)").arg(address, code));
        return;
    }
    const QString from = m_options.smtpFrom.isEmpty() ? m_options.smtpUser : m_options.smtpFrom;
    Upload mail;
    mail.data = QStringLiteral("Date: %1\r\nTo: <%2>\r\nFrom: <%3>\r\nSubject: Orvane verification code\r\n"
                               "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                               "Your Orvane verification code is %4. It is valid for 10 minutes.\r\n"
                               "您的 Orvane 验证码是 %4，10 分钟内有效。\r\n")
                    .arg(QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date), address, from, code)
                    .toUtf8();
    CURL* curl = curl_easy_init();
    if (!curl)
        throw std::runtime_error("libcurl could not start");
    const QByteArray url = m_options.smtpUrl.toUtf8(), user = m_options.smtpUser.toUtf8(),
                     pwd = m_options.smtpPassword.toUtf8(), fromAddr = ('<' + from + '>').toUtf8(),
                     to = ('<' + address + '>').toUtf8();
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, pwd.constData());
    }
    // STARTTLS is required on smtp://, so a password never crosses in clear;
    // only a relay on this machine (a local postfix) may go without it.
    const QString host = QUrl(m_options.smtpUrl).host();
    const bool local = host == QLatin1StringView("localhost") || host.startsWith(QLatin1StringView("127."))
        || host == QLatin1StringView("::1");
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(local ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, fromAddr.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &mail);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("the SMTP server did not take the mail: ") + curl_easy_strerror(rc));
    logLine(QStringLiteral("e-mail code sent to %1").arg(address));
}

} // namespace orvane::server
