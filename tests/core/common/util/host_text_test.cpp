/*
 * Checks with two tables how text and raw bytes are made printable: control and direction
 * characters become visible escapes, while ordinary Unicode passes unchanged.
 */
#include "core/common/util/host_text.h"

#include <gtest/gtest.h>

using namespace orvane::core;

TEST(HostText, ControlAndDirectionCharactersBecomeVisibleEscapes)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain 日志 ü"), QStringLiteral("plain 日志 ü")},
        {QStringLiteral("clear\x1b[2J"), QStringLiteral("clear\\x1b[2J")},
        {QStringLiteral("two\nlines\r"), QStringLiteral("two\\x0alines\\x0d")},
        {QStringLiteral("del\x7f c1\u0085"), QStringLiteral("del\\x7f c1\\x85")},
        {QStringLiteral("txt\u202Eexe.txt"), QStringLiteral("txt\\u202eexe.txt")},
        {QStringLiteral("isolate\u2066x\u2069"), QStringLiteral("isolate\\u2066x\\u2069")},
        {QStringLiteral("back\\slash"), QStringLiteral("back\\\\slash")},
        {QStringLiteral("emoji 😀"), QStringLiteral("emoji 😀")},
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(printableHostText(raw), shown) << raw.toStdString();
}

TEST(HostText, BytesThatAreNotUtf8AreEscapedOneByOne)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"latin1 caf\xe9", "latin1 caf\\xe9"},
        {"cut \xe6\x97", "cut \\xe6\\x97"},
        {"esc\x1b[31m", "esc\\x1b[31m"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"rlo \xe2\x80\xae", "rlo \\u202e"},
    };
    for (const auto& [raw, shown] : cases)
        EXPECT_EQ(printableHostBytes(raw), shown) << raw.toStdString();
}
