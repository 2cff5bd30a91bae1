#pragma once

#include <QStringList>
#include <QWidget>

namespace orvane::view {

/// The parameter names of a snippet as chips in rows that wrap, painted
/// in one widget; its height follows the rows its width needs.
class ParamChips : public QWidget {
    Q_OBJECT
public:
    explicit ParamChips(QWidget* parent = nullptr);

    void setNames(const QStringList& names);
    QStringList names() const { return m_names; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The chips' rectangles laid out in `width`.
    QList<QRect> layoutChips(int width) const;

    QStringList m_names;
};

} // namespace orvane::view
