#pragma once

#include <functional>

class QLineEdit;
class QWidget;

namespace orvane::view {

class NoteDraft;

/// The top bar of both note editors: a back arrow (`back`) and the title
/// field, whose every change sets the draft's title. Escape and Alt+Left in
/// the title field go back too.
QWidget* noteEditorBar(NoteDraft* draft, std::function<void()> back, QWidget* parent, QLineEdit** titleField = nullptr);
/// Escape and Alt+Left typed into `widget` run `back` (before the widget
/// could take the key for itself).
void leaveOnBackKeys(QWidget* widget, std::function<void()> back);

} // namespace orvane::view
