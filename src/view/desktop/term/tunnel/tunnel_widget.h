#pragma once

#include "core/model/forward_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace orvane::core {
class SessionTunnels;
class TermModel;
}

namespace orvane::view {

/// The tunnel dialog of a session: the host's forwarding rules with the
/// state, connections and traffic of each in this session, start/stop and
/// delete per rule, and the form that adds a rule and starts it.
class TunnelWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int dialogWidth = 500;

    /// Opens the dialog for `session` over the main window.
    static void open(core::TermModel* session);

    explicit TunnelWidget(core::TermModel* session, QWidget* parent = nullptr);

    /// 0 local, 1 remote.
    int tunnelMode() const { return m_mode; }
    void setTunnelMode(int mode);
    /// The sentence under the form, saying what the form's tunnel will do.
    QString tipsText() const;

    QLineEdit* localAddressField() const { return m_localAddress; }
    QLineEdit* localPortField() const { return m_localPort; }
    QLineEdit* targetAddressField() const { return m_targetAddress; }
    QLineEdit* targetPortField() const { return m_targetPort; }
    QLineEdit* remarkField() const { return m_remark; }

    /// "转发端口": stores the form's rule and starts it; false (with the
    /// warning toast) when a field is empty.
    bool addAndStart();
    /// The start/stop button of a rule's row.
    void toggle(const QString& uuid);
    /// The delete button of a rule's row.
    void remove(const QString& uuid);

    /// The rows shown, in list order (for tests).
    QList<core::ForwardModel> rules() const { return m_rules; }
    /// The second line of a rule's row.
    static QString describe(const core::ForwardModel& rule, int rowNumber);
    /// The state line of a rule's row in this session.
    QString stateLine(const QString& uuid) const;

private:
    struct Row {
        QPointer<QLabel> state;
        QPointer<QPushButton> toggle;
    };

    void rebuildRows();
    void updateRow(const QString& uuid);
    void updateTips();

    QPointer<core::TermModel> m_session;
    core::SessionTunnels* m_tunnels = nullptr;
    QList<core::ForwardModel> m_rules;
    QHash<QString, Row> m_rows;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLineEdit* m_localAddress = nullptr;
    QLineEdit* m_localPort = nullptr;
    QLineEdit* m_targetAddress = nullptr;
    QLineEdit* m_targetPort = nullptr;
    QLineEdit* m_remark = nullptr;
    QLabel* m_tips = nullptr;
    QLabel* m_arrow = nullptr;
    QLabel* m_targetCaption = nullptr;
    QPushButton* m_localButton = nullptr;
    QPushButton* m_remoteButton = nullptr;
    int m_mode = 0;
};

/// Shows the toasts of a session's tunnels: started (once the listener is
/// bound), failed to start (with the reason, and the hint about the
/// server's settings when the host refused), stopped.
void watchTunnels(core::TermModel* session);

} // namespace orvane::view
