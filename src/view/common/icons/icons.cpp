/*
 * Draws the program's icons from a built-in table of SVG path strings. pixmap() looks a name up,
 * wraps its path in a small SVG document with the wanted colour, and renders that onto a
 * transparent pixmap; icon() wraps the result in a QIcon. The table is the only shared state and
 * does not change once built. Finished pixmaps are not cached, so each call parses and paints
 * again, and a caller that draws often should keep the result. As QPixmap is used, the application
 * object must exist first.
 */
#include "view/common/icons/icons.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace orvane::view {

namespace {

// 24×24 outline paths, stroked in the icon colour.
const QHash<QString, QString>& paths()
{
    // Built on the first call and kept until the program ends. Coordinates run from 0 to 24, with
    // y pointing down: "M6 12h12" is a line from (6,12) to (18,12). Circles are arcs that end 0.01
    // beside their start, because an arc whose two ends coincide draws nothing: "M12 9a3 3 0 1 0
    // 0.01 0" is a circle of radius 3 around (12,12). A stroke of "h0.01" shows as a dot, thanks
    // to the round line caps. Shapes are only stroked, so a closed path stays hollow.
    static const QHash<QString, QString> p{
        {QStringLiteral("dashboard"), QStringLiteral("M4 4h7v9H4zM13 4h7v5h-7zM13 11h7v9h-7zM4 15h7v5H4z")},
        {QStringLiteral("terminal"), QStringLiteral("M3 5h18v14H3zM7 9l3 3-3 3M12 15h5")},
        {QStringLiteral("ai"), QStringLiteral("M12 3a9 9 0 1 0 0.01 0M8 12a4 4 0 1 0 8 0a4 4 0 1 0-8 0M12 3v2M12 19v2M3 12h2M19 12h2")},
        {QStringLiteral("note"), QStringLiteral("M5 3h10l4 4v14H5zM15 3v4h4M8 17l1-4 6-6 3 3-6 6z")},
        {QStringLiteral("bulb"), QStringLiteral("M9 18h6M10 21h4M12 3a6 6 0 0 0-4 10.5V16h8v-2.5A6 6 0 0 0 12 3z")},
        {QStringLiteral("gear"), QStringLiteral("M12 9a3 3 0 1 0 0.01 0M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1")},
        {QStringLiteral("search"), QStringLiteral("M10.5 4a6.5 6.5 0 1 0 0.01 0M15.5 15.5L20 20")},
        {QStringLiteral("minimize"), QStringLiteral("M6 12h12")},
        {QStringLiteral("maximize"), QStringLiteral("M6 6h12v12H6z")},
        {QStringLiteral("restore"), QStringLiteral("M6 9h9v9H6zM9 9V6h9v9h-3")},
        {QStringLiteral("close"), QStringLiteral("M6 6l12 12M18 6L6 18")},
        {QStringLiteral("chevron_left"), QStringLiteral("M15 5l-7 7 7 7")},
        {QStringLiteral("chevron_right"), QStringLiteral("M9 5l7 7-7 7")},
        {QStringLiteral("plus"), QStringLiteral("M12 5v14M5 12h14")},
        {QStringLiteral("refresh"), QStringLiteral("M19 12a7 7 0 1 1-2-5M19 4v4h-4")},
        {QStringLiteral("link_off"), QStringLiteral("M9 15l-1.5 1.5a3.5 3.5 0 0 1-5-5L6 8M15 9l1.5-1.5a3.5 3.5 0 0 1 5 5L18 16M4 4l16 16")},
        {QStringLiteral("history"), QStringLiteral("M4 12a8 8 0 1 0 2.3-5.7M4 4v4h4M12 8v5l3 2")},
        {QStringLiteral("code"), QStringLiteral("M8 7l-5 5 5 5M16 7l5 5-5 5M14 4l-4 16")},
        {QStringLiteral("tips"), QStringLiteral("M12 3a9 9 0 1 0 0.01 0M12 8v0.5M12 11v6")},
        {QStringLiteral("folder"), QStringLiteral("M3 6h6l2 2h10v11H3z")},
        {QStringLiteral("edit"), QStringLiteral("M4 20h4L19 9l-4-4L4 16zM14 6l4 4")},
        {QStringLiteral("play"), QStringLiteral("M8 5l11 7-11 7z")},
        {QStringLiteral("stop"), QStringLiteral("M7 7h10v10H7z")},
        {QStringLiteral("skip_next"), QStringLiteral("M6 5l9 7-9 7zM18 5v14")},
        {QStringLiteral("delete"), QStringLiteral("M5 7h14M10 7V4h4v3M7 7l1 13h8l1-13")},
        {QStringLiteral("filter"), QStringLiteral("M4 5h16l-6 7.5V19l-4 1v-7.5z")},
        {QStringLiteral("eye"), QStringLiteral("M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12zM12 9a3 3 0 1 0 0.01 0")},
        {QStringLiteral("eye_off"), QStringLiteral("M3 3l18 18M10.6 6.1A10 10 0 0 1 12 6c6.4 0 10 6 10 6a17 17 0 0 1-3 3.6M6.6 6.6C3.8 8.4 2 12 2 12s3.6 6 10 6a9.6 9.6 0 0 0 4.4-1.1M9.9 9.9a3 3 0 0 0 4.2 4.2")},
        {QStringLiteral("download"), QStringLiteral("M12 4v11M7 10l5 5 5-5M4 20h16")},
        {QStringLiteral("upload"), QStringLiteral("M12 20V9M7 14l5-5 5 5M4 4h16")},
        {QStringLiteral("check"), QStringLiteral("M5 12.5l4.5 4.5L19 7.5")},
        {QStringLiteral("arrow_down"), QStringLiteral("M12 5v14M6 13l6 6 6-6")},
        {QStringLiteral("link"), QStringLiteral("M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1 1M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1-1")},
        {QStringLiteral("server"), QStringLiteral("M4 4h16v6H4zM4 14h16v6H4zM8 7h0.01M8 17h0.01")},
        {QStringLiteral("key"), QStringLiteral("M8 12a4 4 0 1 0 0.01 0M12 12h9M18 12v3M21 12v2")},
        {QStringLiteral("layers"), QStringLiteral("M12 3l9 5-9 5-9-5zM3 13l9 5 9-5")},
        {QStringLiteral("info"), QStringLiteral("M12 3a9 9 0 1 0 0.01 0M12 11v6M12 7.5v0.5")},
        {QStringLiteral("menu"), QStringLiteral("M4 6h16M4 12h16M4 18h16")},
        {QStringLiteral("send"), QStringLiteral("M21 3L10 14M21 3l-7 18-4-7-7-4z")},
        {QStringLiteral("chart"), QStringLiteral("M4 20V4M4 20h16M8 16v-5M12 16V8M16 16v-7")},
        {QStringLiteral("user"), QStringLiteral("M12 4a4 4 0 1 0 0.01 0M4 21a8 8 0 0 1 16 0")},
        // The status bar and the monitor view.
        {QStringLiteral("edit_note"), QStringLiteral("M4 6h11M4 10h11M4 14h6M13 20l1-4 6-6 3 3-6 6z")},
        {QStringLiteral("add_link"), QStringLiteral("M9 15l6-6M11 6l1-1a4 4 0 0 1 6 6l-1 1M13 18l-1 1a4 4 0 0 1-6-6l1-1M18 16v6M15 19h6")},
        {QStringLiteral("compare_arrows"), QStringLiteral("M4 8h14M14 4l4 4-4 4M20 16H6M10 12l-4 4 4 4")},
        {QStringLiteral("keyboard"), QStringLiteral("M3 6h18v12H3zM7 10h0.01M11 10h0.01M15 10h0.01M8 14h8")},
        {QStringLiteral("bulb_circle"), QStringLiteral("M12 3a9 9 0 1 0 0.01 0M10 16h4M12 7a3.5 3.5 0 0 0-2 6.4V14h4v-0.6A3.5 3.5 0 0 0 12 7z")},
        {QStringLiteral("recording"), QStringLiteral("M3 6h13v12H3zM16 10l5-3v10l-5-3M9.5 9.5a2.5 2.5 0 1 0 0.01 0")},
        {QStringLiteral("monitor"), QStringLiteral("M3 4h18v12H3zM8 20h8M12 16v4M6 12l3-3 3 2 4-5")},
        {QStringLiteral("memory"), QStringLiteral("M5 7h14v10H5zM8 7V4M12 7V4M16 7V4M8 17v3M12 17v3M16 17v3M9 10h6v4H9z")},
        {QStringLiteral("folder_open"), QStringLiteral("M3 6h6l2 2h8v3M3 6v13h15l3-8H6l-3 8")},
        {QStringLiteral("arrow_up"), QStringLiteral("M12 19V5M6 11l6-6 6 6")},
        {QStringLiteral("storage"), QStringLiteral("M4 5h16v4H4zM4 10h16v4H4zM4 15h16v4H4zM7 7h0.01M7 12h0.01M7 17h0.01")},
        {QStringLiteral("copy"), QStringLiteral("M8 8h12v12H8zM16 8V4H4v12h4")},
        {QStringLiteral("stop"), QStringLiteral("M12 3a9 9 0 1 0 0.01 0M9 9h6v6H9z")},
        {QStringLiteral("more"), QStringLiteral("M5 11h2v2H5zM11 11h2v2h-2zM17 11h2v2h-2z")},
        {QStringLiteral("arrow_back"), QStringLiteral("M20 12H4M10 6l-6 6 6 6")},
        // The file browser and its transfers.
        {QStringLiteral("file"), QStringLiteral("M6 3h8l4 4v14H6zM14 3v4h4")},
        {QStringLiteral("description"), QStringLiteral("M6 3h8l4 4v14H6zM14 3v4h4M9 12h6M9 16h6")},
        {QStringLiteral("grid"), QStringLiteral("M4 4h16v16H4zM4 10h16M4 15h16M10 4v16")},
        {QStringLiteral("slideshow"), QStringLiteral("M4 5h16v12H4zM12 17v3M8 20h8M10 8.5l4 2.5-4 2.5z")},
        {QStringLiteral("pdf"), QStringLiteral("M6 3h8l4 4v14H6zM14 3v4h4M9 13h2a1.5 1.5 0 0 0 0-3H9v6")},
        {QStringLiteral("archive"), QStringLiteral("M4 4h16v4H4zM5 8v12h14V8M10 12h4")},
        {QStringLiteral("image"), QStringLiteral("M4 5h16v14H4zM4 16l5-5 4 4 3-3 4 4M15 9h0.01")},
        {QStringLiteral("movie"), QStringLiteral("M4 5h16v14H4zM8 5v14M16 5v14M4 9h4M4 15h4M16 9h4M16 15h4")},
        {QStringLiteral("music"), QStringLiteral("M9 18a2.5 2.5 0 1 1-0.01 0M9 18V5l10-2v12M19 15a2.5 2.5 0 1 1-0.01 0")},
        {QStringLiteral("new_folder"), QStringLiteral("M3 6h6l2 2h10v11H3zM12 11v6M9 14h6")},
        {QStringLiteral("pause"), QStringLiteral("M8 5v14M16 5v14")},
        {QStringLiteral("clear_all"), QStringLiteral("M5 7h14M7 12h12M9 17h10")},
        {QStringLiteral("lock"), QStringLiteral("M6 11h12v9H6zM8 11V8a4 4 0 0 1 8 0v3")},
    };
    // The reference stays valid because the table is static; callers look names up without copying
    // it.
    return p;
}

} // namespace

