#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace orvane::view {

/// The browser's small dialogs, shown modal over `parent`'s window.
class SftpDialogs {
public:
    /// A title, one text field with the keyboard focus (a given text
    /// selected up to its extension) and two buttons; the text on accept
    /// (empty answers are not accepted), nothing on cancel.
    static std::optional<QString> askText(QWidget* parent, const QString& title, const QString& hint,
                                          const QString& text, const QString& cancelText, const QString& okText);
    /// How much of a file name a rename selects: all but the last extension.
    static qsizetype nameStemLength(const QString& name);
    /// A question with "取消" and a red "确定"; true on "确定".
    static bool confirm(QWidget* parent, const QString& title, const QString& message);
    /// The permission bits of `name` as nine boxes and an octal field; the
    /// new mode on accept.
    static std::optional<quint32> askPermissions(QWidget* parent, const QString& name, quint32 mode);
};

} // namespace orvane::view
