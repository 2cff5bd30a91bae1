/*
 * Builds one settings row per configuration item and writes accepted changes straight to the
 * configuration store. `row` picks the controls, by key for fonts and by the item's type for the
 * rest; typed numbers and folders pass `checkNumber` or `checkFolder` inside the callback given to
 * `editDialog`. Changes then go through `store`, which reports a refused write and passes font
 * changes on to the terminal and the application's observables. Rows update their subtitle or
 * preview only after `store` returns true, so that text follows what was saved.
 */
#include "view/desktop/setting/config_rows.h"

#include "core/common/app_observables.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/term_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view::ConfigRows {

namespace {

using core::Settings;

// Fonts are recognised by key and not by type, so `row` can ask this before it looks at
// `item.type`.
bool isFont(const QString& name)
{
    return name == Settings::fontFamily.key() || name == Settings::fontFamilyTerm.key();
}

// A folder setting shares the "text" type, so only its key tells `row` to add the chooser and to
// check the path.
bool isFolder(const QString& name)
{
    return name == Settings::sftpDownloadPath.key();
}

// Tries the alternatives in turn, since `std::get_if` gives null for a type the value does not
// hold: a qint64 14 becomes "14", a bool true becomes "true", and anything else gives an empty
// string.
QString valueText(const core::ConfigValue& value)
{
    if (const auto* t = std::get_if<QString>(&value))
        return *t;
    if (const auto* n = std::get_if<qint64>(&value))
        return QString::number(*n);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Stores a change; a refused write is shown and reported.
bool store(const QString& name, const core::ConfigValue& value)
{
    const core::StoreStatus status = core::ConfigServiceLogic::instance().updateConfig(name, value);
    // Nothing below runs after a refused write, so the terminal and the interface keep the font
    // they had; the false result tells the caller to leave its text alone or put its control back.
    if (!status.ok()) {
        showToastFlat(QCoreApplication::translate("ConfigRows", "保存失败"), status.error(), ToastKind::Error);
        return false;
    }
    // What reads these settings once is told here; the rest follow the store.
    if (name == Settings::fontFamilyTerm.key())
        TermLogic::instance().loadFontFamilyTerm();
    if (name == Settings::fontFamily.key()) {
        const QString family = valueText(value);
        // The observable takes "Alibaba" in place of the default font's stored name; other
        // families are passed on as stored.
        core::AppObservables::instance().fontFamily.set(
            family == QString::fromUtf8(Settings::defaultFont) ? QStringLiteral("Alibaba") : family);
    }
    return true;
}

QLabel* fontPreview(const QString& family, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ConfigFontPreview"));
    label->setTextFormat(Qt::RichText);
    // The default font's stored name is not used as a family here: `shown` becomes empty, which
    // leaves the font-family blank and makes the label say "默认".
    const QString shown = family == QString::fromUtf8(Settings::defaultFont) ? QString() : family;
    // The family goes into markup, so characters such as `&` and `<` are escaped first. The `arg`
    // call with several strings fills the placeholders in one pass, so a "%2" inside a family name
    // would stay as it is.
    label->setText(QCoreApplication::translate("ConfigRows", "<span style=\"font-family:'%1'\">预览:%2:<b>BOLD/加粗, </b><i>ITALIC/斜体, </i>"
                                  "<span style=\"color:%3\">AND COLOR</span></span>")
                       .arg(shown.toHtmlEscaped(),
                            (shown.isEmpty() ? QCoreApplication::translate("ConfigRows", "默认") : family).toHtmlEscaped(),
                            AppColors::css(AppColors::primary)));
    return label;
}

// The number or text dialog: "修改 <tips>", the field, "取消" and "确定";
// `accept` returns the message that refuses the text, or "" once stored.
void editDialog(const core::ConfigItem& item, bool number, std::function<QString(const QString&)> accept)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("ConfigRows", "修改 ") + catalogueText(item.tips), content));
    auto* field = new QLineEdit(valueText(item.value), content);
    field->setObjectName(QStringLiteral("ConfigEditField"));
    // The hint only steers input methods such as on-screen keyboards; letters can still be typed,
    // so `accept` has to check the text.
    if (number)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(labeledField(QCoreApplication::translate("ConfigRows", "请输入新值"), field, content));
    auto* error = new QLabel(content);
    error->setObjectName(QStringLiteral("ConfigEditError"));
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
    error->setWordWrap(true);
    error->hide();
    layout->addWidget(error);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("ConfigRows", "取消"), content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(QCoreApplication::translate("ConfigRows", "确定"), content);
    ok->setObjectName(QStringLiteral("ConfigEditOk"));
    // As the dialog's default button, this one is also pressed by Enter in the field.
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    // Shown before the connections are made, because they need the dialog as target and context.
    // The call returns while the dialog is open, so the handlers below capture what they use by
    // value, `accept` included.
    NewDialog* dialog = showNewDialog(false, content, 420, 24);
    dialog->setObjectName(QStringLiteral("ConfigEditDialog"));
    field->setFocus();
    field->selectAll();
    // An edit after a refusal hides the message, which no longer describes the text in the field.
    QObject::connect(field, &QLineEdit::textChanged, error, &QWidget::hide);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // An empty answer means the value is stored and closes the dialog. Otherwise the dialog stays
    // open with the typed text: entering 5 for the terminal font size shows the range message and
    // leaves the 5 to be corrected.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, field, error, accept] {
        const QString refused = accept(field->text());
        if (refused.isEmpty()) {
            dialog->accept();
            return;
        }
        error->setText(refused);
        error->show();
    });
}

