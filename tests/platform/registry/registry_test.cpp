/*
 * Tests a registry that keeps one instance per type, and observable values that emit a signal when
 * they change. The registry tests follow instances through put, get, find and remove by comparing
 * addresses and counting destructor calls. The observable tests count signals with a spy, and one
 * of them sets a value from a second thread to see where the change takes effect.
 */
#include "platform/registry/observable.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using orvane::platform::Observable;
using orvane::platform::ObservableList;
using orvane::platform::Registry;

namespace {

// The counts are static and carry over from one test to the next, so a test that checks them sets
// both to zero first.
struct Counter {
    static inline int created = 0;
    static inline int destroyed = 0;
    explicit Counter(int v = 0) : value(v) { ++created; }
    ~Counter() { ++destroyed; }
    int value;
};

struct Other {
    int value = 7;
};

} // namespace

TEST(Registry, PutOfAPresentTypeKeepsTheFirstInstanceAndDiscardsTheNewOne)
{
    Registry registry;
    Counter::created = Counter::destroyed = 0;
    Counter& first = registry.put(std::make_unique<Counter>(1));
    Counter& second = registry.put(std::make_unique<Counter>(2));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.value, 1);
    EXPECT_EQ(Counter::destroyed, 1); // the rejected one
}

TEST(Registry, FindReturnsNullUntilRegisteredAndTypesAreSeparate)
{
    Registry registry;
    EXPECT_EQ(registry.find<Other>(), nullptr);
    registry.put(std::make_unique<Counter>(3));
    EXPECT_EQ(registry.find<Other>(), nullptr);
    ASSERT_NE(registry.find<Counter>(), nullptr);
    EXPECT_EQ(registry.find<Counter>()->value, 3);
}

TEST(Registry, GetCreatesLazilyOnceForTheFirstAsker)
{
    Registry registry;
    int factoryCalls = 0;
    auto factory = [&] { ++factoryCalls; return new Counter(5); };
    Counter& a = registry.get<Counter>(factory);
    Counter& b = registry.get<Counter>(factory);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(factoryCalls, 1);
    // Without a factory the registry constructs the object by default, hence the 7 from Other.
    EXPECT_EQ(registry.get<Other>().value, 7);
}

TEST(Registry, ClearDestroysNewestFirst)
{
    // Static because a local struct cannot use an automatic variable of the enclosing function. It
    // outlives the test, so it is cleared before use in case the test is repeated.
    static std::vector<int> order;
    struct A { ~A() { order.push_back(1); } };
    struct B { ~B() { order.push_back(2); } };
    order.clear();
    {
        Registry registry;
        registry.get<A>();
        registry.get<B>();
    }
    // A was created first and pushes 1, B pushes 2, so 2 before 1 proves reverse order. An object
    // can thus still use older ones while it is being destroyed.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(Observable, NotifiesOnlyOnRealChangeUnlessRefreshed)
{
    Observable<int> value(1);
    QSignalSpy spy(&value, &orvane::platform::ObservableBase::changed);
    value.set(1);
    EXPECT_EQ(spy.count(), 0);
    value = 2;
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(value.value(), 2);
    value.refresh();
    EXPECT_EQ(spy.count(), 2);
}

TEST(ObservableList, EveryMutationNotifiesOnce)
{
    ObservableList<QString> list;
    QSignalSpy spy(&list, &orvane::platform::ObservableBase::changed);
    list.assign({QStringLiteral("a"), QStringLiteral("b")});
    list.append(QStringLiteral("c"));
    list.removeAt(0);
    list.removeAt(10); // out of range: no change, no notification
    // The assign, the append and the valid removeAt make three signals.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(list.items(), (QList<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    list.clear();
    list.clear();
    // Only the first clear changes anything: 3 + 1 = 4, as clearing an empty list is silent.
    EXPECT_EQ(spy.count(), 4);
}

TEST(Observable, ChangesFromAnotherThreadAreAppliedAndNotifiedOnTheOwnerThread)
{
    Observable<int> value(0);
    Qt::HANDLE notifiedOn = nullptr;
    // The connection has no context object, so the lambda runs directly in the thread that emits,
    // and the recorded id shows which thread that was.
    QObject::connect(&value, &orvane::platform::ObservableBase::changed, [&] {
        notifiedOn = QThread::currentThreadId();
    });
    QThread* worker = QThread::create([&] { value.set(42); });
    worker->start();
    // Once wait returns, set has finished in the worker. Waiting does not run this thread's event
    // loop, so the queued change is still pending at the next check.
    worker->wait();
    delete worker;
    EXPECT_EQ(value.value(), 0); // not yet applied: queued to the owner thread
    QCoreApplication::processEvents();
    EXPECT_EQ(value.value(), 42);
    EXPECT_EQ(notifiedOn, QThread::currentThreadId());
}

TEST(Registry, RemoveDestroysOnlyThatTypeAndTheNextAskStartsAfresh)
{
    Registry registry;
    Counter::created = Counter::destroyed = 0;
    registry.put(std::make_unique<Counter>(5));
    registry.get<Other>().value = 9;
    registry.remove<Counter>();
    EXPECT_EQ(Counter::destroyed, 1);
    EXPECT_FALSE(registry.contains<Counter>());
    // The 0 comes from the default constructor; a 5 would mean the removed instance had come back.
    EXPECT_EQ(registry.get<Counter>().value, 0);
    EXPECT_EQ(registry.get<Other>().value, 9);
    registry.remove<Counter>();
    registry.remove<Counter>(); // absent: nothing happens
    // One instance was destroyed by the first remove and its successor by the second.
    EXPECT_EQ(Counter::destroyed, 2);
}
