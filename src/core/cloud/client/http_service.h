#pragma once

#include "api/endpoints.h"
#include "api/json_fields.h"
#include "core/cloud/cloud_service.h"
#include "platform/http/http_request.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QUrl>

#include <functional>

namespace orvane::platform {
class HttpClient;
}

namespace orvane::core {

/// One answer of the cloud service before its `data` is read: the outcome
/// and, when it is `Ok`, the envelope's `data` as it came.
using CloudReply = CloudAnswer<QJsonValue>;

/// Every request to the cloud service goes through here: the address (the
/// `cloud_server` setting, or `ORVANE_CLOUD_SERVER`), the `itoken` header
/// of the signed-in user (sent only to that address's origin, by the HTTP
/// policy), the time limits, and the envelope rules:
///
/// - a transport error, a time limit, a status other than 2xx, or a body
///   that is not a JSON object holding the envelope is `Failed` (no
///   message of its own; a 500 with an envelope body is `Failed` too);
/// - an envelope whose `code` is the text "401" signs out (the stored
///   account is deleted when there is one) and emits `notSignedIn`, on
///   every request including background ones; the caller's call completes
///   with `NotSignedIn`;
/// - `success` other than true is `Refused` with the envelope's message.
///
/// Lives on the interface thread; every call is asynchronous.
class HttpService : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const CloudReply& reply)>;

    /// What a request carries besides its path.
    struct Body {
        api::BodyKind kind = api::BodyKind::None;
        QJsonObject json;
        api::FieldList fields;
        /// For a JSON body already written (a large one, written off the
        /// interface thread): sent as it is instead of `json`.
        QByteArray encodedJson;
    };

    explicit HttpService(QObject* parent = nullptr);
    ~HttpService() override;

    /// The address requests go to: `ORVANE_CLOUD_SERVER` when set, else the
    /// setting, else its default.
    static QUrl serverAddress();
    /// Whether `text` is an address the client may use (http or https, a
    /// host, no user name, no path beyond "/"), with the reason when not.
    static bool acceptableAddress(const QString& text, QString* why = nullptr);

    /// Sends `endpoint` (with `segment` appended for the endpoints that take
    /// one) and calls `done` with the reply, unless `context` is gone first.
    /// `limits` replaces the usual ones (connect 5 s, whole request 60 s).
    void send(api::Endpoint endpoint, const QString& segment, const Body& body, QObject* context, Done done,
              const platform::HttpLimits* limits = nullptr);

    void get(api::Endpoint endpoint, QObject* context, Done done, const QString& segment = {});
    void getQuery(api::Endpoint endpoint, const api::FieldList& query, QObject* context, Done done);
    void postJson(api::Endpoint endpoint, const QJsonObject& body, QObject* context, Done done,
                  const QString& segment = {});
    void postForm(api::Endpoint endpoint, const api::FieldList& fields, QObject* context, Done done);

    /// The start-up request (GET /download/17); its answer is not read.
    void sendStartupRequest();

    /// The usual limits of a request.
    static platform::HttpLimits usualLimits();

    /// Reads one exchange's outcome by the envelope rules above, without
    /// the sign-out (that is `send`'s). `status` 0 with `transportError`
    /// set is a failed exchange.
    static CloudReply readReply(int status, const QString& transportError, const QByteArray& body);

signals:
    /// A "401" answer arrived: the account was signed out. The window shows
    /// its toast and goes to the sign-in page.
    void notSignedIn();

private:
    void handle(const CloudReply& reply);

    platform::HttpClient* m_http;
};

/// Reads `reply`'s `data` into a `T` with `read` (the contract's
/// `fromJson`); `data` of another form makes the answer `Failed`.
template <class T, class Read>
CloudAnswer<T> typedAnswer(const CloudReply& reply, Read read)
{
    CloudAnswer<T> answer;
    answer.outcome = reply.outcome;
    answer.message = reply.message;
    if (!reply.ok())
        return answer;
    QString error;
    std::optional<T> data = read(reply.data ? *reply.data : QJsonValue(), &error);
    if (!data) {
        answer.outcome = CloudAnswer<T>::Outcome::Failed;
        answer.message = error;
        return answer;
    }
    answer.data = std::move(data);
    return answer;
}

/// The same for a list of `T`s.
template <class T>
CloudAnswer<QList<T>> listAnswer(const CloudReply& reply)
{
    return typedAnswer<QList<T>>(reply, [](const QJsonValue& value, QString* error) -> std::optional<QList<T>> {
        if (!value.isArray()) {
            *error = QStringLiteral("data is not a list");
            return std::nullopt;
        }
        QList<T> items;
        for (const QJsonValue& item : value.toArray()) {
            std::optional<T> parsed = T::fromJson(item, error);
            if (!parsed)
                return std::nullopt;
            items.append(std::move(*parsed));
        }
        return items;
    });
}

/// Signs out on this machine: the stored accounts and the sync password
/// are forgotten (a failure to write is logged).
void signOutHere();

/// An answer whose `data` is not read.
CloudAnswer<NoData> plainAnswer(const CloudReply& reply);

} // namespace orvane::core
