/*
 * Checks the error log by calling the real functions and then reading the file back from disk or
 * capturing the console output. Each ordinary test gets its own temporary documents folder, set as
 * an override before the body and taken away afterwards. The death test cannot share objects with
 * the process that crashes, so parent and child agree on the folder through an environment
 * variable, and the parent reads the log once the child has ended.
 */
#include "core/common/util/error_hooks.h"
#include "core/common/util/error_log.h"
#include "platform/paths/standard_dirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>

using namespace orvane;

namespace {

// Gives an empty string when the file cannot be opened as well as when it is empty, so a test can
// check that nothing was logged without asking first whether the log exists.
QString readLog(const QString& documents)
{
    QFile f(QDir(documents).filePath(QStringLiteral("Orvane/error_logs.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes GoogleTest skip the test body, so nothing is logged into an
        // invalid folder.
        ASSERT_TRUE(m_documents.isValid());
        platform::StandardDirs::overrideDocumentsDir(m_documents.path());
    }
    void TearDown() override { platform::StandardDirs::overrideDocumentsDir(QString()); }

    QString logText() const { return readLog(m_documents.path()); }

    QTemporaryDir m_documents;
};

// The threadsafe death-test style runs the test again in a child process,
// which ends without unwinding: only the parent makes (and removes) the
// documents folder, and hands it to the child through the environment.
class ErrorLogDeathTest : public ::testing::Test {
protected:
    static constexpr const char* kFolderVariable = "ORVANE_TEST_LOG_DIR";

    void SetUp() override
    {
        // The child inherits the variable, so finding it set tells the child from the parent.
        // m_documents then stays empty there, and TearDown leaves the variable alone.
        if (qEnvironmentVariableIsSet(kFolderVariable))
            return; // the child
        m_documents.emplace();
        ASSERT_TRUE(m_documents->isValid());
        qputenv(kFolderVariable, m_documents->path().toUtf8());
    }
    void TearDown() override
    {
        // Left set, the variable would make the next test with this fixture take itself for the
        // child and create no folder.
        if (m_documents)
            qunsetenv(kFolderVariable);
    }

    std::optional<QTemporaryDir> m_documents;
};

// Accepts exactly three or six digits after the seconds: 10.123 and 10.123045 match, 10.1230 does
// not.
const QRegularExpression kTimestamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?$)"));

} // namespace

TEST_F(ErrorLogTest, EntriesAreTimestampMessageAndAnEmptyLineInTheDocumentsFolder)
{
    core::logErrorToFile(QStringLiteral("first problem"));
    core::logErrorToFile(QStringLiteral("second\nproblem"));
    // The first entry holds three line breaks and the second, with its two-line message, four;
    // seven breaks split into eight pieces.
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
    // A QDateTime built without a zone is local time, so the expected text holds in whatever zone
    // the machine runs.
    const QDateTime local(QDate(2024, 5, 1), QTime(13, 45, 10, 123));
    const qint64 micros = local.toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(core::errorLogTimestamp(micros), QStringLiteral("2024-05-01T13:45:10.123"));
    // 123 ms and 45 µs make 123045 µs, so the last three digits need their leading zero.
    EXPECT_EQ(core::errorLogTimestamp(micros + 45), QStringLiteral("2024-05-01T13:45:10.123045"));
}

TEST_F(ErrorLogTest, AnUnwritableFolderNeverFailsTheCaller)
{
    // A file where the folder should be: the log cannot be created.
    QFile blocker(m_documents.filePath(QStringLiteral("Orvane")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The failure is reported on standard output, so capturing has to start before the call.
    // Reaching the next line also shows that no exception came out of it.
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
    // A null handler restores Qt's default one, so messages from later tests do not go through the
    // hook.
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
        // Has to be called inside the handler: std::current_exception() is null once the exception
        // is no longer being handled.
        core::reportToolkitException(std::current_exception(), QStringLiteral("TermWidget"));
    }
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt Toolkit Error: exception in TermWidget")));
    EXPECT_TRUE(text.contains(QStringLiteral("std::runtime_error: paint failed")));
}

TEST_F(ErrorLogDeathTest, RuntimeHookLogsAnUncaughtExceptionWithItsStackBeforeTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs only in the child, and the parent matches the pattern against the child's
    // error output. An exception that leaves a thread's function calls std::terminate, so join()
    // is never completed normally.
    EXPECT_DEATH(
        {
            platform::StandardDirs::overrideDocumentsDir(QString::fromUtf8(qgetenv(kFolderVariable)));
            core::installRuntimeErrorHook();
            std::thread([] { throw std::logic_error("escaped from a worker"); }).join();
        },
        "Runtime Error: std::logic_error: escaped from a worker");
    ASSERT_TRUE(m_documents);
    const QString text = readLog(m_documents->path());
    EXPECT_TRUE(text.contains(QStringLiteral("Runtime Error:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("escaped from a worker")));
}
