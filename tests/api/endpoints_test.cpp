/*
 * Checks the route table in both directions: pathOf builds a path from an endpoint, and
 * matchEndpoint finds the endpoint and its decoded segment from a method and a path. The first
 * test ties the rows to the enum and to themselves, the second pins literal paths, and the third
 * the encoding of segments.
 */
#include "api/endpoints.h"

#include <gtest/gtest.h>

using namespace orvane::api;

TEST(ApiEndpoints, TheTableIsInTheOrderOfItsEnumAndEveryRowMatchesItself)
{
    const auto table = endpoints();
    // Logout has to stay the last enumerator, since the expected row count is derived from it.
    ASSERT_EQ(table.size(), size_t(Endpoint::Logout) + 1);
    for (size_t i = 0; i < table.size(); ++i) {
        const EndpointRoute& route = table[i];
        EXPECT_EQ(size_t(route.endpoint), i);
        const QString path = pathOf(route.endpoint, QStringLiteral("42"));
        auto match = matchEndpoint(route.method, path);
        ASSERT_TRUE(match) << path.toStdString();
        // Compares addresses, not contents: the match must be this very row, so an earlier row
        // that also fits the path is noticed.
        EXPECT_EQ(match->route, &route) << path.toStdString();
        EXPECT_EQ(match->segment, route.segment ? QStringLiteral("42") : QString());
    }
}

// The literal paths guard against a table that agrees with itself but not with the service. A
// missing segment, a trailing slash, an extra level or the wrong method gives no match.
TEST(ApiEndpoints, PathsAndMethodsAreTheServicesOwn)
{
    struct Case {
        Method method;
        const char* path;
        std::optional<Endpoint> endpoint;
        const char* segment;
    } const cases[] = {
        {Method::Post, "/user/login", Endpoint::Login, ""},
        {Method::Get, "/user/login", std::nullopt, ""},
        {Method::Get, "/user", Endpoint::UserInfo, ""},
        {Method::Get, "/user/", std::nullopt, ""},
        {Method::Get, "/synV2", Endpoint::BackupList, ""},
        {Method::Post, "/synV2", Endpoint::BackupUpload, ""},
        {Method::Get, "/synV2/one/abc", Endpoint::BackupOne, "abc"},
        {Method::Get, "/synV2/one/", std::nullopt, ""},
        {Method::Get, "/synV2/one/a/b", std::nullopt, ""},
        {Method::Get, "/synV2/one/a%2Fb", std::nullopt, ""},
        {Method::Post, "/synV2/remove/7", Endpoint::BackupRemove, "7"},
        {Method::Get, "/versions/0", Endpoint::NewVersion, "0"},
        {Method::Post, "/command", Endpoint::MarketShare, ""},
        {Method::Post, "/command/use", Endpoint::MarketUse, ""},
        {Method::Post, "/command/delete/%E4%B8%AD'x", Endpoint::MarketDelete, "中'x"},
        {Method::Post, "/command/unUse/s1", Endpoint::MarketUnUse, "s1"},
        {Method::Post, "/ai", Endpoint::AiChat, ""},
        {Method::Post, "/ai/command", Endpoint::AiCommand, ""},
        {Method::Get, "/download/17", Endpoint::Download, ""},
        {Method::Get, "/download/18", std::nullopt, ""},
        {Method::Post, "/user/logout", Endpoint::Logout, ""},
    };
    for (const Case& c : cases) {
        auto match = matchEndpoint(c.method, QString::fromUtf8(c.path));
        ASSERT_EQ(match.has_value(), c.endpoint.has_value()) << c.path;
        if (!match)
            continue;
        EXPECT_EQ(match->route->endpoint, *c.endpoint) << c.path;
        // The segment is compared in decoded form: %E4%B8%AD'x comes back as 中'x.
        EXPECT_EQ(match->segment, QString::fromUtf8(c.segment)) << c.path;
    }
}

TEST(ApiEndpoints, SegmentsArePercentEncoded)
{
    EXPECT_EQ(pathOf(Endpoint::BackupOne, QStringLiteral("a/b c")), QStringLiteral("/synV2/one/a%2Fb%20c"));
    // A route without a segment drops the one it is given.
    EXPECT_EQ(pathOf(Endpoint::UserInfo, QStringLiteral("ignored")), QStringLiteral("/user"));
}
