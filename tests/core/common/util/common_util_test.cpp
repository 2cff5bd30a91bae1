/*
 * Checks the shared helpers for file names, colours, dates, file copying and opening addresses.
 * Failures are expected to show up as an empty string, a message on standard output or a returned
 * message, so the tests compare those.
 */
#include "core/common/util/common_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::core;

TEST(CommonUtil, SanitizeReplacesEachRunOfUnsafeCharactersInTheLastComponent)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // The colon in "dir:x" stays because it is not in the last component. A path ending in a
    // separator has an empty last component, so "keep<me>" is left alone. A leading "./" is
    // dropped.
    const Case cases[] = {
        {"C:\\tmp\\report<1>.txt", "C:\\tmp\\report_1_.txt"},
        {"a?*b", "a_b"},
        {"/home/u/dir:x/file|name\x01.log", "/home/u/dir:x/file_name_.log"},
        {"C:\\tmp\\keep<me>\\", "C:\\tmp\\keep<me>\\"},
        {"./plain.txt", "plain.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizeWindowsFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(CommonUtil, ColourLightnessIsScaledAndClamped)
{
    EXPECT_EQ(adjustColorBrightness(QColor(Qt::white), 1.5), QColor(Qt::white));
    EXPECT_EQ(adjustColorBrightness(QColor(Qt::black), 2.0), QColor(Qt::black));
    // Lightness is compared with a tolerance because colour channels are rounded; alpha must come
    // through unchanged.
    const QColor grey = adjustColorBrightness(QColor(100, 100, 100, 128), 0.5);
    EXPECT_NEAR(grey.lightnessF(), QColor(100, 100, 100).lightnessF() * 0.5, 0.01);
    EXPECT_EQ(grey.alpha(), 128);
}

TEST(CommonUtil, DatesFormatWithThePatternAndFailSoftly)
{
    const QDateTime t(QDate(2024, 5, 1), QTime(13, 45, 10));
    EXPECT_EQ(formatDate(t), QStringLiteral("2024-05-01 13:45:10"));
    EXPECT_EQ(formatDate(t, QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-05-01 13:45"));
    EXPECT_EQ(formatDate(QDateTime()), QString());
    // The text depends on the clock, so its length is checked instead of its content.
    EXPECT_EQ(getCurrentFormattedDate().size(), 14);
}

TEST(CommonUtil, CopyFileReplacesTheTargetAndReportsAMissingSource)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    QFile fa(a);
    ASSERT_TRUE(fa.open(QIODevice::WriteOnly));
    fa.write("new");
    fa.close();
    QFile fb(b);
    ASSERT_TRUE(fb.open(QIODevice::WriteOnly));
    // Longer than the new content, so bytes left over from an overwrite without truncation would
    // show up in the final read.
    fb.write("old content");
    fb.close();
    testing::internal::CaptureStdout();
    copyFile(a, b);
    // The missing source must leave the target as the first copy made it, which the read below
    // confirms.
    copyFile(dir.filePath(QStringLiteral("missing")), b);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fb.readAll(), QByteArray("new"));
    EXPECT_NE(out.find("文件已成功复制到: "), std::string::npos);
    EXPECT_NE(out.find("源文件不存在: "), std::string::npos);
}

TEST(CommonUtil, OnlyWebAddressesAreOpened)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ms-settings:", "not a url", "http://"})
        EXPECT_EQ(openUrl(QString::fromUtf8(url)), QStringLiteral("无法打开 URL: ") + QString::fromUtf8(url)) << url;
}
