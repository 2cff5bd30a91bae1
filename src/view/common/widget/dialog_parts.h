#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

namespace orvane::view {

/// The pieces the application's small question dialogs share, so they look
/// alike: a bold title, and a "取消" text button beside a default button
/// that accepts the dialog.
QLabel* dialogTitle(const QString& text, QWidget* parent);
QDialogButtonBox* dialogButtons(QDialog* dialog, const QString& acceptText);

} // namespace orvane::view
