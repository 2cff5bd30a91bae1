// The file browser of a session against a real sshd: a folder of ten
// thousand entries, and local files dropped on the listing.
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_task.h"
#include "core/session/sftp/transfer_tasks.h"
#include "support/connected_session.h"
#include "support/wait_until.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/sftp/sftp_dialogs.h"
#include "view/desktop/term/sftp/sftp_widget.h"
#include "view/desktop/term/sftp/sftp_wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace orvane;
using namespace orvane::test;

namespace {

// A connected session, a folder of the test user's for the test and the
// browser showing it.
class SftpBrowserTest : public ::testing::Test {
protected:
    // Each step needs the one before: TMPDIR is set before anything makes temporary files, the
    // peer runs before the session connects, and the remote folder is made once SFTP is ready. The
    // wiring sits in a static, so it happens once per process however many tests run.
    void SetUp() override
    {
        // The program's wiring: a finished upload reloads the listing that shows it.
        static const bool wired = (view::wireSftp(), true);
        Q_UNUSED(wired);
        // Temporary folders of this test's own, apart from those of tests
        // running beside it.
        m_savedTmp = qgetenv("TMPDIR");
        // On Unix Qt looks up TMPDIR whenever it needs the temporary folder, so from here on such
        // folders are made below m_tmp. The tests rely on that when they look for leftovers and
        // for dragged files.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        ORVANE_START_PEER(m_peer);
        m_session = std::make_unique<ConnectedSession>(m_peer);
        ASSERT_TRUE(waitUntil([&] { return m_session->model->sftp() != nullptr; }, 30000));
        // The home folder is the same for all tests, so a random name keeps them apart. Without
        // braces the UUID has only letters, digits and hyphens, and the path needs no quoting in
        // the commands below.
        m_dir = SshTestUser::get().home.toUtf8() + "/orvane-browser-"
                + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        ASSERT_TRUE(run("mkdir " + m_dir).has_value());
        m_widget = std::make_unique<view::SftpWidget>(m_session->model.get());
        m_widget->resize(360, 700);
        m_widget->show();
        m_files = core::SessionFiles::of(m_session->model.get());
        m_list = m_widget->findChild<QListView*>();
        ASSERT_NE(m_list, nullptr);
        // The browser first shows the login folder, once the session has read it.
        ASSERT_TRUE(waitUntil([&] { return !m_files->listedPath().isEmpty() && !m_files->loading.value(); }, 30000));
    }

