#pragma once

#include <QWidget>

class QComboBox;

namespace orvane::view {

class AddLogic;

/// The editor's "终端设置" tab: the host's terminal encoding, one of the 28
/// encoding names.
class TerminalTab : public QWidget {
    Q_OBJECT
public:
    explicit TerminalTab(AddLogic& logic, QWidget* parent = nullptr);
    QComboBox* encodingField() const { return m_encoding; }

private:
    QComboBox* m_encoding;
};

} // namespace orvane::view
