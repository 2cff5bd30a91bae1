#include "view/desktop/term/term_page.h"

#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_tab/term_tab.h"
#include "view/desktop/term/widget/term_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvane::view {

TermPage::TermPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TermPage"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(10);
    layout->addWidget(m_splitter);

    auto* mainPane = new QWidget(m_splitter);
    auto* mainLayout = new QVBoxLayout(mainPane);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainTabs = new TermTab(0, mainPane);
    mainLayout->addWidget(m_mainTabs);
    m_mainStack = new QStackedWidget(mainPane);
    m_main = new TermWidget(0, m_mainStack);
    m_mainEmpty = new QLabel(QStringLiteral("从主机列表打开一个主机"), m_mainStack);
    m_mainEmpty->setAlignment(Qt::AlignCenter);
    m_mainStack->addWidget(m_main);
    m_mainStack->addWidget(m_mainEmpty);
    mainLayout->addWidget(m_mainStack, 1);

    m_splitPane = new QWidget(m_splitter);
    auto* splitLayout = new QVBoxLayout(m_splitPane);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    m_splitTabs = new TermTab(1, m_splitPane);
    splitLayout->addWidget(m_splitTabs);
    m_split = new TermWidget(1, m_splitPane);
    splitLayout->addWidget(m_split, 1);

    // The side panel: its views (monitor, SFTP, snippets) plug in by index.
    m_panel = new QLabel(QStringLiteral("请选择一个视图类型"), m_splitter);
    static_cast<QLabel*>(m_panel)->setAlignment(Qt::AlignCenter);

    TermLogic& logic = TermLogic::instance();
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &logic.state.terms, &logic.state.splitTerms, &logic.state.panelWidth, &logic.state.currentKey})
        connect(source, &platform::ObservableBase::changed, this, &TermPage::updatePanes);
    updatePanes();
}

void TermPage::updatePanes()
{
    TermLogic& logic = TermLogic::instance();
    m_mainStack->setCurrentWidget(logic.state.terms.isEmpty() ? static_cast<QWidget*>(m_mainEmpty) : m_main);
    m_splitPane->setVisible(!logic.state.splitTerms.isEmpty());
    const double panel = logic.state.panelWidth.value();
    m_panel->setVisible(panel > 0 && logic.state.terms.items().contains(logic.state.currentKey.value()));
    if (m_panel->isVisible()) {
        QList<int> sizes = m_splitter->sizes();
        sizes[2] = int(panel);
        m_splitter->setSizes(sizes);
    }
}

} // namespace orvane::view
