#pragma once

#include "view/desktop/hosts/add/catalogue_list_tab.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvane::core {
struct CertificateModel;
}

namespace orvane::view {

/// The editor's "证书管理" tab: the stored private keys with their length,
/// add, edit and delete, acting on the key service at once. Nothing is
/// validated: empty names and keys are accepted.
class CertificateTab : public CatalogueListTab {
    Q_OBJECT
public:
    explicit CertificateTab(QWidget* parent = nullptr);

    /// Shows "添加证书" (nothing given) or "编辑证书" for `key` and stores the
    /// key when the user confirms.
    void openDialog(const std::optional<core::CertificateModel>& key);

    /// The key a dialog stores: `length` is the number of characters of the
    /// key text, an empty pass phrase is absent, and an edited key carries
    /// its old version + 1 (the service raises it once more).
    static core::CertificateModel buildCertificate(const QString& id, const QString& name, const QString& privateKey,
                                                   const QString& passPhrase, std::optional<qint64> oldVersion);

    /// Why `passphrase` does not open the key `keyText` protected by a pass
    /// phrase (missing or wrong, for the user); empty when it opens it or the
    /// key has none. Opening a key takes a moment (its key derivation).
    static QString passphraseProblem(const QString& keyText, const QString& passphrase);

    /// Chooses the file "从文件导入…" reads (a file dialog in ~/.ssh by
    /// default; tests replace it). An empty path means cancelled.
    static std::function<QString(QWidget* parent)>& keyFileChooser();

private:
    void rebuild();
};

} // namespace orvane::view
