#pragma once

#include "core/model/code_param.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orvane::view {

class ParamChips;
class ShellCodeEditor;

/// The snippet form of the add dialog: name, group, code (a shell editor
/// with line numbers), a help text on placeholders, the placeholders found
/// in the code as chips, and "保存". It edits `CommandLogic`'s
/// `editingCommand`, or creates a snippet when that is absent.
class CommandInfo : public QWidget {
    Q_OBJECT
public:
    /// The code a new snippet starts with.
    static QString defaultCode();

    explicit CommandInfo(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLabel* nameError() const { return m_nameError; }
    QComboBox* groupField() const { return m_group; }
    ShellCodeEditor* editor() const { return m_editor; }
    ParamChips* chips() const { return m_chips; }
    /// The chips' area, hidden while the code has no placeholder.
    QWidget* chipsArea() const { return m_chipsArea; }
    QPushButton* saveButton() const { return m_save; }
    /// The placeholders of the code as it stands.
    QList<core::CodeParam> params() const { return m_params; }

    /// Validates the name, saves the snippet and emits `saved`.
    void save();

signals:
    /// Emitted once the snippet was stored (the dialog closes).
    void saved();

private:
    void extractSpecialParams();
    void fillGroups();
    void fitEditor();

    QLineEdit* m_name;
    QLabel* m_nameError;
    QComboBox* m_group;
    ShellCodeEditor* m_editor;
    QWidget* m_chipsArea;
    ParamChips* m_chips;
    QPushButton* m_save;
    QList<core::CodeParam> m_params;
    /// The group the snippet is kept in, also when it is not in the list.
    QString m_groupId;
};

} // namespace orvane::view
