/*
 * Edits the terminal's highlight rules through two dialogs, one listing the stored rules as cards
 * and one adding or changing a single rule. Saving and deleting go to the highlight service, not
 * to the cards; the page listens to the service's list and rebuilds its cards when that reports a
 * change. In the rule dialog, typing in the pattern or colour field redraws a preview, while the
 * checks that can refuse a rule run when the save button is pressed. The preview and the pattern
 * check use the same sample text, and the preview and the cards' dots use the same colour parser.
 */
#include "view/desktop/setting/highlight_settings_page.h"

#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/highlight/highlight_state.h"
#include "core/logic/theme/term_theme.h"
#include "platform/terminal/line_pattern.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextEdit>
#include <QUuid>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// The round colour mark at the left of a rule card. The ellipse fills the fixed 20 × 20 square and
// has no pen, so the rule's colour reaches the edge without an outline.
class Dot : public QWidget {
public:
    Dot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(20, 20); }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// Returns an empty string for a readable colour and the message for the field otherwise, so
// callers test isEmpty(). The three alternatives are anchored at both ends: "#FF5" and "80FF5733"
// pass, while "#FF57" (four digits) and an empty text are refused. dotColor() relies on this check
// before it converts digits.
QString colorError(const QString& text)
{
    static const QRegularExpression valid(QStringLiteral("^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    return valid.match(text).hasMatch() ? QString() : QCoreApplication::translate("HighlightSettingsPage", "颜色应为 # 加 3、6 或 8 位十六进制数字，如 #FF5733");
}

// The sample with every match of `pattern` in `color`, as HTML.
QString previewHtml(const QString& pattern, const QColor& color)
{
    // The sample is matched line by line, so a pattern cannot match across a line break here, and
    // ^ and $ refer to the single line.
    const QString sample = HighlightSettingsPage::sampleText();
    platform::LinePattern compiled(pattern);
    QString html;
    for (const QString& line : sample.split(QLatin1Char('\n'))) {
        std::vector<platform::LinePattern::Match> matches;
        // A half-typed pattern often does not compile; matches then stays empty and the line is
        // shown uncoloured.
        if (compiled.isValid())
            compiled.findAll(reinterpret_cast<const char16_t*>(line.utf16()), int(line.size()), matches);
        // `at` is the end of what has been written so far. Each round adds the plain text before
        // the match, then the coloured match, so matches must come in ascending order without
        // overlap, or text would be repeated or lost. Offsets count UTF-16 units, as QString does.
        int at = 0;
        for (const auto& m : matches) {
            // Pieces are escaped after cutting, not before: escaping the whole line first would
            // lengthen it ("&" becomes "&amp;") and shift the match offsets.
            html += line.mid(at, m.start - at).toHtmlEscaped();
            html += QStringLiteral("<span style=\"color:%1\">%2</span>")
                        .arg(color.name(QColor::HexArgb), line.mid(m.start, m.end - m.start).toHtmlEscaped());
            at = m.end;
        }
        // The rest after the last match, or the whole line when nothing matched.
        html += line.mid(at).toHtmlEscaped() + QStringLiteral("<br>");
    }
    // The pre element keeps runs of spaces, which HTML would otherwise collapse.
    return QStringLiteral("<pre style=\"margin:0\">%1</pre>").arg(html);
}

} // namespace

// Brings the accepted forms to eight digits, alpha first, and converts them in one go. "#F53"
// loses its "#", doubles to "FF5533" and becomes "FFFF5533", an opaque colour; "80FF5733" is taken
// as it is, with alpha 128. Unreadable text gives the muted icon colour, so cards and preview
// always have something to paint with.
QColor HighlightSettingsPage::dotColor(const QString& text)
{
    if (!colorError(text).isEmpty())
        return AppColors::color(AppColors::mutedIcon);
    QString hex = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (hex.size() == 3)
        hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    // No conversion check is needed: colorError() has let through nothing but hex digits, and
    // eight of them fit 32 bits exactly.
    return QColor::fromRgba(QRgb(hex.toUInt(nullptr, 16)));
}

// Serves both the preview and the trial run in patternError(), so changing this text also changes
// which patterns are refused as too complex.
QString HighlightSettingsPage::sampleText()
{
    return QStringLiteral("Dec 14 23:10:02 web-1 sshd[812]: Accepted publickey for deploy from 127.0.0.1 port 51514\n"
                          "Dec 14 23:10:05 web-1 app[1201]: ERROR connection refused (retry 3/5)\n"
                          "Dec 14 23:10:07 web-1 app[1201]: WARN disk /var at 91%\n"
                          "deploy@web-1:~$ ls -l /etc/nginx/sites-enabled");
}

// Checks from cheap to costly: empty, then compilable, then a trial run. The trial text starts
// with 64 times "a" and a "!", which is hard on nested repeats: a pattern like (a+)+$ can split
// the run of letters in exponentially many ways before it fails at the "!".
QString HighlightSettingsPage::patternError(const QString& pattern)
{
    if (pattern.isEmpty())
        return QCoreApplication::translate("HighlightSettingsPage", "请输入高亮正则");
    platform::LinePattern compiled(pattern);
    if (!compiled.isValid())
        return compiled.errorText();
    // A pattern that already gives up on a few short lines would leave the
    // terminal uncoloured.
    const QString hard = QString(64, QLatin1Char('a')) + QStringLiteral("!") + sampleText();
    // Just the return value of findAll() matters here; finding no match is no error, and the
    // matches are dropped. Unlike in the preview, the text is run as one piece with its line
    // breaks.
    std::vector<platform::LinePattern::Match> matches;
    if (!compiled.findAll(reinterpret_cast<const char16_t*>(hard.utf16()), int(hard.size()), matches))
        return QCoreApplication::translate("HighlightSettingsPage", "该正则过于复杂，匹配时超出了限制");
    return {};
}

// Builds the fixed header and an empty scrolling column, then fills it. m_rules must exist before
// the first fill(), which adds the cards to it.
HighlightSettingsPage::HighlightSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HighlightSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(dialogTitle(QCoreApplication::translate("HighlightSettingsPage", "自定义高亮设置"), this));
    header->addStretch();
    auto* add = iconButton(QStringLiteral("plus"), AppColors::color(AppColors::primary), QCoreApplication::translate("HighlightSettingsPage", "添加高亮"), this);
    add->setObjectName(QStringLiteral("HighlightAddButton"));
    header->addWidget(add);
    layout->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    m_rules = new QVBoxLayout(holder);
    m_rules->setContentsMargins(0, 0, 0, 0);
    m_rules->setSpacing(8);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);
    connect(add, &QPushButton::clicked, this, [] { openRuleDialog(std::nullopt); });
    // With this page as the receiver, the connection ends when the page is destroyed. The signal
    // reports later changes, so the rules already stored need the direct fill() below.
    connect(&core::HighlightServiceLogic::instance().state().highlights, &platform::ObservableBase::changed, this,
            &HighlightSettingsPage::fill);
    fill();
}

