#pragma once

#include "core/model/highlight_model.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvane::view {

class NewDialog;

/// The highlight rules editor: every rule as a card (colour dot, name,
/// pattern, a menu to edit or delete), and a round button that adds one.
/// The rule dialog refuses a pattern the matcher cannot compile or that
/// runs into its limits on the sample text, and a colour it cannot read,
/// with the reason at the field; its preview colours the sample as the
/// terminal would.
class HighlightSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit HighlightSettingsPage(QWidget* parent = nullptr);

    /// Opens the editor in a dialog 500 pixels high.
    static NewDialog* open();
    /// Opens "添加高亮" (no rule) or "编辑高亮".
    static NewDialog* openRuleDialog(const std::optional<core::HighlightModel>& rule);
    /// The dot colour of a colour text: "#"? then 3, 6 or 8 hex digits
    /// (3 doubled, 6 opaque, 8 as alpha-red-green-blue); grey otherwise.
    static QColor dotColor(const QString& text);
    /// Why a pattern cannot be used ("" when it can).
    static QString patternError(const QString& pattern);
    /// The sample text of the preview.
    static QString sampleText();

private:
    void fill();

    QVBoxLayout* m_rules = nullptr;
};

} // namespace orvane::view
