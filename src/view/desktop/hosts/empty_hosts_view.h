#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orvane::view {

/// The empty state of the hosts list: a small animated drawing of an empty
/// server rack (300 × 300) floating gently, and the text "暂无主机".
class EmptyHostsView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyHostsView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {300, 340}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_float;
    qreal m_phase = 0;
};

} // namespace orvane::view
