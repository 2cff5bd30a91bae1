#include "view/desktop/hosts/add/add_page.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/group/group_state.h"
#include "hosts_test_support.h"
#include "platform/registry/registry.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/basic_tab.h"
#include "view/desktop/hosts/add/certificate_tab.h"
#include "view/desktop/hosts/add/color_picker.h"
#include "view/desktop/hosts/add/group_tab.h"
#include "view/desktop/hosts/add/jump/jump_host_chooser.h"
#include "view/desktop/hosts/add/terminal_tab.h"
#include "view/desktop/hosts/group_color.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace orvane;

namespace {

class AddPageTest : public test::HostsFixture {
protected:
    view::AddLogic& logic() { return view::AddLogic::instance(); }

    /// Runs `act` on the modal dialog that the next call opens.
    static void onNextDialog(std::function<void(QDialog*)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }
};

} // namespace

TEST_F(AddPageTest, TabNumbersChooseTheTabAndTheFormSurvivesSwitching)
{
    view::AddPage page;
    struct Case {
        int tab;
        const char* className;
    };
    const Case cases[] = {{1, "orvane::view::TerminalTab"}, {2, "orvane::view::TerminalTab"},
                          {3, "orvane::view::GroupTab"},   {4, "orvane::view::CertificateTab"},
                          {5, "orvane::view::JumpHostChooser"}, {9, "orvane::view::BasicTab"},
                          {0, "orvane::view::BasicTab"}};
    auto* basic = qobject_cast<view::BasicTab*>(page.currentTab());
    ASSERT_NE(basic, nullptr);
    basic->addressField()->setText(QStringLiteral("example.org"));
    basic->portField()->setText(QStringLiteral("2022"));
    for (const Case& c : cases) {
        logic().changeTab(c.tab);
        EXPECT_STREQ(page.currentTab()->metaObject()->className(), c.className) << c.tab;
    }
    basic = qobject_cast<view::BasicTab*>(page.currentTab());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->addressField()->text(), QStringLiteral("example.org"));
    EXPECT_EQ(basic->portField()->text(), QStringLiteral("2022"));
}

TEST_F(AddPageTest, AFreshEditorStartsEmptyAfterTheLastOneClosed)
{
    const core::HostModel h = addHost(QStringLiteral("edited"), QStringLiteral("127.9.9.9"));
    bool inspected = false;
    onNextDialog([&](QDialog* dialog) {
        auto* page = qobject_cast<view::AddPage*>(dialog);
        ASSERT_NE(page, nullptr);
        auto* basic = qobject_cast<view::BasicTab*>(page->currentTab());
        EXPECT_EQ(basic->addressField()->text(), QStringLiteral("127.9.9.9"));
        basic->addressField()->setText(QStringLiteral("typed but not saved"));
        view::AddLogic::instance().changeTab(4);
        inspected = true;
    });
    view::AddPage::openEditor(h.id, nullptr);
    ASSERT_TRUE(inspected);
    EXPECT_FALSE(platform::Registry::instance().contains<view::AddLogic>());

    inspected = false;
    onNextDialog([&](QDialog* dialog) {
        auto* page = qobject_cast<view::AddPage*>(dialog);
        auto* basic = qobject_cast<view::BasicTab*>(page->currentTab());
        ASSERT_NE(basic, nullptr); // tab 0 again
        EXPECT_TRUE(basic->addressField()->text().isEmpty());
        EXPECT_TRUE(basic->nameField()->text().isEmpty());
        EXPECT_TRUE(view::AddLogic::instance().state.hostId.value().isEmpty());
        inspected = true;
    });
    view::AddPage::openEditor(QString(), nullptr);
    ASSERT_TRUE(inspected);
    // Nothing was saved by closing.
    EXPECT_EQ(core::HostServiceLogic::instance().getHostById(h.id)->ipAddress, QStringLiteral("127.9.9.9"));
}

