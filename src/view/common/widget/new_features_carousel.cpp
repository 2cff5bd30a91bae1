/*
 * Presents new features as a card of pages with pictures, stepped through by buttons and arrow
 * keys. show() decides whether the card appears at all, then hosts it on an overlay or as its own
 * modal window. Page changes go through goTo(), which also sets the indicator, the buttons and the
 * timer that delays the forward button on the first page. On the last page forward() stores the
 * release as seen if the box is ticked, then ends the card; the closed() signal lets the overlay
 * be removed.
 */
#include "view/common/widget/new_features_carousel.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/error_log.h"
#include "core/storage/hive_helper.h"
#include "view/common/widget/full_screen_overlay_widget.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/overlay_service.h"
#include "view/common/widget/page_indicator.h"
#include "view/common/widget/toast.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QCoreApplication>

namespace orvane::view {

namespace {

/// A feature's picture fitted into the page with rounded corners; animated
/// pictures play while their page is shown.
class FeaturePicture : public QWidget {
public:
    FeaturePicture(const QString& path, QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_movie = new QMovie(path, QByteArray(), this);
        // A picture with one frame, or whose format cannot tell its frame count (0), is loaded as
        // a still pixmap instead. An unreadable file ends up as a null pixmap, for which nothing
        // is painted.
        if (m_movie->isValid() && m_movie->frameCount() > 1) {
            connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        } else {
            delete m_movie;
            m_movie = nullptr;
            m_still = QPixmap(path);
        }
    }

protected:
    void showEvent(QShowEvent*) override
    {
        // The stack hides the pages that are not current, so a movie runs for its own page alone
        // and starts over when that page returns.
        if (m_movie)
            m_movie->start();
    }
    void hideEvent(QHideEvent*) override
    {
        if (m_movie)
            m_movie->stop();
    }
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap frame = m_movie ? m_movie->currentPixmap() : m_still;
        if (frame.isNull())
            return;
        // An 800 × 400 frame in a 400 × 300 widget becomes 400 × 200, placed 50 pixels from the
        // top.
        const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0),
                            QSizeF(fitted));
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(target, 12, 12);
        painter.setClipPath(clip);
        painter.drawPixmap(target, frame, QRectF(frame.rect()));
    }

private:
    QMovie* m_movie = nullptr;
    QPixmap m_still;
};

// Holds the last card opened. The QPointer turns null when that card is deleted, so show() can
// test it without keeping the card alive.
QPointer<NewFeaturesDialog>& openCarousel()
{
    static QPointer<NewFeaturesDialog> dialog;
    return dialog;
}

} // namespace

NewFeaturesDialog::NewFeaturesDialog(const QList<FeatureItem>& features, QWidget* parent)
    : QWidget(parent), m_features(features)
{
    setFixedSize(cardSize);
    setFocusPolicy(Qt::StrongFocus);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("NewFeaturesCard"));
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);

    auto* heading = new QLabel(QCoreApplication::translate("NewFeaturesCarousel", "🎉 新功能上线"), m_card);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPixelSize(22);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    m_pages = new QStackedWidget(m_card);
    for (const FeatureItem& feature : m_features) {
        auto* page = new QWidget(m_pages);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->setSpacing(10);
        pageLayout->addWidget(new FeaturePicture(feature.picture, page), 1);
        auto* title = new QLabel(feature.title, page);
        QFont titleFont = title->font();
        titleFont.setBold(true);
        titleFont.setPixelSize(18);
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignCenter);
        auto* description = new QLabel(feature.description, page);
        description->setAlignment(Qt::AlignCenter);
        description->setWordWrap(true);
        pageLayout->addWidget(title);
        pageLayout->addWidget(description);
        m_pages->addWidget(page);
    }
    layout->addWidget(m_pages, 1);

    m_indicator = new PageIndicator(int(m_features.size()), m_card);
    layout->addWidget(m_indicator, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    m_dontShow = new QCheckBox(QCoreApplication::translate("NewFeaturesCarousel", "不再显示此版本功能"), m_card);
    m_previous = new QPushButton(QCoreApplication::translate("NewFeaturesCarousel", "上一步"), m_card);
    m_forward = new QPushButton(m_card);
    m_forward->setDefault(true);
    // The forward button keeps its place while hidden, so nothing jumps.
    m_forward->setMinimumWidth(std::max(m_forward->fontMetrics().horizontalAdvance(QCoreApplication::translate("NewFeaturesCarousel", "下一步")),
                                        m_forward->fontMetrics().horizontalAdvance(QCoreApplication::translate("NewFeaturesCarousel", "已阅")))
                               + 48);
    // Opacity hides the button without taking it out of the layout, but a transparent button still
    // takes clicks, so it is also disabled.
    m_forwardOpacity = new QGraphicsOpacityEffect(m_forward);
    m_forwardOpacity->setOpacity(0);
    m_forward->setGraphicsEffect(m_forwardOpacity);
    m_forward->setEnabled(false);
    row->addWidget(m_dontShow);
    row->addStretch();
    row->addWidget(m_previous);
    row->addWidget(m_forward);
    layout->addLayout(row);

    m_forwardFade = new QVariantAnimation(this);
    m_forwardFade->setDuration(crossFadeMs);
    connect(m_forwardFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_forwardOpacity->setOpacity(value.toDouble()); });
    m_forwardTimer = new QTimer(this);
    m_forwardTimer->setSingleShot(true);
    // Later pages reveal the button in goTo(), so the timeout matters only while the first page is
    // current.
    connect(m_forwardTimer, &QTimer::timeout, this, [this] {
        if (page() == 0)
            setForwardShown(true);
    });

    connect(m_previous, &QPushButton::clicked, this, [this] { goTo(page() - 1); });
    connect(m_forward, &QPushButton::clicked, this, &NewFeaturesDialog::forward);

    // The first page is already current here, so goTo() does not count this as a return and starts
    // no timer; the first delay is started separately below.
    goTo(0);
    m_forwardTimer->start(firstForwardDelayMs);
}

