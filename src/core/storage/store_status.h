#pragma once

#include <QString>

#include <utility>

namespace orvane::core {

/// Outcome of a store call that can fail: success, or the error text for the
/// caller to handle (show, log). Store calls never throw.
class [[nodiscard]] StoreStatus {
public:
    static StoreStatus success() { return StoreStatus(); }
    static StoreStatus failure(QString error) { return StoreStatus(std::move(error)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    /// Empty on success.
    const QString& error() const { return m_error; }

private:
    StoreStatus() = default;
    explicit StoreStatus(QString error) : m_failed(true), m_error(std::move(error)) {}

    bool m_failed = false;
    QString m_error;
};

} // namespace orvane::core
