/*
 * Paints the terminal colour schemes as a grid in a single widget and lets mouse and keyboard pick
 * one. tileRect() is the one source of geometry: painting and hit testing both ask it, and the
 * column count follows the current width. The chosen scheme lives in TermTheme, not here; the
 * widget holds just the names and the index of the tile the keyboard is on, and repaints when the
 * current name changes.
 */
#include "view/desktop/setting/scheme_tiles.h"

#include "core/logic/theme/term_theme.h"
#include "view/common/theme/app_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

namespace {

constexpr int gap = 12;

// The scheme colours are plain red-green-blue numbers; fromRgb() ignores the top byte and gives an
// opaque colour.
QColor rgb(std::uint32_t value)
{
    return QColor::fromRgb(QRgb(value));
}

} // namespace

SchemeTiles::SchemeTiles(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemeTiles"));
    setFocusPolicy(Qt::StrongFocus);
    for (const auto& [name, scheme] : core::TermTheme::getAllThemes())
        m_names << name;
    // A current name that is not in the list gives -1, which is raised to the first tile.
    m_focused = std::max(0, int(m_names.indexOf(core::TermTheme::instance().currentThemeName.value())));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&core::TermTheme::instance().currentThemeName, &platform::ObservableBase::changed, this,
            qOverload<>(&QWidget::update));
}

// The last tile of a row needs no gap after it, so one gap is added to the width first: 400 gives
// 412 / 132 = 3 columns. A very narrow widget still gets one, which keeps the divisions by this
// value valid.
int SchemeTiles::columns(int width) const
{
    return std::max(1, (width + gap) / (tileWidth + gap));
}

// Rounds the rows up: 10 tiles in 3 columns need 4 rows, so 4 × 64 + 3 × 12 + 8 = 300. The 8 is
// the margin of 4 above and below that tileRect() starts from.
int SchemeTiles::heightForWidth(int width) const
{
    const int rows = (count() + columns(width) - 1) / columns(width);
    return rows * tileHeight + std::max(0, rows - 1) * gap + 8;
}

QSize SchemeTiles::sizeHint() const
{
    return QSize(6 * (tileWidth + gap), heightForWidth(6 * (tileWidth + gap)));
}

QRect SchemeTiles::tileRect(int index) const
{
    const int cols = columns(width());
    return QRect(4 + (index % cols) * (tileWidth + gap), 4 + (index / cols) * (tileHeight + gap), tileWidth, tileHeight);
}

void SchemeTiles::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString current = core::TermTheme::instance().currentThemeName.value();
    const QColor accent = AppColors::color(AppColors::primary);
    for (int i = 0; i < count(); ++i) {
        const auto scheme = core::TermTheme::getThemeByName(m_names[i]);
        // A name without a scheme leaves its place empty; the other tiles do not move.
        if (!scheme)
            continue;
        const QRectF tile = tileRect(i);
        QPainterPath path;
        path.addRoundedRect(tile, 10, 10);
        const bool chosen = m_names[i] == current;
        if (chosen) {
            // A soft glow around the current scheme.
            for (int r = 4; r >= 1; --r) {
                // Four layers from the widest to the narrowest, each faint, overlap towards the
                // tile and so grow stronger there. The widest reaches out 4 pixels, the margin in
                // tileRect().
                QPainterPath glow;
                glow.addRoundedRect(tile.adjusted(-r, -r, r, r), 10 + r, 10 + r);
                p.fillPath(glow, QColor(accent.red(), accent.green(), accent.blue(), 22));
            }
        }
        p.fillPath(path, rgb(scheme->background));
        p.setPen(chosen ? QPen(accent, 2) : QPen(AppColors::outlineTint(90), 1));
        p.drawPath(path);
        if (hasFocus() && i == m_focused) {
            p.setPen(QPen(accent, 1, Qt::DashLine));
            p.drawRoundedRect(tile.adjusted(3, 3, -3, -3), 8, 8);
        }
        QFont font = this->font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(rgb(scheme->foreground));
        const QRectF text = tile.adjusted(10, 8, -10, -28);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(m_names[i], Qt::ElideRight, int(text.width())));
        const std::uint32_t swatches[] = {scheme->background, scheme->foreground, scheme->cursor};
        for (int s = 0; s < 3; ++s) {
            const QRectF dot(tile.left() + 10 + s * 18, tile.bottom() - 22, 12, 12);
            p.setBrush(rgb(swatches[s]));
            p.setPen(QPen(AppColors::outlineTint(160), 1));
            p.drawEllipse(dot);
        }
        // Without this the next tile's drawPath() would fill it with the last swatch's colour.
        p.setBrush(Qt::NoBrush);
    }
}

// Moves the keyboard position along with the choice, so arrows continue from a clicked tile.
void SchemeTiles::choose(int index)
{
    if (index < 0 || index >= count())
        return;
    m_focused = index;
    core::TermTheme::instance().currentThemeName.set(m_names[index]);
    update();
}

void SchemeTiles::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < count(); ++i) {
        if (tileRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// Arrows move just the dashed frame; the scheme changes on Enter or Space. Left and Right run on
// across row ends.
void SchemeTiles::keyPressEvent(QKeyEvent* event)
{
    const int cols = columns(width());
    int next = m_focused;
    switch (event->key()) {
    case Qt::Key_Left: next -= 1; break;
    case Qt::Key_Right: next += 1; break;
    case Qt::Key_Up: next -= cols; break;
    case Qt::Key_Down: next += cols; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_focused);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With 10 tiles in 3 columns, Down from index 7 gives 10 and stops at 9.
    m_focused = std::clamp(next, 0, count() - 1);
    update();
}

} // namespace orvane::view
