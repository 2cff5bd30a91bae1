/*
 * Checks that PinyinConverter::sortKey turns Chinese text into lowercase pinyin without tones or
 * separators and lowercases Latin text, and that names sorted by these keys mix both scripts in
 * one alphabet.
 */
#include "platform/pinyin/pinyin_converter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using orvane::platform::PinyinConverter;

TEST(PinyinConverter, ConvertsCharactersAndPhrasesAndKeepsOtherText)
{
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"测试", "ceshi"},
        {"重庆", "chongqing"},    // phrase reading, not zhong
        {"银行", "yinhang"},      // phrase reading, not xing
        {"重要", "zhongyao"},
        {"Beta", "beta"},
        {"生产-DB 01", "shengchan-db 01"},
        {"北京银行服务器", "beijingyinhangfuwuqi"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinyinConverter::sortKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

TEST(PinyinConverter, NamesSortByTheirKeys)
{
    QStringList names{QStringLiteral("测试"), QStringLiteral("Beta"), QStringLiteral("alpha")};
    // Compares keys, not names: they are alpha, beta and ceshi, so the capital B does not put Beta
    // first and the Chinese name is placed by its reading.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return PinyinConverter::sortKey(a) < PinyinConverter::sortKey(b);
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("测试")}));
}
