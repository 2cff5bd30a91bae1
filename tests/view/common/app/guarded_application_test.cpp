/*
 * Throws from a guarded handler and checks that the call returns false, that the next one still
 * runs, and that the log holds both the given place and the exception's text.
 */
#include "core/common/util/error_log.h"
#include "platform/paths/standard_dirs.h"
#include "view/common/app/guarded_application.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvane;

TEST(GuardedApplication, AnExceptionEscapingAnEventHandlerIsLoggedAndDeliveryGoesOn)
{
    QTemporaryDir documents;
    // Overridden before the first delivery, since the log is written and its path asked for after
    // this.
    platform::StandardDirs::overrideDocumentsDir(documents.path());
    const bool handled = view::GuardedApplication::deliverGuarded(
        []() -> bool { throw std::out_of_range("row 41 of 40"); }, "HostsPage");
    EXPECT_FALSE(handled);
    EXPECT_TRUE(view::GuardedApplication::deliverGuarded([] { return true; }, "HostsPage"));
    QFile log(core::errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("exception in HostsPage"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row 41 of 40")));
    platform::StandardDirs::overrideDocumentsDir(QString());
}