// Throws away the whole column and builds it anew from the service's list, in that list's order.
// Nothing is kept per card between two calls.
void HighlightSettingsPage::fill()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted. The closing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_rules->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const core::HighlightModel& rule : core::HighlightServiceLogic::instance().state().highlights) {
        auto* card = new QWidget;
        card->setObjectName(QStringLiteral("HighlightRuleCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector by object name keeps the rounded background off the labels and the button
        // inside the card, which would inherit a rule without a selector.
        card->setStyleSheet(QStringLiteral("#HighlightRuleCard { background: %1; border-radius: 10px; }").arg(AppColors::css(AppColors::outline, 0.12)));
        auto* h = new QHBoxLayout(card);
        h->setContentsMargins(12, 8, 8, 8);
        h->addWidget(new Dot(dotColor(rule.color), card));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The stored name is itself the translation key. A name without a translation comes back
        // unchanged, so names typed by the user show as typed. The edit dialog shows the stored
        // name, not the translated one.
        auto* name = new QLabel(QCoreApplication::translate("HighlightServiceLogic", rule.name.toUtf8().constData()), card);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        texts->addWidget(name);
        auto* regex = new QLabel(rule.regex, card);
        regex->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-family: monospace;"));
        texts->addWidget(regex);
        h->addLayout(texts, 1);
        auto* more = iconButton(QStringLiteral("more"), palette().color(QPalette::Text), QCoreApplication::translate("HighlightSettingsPage", "更多"), card);
        more->setObjectName(QStringLiteral("HighlightRuleMenu"));
        h->addWidget(more);
        connect(more, &QPushButton::clicked, card, [rule, more] {
            QMenu menu(more);
            QAction* edit = menu.addAction(QCoreApplication::translate("HighlightSettingsPage", "编辑"));
            QAction* remove = menu.addAction(QCoreApplication::translate("HighlightSettingsPage", "删除"));
            // Opens just below the button. exec() returns null when the menu is dismissed, which
            // matches neither action.
            QAction* chosen = menu.exec(more->mapToGlobal(QPoint(0, more->height())));
            if (chosen == edit)
                openRuleDialog(rule);
            else if (chosen == remove) {
                const core::StoreStatus status = core::HighlightServiceLogic::instance().deleteHighlight(rule.id);
                if (!status.ok())
                    showToastFlat(QCoreApplication::translate("HighlightSettingsPage", "删除失败"), status.error(), ToastKind::Error);
            }
        });
        m_rules->addWidget(card);
    }
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    m_rules->addStretch();
}

NewDialog* HighlightSettingsPage::open()
{
    auto* page = new HighlightSettingsPage;
    // 452 pixels, plus twice the 24 passed to showNewDialog(), make up the 500.
    page->setFixedHeight(500 - 48);
    NewDialog* dialog = showNewDialog(true, page, 560, 24);
    dialog->setObjectName(QStringLiteral("HighlightSettingsDialog"));
    return dialog;
}

// One dialog for both cases: without a rule the fields start empty, with one they carry its stored
// texts. The rule is copied into the save handler, so the caller's object need not outlive this
// call.
NewDialog* HighlightSettingsPage::openRuleDialog(const std::optional<core::HighlightModel>& rule)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(dialogTitle(rule ? QCoreApplication::translate("HighlightSettingsPage", "编辑高亮") : QCoreApplication::translate("HighlightSettingsPage", "添加高亮"), content));
    // Adds a labelled line edit with a hidden error label under it, hands the label back through
    // `error` and returns the edit. It captures locals by reference and is used just while the
    // dialog is being built.
    auto field = [&](const QString& label, const QString& value, const QString& objectName, QLabel** error) {
        auto* edit = new QLineEdit(value, content);
        edit->setObjectName(objectName);
        layout->addWidget(labeledField(label, edit, content));
        *error = new QLabel(content);
        (*error)->setObjectName(objectName + QStringLiteral("Error"));
        (*error)->setWordWrap(true);
        (*error)->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
        (*error)->hide();
        layout->addWidget(*error);
        return edit;
    };
    QLabel* nameError = nullptr;
    QLabel* regexError = nullptr;
    QLabel* colorErrorLabel = nullptr;
    QLineEdit* name = field(QCoreApplication::translate("HighlightSettingsPage", "高亮名称"), rule ? rule->name : QString(), QStringLiteral("HighlightName"), &nameError);
    QLineEdit* regex = field(QCoreApplication::translate("HighlightSettingsPage", "高亮正则"), rule ? rule->regex : QString(), QStringLiteral("HighlightRegex"), &regexError);
    QLineEdit* color = field(QCoreApplication::translate("HighlightSettingsPage", "高亮颜色（如 #FF5733）"), rule ? rule->color : QString(),
                             QStringLiteral("HighlightColor"), &colorErrorLabel);
    auto* preview = new QTextEdit(content);
    preview->setObjectName(QStringLiteral("HighlightPreview"));
    preview->setReadOnly(true);
    preview->setFixedHeight(96);
    preview->setLineWrapMode(QTextEdit::NoWrap);
    // On the terminal's own colours.
    const core::TerminalColorScheme scheme = core::TermTheme::instance().currentTheme();
    preview->setStyleSheet(QStringLiteral("QTextEdit { background: %1; color: %2; border-radius: 8px; }")
                               .arg(QColor::fromRgb(QRgb(scheme.background)).name(),
                                    QColor::fromRgb(QRgb(scheme.foreground)).name()));
    layout->addWidget(labeledField(QCoreApplication::translate("HighlightSettingsPage", "预览"), preview, content));
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("HighlightSettingsPage", "取消"), content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(rule ? QCoreApplication::translate("HighlightSettingsPage", "保存") : QCoreApplication::translate("HighlightSettingsPage", "添加"), content);
    ok->setObjectName(QStringLiteral("HighlightSave"));
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    Q_UNUSED(nameError);

    // Typing in either field hides both messages, since they described the texts at the last press
    // of save. The preview accepts unfinished input: a pattern that does not compile colours
    // nothing, and an unreadable colour falls back to grey.
    auto refresh = [regex, color, preview, regexError, colorErrorLabel] {
        regexError->hide();
        colorErrorLabel->hide();
        preview->setHtml(previewHtml(regex->text(), dotColor(color->text())));
    };
    QObject::connect(regex, &QLineEdit::textChanged, preview, refresh);
    QObject::connect(color, &QLineEdit::textChanged, preview, refresh);
    // The fields got their texts before the signals were connected, so the first preview is drawn
    // by hand.
    refresh();
    NewDialog* dialog = showNewDialog(false, content, 520, 24);
    dialog->setObjectName(QStringLiteral("HighlightRuleDialog"));
    name->setFocus();
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Both checks run before either result is acted on, so a bad pattern and a bad colour are
    // reported together. The dialog stays open until the rule is stored.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, rule, name, regex, color, regexError, colorErrorLabel] {
        const QString patternProblem = patternError(regex->text());
        const QString colorProblem = colorError(color->text());
        regexError->setText(patternProblem);
        regexError->setVisible(!patternProblem.isEmpty());
        colorErrorLabel->setText(colorProblem);
        colorErrorLabel->setVisible(!colorProblem.isEmpty());
        if (!patternProblem.isEmpty() || !colorProblem.isEmpty())
            return;
        core::HighlightModel saved;
        // An edit keeps the id and creation time it came with; a new rule gets a random id and the
        // current time. Both then go through the same addHighlight() call.
        saved.id = rule ? rule->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
        saved.createdAt = rule ? rule->createdAt : core::DateTime::now();
        saved.name = name->text();
        saved.regex = regex->text();
        saved.color = color->text();
        const core::StoreStatus status = core::HighlightServiceLogic::instance().addHighlight(saved);
        // A failed save leaves the dialog open with its texts, so the user can try again.
        if (!status.ok()) {
            showToastFlat(QCoreApplication::translate("HighlightSettingsPage", "保存失败"), status.error(), ToastKind::Error);
            return;
        }
        dialog->accept();
    });
    return dialog;
}

} // namespace orvane::view
