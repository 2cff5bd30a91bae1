#pragma once

#include "view/common/widget/card_overlay.h"

namespace orvane::view {

class FastConnection;

/// The "+" overlay of a tab strip: a rounded card (500 wide, half the
/// window's height, centred) holding the quick-connect panel. It takes the
/// keyboard focus when opened and deletes itself as soon as the focus
/// leaves it; Escape closes it too.
class QuickConnectOverlay : public CardOverlay {
    Q_OBJECT
public:
    /// Opens the overlay over `window` (the main window when null).
    static QuickConnectOverlay* open(QWidget* window = nullptr);

    explicit QuickConnectOverlay(QWidget* window);
    FastConnection* panel() const { return m_panel; }

protected:
    void relayout() override;
    void dismiss() override { close(); }
    QWidget* focusTarget() override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);

    FastConnection* m_panel = nullptr;
};

} // namespace orvane::view
