#pragma once

#include "api/market.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace orvane::view {

/// One market entry: its title (with "删除" when it is the user's own), its
/// remark, downloads, author, update time and the download button. A click
/// elsewhere on the card opens the preview. All its text is shown as plain
/// text on one line each; the preview shows the whole content.
class MarketCard : public QFrame {
    Q_OBJECT
public:
    explicit MarketCard(const api::MarketEntry& entry, QWidget* parent = nullptr);

    const api::MarketEntry& entry() const { return m_entry; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* deleteButton() const { return m_delete; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* remarkLabel() const { return m_remark; }

signals:
    void previewRequested();
    void downloadRequested();
    void deleteRequested();
    /// Emitted when the pointer enters (true) or leaves (false) the card.
    void hoverChanged(bool hovered);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void paintHover(bool hovered);

    api::MarketEntry m_entry;
    QLabel* m_title;
    QLabel* m_remark;
    QLabel* m_facts;
    QPushButton* m_download;
    QPushButton* m_delete = nullptr;
};

} // namespace orvane::view
