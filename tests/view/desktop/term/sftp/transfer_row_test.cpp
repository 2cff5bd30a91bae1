// The transfer panel's rows: readable sizes, the rate and the time left.
#include "core/session/sftp/transfer_task.h"
#include "view/desktop/term/sftp/transfer_row_delegate.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace orvane;
using core::TransferStatus;
using core::TransferTask;

TEST(TransferRow, SizesReadAsSizesAndARunningTaskShowsItsRateAndTimeLeft)
{
    std::unique_ptr<TransferTask> task(TransferTask::fetch(nullptr, "/big200.bin", QStringLiteral("/nonexistent/big200.bin")));
    task->fileSize.set(200LL * 1024 * 1024);
    // 19380 KiB is 18.93 MiB and reads as 18.9 MB, so the figures count in steps of 1024 and keep
    // one decimal.
    task->transferred.set(19380LL * 1024);
    task->status.set(TransferStatus::Paused);
    EXPECT_EQ(view::TransferRowDelegate::figuresOf(*task), QStringLiteral("已暂停  18.9 MB / 200.0 MB"));

    task->status.set(TransferStatus::Transferring);
    // The waits let real time pass between the steps, which the rate depends on: 1 MiB in 250 ms
    // is about 4 MB/s. The sixth step comes right before the figures are read and brings the count
    // to 25524 KiB, or 24.9 MB.
    for (int i = 1; i <= 5; ++i) {
        task->transferred.set(19380LL * 1024 + i * 1024 * 1024); // 1 MiB each 250 ms
        QTest::qWait(250);
    }
    task->transferred.set(19380LL * 1024 + 6 * 1024 * 1024);
    const QString running = view::TransferRowDelegate::figuresOf(*task);
    EXPECT_TRUE(running.startsWith(QStringLiteral("24.9 MB / 200.0 MB  "))) << running.toStdString();
    EXPECT_TRUE(running.contains(QStringLiteral(" MB/s  剩余 "))) << running.toStdString();
    // About 175 MB at about 4 MB/s: some forty seconds, as m:ss.
    EXPECT_TRUE(running.contains(QRegularExpression(QStringLiteral("剩余 [0-2]:[0-5][0-9]$")))) << running.toStdString();

    // A size of -1 stands for an unknown one. The total then reads "?", while the bytes moved so
    // far are still shown.
    task->fileSize.set(-1);
    task->status.set(TransferStatus::Paused);
    EXPECT_EQ(view::TransferRowDelegate::figuresOf(*task), QStringLiteral("已暂停  24.9 MB / ?"));
}
