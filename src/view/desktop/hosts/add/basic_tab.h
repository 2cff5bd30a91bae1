#pragma once

#include "core/model/host_model.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvane::view {

class AddLogic;

/// The editor's "基本信息" tab: the host form bound to the editor's state,
/// and the buttons "保存" and "保存并连接".
class BasicTab : public QWidget {
    Q_OBJECT
public:
    using Method = core::HostModel::ConnectionType;

    explicit BasicTab(AddLogic& logic, QWidget* parent = nullptr);

    QComboBox* groupField() const { return m_group; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* orderField() const { return m_order; }
    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QComboBox* certificateField() const { return m_certificate; }
    QPlainTextEdit* remarkField() const { return m_remark; }
    QCheckBox* useAgentField() const { return m_useAgent; }
    QCheckBox* forwardAgentField() const { return m_forwardAgent; }
    /// The chip that chooses `method`.
    QPushButton* methodChip(Method method) const;
    QPushButton* saveButton() const { return m_save; }
    QPushButton* saveAndConnectButton() const { return m_saveConnect; }

signals:
    /// Emitted after the host was stored (and opened, for "保存并连接").
    void saved();

private:
    void showMethodFields();

    AddLogic& m_logic;
    QComboBox* m_group = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_order = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_certificate = nullptr;
    QWidget* m_passwordRow = nullptr;
    QWidget* m_certificateRow = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QCheckBox* m_useAgent = nullptr;
    QCheckBox* m_forwardAgent = nullptr;
    QButtonGroup* m_methods = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveConnect = nullptr;
};

} // namespace orvane::view
