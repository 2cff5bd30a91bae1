/*
 * Shows the recorded sessions in a list and replays the chosen one in a terminal view. `select`
 * reads the log and, if it can, its timing file; `m_timed` then decides the path. A timed
 * recording goes to the player, whose signals write bytes into the emulator and change its size,
 * while an untimed one is written in a single step by `showLog`. The emulator's size is settled
 * before any text is written, because lines wrap at the width in force at that moment. The view's
 * own grid and the recorded grid are kept apart, so either can change and `fitRecordedSize` can
 * choose again.
 */
#include "view/desktop/term/term_log/term_log.h"

#include "core/common/theme/replay_scheme.h"
#include "core/logic/config/settings.h"
#include "core/logic/term/cast_file.h"
#include "core/logic/term/cast_player.h"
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

#include <QComboBox>
#include <QFile>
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
// Timing files larger than this are not read; the log is shown instead.
constexpr qint64 kMaxCastBytes = 256LL * 1024 * 1024;

// Drops the fraction and doesn't split off hours: 75.9 gives "1:15" and 3725 gives "62:05".
QString clockText(double seconds)
{
    const qint64 whole = qint64(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

/// A recording's row: the terminal icon, the time, the address in grey below.
class LogRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kRowHeight};
    }

    // Paints the whole row itself without calling the base class, so anything new an item should
    // show has to be drawn here. The title comes from the display role and the address from
    // `Qt::UserRole + 1`, which the constructor fills.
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
        // The icon spans 10 to 30 pixels from the row's left edge, so text starting at 42 leaves a
        // 12 pixel gap. Both lines share this rectangle, one aligned to its top and one to its
        // bottom.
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

const QList<double>& TermLog::speeds()
{
    static const QList<double> values{0.5, 1, 2, 4, 8};
    return values;
}

// Builds the list once, then the replay side, and connects the player last. The emulator and
// player come from the initialiser list because the code below already uses both.
TermLog::TermLog(QWidget* parent)
    : QWidget(parent), m_replay(std::make_unique<platform::TerminalEmulator>(24, 80, replayScrollback)),
      m_player(new core::CastPlayer(this))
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
        // The returned text is an error message; empty means the folder was opened.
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
    // `setItemDelegate` does not take ownership, so the list is made the delegate's parent.
    m_list->setItemDelegate(new LogRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    const QIcon icon = Icons::icon(QStringLiteral("terminal"), theme.onSurface, 20);
    for (const QString& path : core::TermLogManager::getLogFiles()) {
        const QString name = QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(icon, core::TermLogManager::title(name), m_list);
        // The full path is the row's identity: a click passes it to `select`, which also uses it
        // to find the row to highlight.
        item->setData(Qt::UserRole, path);
        item->setData(Qt::UserRole + 1, core::TermLogManager::subtitle(name));
        item->setToolTip(name);
    }
    // `itemClicked` comes from the user's clicks only, so the `setCurrentRow` call inside `select`
    // does not start a second selection.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { select(item->data(Qt::UserRole).toString()); });
    columnLayout->addWidget(m_list, 1);
    if (m_list->count() == 0) {
        auto* empty = new QLabel(QCoreApplication::translate("TermLog", "暂无录制"), column);
        empty->setAlignment(Qt::AlignCenter);
        columnLayout->addWidget(empty);
    }
    row->addWidget(column);

    auto* replayColumn = new QWidget(this);
    auto* replayLayout = new QVBoxLayout(replayColumn);
    replayLayout->setContentsMargins(0, 0, 0, 0);
    replayLayout->setSpacing(4);
    m_view = new TerminalView(replayColumn);
    m_view->setObjectName(QStringLiteral("TermLogReplay"));
    // The view gets a plain pointer; `m_replay` stays the owner.
    m_view->setEmulator(m_replay.get());
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->keyHandler = [](QKeyEvent*) { return true; };  // read-only
    // The user's terminal font: the generic "monospace" is not resolved in
    // the view's list of families, and the colour emoji font after it drew
    // the digits, faint.
    const QString family = core::Settings::get(core::Settings::fontFamilyTerm);
    m_view->setTerminalFont(family == QString::fromUtf8(core::Settings::defaultFont) ? QString() : family, replayFontSize);
    m_view->setBackgroundOpaque(false);
    applyScheme();
    replayLayout->addWidget(m_view, 1);
    replayLayout->addWidget(buildControls());
    row->addWidget(replayColumn, 1);

    // Remembers how much the view has room for, which can be more than the emulator's current grid
    // when a smaller recording is shown.
    connect(m_view, &TerminalView::gridResized, this, [this](int cols, int rows) {
        m_viewCols = cols;
        m_viewRows = rows;
        fitRecordedSize();
    });
    connect(m_player, &core::CastPlayer::output, this, [this](const QByteArray& bytes) {
        m_replay->write(bytes);
        m_view->update();
    });
    connect(m_player, &core::CastPlayer::resized, this, [this](int cols, int rows) {
        m_recordedCols = cols;
        m_recordedRows = rows;
        fitRecordedSize();
    });
    // Playback starts over: the screen is emptied and the size goes back to the one in the
    // recording's header, since resize events during the previous run may have changed it.
    connect(m_player, &core::CastPlayer::restarted, this, [this] {
        m_replay->clearAndHome();
        m_recordedCols = m_player->recording().width;
        m_recordedRows = m_player->recording().height;
        fitRecordedSize();
    });
    connect(m_player, &core::CastPlayer::stateChanged, this, &TermLog::updateControls);
    // Needs the widgets made by `buildControls`. With nothing selected yet, `m_timed` is false and
    // the playback controls start disabled.
    updateControls();
}

