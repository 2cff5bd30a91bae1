#pragma once

#include <QHeaderView>
#include <QIcon>
#include <QMap>

namespace orvane::view {

/// The hosts table's header: bold titles, and a small icon button after the
/// title of some sections (the eye of the address column, the refresh of
/// the ping column).
class HostsHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit HostsHeader(QWidget* parent = nullptr);

    /// Shows `icon` after the title of `section` (a null icon removes it).
    void setSectionIcon(int section, const QIcon& icon, const QString& toolTip);
    /// Where the icon of `section` is drawn, in header coordinates.
    QRect iconRect(int section) const;

signals:
    /// Emitted when the icon of `section` is clicked.
    void iconClicked(int section);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct SectionIcon {
        QIcon icon;
        QString toolTip;
    };
    QMap<int, SectionIcon> m_icons;
};

} // namespace orvane::view
