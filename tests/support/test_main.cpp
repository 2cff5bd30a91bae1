// Test main: a QApplication on the offscreen platform, then GoogleTest.
#include "support/ci.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The developer's own ssh-agent stays out of every test; the tests of
    // the agent start one of their own.
    ::unsetenv("SSH_AUTH_SOCK");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    orvane::test::reportSkipsAsFailuresInCi();
    return orvane::test::failSkipsInCi(RUN_ALL_TESTS());
}
