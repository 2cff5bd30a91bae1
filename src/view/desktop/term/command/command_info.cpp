/*
 * Edits one snippet: its name, its group and its code, with the placeholders found in the code
 * shown as chips. The constructor fills the fields from the command being edited in CommandLogic,
 * or with defaults for a new one, and does not follow later changes of that state. Each edit of
 * the code runs extractSpecialParams(), and a changed line count resizes the editor. save() checks
 * the name, passes the three values to CommandLogic and emits saved() on success, which the
 * surrounding dialog uses to close.
 */
#include "view/desktop/term/command/command_info.h"

#include "core/logic/command/command_params.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"
#include "view/desktop/term/command/command_logic.h"
#include "view/desktop/term/command/param_chips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// Group id of snippets that belong to no group of their own; fillGroups() lists it as the first
// entry.
const QString topLevel = QStringLiteral("0");
constexpr int minEditorLines = 5;
constexpr int maxEditorLines = 9;

} // namespace

// Starting text of a new snippet, which shows the placeholder syntax in use. It is translated so
// that the parameter name can follow the language.
QString CommandInfo::defaultCode()
{
    return QCoreApplication::translate("CommandInfo", "ps -rf | grep {[$进程名称]}");
}

CommandInfo::CommandInfo(QWidget* parent)
    : QWidget(parent),
      m_name(new QLineEdit(this)),
      m_nameError(new QLabel(QCoreApplication::translate("CommandInfo", "请输入命令名称"), this)),
      m_group(new QComboBox(this)),
      m_editor(new ShellCodeEditor(CustomAppTheme::current().dark, this)),
      m_chipsArea(new QWidget(this)),
      m_chips(new ParamChips(this)),
      m_save(new QPushButton(QCoreApplication::translate("CommandInfo", "保存"), this))
{
    setObjectName(QStringLiteral("CommandInfo"));
    const std::optional<core::CommandModel> editing = CommandLogic::instance().state.editingCommand.value();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(12);
    layout->addWidget(tabTitle(QCoreApplication::translate("CommandInfo", "基本信息"), this));

    m_name->setObjectName(QStringLiteral("CommandNameField"));
    m_name->setPlaceholderText(QCoreApplication::translate("CommandInfo", "命令名称"));
    m_name->setText(editing ? editing->name : QString());
    layout->addWidget(labeledField(QCoreApplication::translate("CommandInfo", "命令名称"), m_name, this));
    m_nameError->setObjectName(QStringLiteral("CommandNameError"));
    m_nameError->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
    m_nameError->hide();
    layout->addWidget(m_nameError);
    connect(m_name, &QLineEdit::textChanged, m_nameError, [this] { m_nameError->hide(); });

    m_group->setObjectName(QStringLiteral("CommandGroupField"));
    m_group->setPlaceholderText(QCoreApplication::translate("CommandInfo", "请选择分组"));
    // Set before fillGroups(), which selects the entry with this id. An edited command without a
    // group id falls back to the default group.
    m_groupId = editing ? editing->groupId.value_or(topLevel) : topLevel;
    fillGroups();
    layout->addWidget(labeledField(QCoreApplication::translate("CommandInfo", "所属分组"), m_group, this));
    // activated() is emitted for choices by the user only. Refilling the box in fillGroups()
    // changes the index too, and with a signal that reports this as well, m_groupId would be
    // overwritten while the box is cleared.
    connect(m_group, &QComboBox::activated, this, [this] { m_groupId = m_group->currentData().toString(); });
    connect(&core::CommandServiceLogic::instance().state().commandGroups, &platform::ObservableBase::changed, this,
            &CommandInfo::fillGroups);

    m_editor->setObjectName(QStringLiteral("CommandCodeEditor"));
    m_editor->setAccessibleName(QCoreApplication::translate("CommandInfo", "命令"));
    m_editor->setLineNumbers(true);
    m_editor->setMarks(ShellCodeEditor::snippetMarks());
    QWidget* frame = m_editor->inFrame(QStringLiteral("CommandCodeFrame"), QMargins(4, 6, 8, 6));
    layout->addWidget(frame);

    // How placeholders are written, with an example.
    auto* help = new QLabel(this);
    help->setObjectName(QStringLiteral("CommandParamHelp"));
    help->setTextFormat(Qt::RichText);
    const QString green = AppColors::css(AppColors::success);
    const QString blue = AppColors::css(AppColors::primary);
    help->setText(QCoreApplication::translate("CommandInfo", "命令参数可使用: <span style=\"color:%1\">{[$我是参数]}</span><br>"
                                 "例如: <span style=\"color:%2\">mkdir </span><span style=\"color:%1\">{[$文件夹名称]}</span>")
                      .arg(green, blue));
    layout->addWidget(help);

    // The placeholders found, as chips in a box that scrolls past 200 pixels.
    auto* chipsLayout = new QVBoxLayout(m_chipsArea);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->addWidget(new QLabel(QCoreApplication::translate("CommandInfo", "命令参数: "), m_chipsArea));
    auto* scroll = new QScrollArea(m_chipsArea);
    // The chips are given the width of the box and can grow only downwards, where the box scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(200);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_chips->setObjectName(QStringLiteral("CommandParamChips"));
    scroll->setWidget(m_chips);
    chipsLayout->addWidget(scroll);
    layout->addWidget(m_chipsArea);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save->setObjectName(QStringLiteral("CommandSaveButton"));
    m_save->setDefault(true);
    m_save->setMinimumWidth(96);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &CommandInfo::save);

    connect(m_editor, &QsciScintilla::textChanged, this, &CommandInfo::extractSpecialParams);
    connect(m_editor, &QsciScintilla::linesChanged, this, &CommandInfo::fitEditor);
    m_editor->setText(editing ? editing->code : defaultCode());
    // Both updates are called by hand because setText() need not trigger them. Code of a single
    // line, for example, leaves the line count at 1, so linesChanged() is not emitted and the
    // editor would keep its initial height.
    extractSpecialParams();
    fitEditor();
    setTabOrder(m_name, m_group);
    setTabOrder(m_group, m_editor);
    setFocusProxy(m_name);
}

