#pragma once

#include <QWidget>

class QLabel;
class QListView;

namespace orvane::view {

/// The transfer manager: every transfer of the program with its progress
/// and buttons, a count in its header, "clear finished" and close.
class TransferPanel : public QWidget {
    Q_OBJECT
public:
    explicit TransferPanel(QWidget* parent = nullptr);

signals:
    /// Emitted when the close button is pressed.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCount();

    QLabel* m_count;
    QListView* m_list;
};

} // namespace orvane::view
