#include "view/desktop/hosts/add/catalogue_list_tab.h"

#include "view/common/theme/app_colors.h"
#include "view/common/widget/toast.h"
#include "view/common/widget/form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

CatalogueListTab::CatalogueListTab(const QString& title, const QString& addToolTip, const QString& addObjectName,
                                   QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(tabTitle(title, this));
    header->addStretch();
    auto* add = iconButton(QStringLiteral("plus"), AppColors::color(AppColors::primary), addToolTip, this);
    add->setObjectName(addObjectName);
    header->addWidget(add);
    layout->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    connect(add, &QPushButton::clicked, this, &CatalogueListTab::addClicked);
}

void CatalogueListTab::clearRows()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void CatalogueListTab::addEmptyHint(const QString& text)
{
    auto* none = new QLabel(text, m_rows->parentWidget());
    none->setStyleSheet(QStringLiteral("color: palette(placeholder-text); padding: 12px 4px;"));
    m_rows->addWidget(none);
}

QHBoxLayout* CatalogueListTab::addRow(const QString& objectName, const char* idProperty, const QString& id)
{
    auto* row = new QFrame(m_rows->parentWidget());
    row->setObjectName(objectName);
    row->setProperty(idProperty, id);
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }").arg(objectName, AppColors::css(AppColors::neutral, 0.08)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(14, 8, 8, 8);
    m_rows->addWidget(row);
    return h;
}

void CatalogueListTab::addRowActions(QHBoxLayout* row, const QString& kind, std::function<void()> edit,
                                     std::function<core::StoreStatus()> remove)
{
    QWidget* card = row->parentWidget();
    auto* editButton = iconButton(QStringLiteral("edit"), AppColors::color(AppColors::primary), QCoreApplication::translate("CatalogueListTab", "编辑"), card);
    auto* removeButton = iconButton(QStringLiteral("delete"), AppColors::color(AppColors::danger), QCoreApplication::translate("CatalogueListTab", "删除"), card);
    editButton->setObjectName(QStringLiteral("Edit%1Button").arg(kind));
    removeButton->setObjectName(QStringLiteral("Delete%1Button").arg(kind));
    row->addWidget(editButton);
    row->addWidget(removeButton);
    connect(editButton, &QPushButton::clicked, this, std::move(edit));
    connect(removeButton, &QPushButton::clicked, this,
            [remove = std::move(remove)] { storedOrToast(remove(), QCoreApplication::translate("CatalogueListTab", "删除失败")); });
}

void CatalogueListTab::finishRows()
{
    m_rows->addStretch();
}

QWidget* CatalogueListTab::dialogContent(const QString& title, QVBoxLayout** layout)
{
    auto* content = new QWidget;
    *layout = new QVBoxLayout(content);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(12);
    (*layout)->addWidget(tabTitle(title, content));
    return content;
}

bool CatalogueListTab::storedOrToast(const core::StoreStatus& status, const QString& failureTitle)
{
    if (!status.ok())
        showToastFlat(failureTitle, status.error(), ToastKind::Error);
    return status.ok();
}

QPushButton* CatalogueListTab::addDialogButtons(QVBoxLayout* layout, QWidget* content, const QString& okText,
                                                const QString& okObjectName, QPushButton** cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    *cancel = new QPushButton(QCoreApplication::translate("CatalogueListTab", "取消"), content);
    (*cancel)->setProperty("text-button", true);
    // Never the dialog's default: shown without a default of its own, a
    // dialog would make the first such button one, and Enter in the field
    // would cancel what was typed.
    (*cancel)->setAutoDefault(false);
    auto* ok = new QPushButton(okText, content);
    ok->setObjectName(okObjectName);
    buttons->addWidget(*cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    return ok;
}

} // namespace orvane::view