int NewFeaturesDialog::page() const
{
    return m_pages->currentIndex();
}

void NewFeaturesDialog::goTo(int target)
{
    // Targets outside the list are ignored, which lets Left on the first page ask for page -1.
    if (target < 0 || target >= pageCount())
        return;
    // This must be read before the index changes. It is true only on the way back to the first
    // page, so goTo(0) on that page neither hides the button nor restarts the delay.
    const bool returned = target == 0 && m_pages->currentIndex() != 0;
    m_pages->setCurrentIndex(target);
    m_indicator->setCurrent(target);
    m_previous->setEnabled(target > 0);
    m_forward->setText(target == pageCount() - 1 ? QCoreApplication::translate("NewFeaturesCarousel", "已阅") : QCoreApplication::translate("NewFeaturesCarousel", "下一步"));
    if (target > 0) {
        m_forwardTimer->stop();
        setForwardShown(true);
    } else if (returned) {
        setForwardShown(false);
        m_forwardTimer->start(returnForwardDelayMs);
    }
}

void NewFeaturesDialog::forward()
{
    // The flag is set when the fade begins, so a click counts even before the button is fully
    // opaque.
    if (!m_forwardShown)
        return;
    if (page() < pageCount() - 1) {
        goTo(page() + 1);
        return;
    }
    // Without the tick nothing is stored here, so the card can appear again.
    if (m_dontShow->isChecked()) {
        const core::StoreStatus stored = core::HiveHelper::instance().put();
        if (!stored) {
            // The dialog still closes; it simply comes back next time.
            core::logErrorToFile(QStringLiteral("Could not record the what's-new release as seen: ") + stored.error());
            showToastFlat(QCoreApplication::translate("NewFeaturesCarousel", "错误"), stored.error(), ToastKind::Error);
        }
    }
    accept();
}

void NewFeaturesDialog::setForwardShown(bool shown)
{
    // Moving from page 1 to page 2 asks for true again; returning here keeps the fade from
    // restarting.
    if (shown == m_forwardShown)
        return;
    m_forwardShown = shown;
    m_forward->setEnabled(shown);
    m_forwardFade->stop();
    // Starting from the present opacity avoids a jump: a fade-in stopped at 0.4 goes back to 0
    // from 0.4.
    m_forwardFade->setStartValue(m_forwardOpacity->opacity());
    m_forwardFade->setEndValue(shown ? 1.0 : 0.0);
    m_forwardFade->start();
}

void NewFeaturesDialog::placeCard(qreal scale)
{
    const QSizeF size = QSizeF(cardSize) * scale;
    m_card->setGeometry(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size)
                            .toAlignedRect());
    // This widget paints the background from the card's geometry, so it needs a repaint whenever
    // the card is placed.
    update();
}

void NewFeaturesDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus();  // for the arrow keys
    // Later show events, as after being hidden, place the card at full size with no second
    // entrance.
    if (m_entered) {
        placeCard(1);
        return;
    }
    m_entered = true;
    // Entrance: the card grows from 85 % with a slight overshoot while it fades in.
    auto* cardOpacity = new QGraphicsOpacityEffect(m_card);
    cardOpacity->setOpacity(0);
    m_card->setGraphicsEffect(cardOpacity);
    auto* entrance = new QVariantAnimation(this);
    entrance->setDuration(entranceMs);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    connect(entrance, &QVariantAnimation::valueChanged, this, [this, cardOpacity](const QVariant& value) {
        const qreal t = value.toDouble();
        // OutBack runs past 1 before settling: at 1.1 the scale is 0.85 + 0.165 = 1.015.
        placeCard(0.85 + 0.15 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(t));
        cardOpacity->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
    });
    connect(entrance, &QVariantAnimation::finished, this, [this] {
        // This deletes the effect that the valueChanged handler writes to, so it waits for the end
        // of the animation.
        m_card->setGraphicsEffect(nullptr); // draw directly once it has arrived
        placeCard(1);
    });
    placeCard(0.85);
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

void NewFeaturesDialog::paintEvent(QPaintEvent*)
{
    // Reading the theme on every paint lets a change of colours show at the next repaint.
    auto& controller = core::ThemeColorController::instance();
    const bool dark = controller.isDarkMode.value();
    QColor panel = dialogPanelColor(dark ? controller.darkBackground.value() : controller.lightBackground.value(),
                                    false, dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m_card->geometry()), 16, 16);
    painter.fillPath(path, panel);
}

void NewFeaturesDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The connection made in show() answers this by taking the overlay away.
    emit closed();
}

void NewFeaturesDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape does not dismiss it; arrows move between pages.
    switch (event->key()) {
    case Qt::Key_Escape: event->accept(); return;
    case Qt::Key_Left: goTo(page() - 1); return;
    // Right obeys the same delay as the button and stops at the last page, so the key turns pages
    // but does not end the card.
    case Qt::Key_Right: if (m_forwardShown && page() < pageCount() - 1) goTo(page() + 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

// Returns null when nothing is shown: the list is empty, a card is already visible, or the stored
// version equals the current one.
NewFeaturesDialog* NewFeaturesCarousel::show(const QList<FeatureItem>& features)
{
    if (features.isEmpty() || (openCarousel() && openCarousel()->isVisible()))
        return nullptr;
    if (core::HiveHelper::instance().get() == QLatin1String(core::HiveHelper::currentFeatureVersion))
        return nullptr;
    auto* dialog = new NewFeaturesDialog(features, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    openCarousel() = dialog;
    if (QWidget* host = toastHost()) {
        // Only "已阅" closes it: a click beside the card does nothing.
        OverlayService& overlays = OverlayService::instance();
        FullScreenOverlayWidget* overlay =
            overlays.showOverlay(host, dialog, {NewFeaturesDialog::cardSize, false});
        // The overlay is the connection's context, so the link ends if the overlay is destroyed
        // first and the lambda does not run with a dead pointer.
        QObject::connect(dialog, &NewFeaturesDialog::closed, overlay,
                         [overlay] { OverlayService::instance().removeOverlay(overlay); });
        dialog->setFocus();
    } else {
        // With no host window the card becomes a window of its own that blocks input to the
        // application's other windows.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
    return dialog;
}

// The texts are translated on each call, so they follow the translators installed at that moment.
// The pictures are paths into Qt's resource system.
QList<FeatureItem> NewFeaturesCarousel::terminalFeatures()
{
    return {
        {QCoreApplication::translate("NewFeaturesCarousel", "终端AI翻译"), QCoreApplication::translate("NewFeaturesCarousel", "AI加持，快人一倍。(需在设置中开启快捷提示)"),
         QStringLiteral(":/static/img/new_features/auto_term.gif")},
        {QCoreApplication::translate("NewFeaturesCarousel", "监控优化"), QCoreApplication::translate("NewFeaturesCarousel", "支持查看进程详细信息"),
         QStringLiteral(":/static/img/new_features/sc.png")},
        {QCoreApplication::translate("NewFeaturesCarousel", "SFTP文件夹上传"), QCoreApplication::translate("NewFeaturesCarousel", "支持文件夹上传"),
         QStringLiteral(":/static/img/new_features/upload_folder.png")},
    };
}

} // namespace orvane::view
