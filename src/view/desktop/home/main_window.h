#pragma once

#include <QWidget>

#include <functional>

namespace orvane::view {

/// The top-level window: frameless (Orvane draws its own caption), with a
/// transparent background so the rounded frame and background image can
/// show, and a task-bar entry. The screen shown inside is set with `setPage`.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize initialSize{1300, 800};
    static constexpr QSize minimumWindowSize{1200, 800};

    explicit MainWindow(QWidget* parent = nullptr);

    /// Replaces the screen shown in the window; the window owns it.
    void setPage(QWidget* page);

    /// Centres the window on its screen, shows it and gives it the focus.
    void showCentred();

    /// Called instead of closing when the user or the system asks to close.
    std::function<void()> onCloseRequested;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_page = nullptr;
};

} // namespace orvane::view
