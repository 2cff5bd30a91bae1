#pragma once

#include <QPixmap>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace orvane::view {

class CaptionButtons;
class IndexPage;

/// The frame of the main window: background image, resize border, the
/// strip that drags the window, the caption buttons, the assistant panel
/// and the quit confirmation. Holds the `IndexPage`.
class HomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int resizeBorder = 8;
    static constexpr int dragStripHeight = 54;

    explicit HomePage(QWidget* parent = nullptr);
    IndexPage* index() const { return m_index; }
    QWidget* assistantPanel() const { return m_assistant; }
    /// Puts the assistant's conversation view into the panel's body.
    void setAssistantBody(QWidget* body);
    CaptionButtons* captionButtons() const { return m_caption; }

    /// Asks "确定要退出Orvane吗？"; on "确定" the quit runs (see HomeLogic).
    void requestQuit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void loadBackground();
    void placeAssistant(bool animate);

    IndexPage* m_index = nullptr;
    CaptionButtons* m_caption = nullptr;
    QWidget* m_assistant = nullptr;
    QGraphicsOpacityEffect* m_assistantOpacity = nullptr;
    QPixmap m_background;
    QString m_backgroundPath;
};

} // namespace orvane::view
