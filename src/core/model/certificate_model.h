#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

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

    static constexpr quint8 typeId = 2;
    static constexpr const char* typeName = "CertificateModel";
    QString storeKey() const { return id; }

    static constexpr auto fields()
    {
        return std::tuple{
            field(&CertificateModel::id, "id", 0),
            field(&CertificateModel::name, "name", 1),
            field(&CertificateModel::length, "length", 2),
            field(&CertificateModel::privateKey, "privateKey", 3).secret(),
            field(&CertificateModel::privateKeyPassword, "privateKeyPassword", 4).secret(),
            field(&CertificateModel::version, "version", 5),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CertificateModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CertificateModel&) const = default;
};

} // namespace orvane::core
