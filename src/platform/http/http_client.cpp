#include "platform/http/http_client.h"

#include <QNetworkAccessManager>

namespace orvane::platform {

HttpClient::HttpClient(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

HttpClient::~HttpClient() = default;

HttpCall* HttpClient::send(HttpRequest request)
{
    return start(std::move(request), false, nullptr, {}, {});
}

HttpCall* HttpClient::send(HttpRequest request, QObject* context, Done done)
{
    return start(std::move(request), false, context, {}, std::move(done));
}

HttpCall* HttpClient::stream(HttpRequest request, QObject* context, OnEvent onEvent, Done done)
{
    return start(std::move(request), true, context, std::move(onEvent), std::move(done));
}

HttpCall* HttpClient::start(HttpRequest request, bool stream, QObject* context, OnEvent onEvent, Done done)
{
    auto* call = new HttpCall(m_network, std::move(request), stream, this);
    // Without a context the callbacks live as long as the call.
    QObject* receiver = context ? context : call;
    QList<QMetaObject::Connection> answers;
    if (done)
        answers.append(connect(call, &HttpCall::finished, receiver, std::move(done)));
    if (onEvent)
        answers.append(connect(call, &HttpCall::event, receiver, std::move(onEvent)));
    if (context) {
        // Nothing reaches a caller that is gone, and its exchange stops.
        connect(context, &QObject::destroyed, call, [call, answers] {
            for (const QMetaObject::Connection& answer : answers)
                QObject::disconnect(answer);
            call->abort();
        });
    }
    call->start();
    return call;
}

} // namespace orvane::platform
