/*
 * Turns a skipped test into a failure when the environment marks the run as CI, once in what is
 * printed and once in the exit status. The wrapped printer changes only the text, so the result of
 * the run still has to pass through failSkipsInCi afterwards. The wrapper has to be installed
 * before the tests run, since it acts on the events GoogleTest sends during them.
 */
#include "support/ci.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orvane::test {

bool inCi()
{
    const char* ci = std::getenv("CI");
    // An unset variable means no CI; case is ignored, so `TRUE` counts, while `1` or an empty
    // value does not.
    return ci && QByteArray(ci).toLower() == "true";
}

namespace {

// GoogleTest's own printer, except that a skipped test is reported as a
// failure, in its line and in the summary.
class SkipsFailPrinter : public ::testing::EmptyTestEventListener {
public:
    explicit SkipsFailPrinter(::testing::TestEventListener* printer) : m_printer(printer) {}

    void OnTestProgramStart(const ::testing::UnitTest& unit) override { m_printer->OnTestProgramStart(unit); }
    void OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) override
    {
        m_printer->OnTestIterationStart(unit, iteration);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& unit) override { m_printer->OnEnvironmentsSetUpStart(unit); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unit) override { m_printer->OnEnvironmentsSetUpEnd(unit); }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override { m_printer->OnTestSuiteStart(suite); }
    void OnTestStart(const ::testing::TestInfo& test) override { m_printer->OnTestStart(test); }
    void OnTestPartResult(const ::testing::TestPartResult& result) override { m_printer->OnTestPartResult(result); }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        // The wrapped printer never hears of the end of a skipped test, which is where it would
        // print its own skip line.
        if (!test.result()->Skipped()) {
            m_printer->OnTestEnd(test);
            return;
        }
        std::printf("[  FAILED  ] %s.%s (skipped in CI, where nothing may be skipped)\n", test.test_suite_name(), test.name());
        std::fflush(stdout);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override { m_printer->OnTestSuiteEnd(suite); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& unit) override
    {
        m_printer->OnEnvironmentsTearDownStart(unit);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unit) override { m_printer->OnEnvironmentsTearDownEnd(unit); }
    void OnTestIterationEnd(const ::testing::UnitTest& unit, int iteration) override
    {
        // The printer's summary would list skips under their own label, so a single skip replaces
        // it whole.
        if (unit.skipped_test_count() == 0) {
            m_printer->OnTestIterationEnd(unit, iteration);
            return;
        }
        std::printf("[  FAILED  ] %d skipped in CI\n", unit.skipped_test_count());
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override { m_printer->OnTestProgramEnd(unit); }

private:
    std::unique_ptr<::testing::TestEventListener> m_printer;
};

} // namespace

void reportSkipsAsFailuresInCi()
{
    if (!inCi())
        return;
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // Release passes ownership of the default printer to the wrapper, whose unique_ptr deletes it;
    // left in the list, it would print each event a second time.
    if (::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer()))
        listeners.Append(new SkipsFailPrinter(printer));
}

int failSkipsInCi(int result)
{
    // With 2 skips in CI a result of 0 becomes 1; without a skip it comes back unchanged.
    return inCi() && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? 1 : result;
}

} // namespace orvane::test
