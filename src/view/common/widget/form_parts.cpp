/*
 * Free functions that build ready-styled widgets and hand them back for the caller to lay out.
 * They keep no state, and Qt's parent ownership frees what they create. The one lasting link is in
 * the bound line edit, which goes on writing to the caller's observable after the function has
 * returned.
 */
#include "view/common/widget/form_parts.h"

#include "platform/registry/observable.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::view {

QLabel* tabTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont f = title->font();
    f.setPixelSize(20);
    f.setBold(true);
    title->setFont(f);
    return title;
}

// The returned box takes over `field`, so deleting the box deletes the field too; callers place
// the box, not the field, in their layout.
QWidget* labeledField(const QString& label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
    layout->addWidget(caption);
    field->setParent(box);
    layout->addWidget(field);
    return box;
}

// Holds `value` by reference, so the observable must outlive the edit. Binding runs one way: a
// later change made to `value` elsewhere does not appear in the edit.
QLineEdit* boundLineEdit(platform::Observable<QString>& value, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(value.value(), parent);
    edit->setPlaceholderText(hint);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&value](const QString& text) { value.set(text); });
    return edit;
}

QPushButton* iconButton(const QString& icon, const QColor& color, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(Icons::icon(icon, color, 18));
    button->setToolTip(toolTip);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    // The radius is half the fixed 34-pixel side, which makes the hover fill a circle; change both
    // together.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 17px; padding: 0; }"
                                         "QPushButton:hover { background: %1; }")
                              .arg(AppColors::css(AppColors::neutral, 0.18)));
    return button;
}

} // namespace orvane::view
