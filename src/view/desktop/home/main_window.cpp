#include "view/desktop/home/main_window.h"

#include "core/logic/config/interface_language.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane::view {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Orvane"));
    setObjectName(QStringLiteral("OrvaneMainWindow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(initialSize);
    setMinimumSize(minimumWindowSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::setPage(QWidget* page)
{
    if (m_page)
        m_page->deleteLater();
    m_page = page;
    if (page)
        layout()->addWidget(page);
}

void MainWindow::showCentred()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(), size());
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing always goes through the quit confirmation; the process ends from there.
    if (onCloseRequested) {
        event->ignore();
        onCloseRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // With the language setting on "follow the system", the interface
    // follows the system's language while it runs.
    if (event->type() == QEvent::LocaleChange)
        core::applyLanguageSetting();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    // The window itself is transparent; the frame is a rounded panel in the
    // palette's window colour, so pages painting translucently still read well.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 8, 8);
    painter.fillPath(path, palette().color(QPalette::Window));
}

} // namespace orvane::view