    void TearDown() override
    {
        // Done here because run() needs the live session, which goes with the fixture. Both
        // conditions cover a SetUp() that stopped before the session or the folder name existed.
        if (m_session && !m_dir.isEmpty())
            run("rm -rf " + m_dir);
        // A null array means the variable was not set, an empty one that it was set to nothing;
        // each is put back as it was.
        if (m_savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
    }

    // The output of a command on the host, or nothing when it failed.
    std::optional<QString> run(const QByteArray& command)
    {
        std::optional<QString> output;
        bool done = false;
        // An empty error text counts as success. `done` is set in both cases, so a failing command
        // ends the wait at once instead of using up the minute.
        m_session->model->exec(QString::fromUtf8(command), [&](const QString& error, const QString& out) {
            if (error.isEmpty())
                output = out;
            done = true;
        });
        waitUntil([&] { return done; }, 60000);
        return output;
    }

    // Shows `dir` and waits for its listing.
    bool show(const QByteArray& dir, int entries)
    {
        m_files->load(dir);
        // The path alone isn't enough, since the rows may follow later. `entries` is a lower
        // limit, which has to allow for "." and ".." being rows too when a test needs the full
        // listing.
        return waitUntil([&] { return m_files->listedPath() == dir && m_list->model()->rowCount() >= entries; },
                         60000);
    }

    // Declared first and so destroyed last, after the widget and the session that may still use
    // files in it.
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
    SshPeer m_peer;
    std::unique_ptr<ConnectedSession> m_session;
    // Holds a plain pointer to the session's model. Being declared after m_session, it is
    // destroyed before it.
    std::unique_ptr<view::SftpWidget> m_widget;
    core::SessionFiles* m_files = nullptr;
    QListView* m_list = nullptr;
    QByteArray m_dir;
};

} // namespace

TEST_F(SftpBrowserTest, TenThousandEntriesListInOneModelWithoutAWidgetPerRowAndScrollToTheirEnd)
{
    ASSERT_TRUE(run("mkdir " + m_dir + "/small").has_value());
    ASSERT_TRUE(run("touch " + m_dir + "/small/only.txt").has_value());
    ASSERT_TRUE(show(m_dir + "/small", 1));
    // The yardstick for the large folder: the same widget showing one file. If rows had widgets of
    // their own, the count would rise with the entries.
    const qsizetype widgetsForOne = m_widget->findChildren<QWidget*>().size();

    // `%05g` pads to five digits, from entry-00001 to entry-10000, so order by name is also order
    // by number. xargs splits the names over several commands if they don't fit into one.
    ASSERT_TRUE(run("mkdir " + m_dir + "/wide && cd " + m_dir + "/wide && seq -f 'entry-%05g.txt' 10000 | xargs touch")
                    .has_value());
    ASSERT_TRUE(show(m_dir + "/wide", 10000));
    const int rows = m_list->model()->rowCount();
    EXPECT_GE(rows, 10000);
    EXPECT_LE(rows, 10002);  // and "." and ".."
    EXPECT_EQ(m_widget->findChildren<QWidget*>().size(), widgetsForOne);

    // In name order, and the last entry reachable: painted where the view
    // says it is once scrolled to the end.
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names << m_list->model()->index(row, 0).data(Qt::DisplayRole).toString();
    // Compares the first and the last file only, which is enough to catch a listing left in
    // arbitrary order or sorted backwards.
    EXPECT_GT(names.indexOf(QStringLiteral("entry-10000.txt")), names.indexOf(QStringLiteral("entry-00001.txt")));
    m_list->scrollToBottom();
    QApplication::processEvents();
    const QModelIndex last = m_list->model()->index(rows - 1, 0);
    // visualRect() is in the viewport's coordinates, so a last row that is still out of view
    // doesn't intersect it.
    EXPECT_TRUE(m_list->viewport()->rect().intersects(m_list->visualRect(last)));
    EXPECT_EQ(m_list->verticalScrollBar()->value(), m_list->verticalScrollBar()->maximum());
}

TEST_F(SftpBrowserTest, FilesAndFoldersDroppedOnTheListingUploadIntoTheFolderShown)
{
    // The folder is still empty, so zero entries are enough; what counts is that it is the one
    // shown, as drops go there.
    ASSERT_TRUE(show(m_dir, 0));
    // The toasts the transfers show, in order.
    QWidget toastHost;
    toastHost.resize(800, 600);
    toastHost.show();
    view::setToastHost(&toastHost);
    const auto toasts = [&toastHost] {
        QStringList shown;
        for (const view::Toast* t : toastHost.findChildren<view::Toast*>())
            shown << t->title() + QLatin1Char('|') + t->text();
        return shown;
    };
    QTemporaryDir local;
    // The blanks in both names are part of the test: a command that didn't quote them would look
    // for two files.
    const QString file = local.filePath(QStringLiteral("dropped file.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // 3 MiB and 17 bytes, 3,145,745 in all, so a transfer in blocks of a power of two ends with a
    // partly filled one. The array starts uninitialized, and the loop sets each byte.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The first term alone repeats every 256 bytes. The shift adds 1 every 512, so neighbouring
    // blocks differ: byte 0 is 0 and byte 512 is 1, and blocks that changed places with a
    // neighbour change the checksum.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    out.write(bytes);
    // Closing flushes what is still buffered, so the upload finds the whole file.
    out.close();
    const QString folder = local.filePath(QStringLiteral("dropped folder"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    QFile inner(folder + QStringLiteral("/inner/note.txt"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("kept\n");
    inner.close();

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder)});
    const QPoint at = m_list->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which is where an item view receives drag events. As in a real drag,
    // the enter event comes first and has to be accepted before the drop.
    QApplication::sendEvent(m_list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(m_widget->transfersShown());

    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // Title, status number and error of each task, for the failure messages. The macros evaluate
    // what is streamed to them only on failure, so it shows the state at that moment.
    const auto tasks = [] {
        std::ostringstream out;
        out << core::TransferTasks::instance().tasks.items().size() << " tasks\n";
        for (core::TransferTask* task : core::TransferTasks::instance().tasks.items())
            out << "[" << task->title().toStdString() << "]: " << int(task->status.value()) << " "
                << task->error.value().toStdString() << "\n";
        return out.str();
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            // `&&` makes the command fail until the file is there, and a half-written file has
            // another checksum, so polling goes on until both uploads are complete. sha256sum
            // prints the digest first, hence startsWith().
            const auto remote = run("sha256sum '" + m_dir + "/dropped file.bin' && cat '" + m_dir
                                    + "/dropped folder/inner/note.txt'");
            return remote && remote->startsWith(QString::fromLatin1(sum)) && remote->contains(QStringLiteral("kept"));
        },
        60000))
        << tasks();
    // Both tasks end as finished, with nothing of theirs left in the
    // temporary folders; the listing shows what arrived.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto& all = core::TransferTasks::instance().tasks.items();
            return std::all_of(all.begin(), all.end(),
                               [](core::TransferTask* t) { return t->status.value() == core::TransferStatus::Finished; });
        },
        30000))
        << tasks();
    // SetUp() pointed TMPDIR at m_tmp, so a leftover of these transfers would be here and one from
    // another program would not.
    EXPECT_TRUE(QDir(m_tmp.path()).entryList({QStringLiteral("orvane-transfer-*")}, QDir::Dirs).isEmpty());
    EXPECT_TRUE(waitUntil(
        [&] {
            // Adding the comparison counts a match as 1. The sum is 2 only when both names are
            // there.
            int found = 0;
            for (int row = 0; row < m_list->model()->rowCount(); ++row) {
                const QString name = m_list->model()->index(row, 0).data(Qt::DisplayRole).toString();
                found += name == QLatin1String("dropped file.bin") || name == QLatin1String("dropped folder");
            }
            return found == 2;
        },
        30000))
        << "the listing shows " << m_list->model()->rowCount() << " entries";
    // The folder's archive arrived, then its contents; "all" only once at the end.
    EXPECT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("传输完毕|所有任务已传输完毕")); }));
    // Taken after the closing toast has appeared, so the messages about the single steps must be
    // in it already.
    const QStringList shown = toasts();
    EXPECT_TRUE(shown.contains(QStringLiteral("上传成功|打包文件上传成功，准备解压..."))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("解压完成|文件夹内容已恢复"))) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("传输完毕|所有任务已传输完毕")), 1) << shown.join('\n').toStdString();
    // The toast host is a local widget and is about to go out of scope.
    view::setToastHost(nullptr);
}

