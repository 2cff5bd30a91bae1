#pragma once

#include <QWidget>

namespace orvane::view {

class FastConnection;

/// The "+" overlay of a tab strip: a rounded card (500 wide, half the
/// window's height, centred) holding the quick-connect panel. It takes the
/// keyboard focus when opened and deletes itself as soon as the focus
/// leaves it; Escape closes it too.
class QuickConnectOverlay : public QWidget {
    Q_OBJECT
public:
    /// Opens the overlay over `window` (the main window when null).
    static QuickConnectOverlay* open(QWidget* window = nullptr);

    explicit QuickConnectOverlay(QWidget* window);
    FastConnection* panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void onFocusChanged(QWidget* old, QWidget* now);

    FastConnection* m_panel = nullptr;
};

} // namespace orvane::view
