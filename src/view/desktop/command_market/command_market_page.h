#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace orvane::core {
class CommandMarketLogic;
}

namespace orvane::view {

class MarketCard;

/// The command market page: title, search, the categories, the entries of
/// the current page as cards, and the paging buttons.
class CommandMarketPage : public QWidget {
    Q_OBJECT
public:
    explicit CommandMarketPage(core::CommandMarketLogic& logic, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QList<QPushButton*> classButtons() const { return m_classButtons; }
    QList<MarketCard*> cards() const { return m_cards; }
    /// The paging row's buttons ("..." are labels, not buttons).
    QList<QPushButton*> pageButtons() const { return m_pageButtons; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* emptyLabel() const { return m_empty; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildClasses();
    void rebuildCards();
    void rebuildPaging();
    void showLoading();
    void download(MarketCard* card);
    void retranslate();

    core::CommandMarketLogic& m_logic;
    QLabel* m_title;
    QLineEdit* m_search;
    QWidget* m_classRow;
    QHBoxLayout* m_classLayout;
    QList<QPushButton*> m_classButtons;
    QScrollArea* m_listArea;
    QVBoxLayout* m_listLayout;
    QList<MarketCard*> m_cards;
    QProgressBar* m_progress;
    QLabel* m_empty;
    QWidget* m_paging;
    QHBoxLayout* m_pagingLayout;
    QList<QPushButton*> m_pageButtons;
};

} // namespace orvane::view
