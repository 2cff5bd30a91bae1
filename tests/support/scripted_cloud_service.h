/*
 * Stands in for the program's cloud service with one shared object whose operations forward to
 * functions a test assigns. A test calls install(), sets the fields it needs and calls uninstall()
 * at the end; both calls clear what an earlier test had set. The overrides pass their arguments
 * and the `done` callback to the matching field, or answer with a default-constructed result when
 * it is unset. The static helpers build the answers that a handler gives to `done`.
 */
#pragma once

#include "core/cloud/client/http_service.h"
#include "core/cloud/cloud_service.h"

#include <functional>

namespace orvane::test {

/// A cloud service whose answers a test writes, for screens and services
/// whose own logic is under test (the client itself is tested against
/// orvane-server). Each operation calls its function when set, and answers
/// `Failed` at once when not. `install()` makes it the program's
/// `CloudService`; `uninstall()` leaves the program without one.
class ScriptedCloudService : public core::CloudService {
public:
    // The handler receives `done` and decides when to call it: inside the call for an immediate
    // answer, or later from a stored copy to imitate a slow one.
    template <class T>
    using Answer = std::function<void(Done<T> done)>;

    static ScriptedCloudService& instance()
    {
        static ScriptedCloudService service;
        return service;
    }
    /// Installs the service with every operation unset.
    static ScriptedCloudService& install()
    {
        // Assigning a fresh object empties all the function fields at once, while the address
        // stays the same, so references from earlier install() calls remain valid.
        ScriptedCloudService& s = instance();
        s = ScriptedCloudService();
        CloudService::install(&s);
        return s;
    }
    static void uninstall()
    {
        // Dropping the handlers also destroys what they captured, so nothing of a finished test is
        // held by the static object.
        instance() = ScriptedCloudService();
        CloudService::install(nullptr);
    }

    Answer<api::UserRecord> user;
    Answer<api::Notice> notice;
    Answer<api::VersionInfo> version;
    Answer<QList<api::GroupQrcode>> groups;
    Answer<QList<api::Friend>> friends;
    Answer<QList<api::MarketClass>> classes;
    std::function<void(const api::MarketPageQuery&, Done<api::MarketPage>)> page;
    std::function<void(const api::UseRequest&, Done<core::NoData>)> use;
    std::function<void(const QString&, Done<core::NoData>)> remove;
    std::function<void(const api::ShareRequest&, Done<core::NoData>)> share;
    std::function<void(const QString&, Done<core::NoData>)> unUse;
    std::function<void(const QString&, Done<QString>)> suggest;
    std::function<void()> changed;

    template <class T>
    static core::CloudAnswer<T> ok(T data)
    {
        core::CloudAnswer<T> answer;
        answer.outcome = core::CloudOutcome::Ok;
        answer.data = std::move(data);
        return answer;
    }
    // `data` keeps its default value; the outcome and the message are all that the receiver gets.
    template <class T>
    static core::CloudAnswer<T> refused(QString message)
    {
        core::CloudAnswer<T> answer;
        answer.outcome = core::CloudOutcome::Refused;
        answer.message = std::move(message);
        return answer;
    }

    /// The answer the client reads from a 200 reply with `body`.
    template <class T>
    static core::CloudAnswer<T> objectFromBody(const QByteArray& body)
    {
        // The body takes the path of readReply() and typedAnswer() instead of being filled in by
        // hand, so a test can check how a given JSON text is understood. T needs a static
        // fromJson(value, error).
        return core::typedAnswer<T>(core::HttpService::readReply(200, {}, body),
                                    [](const QJsonValue& value, QString* error) { return T::fromJson(value, error); });
    }
    template <class T>
    static core::CloudAnswer<QList<T>> listFromBody(const QByteArray& body)
    {
        return core::listAnswer<T>(core::HttpService::readReply(200, {}, body));
    }

    // The QObject* argument is not handed to the handler in these overrides. A handler that keeps
    // `done` for later has to make sure itself that the receiver still exists.
    void fetchUser(QObject*, Done<api::UserRecord> done) override { run(user, done); }
    void newestNotice(QObject*, Done<api::Notice> done) override { run(notice, done); }
    void newestVersion(QObject*, Done<api::VersionInfo> done) override { run(version, done); }
    void communityGroups(QObject*, Done<QList<api::GroupQrcode>> done) override { run(groups, done); }
    void partners(QObject*, Done<QList<api::Friend>> done) override { run(friends, done); }
    void marketClasses(QObject*, Done<QList<api::MarketClass>> done) override { run(classes, done); }
    // Operations with a parameter cannot go through run(), whose handlers take `done` alone, so
    // they repeat its choice between handler and default answer.
    void marketPage(const api::MarketPageQuery& query, QObject*, Done<api::MarketPage> done) override
    {
        if (page)
            page(query, done);
        else
            done({});
    }
    void useCommand(const api::UseRequest& request, QObject*, Done<core::NoData> done) override
    {
        if (use)
            use(request, done);
        else
            done({});
    }
    void removeCommand(const QString& id, QObject*, Done<core::NoData> done) override
    {
        if (remove)
            remove(id, done);
        else
            done({});
    }
    void shareCommand(const api::ShareRequest& request, QObject*, Done<core::NoData> done) override
    {
        if (share)
            share(request, done);
        else
            done({});
    }
    void unUseCommand(const QString& id, QObject*, Done<core::NoData> done) override
    {
        // `done` may be empty in this operation, so it is tested before the default answer, and a
        // scripted `unUse` should test it as well.
        if (unUse)
            unUse(id, done);
        else if (done)
            done({});
    }
    void suggestCommand(const QString& cmd, QObject*, Done<QString> done) override
    {
        if (suggest)
            suggest(cmd, done);
        else
            done({});
    }
    // A plain notification without an answer: when `changed` is unset, nothing happens.
    void catalogueChanged() override
    {
        if (changed)
            changed();
    }

private:
    // The default answer is given before the call returns, so the caller's callback runs inside
    // its own request.
    template <class T>
    static void run(const Answer<T>& answer, const Done<T>& done)
    {
        if (answer)
            answer(done);
        else
            done({});
    }
};

} // namespace orvane::test
