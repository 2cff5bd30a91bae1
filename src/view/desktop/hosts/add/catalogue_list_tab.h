#pragma once

#include "core/storage/store_status.h"

#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace orvane::view {

/// What the editor's group and certificate tabs share: a title with an add
/// button, and a scrolling list of row cards, each with edit and delete
/// buttons.
class CatalogueListTab : public QWidget {
    Q_OBJECT
public:
    CatalogueListTab(const QString& title, const QString& addToolTip, const QString& addObjectName,
                     QWidget* parent = nullptr);

    /// The "取消" button and the confirming one (`okText`, `okObjectName`)
    /// at the right end of a dialog's `layout`; returns the confirming one.
    static QPushButton* addDialogButtons(QVBoxLayout* layout, QWidget* content, const QString& okText,
                                         const QString& okObjectName, QPushButton** cancel);

    /// A dialog's content widget with `title` on top; `layout` receives its layout.
    static QWidget* dialogContent(const QString& title, QVBoxLayout** layout);
    /// True when `status` is a success; otherwise shows `failureTitle` with the store's error.
    static bool storedOrToast(const core::StoreStatus& status, const QString& failureTitle);

signals:
    /// Emitted when the header's add button is pressed.
    void addClicked();

protected:
    /// Removes every row.
    void clearRows();
    /// Shows `text` in grey where the rows would be.
    void addEmptyHint(const QString& text);
    /// Appends a row card named `objectName` carrying `id` as property
    /// `idProperty`; returns its layout for the row's own content.
    QHBoxLayout* addRow(const QString& objectName, const char* idProperty, const QString& id);
    /// Ends a row with its edit and delete buttons (object names
    /// "Edit<kind>Button" and "Delete<kind>Button"); a delete that fails
    /// shows the store's error.
    void addRowActions(QHBoxLayout* row, const QString& kind, std::function<void()> edit,
                       std::function<core::StoreStatus()> remove);
    /// Closes the list after the last row.
    void finishRows();

private:
    QVBoxLayout* m_rows;
};

} // namespace orvane::view
