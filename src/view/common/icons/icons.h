#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace orvane::view {

/// Orvane's own line icons, drawn from small SVG paths in the icon colour
/// asked for. Names: dashboard, terminal, ai, note, bulb, gear, search,
/// minimize, maximize, restore, close, chevron_left, chevron_right, plus,
/// refresh, link_off, history, code, tips, folder, edit, delete, user,
/// filter, eye, eye_off, download, upload, check, arrow_down, link, server,
/// key, layers, info, play, stop.
class Icons {
public:
    static QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& color, int size = 20);
    static bool has(const QString& name);
};

} // namespace orvane::view
