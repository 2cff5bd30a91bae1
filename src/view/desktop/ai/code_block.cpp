/*
 * Draws one fenced code block: a header with the language and two buttons above a MarkdownBlock in
 * code mode. The text lives only in that body; setCode writes it, and both buttons read it back
 * when clicked, so they act on whatever has streamed in by then.
 */
#include "view/desktop/ai/code_block.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/ai/markdown_block.h"

#include <QCoreApplication>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane::view {

CodeBlock::CodeBlock(const QString& language, QWidget* parent)
    : QFrame(parent)
    , m_language(new QLabel(language, this))
    , m_copy(new QToolButton(this))
    , m_send(new QToolButton(this))
    , m_body(new MarkdownBlock(true, this))
{
    setObjectName(QStringLiteral("AiCodeBlock"));
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps this background and radius off the child label and buttons.
    setStyleSheet(QStringLiteral("#AiCodeBlock { background: palette(alternate-base); border-radius: 6px; }"));
    // The language comes from the answer itself; as plain text, a word like <b>sh</b> is shown
    // literally and not read as rich text.
    m_language->setTextFormat(Qt::PlainText);
    m_language->setObjectName(QStringLiteral("AiCodeLanguage"));
    m_copy->setObjectName(QStringLiteral("AiCodeCopy"));
    m_send->setObjectName(QStringLiteral("AiCodeSend"));
    for (QToolButton* button : {m_copy, m_send}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
    }
    const QColor hint = AppColors::color(AppColors::mutedIcon);
    m_copy->setIcon(Icons::icon(QStringLiteral("copy"), hint, 16));
    m_send->setIcon(Icons::icon(QStringLiteral("terminal"), hint, 16));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->addWidget(m_language);
    header->addStretch();
    header->addWidget(m_send);
    header->addWidget(m_copy);
    layout->addLayout(header);
    layout->addWidget(m_body);
    connect(m_copy, &QToolButton::clicked, this, [this] {
        QApplication::clipboard()->setText(code());
        const QColor hint = AppColors::color(AppColors::mutedIcon);
        m_copy->setIcon(Icons::icon(QStringLiteral("check"), hint, 16));
        // The button is the timer's context object, so if the block is deleted within the 1.5
        // seconds the call is dropped with it.
        QTimer::singleShot(1500, m_copy, [this, hint] { m_copy->setIcon(Icons::icon(QStringLiteral("copy"), hint, 16)); });
    });
    connect(m_send, &QToolButton::clicked, this, [this] { emit sendRequested(code()); });
    retranslate();
}

void CodeBlock::setCode(const QString& code)
{
    // A finished code line ends in a line break, which would show as an empty last line. Just one
    // is cut: "ls\n" shows as "ls", while "ls\n\n" keeps its blank line.
    m_body->setCode(code.endsWith(u'\n') ? code.chopped(1) : code);
}

QString CodeBlock::code() const
{
    return m_body->plainText();
}

void CodeBlock::retranslate()
{
    m_copy->setToolTip(QCoreApplication::translate("CodeBlock", "复制"));
    m_send->setToolTip(QCoreApplication::translate("CodeBlock", "发送到当前终端（单行，不含控制字符）"));
}

void CodeBlock::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
