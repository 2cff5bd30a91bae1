#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QGridLayout;
class QLabel;

namespace orvane::view {

class ShortcutKeyBox;

/// The shortcut panel: a two-column grid with one cell per entry of the
/// terminal's shortcut list, in list order. A cell has the Ctrl, Shift and
/// Alt toggles, the key box and the description; every change is saved at
/// once through `TermLogic::updateShortcutModel`.
class ShortcutWidget : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutWidget(QWidget* parent = nullptr);

    /// One cell's controls (for keyboard access and tests).
    struct Cell {
        QWidget* frame = nullptr;
        QAbstractButton* ctrl = nullptr;
        QAbstractButton* shift = nullptr;
        QAbstractButton* alt = nullptr;
        ShortcutKeyBox* key = nullptr;
        QLabel* description = nullptr;
    };
    const QList<Cell>& cells() const { return m_cells; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refresh();
    void sizeCells();

    QGridLayout* m_grid = nullptr;
    QList<Cell> m_cells;
};

} // namespace orvane::view
