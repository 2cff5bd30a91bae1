#pragma once
// Shared set-up of the hosts screens' tests: a throwaway store with the
// real services, and quick ways to fill the catalogue.

#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/service_fixture.h"
#include "view/common/widget/toast.h"

#include <QApplication>

namespace orvane::test {

class HostsFixture : public ServiceFixture {
protected:
    /// Stores a host; nothing listens on port 1, so a session to it fails fast.
    core::HostModel addHost(const QString& name, const QString& address = QStringLiteral("127.0.0.1"),
                            const QString& groupId = QStringLiteral("default"),
                            std::optional<QString> remark = std::nullopt, std::optional<qint64> order = std::nullopt)
    {
        core::HostModel h;
        h.id = newId();
        h.name = name;
        h.ipAddress = address;
        h.port = 1;
        h.groupId = groupId;
        h.username = QStringLiteral("alice");
        h.remark = remark;
        h.order = order;
        h.encoding = QStringLiteral("utf-8");
        EXPECT_TRUE(core::HostServiceLogic::instance().addHost(h).ok());
        return h;
    }

    core::GroupModel addGroup(const QString& name, const QString& color = QStringLiteral("FF2196F3"))
    {
        core::GroupModel g;
        g.id = newId();
        g.name = name;
        g.color = color;
        EXPECT_TRUE(core::GroupServiceLogic::instance().addGroup(g).ok());
        return g;
    }

    /// The toasts shown over `host` so far, as "title|text".
    static QStringList toasts(QWidget* host)
    {
        QStringList shown;
        for (const view::Toast* t : host->findChildren<view::Toast*>())
            shown << t->title() + QLatin1Char('|') + t->text();
        return shown;
    }
};

} // namespace orvane::test