TEST_F(AddPageTest, TheBasicTabShowsOnlyTheFieldsOfTheChosenMethodAndSaves)
{
    const core::GroupModel g = addGroup(QStringLiteral("prod"));
    view::AddPage page;
    auto* basic = qobject_cast<view::BasicTab*>(page.currentTab());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->groupField()->itemText(0), QStringLiteral("默认分组"));
    EXPECT_EQ(basic->groupField()->count(), 2);
    EXPECT_FALSE(basic->passwordField()->parentWidget()->isHidden());
    EXPECT_TRUE(basic->certificateField()->parentWidget()->isHidden());
    basic->methodChip(view::BasicTab::Method::storedKey)->click();
    EXPECT_EQ(logic().state.connectionType.value(), core::HostModel::ConnectionType::storedKey);
    EXPECT_TRUE(basic->passwordField()->parentWidget()->isHidden());
    EXPECT_FALSE(basic->certificateField()->parentWidget()->isHidden());
    basic->methodChip(view::BasicTab::Method::keyboardInteractive)->click();
    EXPECT_TRUE(basic->passwordField()->parentWidget()->isHidden());
    EXPECT_TRUE(basic->certificateField()->parentWidget()->isHidden());

    // The order field takes digits only.
    QTest::keyClicks(basic->orderField(), QStringLiteral("4a2"));
    EXPECT_EQ(basic->orderField()->text(), QStringLiteral("42"));
    basic->groupField()->setCurrentIndex(basic->groupField()->findData(g.id));
    basic->addressField()->setText(QStringLiteral("127.0.0.7"));
    basic->remarkField()->setPlainText(QStringLiteral("line one\nline two"));
    basic->saveButton()->click();
    const auto& hosts = core::HostServiceLogic::instance().state().hosts;
    ASSERT_EQ(hosts.size(), 1);
    EXPECT_EQ(hosts.at(0).groupId, g.id);
    EXPECT_EQ(hosts.at(0).order, std::optional<qint64>(42));
    EXPECT_EQ(hosts.at(0).connectionType, core::HostModel::ConnectionType::keyboardInteractive);
    EXPECT_EQ(hosts.at(0).remark, std::optional<QString>(QStringLiteral("line one\nline two")));
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST_F(AddPageTest, TheTerminalTabListsThe28EncodingsAndSetsTheChoice)
{
    core::HostModel h = addHost(QStringLiteral("legacy"));
    h.encoding = QStringLiteral("Big5");
    ASSERT_TRUE(core::HostServiceLogic::instance().addHost(h).ok());
    logic().state.hostId.set(h.id);
    logic().edit();
    logic().changeTab(1);
    view::AddPage page;
    auto* terminal = qobject_cast<view::TerminalTab*>(page.currentTab());
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->encodingField()->count(), 28);
    EXPECT_EQ(terminal->encodingField()->itemText(0), QStringLiteral("utf-8"));
    EXPECT_EQ(terminal->encodingField()->currentText(), QStringLiteral("Big5"));
    const QString gbk = QStringLiteral("gbk (compatible with GB-2312)");
    terminal->encodingField()->setCurrentIndex(terminal->encodingField()->findText(gbk));
    EXPECT_EQ(logic().state.encoding.value(), gbk);
}

TEST(ColorPicker, StartsFromTheGivenColourAndReadsItOutInThreeModels)
{
    view::ColorPicker picker(QColor::fromRgba(0xFF2196F3));
    EXPECT_EQ(view::groupColorText(picker.color()), QStringLiteral("FF2196F3"));
    EXPECT_EQ(picker.readouts(), QStringLiteral("RGB  33, 150, 243\nHSV  206°, 86%, 95%\nHSL  206°, 90%, 54%\n#FF2196F3"));
    // Picking in the area keeps the hue and the alpha.
    picker.setColor(QColor::fromRgba(0x80FF0000));
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(view::ColorPicker::areaWidth - 1, 0));
    EXPECT_EQ(picker.color().alpha(), 0x80);
    EXPECT_EQ(picker.color().hsvHue(), 0);
    // The top-left corner is white whatever the hue; the hue bar moves the hue.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.hueRect().center());
    EXPECT_NEAR(picker.color().hsvHue(), 180, 2);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_LE(picker.color().hsvSaturation(), 2);
    EXPECT_GE(picker.color().value(), 252);
    EXPECT_EQ(picker.color().alpha(), 0x80);
}

TEST(GroupColor, TextIsEightUpperCaseDigitsAlphaFirst)
{
    struct Case {
        QColor color;
        const char* text;
    };
    const Case cases[] = {{QColor::fromRgba(0xFF2196F3), "FF2196F3"},
                          {QColor::fromRgba(0x0000000A), "0000000A"},
                          {QColor(255, 255, 255, 128), "80FFFFFF"}};
    for (const Case& c : cases) {
        EXPECT_EQ(view::groupColorText(c.color), QString::fromLatin1(c.text));
        EXPECT_EQ(view::groupColor(QString::fromLatin1(c.text)), c.color);
    }
    EXPECT_EQ(view::groupColorOpaque(QStringLiteral("00123456")), QColor(0x12, 0x34, 0x56));
}

