#pragma once
// Shared set-up of the snippet screens' tests: a throwaway store with the
// real snippet service, a window for toasts and dialogs, and quick ways to
// fill the catalogue and find what opened.

#include "support/scripted_cloud_service.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "core/logic/command/command_params.h"
#include "core/logic/user/user_service_logic.h"
#include "view/screen_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace orvane::test {

class CommandFixture : public ScreenFixture {
protected:
    static core::CommandServiceLogic& service() { return core::CommandServiceLogic::instance(); }

    core::CommandModel addSnippet(const QString& name, const QString& code, const QString& groupId = QStringLiteral("0"))
    {
        core::CommandModel c;
        c.id = nextId(QStringLiteral("c"));
        c.name = name;
        c.code = code;
        c.codeParams = core::CommandParams::extractSpecialParams(code);
        c.groupId = groupId;
        c.createTime = QStringLiteral("2024-05-01 13:45:10");
        EXPECT_TRUE(service().addCommand(c).ok());
        service().fetchCommandByGroupId(QStringLiteral("0"));
        return c;
    }

    core::CommandGroupModel addGroup(const QString& name)
    {
        core::CommandGroupModel g;
        g.id = nextId(QStringLiteral("g"));
        g.name = name;
        EXPECT_TRUE(service().addCommandGroup(g).ok());
        return g;
    }

    /// Ids in the order of adding: the lists show records in key order.
    QString nextId(const QString& prefix) { return prefix + QString::number(++m_ids).rightJustified(3, QLatin1Char('0')); }

    static void signIn()
    {
        core::UserModel user;
        user.id = QStringLiteral("u1");
        user.name = QStringLiteral("wendy");
        ASSERT_TRUE(core::UserServiceLogic::instance().addUser(user).ok());
    }

private:
    int m_ids = 0;
};

} // namespace orvane::test
