/*
 * Checks that emoji codes between colons are replaced in running text but not inside Markdown
 * code, and that the built-in table answers known names and gives an empty string for others.
 */
#include "platform/richtext/emoji_codes.h"

#include <gtest/gtest.h>

using orvane::platform::EmojiCodes;

TEST(EmojiCodes, ReplacesKnownCodesOutsideCode)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Code ends only at a matching mark: a single backtick does not close a double one, and three
    // tildes do not close a fence of four. A backtick without a partner opens no code, so the
    // rocket after it is replaced.
    const Case cases[] = {
        {"ship it :rocket:", "ship it 🚀"},
        {":+1: and :-1:", "👍 and 👎"},
        {":smile::smile:", "😄😄"},
        {"unknown :no_such_code: stays", "unknown :no_such_code: stays"},
        {"Upper :Smile: is not a code", "Upper :Smile: is not a code"},
        {"time 10:30:45", "time 10:30:45"},
        {"in `code :rocket:` not", "in `code :rocket:` not"},
        {"``a ` :rocket: b`` then :rocket:", "``a ` :rocket: b`` then 🚀"},
        {"a lone ` then :rocket:", "a lone ` then 🚀"},
        {"```\n:rocket:\n```\n:rocket:", "```\n:rocket:\n```\n🚀"},
        {"~~~~sh\n:rocket:\n~~~\n:rocket:\n~~~~\n:tada:", "~~~~sh\n:rocket:\n~~~\n:rocket:\n~~~~\n🎉"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmojiCodes::instance().replaceIn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(EmojiCodes, TheTableIsBuiltIn)
{
    EXPECT_EQ(EmojiCodes::instance().emoji(QStringLiteral("heart")), QStringLiteral("❤️"));
    EXPECT_EQ(EmojiCodes::instance().emoji(QStringLiteral("thumbsup")), QStringLiteral("👍"));
    EXPECT_EQ(EmojiCodes::instance().emoji(QStringLiteral("nope")), QString());
}
