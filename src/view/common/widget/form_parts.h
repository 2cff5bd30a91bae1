#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace orvane::platform {
template <typename T>
class Observable;
}

namespace orvane::view {

/// The title line of an editor tab.
QLabel* tabTitle(const QString& text, QWidget* parent);
/// `field` under a small label, as one widget.
QWidget* labeledField(const QString& label, QWidget* field, QWidget* parent);
/// A line edit showing `value` that writes every change back to it.
QLineEdit* boundLineEdit(platform::Observable<QString>& value, const QString& hint, QWidget* parent);
/// A round icon button of the tab headers and list rows.
QPushButton* iconButton(const QString& icon, const QColor& color, const QString& toolTip, QWidget* parent);

} // namespace orvane::view
