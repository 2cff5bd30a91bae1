#pragma once

/// Whether the tests run in CI (`CI=true`), where everything a test needs is
/// installed: there a missing peer or program fails the test instead of
/// skipping it, and a skip of any other cause fails the run (the test mains).
namespace orvane::test {

bool inCi();

/// In CI, has GoogleTest report a skipped test as failed ("[  FAILED  ]",
/// never "[  SKIPPED ]", which ctest would count as a skip); elsewhere
/// nothing. Called by the test mains before the tests run.
void reportSkipsAsFailuresInCi();
/// What the test main returns: `result`, except in CI when a test was
/// skipped, which fails the run.
int failSkipsInCi(int result);

} // namespace orvane::test

/// Ends the test for a reason outside it (a program not installed, a peer
/// that cannot start): a skip, or a failure in CI.
#define ORVANE_SKIP_OR_FAIL(message)          \
    do {                                      \
        if (::orvane::test::inCi())           \
            FAIL() << message;                \
        GTEST_SKIP() << message;              \
    } while (0)
