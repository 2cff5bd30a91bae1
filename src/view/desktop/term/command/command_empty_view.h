#pragma once

#include <QWidget>

namespace orvane::view {

/// The empty state of the snippet lists: a small drawing (200 × 200) of an
/// empty code card or an empty folder, with a caption under it.
class CommandEmptyView : public QWidget {
    Q_OBJECT
public:
    enum class Picture { CodeCard, Folder };

    CommandEmptyView(Picture picture, const QString& caption, QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    QSize sizeHint() const override { return {220, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture m_picture;
    QString m_caption;
};

} // namespace orvane::view