QPushButton* editButton(QWidget* parent)
{
    auto* button = iconButton(QStringLiteral("edit"), parent->palette().color(QPalette::Text), QCoreApplication::translate("ConfigRows", "修改"), parent);
    button->setObjectName(QStringLiteral("ConfigEditButton"));
    return button;
}

} // namespace

// Parses the text, then applies the setting's own range, then the general lower limit of 0. For
// the terminal font size " 14 " gives 14 and 73 is refused with the limits 6 and 72; for a setting
// without a range 100000 passes and -1 is refused. Exactly one of `value` and a non-empty `error`
// is meant to be read, so callers test `value` first.
NumberInput checkNumber(const QString& name, const QString& text)
{
    bool ok = false;
    // `ok` also turns false for empty text, for "1.5" and for numbers beyond 64 bits, so none of
    // these passes as 0.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return {std::nullopt, QCoreApplication::translate("ConfigRows", "请输入整数")};
    struct Range {
        const char* name;
        qint64 low, high;
    };
    // Both ends are allowed. The loop runs before the test against 0, so a negative number for a
    // listed setting gets the message with its range: -1 for the timeout names 0 and 3600.
    static const Range ranges[] = {{Settings::termFontSize.name, 6, 72},
                                   {Settings::connectTimeout.name, 0, 3600},
                                   {Settings::backgroundOpa.name, 0, 100}};
    for (const Range& r : ranges) {
        if (name == QLatin1String(r.name) && (value < r.low || value > r.high))
            return {std::nullopt, QCoreApplication::translate("ConfigRows", "请输入 %1 到 %2 之间的整数").arg(r.low).arg(r.high)};
    }
    if (value < 0)
        return {std::nullopt, QCoreApplication::translate("ConfigRows", "请输入不小于 0 的整数")};
    return {value, QString()};
}

// Stops at the first failed check and returns its message. This is more than a test: a missing
// folder is created, so a path that passes exists by the time it is stored. Trimming serves only
// the test for emptiness; the later steps use the path as given.
QString checkFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return QCoreApplication::translate("ConfigRows", "请输入文件夹路径");
    // A relative path would depend on the working directory of the process and could mean another
    // folder on the next start.
    if (!QDir::isAbsolutePath(path))
        return QCoreApplication::translate("ConfigRows", "请输入完整的文件夹路径");
    // Tested ahead of `mkpath`, so a path that names a file gets its own message instead of the
    // general one about creation.
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return QCoreApplication::translate("ConfigRows", "该路径是一个文件，不是文件夹");
    // `mkpath` creates missing parents too, and succeeds when the folder is already there.
    if (!QDir().mkpath(path))
        return QCoreApplication::translate("ConfigRows", "无法创建该文件夹");
    // A new `QFileInfo` is used because `info` may have cached the state from before the folder
    // was created.
    if (!QFileInfo(path).isWritable())
        return QCoreApplication::translate("ConfigRows", "没有写入该文件夹的权限");
    return {};
}

QStringList fontChoices(const QString& name)
{
    QStringList fonts{QString::fromUtf8(Settings::defaultFont)};
    const bool fixedOnly = name == Settings::fontFamilyTerm.key();
    for (const QString& family : QFontDatabase::families()) {
        // Private families are reserved by the system for its own interface and are not meant to
        // be offered for choice.
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        // Only the terminal's setting is held to fixed pitch, since text in a grid of cells needs
        // glyphs of equal width. The default font, already first in the list, does not go through
        // this test.
        if (!fixedOnly || QFontDatabase::isFixedPitch(family))
            fonts << family;
    }
    return fonts;
}

