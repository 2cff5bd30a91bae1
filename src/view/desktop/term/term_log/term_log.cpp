#include "view/desktop/term/term_log/term_log.h"

#include "core/common/theme/replay_scheme.h"
#include "core/logic/term/term_recorder.h"
#include "core/logic/term/term_log_manager.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/terminal/terminal_emulator.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/widget/terminal_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int kDialogWidth = 1100;
constexpr int kRowHeight = 52;

/// A recording's row: the terminal icon, the time, the address in grey below.
class LogRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppTheme theme = CustomAppTheme::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(2, 2, -2, -2);
        const bool selected = option.state & QStyle::State_Selected;
        if (selected || option.state & QStyle::State_MouseOver) {
            QColor fill = AppColors::color(AppColors::primary);
            fill.setAlphaF(selected ? 0.25 : 0.10);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(row, 6, 6);
        }
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(row.left() + 10, row.center().y() - 10, 20, 20));
        const QRect text = row.adjusted(42, 6, -8, -6);
        QFont font = option.font;
        painter->setFont(font);
        painter->setPen(theme.onSurface);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        font.setPixelSize(12);
        painter->setFont(font);
        QColor grey = theme.onSurface;
        grey.setAlphaF(0.55);
        painter->setPen(grey);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom, index.data(Qt::UserRole + 1).toString());
        painter->restore();
    }
};

} // namespace

void TermLog::open()
{
    auto* viewer = new TermLog;
    // As tall as the window allows.
    if (QWidget* host = toastHost())
        viewer->setMinimumHeight(std::max(400, host->height() - 120));
    showNewDialog(true, viewer, kDialogWidth);
}

TermLog::TermLog(QWidget* parent)
    : QWidget(parent), m_replay(std::make_unique<platform::TerminalEmulator>(24, 80, replayScrollback))
{
    setObjectName(QStringLiteral("TermLog"));
    const AppTheme theme = CustomAppTheme::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("TermLogList"));
    column->setFixedWidth(listWidth);
    column->setStyleSheet(QStringLiteral("#TermLogList { border-right: 1px solid %1; }")
                              .arg(theme.palette.color(QPalette::Mid).name()));
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 8, 0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QCoreApplication::translate("TermLog", "会话录制列表"), column);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    header->addWidget(title);
    header->addStretch();
    auto* folder = new QToolButton(column);
    folder->setObjectName(QStringLiteral("TermLogFolder"));
    folder->setIcon(Icons::icon(QStringLiteral("folder_open"), theme.onSurface, 18));
    folder->setToolTip(QCoreApplication::translate("TermLog", "打开日志目录"));
    folder->setAutoRaise(true);
    connect(folder, &QToolButton::clicked, this, [] {
        const QString error = platform::DesktopLauncher::openFile(core::TermLogManager::logDir());
        if (!error.isEmpty())
            showToastFlat(QCoreApplication::translate("TermLog", "无法打开"), error, ToastKind::Error);
    });
    header->addWidget(folder);
    columnLayout->addLayout(header);

    m_list = new QListWidget(column);
    m_list->setObjectName(QStringLiteral("TermLogFiles"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(20, 20));
    m_list->setItemDelegate(new LogRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    const QIcon icon = Icons::icon(QStringLiteral("terminal"), theme.onSurface, 20);
    for (const QString& path : core::TermLogManager::getLogFiles()) {
        const QString name = QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(icon, core::TermLogManager::title(name), m_list);
        item->setData(Qt::UserRole, path);
        item->setData(Qt::UserRole + 1, core::TermLogManager::subtitle(name));
        item->setToolTip(name);
    }
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { select(item->data(Qt::UserRole).toString()); });
    columnLayout->addWidget(m_list, 1);
    if (m_list->count() == 0) {
        auto* empty = new QLabel(QCoreApplication::translate("TermLog", "暂无录制"), column);
        empty->setAlignment(Qt::AlignCenter);
        columnLayout->addWidget(empty);
    }
    row->addWidget(column);

    m_view = new TerminalView(this);
    m_view->setObjectName(QStringLiteral("TermLogReplay"));
    m_view->setEmulator(m_replay.get());
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->keyHandler = [](QKeyEvent*) { return true; };  // read-only
    m_view->setTerminalFont(QStringLiteral("monospace"), 12);
    m_view->setBackgroundOpaque(false);
    applyScheme();
    row->addWidget(m_view, 1);
}

TermLog::~TermLog() = default;

void TermLog::applyScheme()
{
    const AppTheme theme = CustomAppTheme::current();
    m_view->setColorScheme(core::replayScheme(theme.dark, theme.background.rgba()));
}

bool TermLog::select(const QString& path)
{
    const std::optional<QString> text = core::TermLogManager::readLogFile(path);
    if (!text)
        return false;
    m_selected = QFileInfo(path).fileName();
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toString() == path)
            m_list->setCurrentRow(i);
    }
    m_replay->clearAndHome();
    // The marker lines the recorder writes are in the file's own words; they
    // are shown in the interface's language.
    QString shown = core::TermLogManager::forReplay(*text);
    shown.replace(core::TermRecorder::markerOpening(),
                  QCoreApplication::translate("TermLog", "---- 清屏/重置命令触发（检测到控制序列: "));
    shown.replace(core::TermRecorder::markerClosing(), QCoreApplication::translate("TermLog", "）----"));
    m_replay->writeText(shown);
    m_view->update();
    return true;
}

} // namespace orvane::view
