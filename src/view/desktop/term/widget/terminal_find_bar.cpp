/*
 * Builds the terminal's find bar and reports what the user does in it through three signals,
 * leaving the searching to the owner. A change of the text or of a toggle emits searchChanged,
 * after which the owner reads text(), caseSensitive() and regex() and answers with showCount().
 * Arrow buttons and the Enter keys both end in stepRequested, and the close button and Escape in
 * closeRequested. The keys are caught by an event filter on the line edit, which holds the
 * keyboard focus while the bar is in use.
 */
#include "view/desktop/term/widget/terminal_find_bar.h"

#include "view/common/icons/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// The button takes no focus, so a click on a toggle or an arrow leaves the caret in the line edit
// and typing can go on.
QToolButton* toolButton(const QString& text, bool checkable, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(26, 24);
    return button;
}

} // namespace

TerminalFindBar::TerminalFindBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("terminalFindBar"));
    // A child widget inherits its parent's cursor; over the terminal that would be the text beam.
    setCursor(Qt::ArrowCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setClearButtonEnabled(false);
    m_edit->setMinimumWidth(180);
    // The filter sees key presses before the line edit does, which lets eventFilter() claim Enter
    // and Escape.
    m_edit->installEventFilter(this);
    m_case = toolButton(QStringLiteral("Aa"), true, this);
    m_regex = toolButton(QStringLiteral(".*"), true, this);
    m_count = new QLabel(this);
    m_count->setMinimumWidth(64);
    m_count->setAlignment(Qt::AlignCenter);
    m_previous = toolButton(QStringLiteral("↑"), false, this);
    m_next = toolButton(QStringLiteral("↓"), false, this);
    m_close = toolButton(QStringLiteral("✕"), false, this);
    // Has to follow the creation of the edit and the buttons, because it sets a text on each of
    // them.
    retranslate();
    layout->addWidget(m_edit);
    layout->addWidget(m_case);
    layout->addWidget(m_regex);
    layout->addWidget(m_count);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_close);
    connect(m_edit, &QLineEdit::textChanged, this, &TerminalFindBar::searchChanged);
    connect(m_case, &QToolButton::toggled, this, &TerminalFindBar::searchChanged);
    connect(m_regex, &QToolButton::toggled, this, &TerminalFindBar::searchChanged);
    connect(m_previous, &QToolButton::clicked, this, [this] { emit stepRequested(false); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit stepRequested(true); });
    connect(m_close, &QToolButton::clicked, this, &TerminalFindBar::closeRequested);
    adjustSize();
}

void TerminalFindBar::retranslate()
{
    m_edit->setPlaceholderText(QCoreApplication::translate("TerminalFindBar", "查找"));
    m_case->setToolTip(QCoreApplication::translate("TerminalFindBar", "区分大小写"));
    m_regex->setToolTip(QCoreApplication::translate("TerminalFindBar", "正则表达式"));
    m_previous->setToolTip(QCoreApplication::translate("TerminalFindBar", "上一个") + QStringLiteral(" (Enter)"));
    m_next->setToolTip(QCoreApplication::translate("TerminalFindBar", "下一个") + QStringLiteral(" (Shift+Enter)"));
    m_close->setToolTip(QCoreApplication::translate("TerminalFindBar", "关闭") + QStringLiteral(" (Esc)"));
}

void TerminalFindBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Qt sends this event when a translator is installed or removed; the texts are then looked up
    // again.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QString TerminalFindBar::text() const
{
    return m_edit->text();
}

bool TerminalFindBar::caseSensitive() const
{
    return m_case->isChecked();
}

bool TerminalFindBar::regex() const
{
    return m_regex->isChecked();
}

void TerminalFindBar::start(const QString& text)
{
    // An empty `text` keeps the previous search, selected so that typing replaces it. A text that
    // differs from the current one emits searchChanged from inside setText, before this method
    // returns.
    if (!text.isEmpty())
        m_edit->setText(text);
    m_edit->selectAll();
    m_edit->setFocus(Qt::ShortcutFocusReason);
}

void TerminalFindBar::showCount(int current, int total, const QString& error)
{
    if (!error.isEmpty()) {
        m_count->setText(QCoreApplication::translate("TerminalFindBar", "无效"));
        m_count->setToolTip(error);
        return;
    }
    // Removes the message of an earlier error, which would otherwise stay as the tool tip of a
    // valid count.
    m_count->setToolTip(QString());
    // An empty search shows nothing, a search without hits says so, and otherwise the third of
    // twelve hits reads "3/12".
    m_count->setText(m_edit->text().isEmpty() ? QString()
                     : total == 0             ? QCoreApplication::translate("TerminalFindBar", "无结果")
                                              : QStringLiteral("%1/%2").arg(current).arg(total));
}

void TerminalFindBar::setColors(const QColor& background, const QColor& foreground)
{
    const QString fg = foreground.name();
    QColor border = foreground;
    // Border and checked state are the text colour made translucent, so they suit light and dark
    // schemes alike.
    border.setAlphaF(0.25);
    QColor checked = foreground;
    checked.setAlphaF(0.2);
    // QColor::name() drops the alpha, so translucent colours are written out in the style sheet's
    // rgba form.
    auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
    };
    setStyleSheet(QStringLiteral("#terminalFindBar { background: %1; border: 1px solid %2; border-radius: 6px; }"
                                 "#terminalFindBar QLineEdit { background: transparent; color: %3; border: none;"
                                 " font-size: 13px; }"
                                 "#terminalFindBar QLabel { color: %3; font-size: 12px; }"
                                 "#terminalFindBar QToolButton { color: %3; border: none; border-radius: 4px; }"
                                 "#terminalFindBar QToolButton:checked { background: %4; }"
                                 "#terminalFindBar QToolButton:hover { background: %4; }")
                      .arg(background.name(), rgba(border), fg, rgba(checked)));
}

// Returning true keeps the key from the line edit; keys not handled here go on to it and edit the
// text.
bool TerminalFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The Shift state is the direction itself: plain Enter emits false, Shift+Enter emits
            // true.
            emit stepRequested(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit closeRequested();
            return true;
        }
        // The shortcut that opens the bar, pressed again inside it, selects the text for a fresh
        // search.
        if (key->key() == Qt::Key_F && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            m_edit->selectAll();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace orvane::view
