/*
 * Builds the market's dialogs: the preview of an entry, the download and removal questions, and
 * the download agreement. Each function returns its dialog at once, and the user's answer arrives
 * later through signal connections. The two questions share `question`, which closes the dialog
 * and then runs the caller's callback on confirmation. The preview is a widget of its own that
 * asks to be closed by signal, while `showMarketPreview` supplies the dialog around it.
 */
#include "view/desktop/command_market/market_dialogs.h"

#include "core/common/util/common_util.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/command_market/market_text.h"
#include "view/desktop/hosts/add/catalogue_list_tab.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

constexpr int previewWidth = 600;
constexpr int previewHeight = 400;

// Shared body of the two confirmation dialogs. `confirmed` must hold a callable, since calling an
// empty std::function throws. `extra` is an optional widget placed between the text and the
// buttons; it may come without a parent, because it is reparented to the content here.
NewDialog* question(const QString& title, const QString& text, const QString& objectName,
                    std::function<void()> confirmed, QWidget* extra = nullptr)
{
    QVBoxLayout* layout = nullptr;
    QWidget* content = CatalogueListTab::dialogContent(title, &layout);
    auto* label = new QLabel(text, content);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (extra) {
        extra->setParent(content);
        layout->addWidget(extra);
    }
    QPushButton* cancel = nullptr;
    // The OK button's object name is derived from the dialog's: "MarketRemoveDialog" gives
    // "MarketRemoveDialogOk". The cancel button comes back through the last argument and is
    // connected below.
    QPushButton* ok = CatalogueListTab::addDialogButtons(layout, content, QCoreApplication::translate("CommandMarketPage", "确定"), objectName + QStringLiteral("Ok"), &cancel);
    ok->setDefault(true);
    NewDialog* dialog = showNewDialog(false, content, 420, 24);
    dialog->setObjectName(objectName);
    // The connections are made after the dialog is shown, so this relies on `showNewDialog`
    // returning without waiting for the answer.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The lambda holds its own copy of `confirmed`, because the parameter is gone by the time the
    // user clicks. Accepting first means the callback starts with the question already answered,
    // so it can open another dialog. Cancelling never reaches the callback.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, confirmed] {
        dialog->accept();
        confirmed();
    });
    ok->setFocus();
    return dialog;
}

} // namespace