// What a desktop drop target does with a drag out of the listing: it asks
// for the files, which arrive whole as local files first; the browser's
// own drag over itself uploads nothing.
TEST_F(SftpBrowserTest, EntriesDraggedOutArriveWholeAsLocalFilesWhenTheTargetAsks)
{
    // Three kinds of entry: a file with random content, a folder with another folder inside, and a
    // named pipe, which is neither file nor folder and has no content to copy.
    ASSERT_TRUE(run("mkdir -p " + m_dir + "/tree/inner && head -c 2500000 /dev/urandom > " + m_dir
                    + "/data.bin && echo deep > " + m_dir + "/tree/inner/deep.txt && mkfifo " + m_dir + "/pipe")
                    .has_value());
    // Five rows: the file, the folder and the pipe, plus "." and "..".
    ASSERT_TRUE(show(m_dir, 5));
    const auto rowOf = [&](const QString& name) {
        for (int row = 0; row < m_list->model()->rowCount(); ++row) {
            if (m_list->model()->index(row, 0).data(Qt::DisplayRole).toString() == name)
                return m_list->model()->index(row, 0);
        }
        return QModelIndex();
    };
    QAbstractItemModel* model = m_list->model();
    EXPECT_FALSE(model->flags(rowOf(QStringLiteral(".."))) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model->flags(rowOf(QStringLiteral("pipe"))) & Qt::ItemIsDragEnabled);
    // What the view would hand to a drag of these two rows. The caller owns the result, hence the
    // unique_ptr.
    std::unique_ptr<QMimeData> drag(model->mimeData({rowOf(QStringLiteral("data.bin")), rowOf(QStringLiteral("tree"))}));
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->hasUrls());

    // Dragged over the listing itself: refused, nothing starts.
    const qsizetype tasksBefore = core::TransferTasks::instance().tasks.items().size();
    const QPoint at = m_list->viewport()->rect().center();
    // The same kind of event as in the upload test, which is accepted there; here the data comes
    // from the listing's own model.
    QDragEnterEvent enter(at, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(core::TransferTasks::instance().tasks.items().size(), tasksBefore);

    // Returns with the files already on disk: they are opened below without any wait. The URLs
    // come in the order of the rows given to mimeData().
    const QList<QUrl> urls = drag->urls();
    ASSERT_EQ(urls.size(), 2);
    const QString file = urls.at(0).toLocalFile();
    const QString folder = urls.at(1).toLocalFile();
    EXPECT_TRUE(file.startsWith(m_tmp.path())) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("data.bin"));
    QFile local(file);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    const QByteArray sum = QCryptographicHash::hash(local.readAll(), QCryptographicHash::Sha256).toHex();
    // The checksum is computed on the host from the original, so it shows that the whole file
    // arrived and not just one of the right name.
    const auto remote = run("sha256sum " + m_dir + "/data.bin");
    ASSERT_TRUE(remote.has_value());
    EXPECT_TRUE(remote->startsWith(QString::fromLatin1(sum)));
    QFile deep(folder + QStringLiteral("/inner/deep.txt"));
    ASSERT_TRUE(deep.open(QIODevice::ReadOnly)) << folder.toStdString();
    EXPECT_EQ(deep.readAll(), "deep\n");
    // Asked again (targets do), the same files, fetched once.
    EXPECT_EQ(drag->urls(), urls);
}

