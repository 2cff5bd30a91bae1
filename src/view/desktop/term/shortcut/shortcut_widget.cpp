/*
 * Shows the shortcut list as a two-column grid of cells and writes each edit straight back to the
 * shared list in TermLogic. A control changes a copy of its entry and hands that over; whenever
 * the list signals a change, the cells are read from it again. Cells and entries are matched by
 * position alone, so a change in their number means building the grid anew. Building creates empty
 * cells, then fills them, then sets their heights, in that order.
 */
#include "view/desktop/term/shortcut/shortcut_widget.h"

#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/desktop/term/shortcut/shortcut_key_box.h"
#include "view/desktop/term/term_logic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int kColumnGap = 16;
constexpr int kRowGap = 8;

// The object name is what ties the button to the #ShortcutToggle rules in cellStyle().
QToolButton* toggle(const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setObjectName(QStringLiteral("ShortcutToggle"));
    b->setMinimumHeight(28);
    return b;
}

QString cellStyle(const AppTheme& theme)
{
    QColor off = theme.onSurface;
    off.setAlphaF(0.08f);
    QColor border = theme.onSurface;
    border.setAlphaF(0.12f);
    const QColor on = AppColors::color(AppColors::primary);
    return QStringLiteral("#ShortcutCell { background: %1; border: 1px solid %2; border-radius: 10px; }"
                          "#ShortcutToggle { background: %1; color: %3; border: none; border-radius: 6px; padding: 2px 8px; }"
                          "#ShortcutToggle:checked { background: %4; color: %5; }"
                          "#ShortcutToggle:focus { border: 1px solid %4; }")
        .arg(off.name(QColor::HexArgb), border.name(QColor::HexArgb), theme.onSurface.name(), on.name(), AppColors::css(AppColors::onAccent));
}

} // namespace

ShortcutWidget::ShortcutWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShortcutWidget"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kColumnGap);
    m_grid->setVerticalSpacing(kRowGap);
    m_grid->setAlignment(Qt::AlignTop);
    connect(&TermLogic::instance().state.shortcutList, &platform::ObservableBase::changed, this, [this] {
        if (m_cells.size() == TermLogic::instance().state.shortcutList.size())
            refresh(); // same entries: update in place so the focus stays
        else
            rebuild();
    });
    // Comes after the grid is set up, since rebuild() adds the cells to it.
    rebuild();
}

// Deleting a frame also deletes the controls, label and layout inside it, and with them their
// connections, so the pointers in m_cells must be dropped at once. The theme's colours are read
// here only; existing cells keep theirs until the next rebuild.
void ShortcutWidget::rebuild()
{
    for (const Cell& cell : m_cells)
        delete cell.frame;
    m_cells.clear();
    TermLogic& logic = TermLogic::instance();
    const QString style = cellStyle(CustomAppTheme::current());
    for (int i = 0; i < logic.state.shortcutList.size(); ++i) {
        Cell cell;
        cell.frame = new QWidget(this);
        cell.frame->setObjectName(QStringLiteral("ShortcutCell"));
        cell.frame->setAttribute(Qt::WA_StyledBackground);
        cell.frame->setStyleSheet(style);
        auto* column = new QVBoxLayout(cell.frame);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(6);
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        cell.ctrl = toggle(QStringLiteral("Ctrl"), cell.frame);
        cell.shift = toggle(QStringLiteral("Shift"), cell.frame);
        cell.alt = toggle(QStringLiteral("Alt"), cell.frame);
        cell.key = new ShortcutKeyBox(cell.frame);
        row->addWidget(cell.ctrl);
        row->addWidget(cell.shift);
        row->addWidget(cell.alt);
        row->addWidget(cell.key, 1);
        column->addLayout(row);
        cell.description = new QLabel(cell.frame);
        column->addWidget(cell.description);
        column->addStretch();

        // Each control edits the entry at its position and saves the list.
        auto edit = [i](const std::function<void(ShortcutModel&)>& change) {
            TermLogic& l = TermLogic::instance();
            // The position was fixed when the cell was built, and the list may have become shorter
            // since.
            if (i >= l.state.shortcutList.size())
                return;
            ShortcutModel m = l.state.shortcutList.at(i);
            change(m);
            l.updateShortcutModel(i, m);
        };
        // clicked comes from the user's action and not from setChecked(), so refresh() can set the
        // toggles without starting another edit.
        connect(cell.ctrl, &QToolButton::clicked, this, [edit](bool on) { edit([on](ShortcutModel& m) { m.isCtrlEnabled = on; }); });
        connect(cell.shift, &QToolButton::clicked, this, [edit](bool on) { edit([on](ShortcutModel& m) { m.isShiftEnabled = on; }); });
        connect(cell.alt, &QToolButton::clicked, this, [edit](bool on) { edit([on](ShortcutModel& m) { m.isAltEnabled = on; }); });
        connect(cell.key, &ShortcutKeyBox::keyCaptured, this, [edit](const QString& label) {
            edit([&label](ShortcutModel& m) { m.targetKey = label; });
        });
        // Fills the grid row by row: entry 5 goes to row 2, column 1.
        m_grid->addWidget(cell.frame, i / 2, i % 2);
        m_cells.append(cell);
    }
    // The texts have to be in place before the heights are set, because a cell's minimum height
    // depends on its contents.
    refresh();
    sizeCells();
}

void ShortcutWidget::refresh()
{
    const auto& list = TermLogic::instance().state.shortcutList;
    // Stops at the shorter of the two, so a list and a grid of different lengths are never read
    // past their ends.
    for (int i = 0; i < m_cells.size() && i < list.size(); ++i) {
        const ShortcutModel& m = list.at(i);
        const Cell& cell = m_cells.at(i);
        cell.ctrl->setChecked(m.isCtrlEnabled);
        cell.shift->setChecked(m.isShiftEnabled);
        cell.alt->setChecked(m.isAltEnabled);
        cell.key->setKey(m.targetKey);
        // The built-in descriptions are stored in Chinese and shown in the
        // interface's language; descriptions of the user's own stay as typed.
        const QString description = QCoreApplication::translate("ShortcutModel", m.description.toUtf8().constData());
        cell.description->setText(description);
        cell.frame->setAccessibleName(description);
    }
}

void ShortcutWidget::sizeCells()
{
    // Each cell is four times as wide as high.
    const int cellWidth = std::max(1, (width() - kColumnGap) / 2);
    // In a panel 800 wide a cell is (800 - 16) / 2 = 392 wide and 98 high. A cell whose contents
    // need more height gets that instead, and the lower bound of 1 covers a panel narrower than
    // the column gap.
    for (const Cell& cell : m_cells)
        cell.frame->setFixedHeight(std::max(cellWidth / 4, cell.frame->minimumSizeHint().height()));
}

// The heights follow from the width, so they are worked out again at each resize.
void ShortcutWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeCells();
}

} // namespace orvane::view