MarketPreview::MarketPreview(const api::MarketEntry& entry, QWidget* parent)
    : QWidget(parent), m_editor(new ShellCodeEditor(CustomAppTheme::current().dark, this))
{
    setObjectName(QStringLiteral("MarketPreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* title = new QLabel(QCoreApplication::translate("CommandMarketPage", "命令预览"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    layout->addWidget(title);
    m_editor->setObjectName(QStringLiteral("MarketPreviewCode"));
    // Replaces control characters one for one but keeps line breaks and tabs, so line numbers and
    // indentation match the stored content.
    m_editor->setText(shownLines(entry.content));
    m_editor->setReadOnly(true);
    m_editor->setLineNumbers(true);
    m_editor->setFolding(QsciScintilla::BoxedTreeFoldStyle);
    m_editor->setFoldMarginColors(m_editor->paperColor(), m_editor->paperColor());
    m_editor->setMarks(ShellCodeEditor::snippetMarks());
    const int lines = std::max(1, m_editor->lines());
    // The height follows the content up to 300 pixels, so the text must be set before this point.
    // With a line height of 18, 5 lines give 5 * 18 + 16 = 106, while 20 lines would give 376 and
    // are capped at 300, beyond which the editor scrolls.
    m_editor->setFixedHeight(std::min(previewHeight - 100, m_editor->lineHeight() * lines + 16));
    // The editor is a scroll area, whose mouse events go to its viewport; a filter on the editor
    // object itself would not see the clicks.
    m_editor->viewport()->installEventFilter(this);
    m_editor->setToolTip(QCoreApplication::translate("CommandMarketPage", "Ctrl+单击打开其中的 http/https 链接"));
    layout->addWidget(m_editor->inFrame(QStringLiteral("MarketPreviewFrame"), QMargins(8, 8, 8, 8)));
    auto* close = new QPushButton(QCoreApplication::translate("CommandMarketPage", "关闭"), this);
    close->setObjectName(QStringLiteral("MarketPreviewClose"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &MarketPreview::closeRequested);
}

// Goes through the matches from left to right and returns the one that covers `position`, which
// counts QString characters from the start of `text`. A match ends before whitespace, a quote, an
// angle bracket or a backquote.
QString MarketPreview::addressAt(const QString& text, int position)
{
    static const QRegularExpression address(QStringLiteral("https?://[^\\s\"'<>`]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The end is exclusive: a match over characters 4 to 11 has start 4 and end 12, so
        // position 11 hits it and 12 does not.
        if (position >= match.capturedStart() && position < match.capturedEnd())
            return match.captured();
    }
    return {};
}

bool MarketPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            // Scintilla answers with a byte position in the document, or -1 when the point is not
            // close to any text, which the next check drops.
            const int position = int(m_editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINTCLOSE,
                                                              ulong(mouse->position().x()), long(mouse->position().y())));
            if (position >= 0) {
                int line = 0, index = 0;
                // Turns the byte position into a line and a character index within it. The two
                // differ once the line holds non-ASCII text, and `addressAt` needs the character
                // index.
                m_editor->lineIndexFromPosition(position, &line, &index);
                const QString url = addressAt(m_editor->text(line), index);
                if (!url.isEmpty()) {
                    // `openUrl` reports failure as a non-empty message. Only what `addressAt`
                    // matched gets here, so other schemes are never opened.
                    if (const QString error = core::openUrl(url); !error.isEmpty())
                        showToastFlat(QCoreApplication::translate("CommandMarketPage", "无法打开链接"), error, ToastKind::Error);
                    // Consumes the release even if opening failed, as the click was meant for the
                    // link. Releases that hit no address go on to the editor.
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

NewDialog* showMarketPreview(const api::MarketEntry& entry)
{
    auto* content = new MarketPreview(entry);
    NewDialog* dialog = showNewDialog(false, content, previewWidth, 20);
    dialog->setObjectName(QStringLiteral("MarketPreviewDialog"));
    dialog->setMaximumHeight(previewHeight + 40);
    // The preview knows nothing of the dialog it sits in, so its close signal is tied to the
    // dialog here.
    QObject::connect(content, &MarketPreview::closeRequested, dialog, &QDialog::accept);
    return dialog;
}

NewDialog* askMarketDownload(std::function<void()> confirmed)
{
    // Created without a parent; `question` adopts it as its extra widget.
    auto* agreement = new QPushButton(QCoreApplication::translate("CommandMarketPage", "请务必阅读命令下载协议（下载即同意）"));
    agreement->setObjectName(QStringLiteral("MarketAgreementLink"));
    agreement->setFlat(true);
    agreement->setCursor(Qt::PointingHandCursor);
    agreement->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; border: none; "
                                            "text-align: left; padding: 0; }"));
    // Opens the agreement as a second dialog. The question stays open behind it, still waiting for
    // its own answer.
    QObject::connect(agreement, &QPushButton::clicked, agreement, [] { showDownloadAgreement(); });
    return question(QCoreApplication::translate("CommandMarketPage", "下载命令"), QCoreApplication::translate("CommandMarketPage", "确定要下载该命令吗？"), QStringLiteral("MarketDownloadDialog"), std::move(confirmed),
                    agreement);
}

NewDialog* showDownloadAgreement()
{
    QVBoxLayout* layout = nullptr;
    QWidget* content = CatalogueListTab::dialogContent(QCoreApplication::translate("CommandMarketPage", "命令下载协议"), &layout);
    const QStringList paragraphs{
        QCoreApplication::translate("CommandMarketPage", "1. 命令市场中的命令和脚本来自开源项目或由用户上传，不保证其准确、可靠、完整或适用于任何用途。使用前请先测试并确认理解其作用。"),
        QCoreApplication::translate("CommandMarketPage", "2. 使用这些命令造成的数据丢失、系统损坏或其他任何损失，均由用户自行承担，命令市场及其运营方不承担任何责任。"),
        QCoreApplication::translate("CommandMarketPage", "3. 请在使用前阅读命令的相关文档，必要时寻求专业帮助；发现错误或安全漏洞时请及时反馈，以便处理。")};
    for (const QString& text : paragraphs) {
        auto* label = new QLabel(text, content);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* understood = new QPushButton(QCoreApplication::translate("CommandMarketPage", "已了解"), content);
    understood->setObjectName(QStringLiteral("MarketAgreementOk"));
    layout->addWidget(understood, 0, Qt::AlignRight);
    NewDialog* dialog = showNewDialog(false, content, 460, 24);
    dialog->setObjectName(QStringLiteral("MarketAgreementDialog"));
    // Closes the agreement and nothing more; reading it does not confirm the download.
    QObject::connect(understood, &QPushButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

NewDialog* askMarketRemoval(std::function<void()> confirmed)
{
    return question(QCoreApplication::translate("CommandMarketPage", "确认"), QCoreApplication::translate("CommandMarketPage", "确定要从命令市场中删除分享的命令吗？"), QStringLiteral("MarketRemoveDialog"),
                    std::move(confirmed));
}

} // namespace orvane::view
