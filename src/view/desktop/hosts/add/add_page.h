#pragma once

#include "core/model/host_model.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace orvane::view {

/// The host editor: a new host when `hostId` is empty, else that host.
/// "保存" stores it; "保存并连接" stores it and opens it in a terminal tab.
class AddPage : public QDialog {
    Q_OBJECT
public:
    explicit AddPage(const QString& hostId, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QListWidget* jumpList() const { return m_jumps; }

    /// Validates the form and stores the host; returns it, or nothing after
    /// telling the user what is wrong.
    std::optional<core::HostModel> save();

private:
    core::HostModel m_host;
    bool m_editing = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_certificate = nullptr;
    QComboBox* m_group = nullptr;
    QComboBox* m_encoding = nullptr;
    QLineEdit* m_remark = nullptr;
    QListWidget* m_jumps = nullptr;
};

} // namespace orvane::view
