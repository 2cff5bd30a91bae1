/*
 * Builds one market entry as a card and turns pointer input on it into signals; the card itself
 * neither downloads, deletes nor previews. Entry text first passes through `shownLine`, which caps
 * its length and replaces control characters, and then through an eliding label that fits it to
 * the current width. The constructor creates the widgets without button or facts text, and
 * `retranslate` fills those in, both at the end of construction and again on a language change.
 * Hovering repaints the card through its style sheet and is reported to listeners.
 */
#include "view/desktop/command_market/market_card.h"

#include "view/common/theme/app_colors.h"
#include "view/desktop/command_market/market_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

// Counted in characters, before any fitting to width: a 130-character title keeps its first 120
// and gains "…", so the label receives 121.
constexpr qsizetype maxTitle = 120;
constexpr qsizetype maxRemark = 300;

// A one-line label that ends in "…" when its text is wider than it.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::NoTextInteraction);
        // The Ignored horizontal policy keeps a long text from widening the card: the layout
        // decides the width and the text is cut to fit it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        elide();
    }
    void setFullText(const QString& text)
    {
        m_full = text;
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }
    // A new font changes how much text fits, so the cut is worked out again. The constructor of
    // MarketCard relies on this when it makes the title bold after the label already holds its
    // text.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            elide();
    }

private:
    // Cuts from `m_full`, not from the text on display, so the label can show more again after it
    // grows. Widths below 40 pixels count as 40.
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(width(), 40))); }

    // The uncut text; `text()` returns the possibly shortened one.
    QString m_full;
};

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    return new ElidedLabel(text, parent);
}

QString buttonStyle(QRgb colour)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px; padding: 4px 12px; }")
        .arg(AppColors::css(colour), AppColors::css(AppColors::onAccent));
}

} // namespace

MarketCard::MarketCard(const api::MarketEntry& entry, QWidget* parent)
    : QFrame(parent)
    , m_entry(entry)
    , m_title(plainLabel(shownLine(entry.title, maxTitle), this))
    , m_remark(plainLabel(shownLine(entry.remark, maxRemark), this))
    , m_facts(plainLabel(QString(), this))
    , m_download(new QPushButton(this))
{
    // The style sheet in `paintHover` selects by this name, so the background and radius apply to
    // the card and not to its labels and buttons.
    setObjectName(QStringLiteral("MarketCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    QFont bold = m_title->font();
    bold.setPixelSize(18);
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setObjectName(QStringLiteral("MarketCardTitle"));
    top->addWidget(m_title, 1);
    // The delete button exists just for the user's own entries; otherwise `m_delete` stays null,
    // which `retranslate` has to check.
    if (entry.myself) {
        m_delete = new QPushButton(this);
        m_delete->setObjectName(QStringLiteral("MarketCardDelete"));
        m_delete->setStyleSheet(buttonStyle(AppColors::danger));
        m_delete->setCursor(Qt::PointingHandCursor);
        connect(m_delete, &QPushButton::clicked, this, &MarketCard::deleteRequested);
        top->addWidget(m_delete);
    }
    layout->addLayout(top);
    m_remark->setObjectName(QStringLiteral("MarketCardRemark"));
    // A hidden label takes no room in the layout, so an entry without a remark gets no blank row.
    m_remark->setVisible(!entry.remark.isEmpty());
    layout->addWidget(m_remark);
    auto* bottom = new QHBoxLayout;
    m_facts->setObjectName(QStringLiteral("MarketCardFacts"));
    bottom->addWidget(m_facts, 1);
    m_download->setObjectName(QStringLiteral("MarketCardDownload"));
    m_download->setCursor(entry.use ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_download->setStyleSheet(buttonStyle(entry.use ? AppColors::fileSystem : AppColors::success));
    // "已下载" does nothing.
    if (!entry.use)
        connect(m_download, &QPushButton::clicked, this, &MarketCard::downloadRequested);
    bottom->addWidget(m_download);
    layout->addLayout(bottom);
    paintHover(false);
    retranslate();
}

void MarketCard::retranslate()
{
    if (m_delete)
        m_delete->setText(QCoreApplication::translate("MarketCard", "删除"));
    m_download->setText(m_entry.use ? QCoreApplication::translate("MarketCard", "已下载") : QCoreApplication::translate("MarketCard", "下载"));
    // The cast holds because `m_facts` comes from `plainLabel`, which returns an ElidedLabel. Each
    // part gets its own `arg` before the parts are joined, so a "%1" inside a user name is not
    // taken for a placeholder of a later part.
    static_cast<ElidedLabel*>(m_facts)->setFullText(QCoreApplication::translate("MarketCard", "下载次数: %1").arg(m_entry.useNum) + QStringLiteral("    ")
                     + QCoreApplication::translate("MarketCard", "作者: %1").arg(shownLine(m_entry.userName, 40)) + QStringLiteral("    ")
                     + QCoreApplication::translate("MarketCard", "更新时间: %1").arg(shownLine(m_entry.updateTime, 40)));
}

void MarketCard::paintHover(bool hovered)
{
    // The card under the pointer is drawn darker.
    setStyleSheet(QStringLiteral("#MarketCard { background: %1; border-radius: 10px; }")
                      .arg(AppColors::css(AppColors::primary, hovered ? 0.16 : 0.06)));
}

// The buttons consume their own clicks, so a release arriving here belongs to the card or its
// labels. The position test drops a press that was dragged off the card before release.
void MarketCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit previewRequested();
    QFrame::mouseReleaseEvent(event);
}

void MarketCard::enterEvent(QEnterEvent* event)
{
    paintHover(true);
    emit hoverChanged(true);
    QFrame::enterEvent(event);
}

void MarketCard::leaveEvent(QEvent* event)
{
    paintHover(false);
    emit hoverChanged(false);
    QFrame::leaveEvent(event);
}

void MarketCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
