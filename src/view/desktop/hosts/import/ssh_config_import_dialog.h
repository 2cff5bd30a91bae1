#pragma once

#include "core/logic/ssh_config/ssh_config_import.h"

#include "view/common/widget/new_dialog.h"

#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

namespace orvane::view {

/// Imports the hosts of an OpenSSH client configuration: the file to read
/// (`~/.ssh/config` to begin with), then the import's report — the hosts
/// created or updated with their jump hosts, keys and tunnels, and every
/// line that could not be carried over, with its place and reason.
///
/// The files and keys are read on a worker thread (pass phrases are asked
/// here, one dialog per encrypted key); the catalogue is written on the
/// interface thread when reading is done. The window stays responsive
/// throughout, and closing it while reading stops at the next question.
class SshConfigImportDialog : public NewDialog {
    Q_OBJECT
public:
    explicit SshConfigImportDialog(const core::SshConfigPlaces& places, QWidget* parent = nullptr);
    ~SshConfigImportDialog() override;

    /// Asks for the pass phrase of key `name` on the interface thread;
    /// nothing skips the key. Replaceable (tests); by default a dialog.
    using PassphraseAsker = std::function<std::optional<QString>(const QString& name, const QString& problem)>;
    void setPassphraseAsker(PassphraseAsker asker) { m_askPassphrase = std::move(asker); }

    QLineEdit* pathField() const { return m_path; }
    QPushButton* importButton() const { return m_import; }
    /// The report's rows: hosts, then lines not carried over.
    QTreeWidget* reportView() const { return m_report; }
    QLabel* summary() const { return m_summary; }
    bool busy() const { return m_thread != nullptr; }

    /// Starts the import of the file in the path field.
    void startImport();

signals:
    /// Emitted when an import has been written and its report is shown.
    void imported(const orvane::core::SshConfigImportReport& report);

protected:
    void reject() override;

private:
    std::optional<QString> askOnInterfaceThread(const QString& name, const QString& problem);
    void finish(const core::SshConfigImportPlan& plan);
    void showReport(const core::SshConfigImportReport& report);
    void setBusy(bool busy);

    core::SshConfigPlaces m_places;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QPushButton* m_import;
    QPushButton* m_close;
    QProgressBar* m_progress;
    QLabel* m_summary;
    QTreeWidget* m_report;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancelled{false};
    PassphraseAsker m_askPassphrase;
};

/// Opens the import dialog over `parent` for the current user.
void openSshConfigImport(QWidget* parent);

} // namespace orvane::view
