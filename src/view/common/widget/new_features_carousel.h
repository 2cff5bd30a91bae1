#pragma once

#include <QWidget>
#include <QList>
#include <QString>

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVariantAnimation;

namespace orvane::view {

class PageIndicator;

/// One page of the what's-new carousel.
struct FeatureItem {
    QString title;
    QString description;
    /// A picture in the program's resources (":/static/img/…"), still or animated.
    QString picture;
};

/// The what's-new card: one page per feature, a page indicator, "上一步"
/// and a forward button ("下一步", "已阅" on the last page) that stays
/// hidden for a moment after opening and after returning to the first page,
/// so the first page gets read. "已阅" closes it and, when
/// "不再显示此版本功能" is ticked, records the release as seen. It lives in
/// an overlay of the main window (see `NewFeaturesCarousel::show`), never
/// as a window of its own over the desktop.
class NewFeaturesDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int firstForwardDelayMs = 2000;
    static constexpr int returnForwardDelayMs = 1000;
    static constexpr int crossFadeMs = 300;
    static constexpr int entranceMs = 400;
    static constexpr QSize cardSize{600, 500};

    NewFeaturesDialog(const QList<FeatureItem>& features, QWidget* parent);

    int page() const;
    int pageCount() const { return int(m_features.size()); }
    /// True while the forward button is shown (or fading in).
    bool forwardShown() const { return m_forwardShown; }
    QPushButton* forwardButton() const { return m_forward; }
    QPushButton* previousButton() const { return m_previous; }
    QCheckBox* dontShowAgain() const { return m_dontShow; }
    QWidget* card() const { return m_card; }
    /// Closes the card, as "已阅" does.
    void accept() { close(); }

signals:
    /// Emitted when the card closes (just before it goes).
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void goTo(int page);
    void forward();
    void setForwardShown(bool shown);
    void placeCard(qreal scale);

    QList<FeatureItem> m_features;
    QWidget* m_card = nullptr;
    QStackedWidget* m_pages = nullptr;
    PageIndicator* m_indicator = nullptr;
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_forward = nullptr;
    QGraphicsOpacityEffect* m_forwardOpacity = nullptr;
    QVariantAnimation* m_forwardFade = nullptr;
    QTimer* m_forwardTimer = nullptr;
    bool m_forwardShown = false;
    bool m_entered = false;
};

/// Offers the current release's what's-new carousel.
class NewFeaturesCarousel {
public:
    /// Opens the carousel in an overlay of the main window (`toastHost`)
    /// unless the store records the current release as seen, or a carousel
    /// is already open. Returns the card (deleted when closed, taking its
    /// overlay with it), or nothing when none was opened. Without a main
    /// window the card is a plain window of its own.
    static NewFeaturesDialog* show(const QList<FeatureItem>& features);
    /// The features the terminal view offers when it starts.
    static QList<FeatureItem> terminalFeatures();
};

} // namespace orvane::view
