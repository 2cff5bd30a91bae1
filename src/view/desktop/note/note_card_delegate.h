#pragma once

#include <QStyledItemDelegate>

namespace orvane::view {

/// Paints the notes page's cards (the plus card and note cards with title,
/// one line of text, the time and a "more" button) and says where "more" is.
class NoteCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// Cards are `cardWidth` wide and half as high.
    void setCardWidth(int width) { m_cardWidth = width; }
    int cardWidth() const { return m_cardWidth; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    /// The "more" button of a note card whose rectangle is `card`.
    static QRect moreButtonRect(const QRect& card);

private:
    int m_cardWidth = 240;
};

} // namespace orvane::view
