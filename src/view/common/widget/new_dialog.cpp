/*
 * Builds a modal dialog as a translucent, frameless window laid over the whole parent window, with
 * a fixed-width panel centred in it. The constructor works out the panel colour once from the
 * current theme, and the paint code draws the shadow and panel by hand around the panel's laid-out
 * geometry. The area outside the panel still belongs to the dialog, which is how a click there is
 * noticed and turned into a rejection.
 */
#include "view/common/widget/new_dialog.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/toast.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane::view {

QColor dialogPanelColor(const QColor& pageBackground, bool frosted, bool dark)
{
    if (!frosted) {
        QColor opaque = pageBackground;
        opaque.setAlpha(255);
        return opaque;
    }
    // The frosted tint laid over the page background once, here, and painted
    // opaque: painted translucent, the terminal or the monitor behind the
    // window's dim showed through the dialog's text.
    const QColor tint = core::adjustColorBrightness(pageBackground, dark ? 1.5 : 0.85);
    const double a = dark ? 0.5 : 0.65;
    // Blends one channel. With a light theme, a tint of 100 over a page value of 200 gives 0.65 ×
    // 100 + 0.35 × 200 = 135.
    const auto mix = [a](int over, int under) { return qRound(a * over + (1.0 - a) * under); };
    return QColor(mix(tint.red(), pageBackground.red()), mix(tint.green(), pageBackground.green()),
                  mix(tint.blue(), pageBackground.blue()));
}

NewDialog::NewDialog(bool frosted, QWidget* content, int width, int padding, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    auto& controller = core::ThemeColorController::instance();
    const bool dark = controller.isDarkMode.value();
    m_panelColor = dialogPanelColor(dark ? controller.darkBackground.value() : controller.lightBackground.value(),
                                    frosted, dark);
    if (parent)
        setGeometry(parent->window()->geometry());
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("NewDialogPanel"));
    m_panel->setFixedWidth(width);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto* inner = new QVBoxLayout(m_panel);
    inner->setContentsMargins(padding, padding, padding, padding);
    content->setParent(m_panel);
    inner->addWidget(content);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);
}

void NewDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m_panel->geometry()), 20, 20);
    // A soft shadow ring, then the panel.
    for (int i = 1; i <= 6; ++i) {
        // Every ring is filled whole, so they pile up: the first pixel outside the panel lies
        // under six layers, the sixth under one, and the shadow fades outward. The panel must be
        // filled last to cover their centres.
        QPainterPath ring;
        ring.addRoundedRect(QRectF(m_panel->geometry()).adjusted(-i, -i, i, i), 20 + i, 20 + i);
        p.fillPath(ring, AppColors::shadow(6));
    }
    p.fillPath(path, m_panelColor);
}

void NewDialog::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        reject();
    else
        QDialog::mousePressEvent(event);
}

void NewDialog::reject()
{
    // Escape arrives here as well as the outside click, so this one test blocks both. Accepting or
    // calling done does not pass through it.
    if (m_dismissible)
        QDialog::reject();
}

NewDialog* showNewDialog(bool frosted, QWidget* content, int width, int padding)
{
    auto* dialog = new NewDialog(frosted, content, width, padding, toastHost());
    // The caller's pointer is good only until the dialog closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

} // namespace orvane::view
