/*
 * Checks the text table and its lookup by locale. A region without its own entry uses its
 * language, a language without a table uses English, and a text that is not in the table comes
 * back unchanged.
 */
#include "core/i18n/messages.h"

#include <gtest/gtest.h>

using orvane::core::Messages;

TEST(Messages, LookupFollowsLocaleThenLanguageThenEnglish)
{
    // The 53 texts of the table, and the find bar's since; both languages
    // have every key.
    EXPECT_GE(Messages::keys().value(QStringLiteral("en_US")).size(), 53);
    // Compares the keys themselves, since equal counts could hide a text that only one language
    // has.
    EXPECT_EQ(Messages::keys().value(QStringLiteral("zh_CN")).keys(), Messages::keys().value(QStringLiteral("en_US")).keys());
    struct Case {
        QLocale locale;
        const char* text;
        const char* expected;
    };
    // The last two cases differ only in the question mark: the full-width one is not a key, the
    // ASCII one is, so the lookup needs the exact text.
    const Case cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "主机列表", "主机列表"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "主机列表", "主机列表"}, // same language
        {QLocale(QLocale::English, QLocale::UnitedStates), "主机列表", "Hosts"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "设置", "Settings"},
        {QLocale(QLocale::French, QLocale::France), "快捷命令", "Code Snippets"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "AI助手", "AI助手"}, // not in the table
        {QLocale(QLocale::English, QLocale::UnitedStates), "确定要退出Orvane吗？", "确定要退出Orvane吗？"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "确定要退出Orvane吗?", "Are you sure you want to quit Orvane?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Messages::translate(QString::fromUtf8(c.text), c.locale), QString::fromUtf8(c.expected))
            << c.text << " " << c.locale.name().toStdString();
}