// Uses the stored text as the key of a translation at run time. `translate` returns its source
// when it finds no match, so a name without a translation appears as stored.
QString catalogueText(const QString& stored)
{
    return QCoreApplication::translate("ConfigCatalogue", stored.toUtf8().constData());
}

// Lays out what the kinds share, a title and subtitle at the left, then lets one branch add its
// control. The handlers run long after this call, so they keep copies of the name, item or options
// and not the reference. Their connections use `widget` as context and end with the row.
QWidget* row(const core::ConfigItem& item, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("ConfigRow_") + item.name);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(4, 6, 4, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(catalogueText(item.tips), widget);
    QFont f = title->font();
    f.setPixelSize(14);
    title->setFont(f);
    texts->addWidget(title);
    auto* subtitle = new QLabel(widget);
    subtitle->setObjectName(QStringLiteral("ConfigSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
    subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    const QString name = item.name;

    // Comes before the type tests, so a font setting gets this picker whatever its type says. The
    // branch must return by itself, because it deletes the subtitle that the later branches write
    // to.
    if (isFont(name)) {
        // The font, chosen from the installed ones, previewed in itself.
        delete subtitle;
        QLabel* preview = fontPreview(valueText(item.value), widget);
        texts->addWidget(preview);
        auto* box = new QComboBox(widget);
        box->setObjectName(QStringLiteral("ConfigFontBox"));
        box->setMinimumWidth(220);
        // Each entry holds the stored family; the built-in one is named in the
        // interface's language.
        for (const QString& family : fontChoices(name))
            box->addItem(family == QString::fromUtf8(Settings::defaultFont) ? QCoreApplication::translate("ConfigRows", "默认")
                                                                             : family,
                         family);
        const QString current = valueText(item.value);
        // The search goes by the stored family, not the label shown, and gives -1 when that family
        // is not offered. With 10 entries, a missing font is then added at index 10 and selected.
        box->setCurrentIndex(box->findData(current));
        if (box->currentIndex() < 0) {
            box->addItem(current, current); // a stored font no longer installed stays visible
            box->setCurrentIndex(box->count() - 1);
        }
        layout->addWidget(box);
        // `activated` comes only from a user's choice, so selecting the stored font above writes
        // nothing back.
        QObject::connect(box, &QComboBox::activated, widget, [name, texts, widget, box](int index) {
            const QString family = box->itemData(index).toString();
            if (!store(name, family))
                return;
            // The old preview goes before the new one is added; otherwise previews would pile up,
            // and the next search by name could find an outdated one.
            if (auto* old = widget->findChild<QLabel*>(QStringLiteral("ConfigFontPreview")))
                delete old;
            texts->addWidget(fontPreview(family, widget));
        });
        return widget;
    }

    if (item.type == QLatin1String("switch")) {
        auto* box = new QCheckBox(widget);
        box->setObjectName(QStringLiteral("ConfigSwitch"));
        // A value that is not a bool counts as off; `std::get` alone would throw on it.
        const bool on = std::holds_alternative<bool>(item.value) && std::get<bool>(item.value);
        box->setChecked(on);
        box->setAccessibleName(catalogueText(item.tips));
        subtitle->setText(on ? QCoreApplication::translate("ConfigRows", "开启") : QCoreApplication::translate("ConfigRows", "关闭"));
        layout->addWidget(box);
        // Connected after the first `setChecked`, so building the row stores nothing.
        QObject::connect(box, &QCheckBox::toggled, widget, [name, subtitle, box](bool checked) {
            if (!store(name, checked)) {
                // Without the blocker, putting the box back would emit `toggled` again and store
                // the opposite value, with a second toast if that failed as well.
                const QSignalBlocker block(box);
                box->setChecked(!checked);
                return;
            }
            subtitle->setText(checked ? QCoreApplication::translate("ConfigRows", "开启") : QCoreApplication::translate("ConfigRows", "关闭"));
        });
    } else if (item.type == QLatin1String("number")) {
        subtitle->setText(QCoreApplication::translate("ConfigRows", "当前值: ") + valueText(item.value));
        QPushButton* edit = editButton(widget);
        layout->addWidget(edit);
        QObject::connect(edit, &QPushButton::clicked, widget, [item, subtitle] {
            // Folds the outcomes into the string `editDialog` expects: the message from the check,
            // the one for a failed save, or "" once stored. The subtitle is built from the parsed
            // number, so "007" is shown as 7.
            editDialog(item, true, [name = item.name, subtitle](const QString& text) {
                const NumberInput input = checkNumber(name, text);
                if (!input.value)
                    return input.error;
                if (!store(name, *input.value))
                    return QCoreApplication::translate("ConfigRows", "保存失败");
                subtitle->setText(QCoreApplication::translate("ConfigRows", "当前值: ") + QString::number(*input.value));
                return QString();
            });
        });
    } else if (item.type == QLatin1String("text")) {
        subtitle->setText(valueText(item.value));
        // The path can be picked in the chooser or typed in the edit dialog; both ways run
        // `checkFolder` before anything is stored.
        if (isFolder(name)) {
            auto* choose = iconButton(QStringLiteral("folder_open"), widget->palette().color(QPalette::Text),
                                      QCoreApplication::translate("ConfigRows", "选择文件夹"), widget);
            choose->setObjectName(QStringLiteral("ConfigFolderButton"));
            layout->addWidget(choose);
            QObject::connect(choose, &QPushButton::clicked, widget, [name, subtitle, widget] {
                const QString path = QFileDialog::getExistingDirectory(widget, QCoreApplication::translate("ConfigRows", "选择文件夹"), subtitle->text());
                // A cancelled chooser returns an empty path, which leaves the setting as it was.
                if (path.isEmpty())
                    return;
                // A folder picked from the disk may still refuse writing, so the check is needed
                // here too.
                const QString refused = checkFolder(path);
                if (!refused.isEmpty()) {
                    showToastFlat(QCoreApplication::translate("ConfigRows", "无法使用该文件夹"), refused, ToastKind::Warning);
                    return;
                }
                // Qt's dialogs return forward slashes; the stored and shown path uses the
                // platform's own, so on Windows "D:/files" becomes "D:\files".
                if (store(name, QDir::toNativeSeparators(path)))
                    subtitle->setText(QDir::toNativeSeparators(path));
            });
        }
        QPushButton* edit = editButton(widget);
        layout->addWidget(edit);
        QObject::connect(edit, &QPushButton::clicked, widget, [item, subtitle] {
            editDialog(item, false, [name = item.name, subtitle](const QString& text) {
                // Only folders are checked; other text goes to the store as typed, even when
                // empty.
                if (isFolder(name)) {
                    const QString refused = checkFolder(text);
                    if (!refused.isEmpty())
                        return refused;
                }
                if (!store(name, text))
                    return QCoreApplication::translate("ConfigRows", "保存失败");
                subtitle->setText(text);
                return QString();
            });
        });
    } else if (item.type == QLatin1String("option")) {
        auto* box = new QComboBox(widget);
        box->setObjectName(QStringLiteral("ConfigOptionBox"));
        // A value that is no integer becomes -1. Unless an option has that id, `findData` below
        // then gives -1 too, and the box shows no choice.
        const qint64 value = std::holds_alternative<qint64>(item.value) ? std::get<qint64>(item.value) : -1;
        if (!item.options) {
            subtitle->setText(QCoreApplication::translate("ConfigRows", "未设置"));
        } else {
            // Each entry carries its option's id as data, so the handler can read the id back
            // without relying on the order of the list.
            for (const core::ConfigOption& option : *item.options) {
                box->addItem(catalogueText(option.name), option.id);
                if (option.id == value)
                    subtitle->setText(catalogueText(option.tips));
            }
            box->setCurrentIndex(box->findData(value));
        }
        box->setAccessibleName(catalogueText(item.tips));
        layout->addWidget(box);
        const auto options = item.options;
        QObject::connect(box, &QComboBox::activated, widget, [name, box, subtitle, options](int index) {
            const qint64 id = box->itemData(index).toLongLong();
            if (!store(name, id))
                return;
            // The subtitle describes the chosen option, so it is looked up again by id; `value_or`
            // gives an empty list to loop over when the item has no options.
            for (const core::ConfigOption& option : options.value_or(QList<core::ConfigOption>{}))
                if (option.id == id)
                    subtitle->setText(catalogueText(option.tips));
        });
    } else {
        // An item of another type keeps its row and title but gets no control, so it can be seen
        // and not changed.
        subtitle->setText(QCoreApplication::translate("ConfigRows", "未知配置类型"));
    }
    return widget;
}

} // namespace orvane::view::ConfigRows