namespace {

// Runs `act` on the dialog the browser opens next (it runs its own event loop).
void onNextDialog(std::function<void(QDialog*)> act)
{
    // Made on the heap because the function returns before the dialog opens. Call it before the
    // action that opens the dialog, since that action returns only when the dialog has closed.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before `act`, which may run an event loop where the timer would fire again. It
        // is deleted later because its own signal is being handled here.
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

} // namespace

TEST_F(SftpBrowserTest, NewFolderAndRenameOpenWithTheFieldFocusedAndTheNameSelected)
{
    ASSERT_TRUE(run("touch " + m_dir + "/archive.tar.gz").has_value());
    ASSERT_TRUE(show(m_dir, 3));
    // The tool row's new-folder button: typing goes straight into the name.
    QPushButton* newFolder = nullptr;
    for (QPushButton* b : m_widget->findChildren<QPushButton*>()) {
        if (b->toolTip() == QStringLiteral("新建文件夹"))
            newFolder = b;
    }
    ASSERT_TRUE(newFolder);
    QString focusedIn;
    onNextDialog([&](QDialog* dialog) {
        // The short delay lets the dialog finish opening and take the focus. With the dialog as
        // context the call is dropped if it closes first.
        QTimer::singleShot(50, dialog, [&, dialog] {
            // Asks for the focused widget and doesn't search the dialog for its field, so the keys
            // go where a user's typing would go.
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            focusedIn = field ? field->window()->objectName() + QStringLiteral("|ok") : QStringLiteral("none");
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("made here"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    });
    // Returns only after the Return key has closed the dialog, so `focusedIn` is set by the next
    // line.
    newFolder->click();
    EXPECT_TRUE(focusedIn.endsWith(QStringLiteral("|ok"))) << focusedIn.toStdString();
    // The folder is made after the dialog has closed, so the host is asked until it exists.
    ASSERT_TRUE(waitUntil([&] { return run("test -d '" + m_dir + "/made here' && echo yes").value_or(QString()).contains(QStringLiteral("yes")); }));

    // F2 on a file: its name without the last extension is selected.
    ASSERT_TRUE(waitUntil([&] { return m_list->model()->rowCount() == 4; }));
    int row = -1;
    for (int i = 0; i < m_list->model()->rowCount(); ++i) {
        if (m_list->model()->index(i, 0).data().toString() == QStringLiteral("archive.tar.gz"))
            row = i;
    }
    ASSERT_GE(row, 0);
    // F2 acts on the current row, and the key is meant for the list, so both are set first.
    m_list->setFocus();
    m_list->setCurrentIndex(m_list->model()->index(row, 0));
    QString selected;
    onNextDialog([&](QDialog* dialog) {
        QTimer::singleShot(50, dialog, [&, dialog] {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            selected = field ? field->selectedText() : QStringLiteral("(no focus)");
            // Closes the dialog without renaming; only the selection matters here, and the key
            // press below returns only once the dialog has gone.
            dialog->reject();
        });
    });
    QTest::keyClick(m_list, Qt::Key_F2);
    EXPECT_EQ(selected, QStringLiteral("archive.tar"));
    // The whole name in both cases: a leading dot doesn't start an extension, and "README" has no
    // dot at all.
    EXPECT_EQ(view::SftpDialogs::nameStemLength(QStringLiteral(".bashrc")), 7);
    EXPECT_EQ(view::SftpDialogs::nameStemLength(QStringLiteral("README")), 6);
}

TEST_F(SftpBrowserTest, APathTooLongForTheBarIsCutAtItsStartAndShownWholeWhileEdited)
{
    // Three long levels below the home folder, more than the path bar of a browser 360 pixels wide
    // can show.
    const QByteArray deep = m_dir + "/a-rather-long-folder-name-one/a-rather-long-folder-name-two/the-end";
    ASSERT_TRUE(run("mkdir -p " + deep).has_value());
    m_list->setFocus(); // the path bar is not being edited
    ASSERT_TRUE(show(deep, 1));
    QLineEdit* bar = m_widget->pathBar();
    ASSERT_TRUE(waitUntil([&] { return bar->text().endsWith(QStringLiteral("/the-end")); }));
    EXPECT_TRUE(bar->text().startsWith(QStringLiteral("…"))) << bar->text().toStdString();
    // Measured in the bar's own font, so the shortened text must really fit and not only start
    // with the ellipsis.
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->text()), bar->contentsRect().width());
    EXPECT_EQ(bar->toolTip(), QString::fromUtf8(deep));
    // Edited, it is the whole path; Enter goes where it says.
    bar->setFocus();
    ASSERT_TRUE(waitUntil([&] { return bar->hasFocus(); }, 2000));
    // The focus alone brings back the full path, so an edit starts from the real one and not from
    // the shortened text.
    EXPECT_EQ(bar->text(), QString::fromUtf8(deep));
    bar->setText(QString::fromUtf8(m_dir));
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return m_files->listedPath() == m_dir; }));
}

TEST(SftpDialogs, ThePermissionDialogAnswersWithTheBoxesTicked)
{
    QWidget parent;
    parent.show();
    // Set up before askPermissions(), which blocks until the dialog is answered.
    onNextDialog([](QDialog* dialog) {
        QTimer::singleShot(50, dialog, [dialog] {
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                // 0644 has no execute bit, so all the boxes with this label start unticked and the
                // first one found is the owner's. The loop stops there, leaving group and others
                // as they are.
                if (box->text() == QStringLiteral("执行") && !box->isChecked()) {
                    box->click(); // the owner's execute bit, the first unticked one
                    break;
                }
            }
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("确定"))
                    b->click();
            }
        });
    });
    // 0644 is rw-r--r--. Ticking the owner's execute box adds 0100, which gives 0744 or rwxr--r--.
    EXPECT_EQ(view::SftpDialogs::askPermissions(&parent, QStringLiteral("run.sh"), 0644), std::optional<quint32>(0744));
}