TEST_F(AddPageTest, GroupDialogsAddAndEditWithThePickerKeepingItsLastColour)
{
    view::GroupTab tab;
    EXPECT_EQ(view::groupColorText(tab.lastColor()), QStringLiteral("FF2196F3"));
    QColor picked;
    onNextDialog([&](QDialog* dialog) {
        auto* picker = dialog->findChild<view::ColorPicker*>();
        EXPECT_EQ(view::groupColorText(picker->color()), QStringLiteral("FF2196F3"));
        dialog->findChild<QLineEdit*>(QStringLiteral("GroupNameField"))->setText(QStringLiteral("测试组"));
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(150, 60));
        picked = picker->color();
        dialog->findChild<QPushButton*>(QStringLiteral("GroupOkButton"))->click();
    });
    tab.openDialog(std::nullopt);
    const auto& groups = core::GroupServiceLogic::instance().state().groups;
    ASSERT_EQ(groups.size(), 1);
    const core::GroupModel added = groups.at(0);
    EXPECT_EQ(added.name, QStringLiteral("测试组"));
    EXPECT_EQ(added.color, view::groupColorText(picked));
    EXPECT_NE(added.color, QStringLiteral("FF2196F3"));
    EXPECT_EQ(tab.findChildren<QFrame*>(QStringLiteral("GroupRow")).size(), 1);

    // The next dialog starts from the last colour; cancelling stores nothing.
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<view::ColorPicker*>()->color(), picked);
    });
    tab.openDialog(std::nullopt);
    EXPECT_EQ(groups.size(), 1);

    // Editing starts from the group's own name and colour.
    onNextDialog([&](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("GroupNameField"));
        EXPECT_EQ(name->text(), QStringLiteral("测试组"));
        EXPECT_EQ(view::groupColorText(dialog->findChild<view::ColorPicker*>()->color()), added.color);
        dialog->findChild<view::ColorPicker*>()->setColor(QColor::fromRgba(0xFF00FF00));
        name->setText(QStringLiteral("renamed"));
        dialog->findChild<QPushButton*>(QStringLiteral("GroupOkButton"))->click();
    });
    tab.openDialog(added);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.at(0).name, QStringLiteral("renamed"));
    EXPECT_EQ(groups.at(0).color, QStringLiteral("FF00FF00"));
    EXPECT_EQ(groups.at(0).version, added.version + 1);

    // Delete acts at once.
    tab.findChild<QPushButton*>(QStringLiteral("DeleteGroupButton"))->click();
    EXPECT_TRUE(groups.isEmpty());
}

TEST_F(AddPageTest, CertificateDialogsStoreTheKeyLengthAndAnOptionalPassPhrase)
{
    view::CertificateTab tab;
    const auto& keys = core::CertificateServiceLogic::instance().state().certificates;
    onNextDialog([&](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("CertificateNameField"))->setText(QStringLiteral("deploy"));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("CertificateKeyField"))->setPlainText(QStringLiteral("abcde"));
        dialog->findChild<QPushButton*>(QStringLiteral("CertificateOkButton"))->click();
    });
    tab.openDialog(std::nullopt);
    ASSERT_EQ(keys.size(), 1);
    const core::CertificateModel added = keys.at(0);
    EXPECT_EQ(added.length, 5);
    EXPECT_FALSE(added.privateKeyPassword.has_value());
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("CertificateLength"))->text(), QStringLiteral("证书长度: 5"));

    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("CertificateKeyField"))->toPlainText(),
                  QStringLiteral("abcde"));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("CertificateKeyField"))->setPlainText(QStringLiteral("abcdefghij"));
        dialog->findChild<QLineEdit*>(QStringLiteral("CertificatePassField"))->setText(QStringLiteral("phrase"));
        dialog->findChild<QPushButton*>(QStringLiteral("CertificateOkButton"))->click();
    });
    tab.openDialog(added);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).id, added.id);
    EXPECT_EQ(keys.at(0).length, 10);
    EXPECT_EQ(keys.at(0).privateKeyPassword, std::optional<QString>(QStringLiteral("phrase")));
    EXPECT_EQ(keys.at(0).version, added.version + 2); // the dialog's +1 and the service's
    EXPECT_EQ(tab.findChild<QLabel*>(QStringLiteral("CertificateLength"))->text(), QStringLiteral("证书长度: 10"));

    // Nothing is validated: an empty key is stored with length 0.
    onNextDialog([&](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("CertificateOkButton"))->click(); });
    tab.openDialog(std::nullopt);
    ASSERT_EQ(keys.size(), 2);
    tab.findChild<QPushButton*>(QStringLiteral("DeleteCertificateButton"))->click();
    EXPECT_EQ(keys.size(), 1);
}
