#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orvane::view {

/// One 8-pixel-high bar per page: the current one 16 wide in the primary
/// colour, the others 8 wide in grey at 40 %; moves animate in 200 ms.
class PageIndicator : public QWidget {
    Q_OBJECT
public:
    PageIndicator(int pages, QWidget* parent = nullptr);
    void setCurrent(int page);
    int current() const { return m_current; }
    /// The width of bar `index` as drawn now.
    qreal barWidth(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pages;
    int m_current = 0;
    qreal m_position = 0; ///< the animated current page
    QVariantAnimation* m_move = nullptr;
};

} // namespace orvane::view