// Runs again whenever the stored groups change, so the selection is restored from m_groupId and
// not from the old index. For an id not in the list findData() returns -1, and the box then shows
// its placeholder text while m_groupId stays as it was.
void CommandInfo::fillGroups()
{
    m_group->clear();
    m_group->addItem(QCoreApplication::translate("CommandInfo", "默认分组"), topLevel);
    for (const core::CommandGroupModel& group : core::CommandServiceLogic::instance().state().commandGroups)
        m_group->addItem(group.name, group.id);
    // A group that no longer exists shows the hint and is kept on saving.
    m_group->setCurrentIndex(m_group->findData(m_groupId));
}

// The height follows the text between 5 and 9 lines. At a line height of 17, 3 lines of code give
// 5 * 17 + 4 = 89 pixels and 20 lines give 9 * 17 + 4 = 157; longer code scrolls inside the
// editor.
void CommandInfo::fitEditor()
{
    const int lines = std::clamp(m_editor->lines(), minEditorLines, maxEditorLines);
    m_editor->setFixedHeight(lines * m_editor->lineHeight() + 4);
}

void CommandInfo::extractSpecialParams()
{
    m_params = core::CommandParams::extractSpecialParams(m_editor->text());
    QStringList names;
    for (const core::CodeParam& param : m_params)
        names << param.paramName;
    m_chips->setNames(names);
    // Hides the label together with the chips, so code without placeholders leaves no empty
    // heading.
    m_chipsArea->setVisible(!m_params.isEmpty());
}

// An empty name stops the save, shows the message and puts the cursor into the name field. Typing
// there hides the message again.
void CommandInfo::save()
{
    if (m_name->text().isEmpty()) {
        m_nameError->show();
        m_name->setFocus();
        return;
    }
    // When saveCommand() returns false no signal is sent, so the form stays open with its input
    // unchanged.
    if (CommandLogic::instance().saveCommand(m_name->text(), m_editor->text(), m_groupId))
        emit saved();
}

} // namespace orvane::view
