#include "core/common/util/error_hooks.h"
#include "core/common/util/error_log.h"
#include "platform/paths/standard_dirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvane;

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_documents.isValid());
        platform::StandardDirs::overrideDocumentsDir(m_documents.path());
    }
    void TearDown() override { platform::StandardDirs::overrideDocumentsDir(QString()); }

    QString logText() const
    {
        QFile f(m_documents.filePath(QStringLiteral("Orvane/error_logs.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir m_documents;
};

const QRegularExpression kTimestamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?$)"));

} // namespace

TEST_F(ErrorLogTest, EntriesAreTimestampMessageAndAnEmptyLineInTheDocumentsFolder)
{
    core::logErrorToFile(QStringLiteral("first problem"));
    core::logErrorToFile(QStringLiteral("second\nproblem"));
    const QStringList lines = logText().split(QLatin1Char('\n'));
    // ts, msg, "", ts, msg, msg, "", "" (trailing split)
    ASSERT_EQ(lines.size(), 8) << logText().toStdString();
    EXPECT_TRUE(kTimestamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("first problem"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(kTimestamp.match(lines[3]).hasMatch());
    EXPECT_EQ(lines[4], QStringLiteral("second"));
    EXPECT_EQ(lines[5], QStringLiteral("problem"));
    EXPECT_EQ(lines[6], QString());
}

TEST_F(ErrorLogTest, TimestampIsLocalWithMillisecondsAndMicrosecondsOnlyWhenNonZero)
{
    const QDateTime local(QDate(2024, 5, 1), QTime(13, 45, 10, 123));
    const qint64 micros = local.toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(core::errorLogTimestamp(micros), QStringLiteral("2024-05-01T13:45:10.123"));
    EXPECT_EQ(core::errorLogTimestamp(micros + 45), QStringLiteral("2024-05-01T13:45:10.123045"));
}

TEST_F(ErrorLogTest, AnUnwritableFolderNeverFailsTheCaller)
{
    // A file where the folder should be: the log cannot be created.
    QFile blocker(m_documents.filePath(QStringLiteral("Orvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testing::internal::CaptureStdout();
    core::logErrorToFile(QStringLiteral("lost"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("写入日志时出错: "), std::string::npos) << out;
}

TEST_F(ErrorLogTest, PrintsWhereTheEntryWasWritten)
{
    testing::internal::CaptureStdout();
    core::logErrorToFile(QStringLiteral("x"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("日志已写入: " + core::errorLogPath().toStdString()), std::string::npos) << out;
}

TEST_F(ErrorLogTest, ToolkitHookLogsCriticalMessagesButNotWarnings)
{
    core::installToolkitErrorHook();
    qWarning("just a warning");
    EXPECT_EQ(logText(), QString());
    qCritical("layout exploded");
    qInstallMessageHandler(nullptr);
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt Toolkit Error:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("layout exploded")));
}

TEST_F(ErrorLogTest, ToolkitExceptionReportNamesTheReceiverAndTheError)
{
    try {
        throw std::runtime_error("paint failed");
    } catch (...) {
        core::reportToolkitException(std::current_exception(), QStringLiteral("TermWidget"));
    }
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt Toolkit Error: exception in TermWidget")));
    EXPECT_TRUE(text.contains(QStringLiteral("std::runtime_error: paint failed")));
}

using ErrorLogDeathTest = ErrorLogTest;

TEST_F(ErrorLogDeathTest, RuntimeHookLogsAnUncaughtExceptionWithItsStackBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style re-runs this test in a child process; the child
    // writes into our folder, passed through the environment.
    if (!qEnvironmentVariableIsSet("ORVANE_TEST_LOG_DIR")) // set by the parent only
        qputenv("ORVANE_TEST_LOG_DIR", m_documents.path().toUtf8());
    EXPECT_DEATH(
        {
            platform::StandardDirs::overrideDocumentsDir(QString::fromUtf8(qgetenv("ORVANE_TEST_LOG_DIR")));
            core::installRuntimeErrorHook();
            std::thread([] { throw std::logic_error("escaped from a worker"); }).join();
        },
        "Runtime Error: std::logic_error: escaped from a worker");
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("Runtime Error:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("escaped from a worker")));
}
