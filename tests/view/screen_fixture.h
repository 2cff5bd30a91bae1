#pragma once
// Shared set-up of the screens' tests: a throwaway store with the real
// services, an active window for toasts and dialogs, and ways to find what
// opened over it.

#include "core/logic/service_fixture.h"
#include "view/common/widget/toast.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace orvane::test {

class ScreenFixture : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        window.resize(1400, 900);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view::setToastHost(&window);
    }
    void TearDown() override
    {
        // Deleting one dialog may delete others with it.
        QList<QPointer<QDialog>> dialogs;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialogs << dialog;
        }
        for (const QPointer<QDialog>& dialog : dialogs)
            delete dialog.data();
        view::setToastHost(nullptr);
        ServiceFixture::TearDown();
    }

    /// The toasts shown so far, as "title|text".
    QStringList toasts() const
    {
        QStringList shown;
        for (const view::Toast* t : window.findChildren<view::Toast*>())
            shown << t->title() + QLatin1Char('|') + t->text();
        return shown;
    }

    /// The open top-level widget named `objectName` (a dialog), or null.
    template <class T = QDialog>
    static T* openDialog(const QString& objectName)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == objectName && w->isVisible())
                return qobject_cast<T*>(w);
        }
        return nullptr;
    }

    QWidget window;
};

} // namespace orvane::test
