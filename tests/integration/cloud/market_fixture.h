/*
 * Gives each test its own running server and a client already signed in to it. SetUp works in a
 * fixed order: start the server, add the categories, publish its address through the environment,
 * then create the accounts and log in. Entries posted by shareAs() bypass the client, so a test's
 * logic or page learns of them only by loading from the server. TearDown prints the server's log
 * if the test failed and removes the address again.
 */
#pragma once
// The command market against orvane-server on loopback: two accounts, the
// program's cloud client signed in as "alice", "bob" sharing through the
// server directly, two categories made by the operator.

#include "core/cloud/client/cloud_client.h"
#include "core/logic/service_fixture.h"
#include "core/logic/user/user_service_logic.h"
#include "support/cloud_server_peer.h"
#include "support/wait_until.h"

#include <QJsonDocument>
#include <QUuid>

#include <iostream>

namespace orvane::test {

class MarketFixture : public ServiceFixture {
protected:
    // Chosen here and handed to the server when the categories are added, so tests can use them as
    // classId without asking for the list.
    static constexpr qint64 files = 2;
    static constexpr qint64 network = 3;

    // A failed ASSERT leaves this function only. A derived SetUp must check HasFatalFailure()
    // after calling it, before relying on the server or the accounts.
    void SetUp() override
    {
        ServiceFixture::SetUp();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(server.admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("--id"),
                                  QString::number(files), QStringLiteral("--name"), QStringLiteral("文件")}));
        ASSERT_TRUE(server.admin({QStringLiteral("class"), QStringLiteral("add"), QStringLiteral("--id"),
                                  QString::number(network), QStringLiteral("--name"), QStringLiteral("网络")}));
        // Has to come after start(), when the server's address is known, and before the login
        // below, which needs it.
        qputenv("ORVANE_CLOUD_SERVER", server.url().toString().toUtf8());
        ASSERT_TRUE(server.registerAccount(QStringLiteral("bob"), QStringLiteral("bob@example.test"), password));
        bob = server.token(QStringLiteral("bob"), password);
        ASSERT_FALSE(bob.isEmpty());
        ASSERT_TRUE(server.registerAccount(QStringLiteral("alice"), QStringLiteral("alice@example.test"), password));
        bool signedIn = false;
        // The answer arrives asynchronously. A refused login leaves signedIn false, so the wait
        // below runs out and stops the set-up, with the server's message already recorded.
        core::CloudClient::instance().login({QStringLiteral("alice"), password}, nullptr,
                                            [&](const core::CloudAnswer<api::UserRecord>& answer) {
                                                signedIn = answer.ok();
                                                EXPECT_TRUE(answer.ok()) << answer.message.toStdString();
                                            });
        ASSERT_TRUE(waitUntil([&] { return signedIn; }));
        ASSERT_TRUE(core::UserServiceLogic::instance().isLogin());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << server.log().constData();
        // The address stays in the environment until the base fixture has finished its own
        // teardown.
        ServiceFixture::TearDown();
        qunsetenv("ORVANE_CLOUD_SERVER");
    }

    /// Shares an entry as `token`'s user straight to the server; returns its syncCommandId.
    QString shareAs(const QByteArray& token, const QString& title, const QString& content, qint64 classId)
    {
        // A fresh id for each call keeps entries with equal titles apart and lets a test recognise
        // the one it shared.
        const QString sync = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QJsonObject answer =
            QJsonDocument::fromJson(
                server.request("POST", QStringLiteral("/command"),
                               QJsonDocument(QJsonObject{{QStringLiteral("title"), title},
                                                         {QStringLiteral("content"), content},
                                                         {QStringLiteral("share"), 1},
                                                         {QStringLiteral("classId"), classId},
                                                         {QStringLiteral("syncCommandId"), sync}})
                                   .toJson(QJsonDocument::Compact),
                               token))
                .object();
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
        // reply that is not JSON parses to an empty object and so fails here too.
        EXPECT_TRUE(answer.value(QLatin1StringView("success")).toBool()) << QJsonDocument(answer).toJson().constData();
        return sync;
    }

    const QString password = QStringLiteral("pass-word-1");
    CloudServerPeer server;
    // Bob's session token, not his name; empty until SetUp has fetched it.
    QByteArray bob;
};

} // namespace orvane::test
