#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::view {

/// One keyboard shortcut of the terminal page (stored as JSON in `shortcuts`).
struct ShortcutModel {
    QString name;
    QString description;
    bool isCtrlEnabled = false;
    bool isShiftEnabled = false;
    bool isAltEnabled = false;
    QString targetKey;

    QJsonObject toJson() const;
    static ShortcutModel fromJson(const QJsonObject& object);
    bool operator==(const ShortcutModel&) const = default;

    /// The default list, in order.
    static QList<ShortcutModel> defaults();
    /// The whole list as the JSON text stored in `shortcuts`.
    static QString listToJson(const QList<ShortcutModel>& list);
    /// The list from the stored text; nullopt when it is not an array of objects.
    static std::optional<QList<ShortcutModel>> listFromJson(const QString& text);
};

} // namespace orvane::view
