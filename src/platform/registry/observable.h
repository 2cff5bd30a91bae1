#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QThread>

#include <utility>

namespace orvane::platform {

/// Untemplated base of observable values and lists, so that views can connect
/// to `changed` of any observable.
///
/// Notifications are always delivered on the thread the observable lives on
/// (the interface thread for everything the registry holds): a change made
/// from another thread is handed over to the owner thread before it is
/// applied, so views never see a value change under them.
class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Emits `changed` even if the value compares equal (for values mutated in place).
    void refresh() { emit changed(); }

signals:
    /// Emitted on the owner thread after the value or the list has changed.
    void changed();

protected:
    /// Runs `apply` on the owner thread: at once when called there, queued otherwise.
    template <typename F>
    void onOwnerThread(F&& apply)
    {
        if (QThread::currentThread() == thread())
            apply();
        else
            QMetaObject::invokeMethod(this, std::forward<F>(apply), Qt::QueuedConnection);
    }
};

/// An observable value. `set` notifies only when the new value differs.
template <typename T>
class Observable : public ObservableBase {
public:
    explicit Observable(T initial = T(), QObject* parent = nullptr)
        : ObservableBase(parent), m_value(std::move(initial)) {}

    const T& value() const { return m_value; }
    operator const T&() const { return m_value; }

    void set(T value)
    {
        onOwnerThread([this, v = std::move(value)]() mutable {
            if (m_value == v)
                return;
            m_value = std::move(v);
            emit changed();
        });
    }

    Observable& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

private:
    T m_value;
};

/// An observable list. Every mutation notifies once.
template <typename T>
class ObservableList : public ObservableBase {
public:
    explicit ObservableList(QObject* parent = nullptr) : ObservableBase(parent) {}

    const QList<T>& items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T& at(qsizetype i) const { return m_items.at(i); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    /// Replaces the whole list (the usual "reload from the store" step).
    void assign(QList<T> items)
    {
        onOwnerThread([this, v = std::move(items)]() mutable {
            m_items = std::move(v);
            emit changed();
        });
    }

    void append(T item)
    {
        onOwnerThread([this, v = std::move(item)]() mutable {
            m_items.append(std::move(v));
            emit changed();
        });
    }

    void removeAt(qsizetype index)
    {
        onOwnerThread([this, index] {
            if (index < 0 || index >= m_items.size())
                return;
            m_items.removeAt(index);
            emit changed();
        });
    }

    void clear()
    {
        onOwnerThread([this] {
            if (m_items.isEmpty())
                return;
            m_items.clear();
            emit changed();
        });
    }

private:
    QList<T> m_items;
};

} // namespace orvane::platform