QWidget* TermLog::buildControls()
{
    const AppTheme theme = CustomAppTheme::current();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("TermLogControls"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 0, 8, 4);
    layout->setSpacing(6);
    m_play = new QToolButton(bar);
    m_play->setObjectName(QStringLiteral("TermLogPlay"));
    m_play->setAutoRaise(true);
    connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_player->playing())
            m_player->pause();
        else
            m_player->play();
    });
    layout->addWidget(m_play);
    m_toEnd = new QToolButton(bar);
    m_toEnd->setObjectName(QStringLiteral("TermLogToEnd"));
    m_toEnd->setAutoRaise(true);
    m_toEnd->setIcon(Icons::icon(QStringLiteral("skip_next"), theme.onSurface, 18));
    m_toEnd->setToolTip(QCoreApplication::translate("TermLog", "显示全部"));
    connect(m_toEnd, &QToolButton::clicked, m_player, &core::CastPlayer::finish);
    layout->addWidget(m_toEnd);
    m_speed = new QComboBox(bar);
    m_speed->setObjectName(QStringLiteral("TermLogSpeed"));
    m_speed->setToolTip(QCoreApplication::translate("TermLog", "播放速度"));
    for (const double speed : speeds())
        m_speed->addItem(QStringLiteral("%1×").arg(speed), speed);
    // Finds normal speed by value, so the list can be reordered freely. It runs before the
    // connection below and therefore does not call `setSpeed`.
    m_speed->setCurrentIndex(int(speeds().indexOf(1.0)));
    connect(m_speed, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_player->setSpeed(m_speed->itemData(index).toDouble()); });
    layout->addWidget(m_speed);
    m_position = new QLabel(bar);
    m_position->setObjectName(QStringLiteral("TermLogPosition"));
    layout->addWidget(m_position);
    layout->addStretch(1);
    m_note = new QLabel(bar);
    m_note->setObjectName(QStringLiteral("TermLogNote"));
    layout->addWidget(m_note);
    return bar;
}

// Derives every control from `m_timed`, `m_selected` and the player's state, so it can be called
// at any time after construction. The play button stays enabled at the end of a recording, while
// the skip button goes off there.
void TermLog::updateControls()
{
    const AppTheme theme = CustomAppTheme::current();
    const bool playing = m_player->playing();
    m_play->setIcon(Icons::icon(playing ? QStringLiteral("pause") : QStringLiteral("play"), theme.onSurface, 18));
    m_play->setToolTip(playing ? QCoreApplication::translate("TermLog", "暂停") : QCoreApplication::translate("TermLog", "播放"));
    m_play->setEnabled(m_timed);
    m_toEnd->setEnabled(m_timed && !m_player->atEnd());
    m_speed->setEnabled(m_timed);
    m_position->setText(m_timed ? clockText(m_player->position()) + QStringLiteral(" / ") + clockText(m_player->duration())
                                : QString());
    if (m_selected.isEmpty())
        m_note->clear();
    else if (!m_timed)
        m_note->setText(QCoreApplication::translate("TermLog", "此录制没有时间信息，已直接显示全部内容"));
    else
        m_note->clear();
}

