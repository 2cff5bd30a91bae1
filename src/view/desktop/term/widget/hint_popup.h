#pragma once

#include "core/logic/command_hints/shortcut_command.h"

#include <QWidget>

namespace orvane::view {

/// The command-hint popup: 280 wide, rows of 54, at most four visible, the
/// selected row highlighted. Keyboard only: it never takes the pointer.
class HintPopup : public QWidget {
    Q_OBJECT
public:
    explicit HintPopup(QWidget* parent);
    void setHints(const QList<core::ShortcutCommandPtr>& hints, int selected, bool aiLoading);
    int scrollOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<core::ShortcutCommandPtr> m_hints;
    int m_selected = -1;
    int m_offset = 0; ///< first visible row
    bool m_aiLoading = false;
};

} // namespace orvane::view
