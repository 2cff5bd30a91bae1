/*
 * Builds the editors' top bar and the key handling for going back. The title field writes to the
 * draft on each change, while the arrow and the back keys both run the caller's `back`. The keys
 * are caught by an event filter, which can be put on other widgets too, such as the editor's text
 * area.
 */
#include "view/desktop/note/note_editor_bar.h"

#include "view/common/widget/form_parts.h"
#include "view/desktop/note/note_draft.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Sees each key twice: first as `ShortcutOverride`, where accepting it makes Qt deliver it as a
// key press and not as a shortcut, then as `KeyPress`, where `back` runs. Acting on the second
// alone keeps it from running twice.
class BackKeys : public QObject {
public:
    BackKeys(std::function<void()> back, QObject* parent) : QObject(parent), m_back(std::move(back)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Modifiers have to match exactly, so Shift+Escape or Ctrl+Alt+Left still reaches the
        // widget.
        const bool back = (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) ||
                          (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
        if (!back)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            QMetaObject::invokeMethod(parent(), m_back, Qt::QueuedConnection); // the page may go
        return true;
    }

private:
    std::function<void()> m_back;
};

} // namespace

void leaveOnBackKeys(QWidget* widget, std::function<void()> back)
{
    // The widget owns its filter, which is also why `parent()` can serve as the target of the
    // queued call: the call is dropped if the widget is destroyed first.
    widget->installEventFilter(new BackKeys(std::move(back), widget));
}

QWidget* noteEditorBar(NoteDraft* draft, std::function<void()> back, QWidget* parent, QLineEdit** titleField)
{
    auto* bar = new QWidget(parent);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 44, 16, 6); // below the caption buttons
    auto* arrow = iconButton(QStringLiteral("arrow_back"), parent->palette().color(QPalette::Text),
                             QCoreApplication::translate("NoteEditorBar", "返回"), bar);
    arrow->setObjectName(QStringLiteral("NoteEditorBack"));
    layout->addWidget(arrow);
    auto* title = new QLineEdit(draft->note().title, bar);
    title->setObjectName(QStringLiteral("NoteTitleField"));
    title->setPlaceholderText(QCoreApplication::translate("NoteEditorBar", "输入标题"));
    title->setFrame(false);
    QFont font = title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    layout->addWidget(title, 1);
    // Connected after the field got its initial text, so opening a note does not mark it as
    // changed.
    QObject::connect(title, &QLineEdit::textChanged, draft, &NoteDraft::setTitle);
    QObject::connect(arrow, &QPushButton::clicked, bar, back);
    leaveOnBackKeys(title, back);
    if (titleField)
        *titleField = title;
    return bar;
}

} // namespace orvane::view
