#include "view/desktop/term/widget/hint_popup.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/logic/command_hints/term_hints.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

HintPopup::HintPopup(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void HintPopup::setHints(const QList<core::ShortcutCommandPtr>& hints, int selected, bool aiLoading)
{
    m_hints = hints;
    m_selected = selected;
    m_aiLoading = aiLoading;
    // Keep the selected row in view.
    if (m_selected >= 0) {
        if (m_selected < m_offset)
            m_offset = m_selected;
        if (m_selected >= m_offset + 4)
            m_offset = m_selected - 3;
    } else {
        m_offset = 0;
    }
    setFixedSize(core::TermHints::popupWidth, core::TermHints::popupHeight(int(hints.size())));
    update();
}

void HintPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = core::ThemeColorController::instance().isDarkMode.value();
    QColor panel = palette().color(QPalette::Base);
    panel.setAlphaF(0.95f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, panel);
    p.setPen(QColor(128, 128, 128, 60));
    p.drawPath(shape);
    p.setClipPath(shape);
    const QColor text = palette().color(QPalette::Text);
    for (int row = 0; row < 4 && m_offset + row < m_hints.size(); ++row) {
        const int index = m_offset + row;
        const core::ShortcutCommand& hint = *m_hints[index];
        const QRect r(0, row * core::TermHints::rowHeight, width(), core::TermHints::rowHeight - 2);
        if (index == m_selected) {
            QColor sel = QColor::fromRgba(core::ThemeColorController::primary);
            sel.setAlphaF(dark ? 0.2f : 0.1f);
            p.fillRect(r, sel);
        }
        QString icon = QStringLiteral("code");
        QColor iconColor = text;
        switch (hint.type) {
        case core::CommandType::ai: icon = m_aiLoading ? QStringLiteral("refresh") : QStringLiteral("tips");
            iconColor = AppColors::color(AppColors::primary); break;
        case core::CommandType::aiRes: icon = QStringLiteral("tips"); iconColor = AppColors::color(AppColors::success); break;
        case core::CommandType::history: icon = QStringLiteral("history"); break;
        case core::CommandType::builtIn: break;
        }
        p.drawPixmap(r.left() + 10, r.center().y() - 16 + 8, Icons::pixmap(icon, iconColor, 16, devicePixelRatioF()));
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(index == m_selected ? QFont::Medium : QFont::Normal);
        p.setFont(f);
        p.setPen(text);
        const QRect textRect(r.left() + 50, r.top() + 6, r.width() - 60, 22);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(hint.command, Qt::ElideRight, textRect.width()));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        QColor dim = text;
        dim.setAlphaF(0.6f);
        p.setPen(dim);
        const QRect descRect(r.left() + 50, r.top() + 28, r.width() - 60, 18);
        p.drawText(descRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(hint.description, Qt::ElideRight, descRect.width()));
    }
}

} // namespace orvane::view
