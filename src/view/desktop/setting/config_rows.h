#pragma once

#include "core/model/config_item.h"

#include <QString>

#include <optional>

class QWidget;

namespace orvane::view {

/// The rows of the settings page's catalogue cards, one per setting, by the
/// kind of its value: a switch, a number or a text (edited in a dialog that
/// refuses bad input with a message), a folder, a font (chosen from the
/// installed ones with a preview), or one option of a list. Every change is
/// stored at once and takes effect where the setting is used.
namespace ConfigRows {

/// A group name, description or option label of the catalogue (stored in
/// Chinese with each setting) in the interface's language.
QString catalogueText(const QString& stored);

/// The row for `item`.
QWidget* row(const core::ConfigItem& item, QWidget* parent);

/// A number typed for setting `name`: its value, or the message that
/// refuses it.
struct NumberInput {
    std::optional<qint64> value;
    QString error;
};
NumberInput checkNumber(const QString& name, const QString& text);
/// A folder typed or chosen for a path setting: "" when usable, else why not.
QString checkFolder(const QString& path);
/// The font families offered for setting `name` ("默认" first; the terminal
/// gets fixed-pitch families only).
QStringList fontChoices(const QString& name);

} // namespace ConfigRows

} // namespace orvane::view
