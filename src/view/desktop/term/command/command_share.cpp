/*
 * Leads the user through sharing a snippet in steps, each opened by the one before: start checks
 * the sign-in and asks for confirmation, chooseCategory fetches the categories, and a CommandShare
 * widget in a dialog sends the request. The first two steps are static and hand the snippet on by
 * value, since they finish before the user or the cloud answers. The widget knows nothing of its
 * dialog's type; it emits shared on success, and that signal closes the dialog. A step that fails
 * shows a toast and the chain goes no further.
 */
#include "view/desktop/term/command/command_share.h"

#include "core/cloud/cloud_service.h"
#include "core/cloud/market/command_market_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "platform/registry/registry.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/add/catalogue_list_tab.h"
#include "view/common/widget/form_parts.h"
#include "view/desktop/term/command/command_logic.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int dialogWidth = 400;

void marketUnavailable()
{
    showToastFlat(QCoreApplication::translate("CommandShare", "分享失败"), QCoreApplication::translate("CommandShare", "命令市场尚未接入，暂时无法分享"), ToastKind::Information);
}

// The reply's own text is shown when the request was refused and a reason came with it. Any other
// failure, or a refusal with an empty message, gets the general wording.
QString messageOf(const core::CloudAnswer<core::NoData>& answer)
{
    if (answer.outcome == core::CloudAnswer<core::NoData>::Outcome::Refused && !answer.message.isEmpty())
        return answer.message;
    return QCoreApplication::translate("CommandShare", "请求失败，请稍后重试");
}

} // namespace

void CommandShare::start(const core::CommandModel& snippet)
{
    if (!core::UserServiceLogic::instance().isLogin()) {
        showToastFlat(QCoreApplication::translate("CommandShare", "分享失败"), QCoreApplication::translate("CommandShare", "你还未登录，请登录之后分享命令"), ToastKind::Error);
        return;
    }
    QVBoxLayout* layout = nullptr;
    // dialogContent hands back the layout through its second argument, and the label and buttons
    // below are added to it.
    QWidget* content = CatalogueListTab::dialogContent(QCoreApplication::translate("CommandShare", "确认"), &layout);
    auto* text = new QLabel(QCoreApplication::translate("CommandShare", "确定要将该命令分享到命令市场吗？"), content);
    text->setWordWrap(true);
    layout->addWidget(text);
    QPushButton* cancel = nullptr;
    QPushButton* ok = CatalogueListTab::addDialogButtons(layout, content, QCoreApplication::translate("CommandShare", "确定"),
                                                         QStringLiteral("CommandShareConfirm"), &cancel);
    ok->setDefault(true);
    NewDialog* dialog = showNewDialog(false, content, dialogWidth, 24);
    dialog->setObjectName(QStringLiteral("CommandShareConfirmDialog"));
    ok->setFocus();
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The snippet is captured by value because start has returned long before the click, and the
    // caller's reference may be gone by then. The confirmation is accepted first, so it does not
    // stay open behind the category dialog.
    connect(ok, &QPushButton::clicked, dialog, [dialog, snippet] {
        dialog->accept();
        chooseCategory(snippet);
    });
}

void CommandShare::chooseCategory(const core::CommandModel& snippet)
{
    // The client is looked up at each step instead of being kept, so share asks for it again and
    // handles its absence in the same way.
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud) {
        marketUnavailable();
        return;
    }
    cloud->marketClasses(nullptr, [snippet](const core::CloudAnswer<QList<api::MarketClass>>& answer) {
        // An empty optional means the list could not be loaded. A successful reply with no entries
        // is a different case: it still opens the dialog, with nothing to choose.
        const std::optional<QList<Category>> categories = categoriesOf(answer);
        if (!categories) {
            showToastFlat(QCoreApplication::translate("CommandShare", "失败"), QCoreApplication::translate("CommandShare", "命令分类加载失败，请稍后重试"), ToastKind::Error);
            return;
        }
        auto* content = new CommandShare(snippet, *categories);
        NewDialog* dialog = showNewDialog(false, content, dialogWidth, 24);
        dialog->setObjectName(QStringLiteral("CommandShareDialog"));
        connect(content, &CommandShare::shared, dialog, &QDialog::accept);
        content->categoryField()->setFocus();
    });
}

std::optional<QList<CommandShare::Category>> CommandShare::categoriesOf(
    const core::CloudAnswer<QList<api::MarketClass>>& answer)
{
    // The data is dereferenced below, so this check has to come first.
    if (!answer.ok())
        return std::nullopt;
    QList<Category> categories;
    for (const api::MarketClass& entry : *answer.data)
        categories.append({entry.id, entry.name});
    return categories;
}

CommandShare::CommandShare(const core::CommandModel& snippet, const QList<Category>& categories, QWidget* parent)
    : QWidget(parent), m_snippet(snippet), m_category(new QComboBox(this))
{
    setObjectName(QStringLiteral("CommandShare"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(tabTitle(QCoreApplication::translate("CommandShare", "命令分类"), this));
    m_category->setObjectName(QStringLiteral("CommandShareCategory"));
    m_category->setPlaceholderText(QCoreApplication::translate("CommandShare", "选择分类"));
    // The name is what the user sees; the id goes into the item's data, where share reads it back
    // with currentData.
    for (const Category& category : categories)
        m_category->addItem(category.second, category.first);
    // Index -1 shows the placeholder, so the user has to pick a category; share refuses to send
    // while the index is negative.
    m_category->setCurrentIndex(-1);
    layout->addWidget(labeledField(QCoreApplication::translate("CommandShare", "选择分类"), m_category, this));
    QPushButton* cancel = nullptr;
    m_ok = CatalogueListTab::addDialogButtons(layout, this, QCoreApplication::translate("CommandShare", "确定"), QStringLiteral("CommandShareOk"),
                                              &cancel);
    m_ok->setDefault(true);
    // The dialog is looked up at the click, because this widget is built before showNewDialog puts
    // it into one.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    connect(m_ok, &QPushButton::clicked, this, &CommandShare::share);
}

void CommandShare::share()
{
    // This check comes before the button is disabled, so the user can pick a category and press it
    // again.
    if (m_category->currentIndex() < 0) {
        showToastFlat(QCoreApplication::translate("CommandShare", "输入不能为空"), QCoreApplication::translate("CommandShare", "请选择命令分类"), ToastKind::Error);
        return;
    }
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud) {
        marketUnavailable();
        return;
    }
    // One request at a time: the button waits for the answer.
    m_ok->setEnabled(false);
    // The dialog may be closed and this widget deleted before the answer arrives. The guarded
    // pointer then turns null, and the callback still reports the result but leaves the widget
    // alone.
    QPointer<CommandShare> self(this);
    cloud->shareCommand(CommandLogic::shareBody(m_snippet, m_category->currentData().toLongLong()), nullptr,
            [self](const core::CloudAnswer<core::NoData>& answer) {
                // The button comes back after a failure too, so the user can try again from the
                // same dialog.
                if (self)
                    self->m_ok->setEnabled(true);
                if (!answer.ok()) {
                    showToastFlat(QCoreApplication::translate("CommandShare", "分享失败"), messageOf(answer), ToastKind::Error);
                    return;
                }
                showToastFlat(QCoreApplication::translate("CommandShare", "分享成功"), QCoreApplication::translate("CommandShare", "恭喜你已经成功分享到命令市场"),
                              ToastKind::Success);
                // The market's list shows the new entry.
                if (auto* market = platform::Registry::instance().find<core::CommandMarketLogic>())
                    market->loadMoreCommandMarket();
                if (self)
                    emit self->shared();
            });
}

} // namespace orvane::view
