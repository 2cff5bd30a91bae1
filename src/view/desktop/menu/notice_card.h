#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace orvane::view {

/// The side menu's card for the newest notice: its title, its text, "查看"
/// when it links somewhere, and a close icon that remembers the notice as
/// read. Shown only while a notice is known whose id differs from the last
/// one the user closed.
class NoticeCard : public QWidget {
    Q_OBJECT
public:
    explicit NoticeCard(QWidget* parent = nullptr);

    /// Asks the cloud service for the newest notice (when a client is
    /// wired); a failed request leaves the card hidden.
    static void requestNotice();

    QPushButton* viewButton() const { return m_view; }
    QToolButton* closeButton() const { return m_close; }
    /// Closes the card and remembers the notice as read.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    /// The button's text and tool tip in the interface's language.
    void retranslate();
    QString noticeId() const;

    QLabel* m_title = nullptr;
    QLabel* m_content = nullptr;
    QPushButton* m_view = nullptr;
    QToolButton* m_close = nullptr;
    /// A notice closed in this run whose id could not be stored.
    QString m_closedId;
};

} // namespace orvane::view
