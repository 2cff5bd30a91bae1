#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvane::core {

/// A stored private key (box `certificates`, key `id`).
struct CertificateModel {
    QString id;
    QString name;
    /// Characters of `privateKey` when the key was added.
    qint64 length = 0;
    /// Secret: the key text as pasted.
    QString privateKey;
    /// Secret: the pass phrase; absent when none.
    std::optional<QString> privateKeyPassword;
    qint64 version = 1;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CertificateModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CertificateModel&) const = default;
};

} // namespace orvane::core
