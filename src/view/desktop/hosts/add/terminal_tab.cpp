/*
 * Builds a form whose drop-down edits the shared editor state directly: the stored encoding is
 * selected first, and each later choice is written back at once.
 */
#include "view/desktop/hosts/add/terminal_tab.h"

#include "core/common/const/term_encodings.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/common/widget/form_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

TerminalTab::TerminalTab(AddLogic& logic, QWidget* parent) : QWidget(parent), m_encoding(new QComboBox(this))
{
    AddState& state = logic.state;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(14);
    layout->addWidget(tabTitle(QCoreApplication::translate("TerminalTab", "终端设置"), this));
    m_encoding->setPlaceholderText(QCoreApplication::translate("TerminalTab", "请选择终端编码分组"));
    m_encoding->setMaxVisibleItems(14);
    for (const QString& name : core::TermEncodings::instance().encodings)
        m_encoding->addItem(name, name);
    // A stored encoding that is not in the list gives -1, which selects nothing and leaves the
    // placeholder showing. Connecting only after this line keeps the initial selection from being
    // written back.
    m_encoding->setCurrentIndex(m_encoding->findData(state.encoding.value()));
    // The state is captured by reference, so the logic object must outlive this connection. Index
    // -1 means no selection and leaves the stored encoding alone.
    connect(m_encoding, &QComboBox::currentIndexChanged, this, [this, &state](int i) {
        if (i >= 0)
            state.encoding.set(m_encoding->itemData(i).toString());
    });
    layout->addWidget(labeledField(QCoreApplication::translate("TerminalTab", "终端编码"), m_encoding, this));
    auto* hint = new QLabel(QCoreApplication::translate("TerminalTab", "终端按此编码解码服务器输出并编码键盘输入；中文 Linux 主机通常为 utf-8，"
                                           "旧系统可能使用 gbk 或 big5。"),
                            this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
    layout->addWidget(hint);
    layout->addStretch();
}

} // namespace orvane::view