// Width and height are decided together: in a 100 × 30 view, a recording of 80 × 24 keeps its
// size, but one of 120 × 24 gets the full 100 × 30. Does nothing for untimed logs or before a
// recorded width is known.
void TermLog::fitRecordedSize()
{
    if (!m_timed || m_recordedCols <= 0)
        return;
    // Until the view has reported its grid, the emulator's present size stands in for it.
    const int viewCols = m_viewCols > 0 ? m_viewCols : m_replay->cols();
    const int viewRows = m_viewRows > 0 ? m_viewRows : m_replay->rows();
    const bool fits = m_recordedCols <= viewCols && m_recordedRows <= viewRows;
    const int cols = fits ? m_recordedCols : viewCols;
    const int rows = fits ? m_recordedRows : viewRows;
    if (cols != m_replay->cols() || rows != m_replay->rows())
        m_replay->resize(cols, rows);
    m_view->update();
}

// Defined here because the header only forward-declares `TerminalEmulator`, and `unique_ptr` needs
// the complete type to delete it.
TermLog::~TermLog() = default;

void TermLog::applyScheme()
{
    const AppTheme theme = CustomAppTheme::current();
    m_view->setColorScheme(core::replayScheme(theme.dark, theme.background.rgba()));
}

// Both files are read before any member changes, which is what leaves the current replay untouched
// when the log cannot be read.
bool TermLog::select(const QString& path)
{
    const std::optional<QString> text = core::TermLogManager::readLogFile(path);
    if (!text)
        return false;
    // The timing file when there is a readable one; else the log at once.
    std::optional<core::CastRecording> recording;
    QFile cast(core::TermLogManager::castPath(path));
    // A missing file has size 0 and passes the size test; `open` then fails and `recording` stays
    // empty. The parser's message in `error` is not shown, as the log itself is the fallback.
    if (cast.size() <= kMaxCastBytes && cast.open(QIODevice::ReadOnly)) {
        QString error;
        recording = core::readCast(cast.readAll(), &error);
    }
    m_selected = QFileInfo(path).fileName();
    // Moves the highlight when the call did not come from a click. A path that is not in the list
    // leaves the current row as it is.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toString() == path)
            m_list->setCurrentRow(i);
    }
    // The player is emptied before the screen is cleared, so that nothing from the previous
    // recording is left on it.
    m_player->load({});
    m_replay->clearAndHome();
    // Must be set before `fitRecordedSize`, which returns at once while it is false.
    m_timed = recording.has_value();
    if (m_timed) {
        // The size is taken here because the recording is moved into the player below, and applied
        // first so that the opening output meets the right width.
        m_recordedCols = recording->width;
        m_recordedRows = recording->height;
        fitRecordedSize();
        m_player->load(std::move(*recording));
        m_player->play();
    } else {
        // An earlier timed recording may have left the emulator at its own size. The view's grid
        // is restored before the text is written; 0 columns means the view has not reported one
        // yet.
        if (m_viewCols > 0 && (m_replay->cols() != m_viewCols || m_replay->rows() != m_viewRows))
            m_replay->resize(m_viewCols, m_viewRows);
        showLog(*text);
    }
    // Called directly because the untimed path does not start the player, and the note and the
    // buttons depend on `m_timed` and `m_selected` as well.
    updateControls();
    m_view->update();
    return true;
}

void TermLog::showLog(const QString& text)
{
    // The marker lines the recorder writes are in the file's own words; they
    // are shown in the interface's language.
    QString shown = core::TermLogManager::forReplay(text);
    // Opening and closing parts are replaced separately, so the control sequence the recorder
    // wrote between them is kept.
    shown.replace(core::TermRecorder::markerOpening(),
                  QCoreApplication::translate("TermLog", "---- 清屏/重置命令触发（检测到控制序列: "));
    shown.replace(core::TermRecorder::markerClosing(), QCoreApplication::translate("TermLog", "）----"));
    m_replay->writeText(shown);
}

} // namespace orvane::view