// Names must match exactly, including case. Asking here first is how a caller tells an unknown
// icon from a drawn one, since pixmap() reports no error.
bool Icons::has(const QString& name)
{
    return paths().contains(name);
}

// `size` is in logical pixels and the result is square. An unknown name yields an empty path, and
// so a fully transparent pixmap of the normal size, not a null one.
QPixmap Icons::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    // HexRgb drops the alpha channel, so the opacity is passed on its own: a red with alpha 128
    // becomes '#ff0000' with an opacity of about 0.5. The number is written with a decimal point
    // whatever the locale, as SVG requires. The stroke width counts in view box units and scales
    // with the icon: 1.8 units are 1.2 logical pixels at size 16 and 3.6 at size 48.
    const QString svg = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' stroke-opacity='%2' "
        "stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'><path d='%3'/></svg>")
        .arg(color.name(QColor::HexRgb)).arg(color.alphaF()).arg(paths().value(name));
    QSvgRenderer renderer(svg.toUtf8());
    // The real pixel count: size 16 at a ratio of 2 gives 32×32 pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Has to come before the painter is created, which then works in logical units. Without it,
    // the 16×16 target rectangle below would cover only a quarter of those 32×32 pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined content, so it is cleared before anything is painted; only the
    // strokes end up opaque.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The view box is stretched to this rectangle; both are square, so the shape keeps its
    // proportions.
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

// The colour is painted into the pixmap, so an icon made before a change of theme keeps its old
// colour until it is made again.
QIcon Icons::icon(const QString& name, const QColor& color, int size)
{
    // Rendered at a fixed ratio of 2, so size 16 holds 32×32 pixels: sharp on a screen with that
    // ratio, and scaled down by Qt on an ordinary one.
    return QIcon(pixmap(name, color, size, 2.0));
}

} // namespace orvane::view
