/*
 * Builds small modal dialogs from one shared skeleton. Each public dialog takes a frame with title
 * and buttons, puts its own widgets into the frame's layout and hands it to run(), which adds the
 * button row and blocks until the user answers. The widgets go with the dialog inside run(), so
 * answers are copied into local variables while the user types.
 */
#include "view/desktop/term/sftp/sftp_dialogs.h"

#include "view/common/theme/app_colors.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {


// The parts of a dialog before it is shown. The pointers must not be used after run() has
// returned; a null field means run() sets no focus of its own.
struct Frame {
    QWidget* content;
    QVBoxLayout* layout;
    QPushButton* cancel;
    QPushButton* ok;
    QLineEdit* field = nullptr;  ///< focused once shown, with `selection` selected
    int selection = 0;
};

// Makes the title and both buttons but lays out the title alone, so that a caller's widgets end up
// between it and the button row that run() adds. The accept button is the default one.
Frame frame(const QString& title, const QString& cancelText, const QString& okText, bool danger)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialogTitle(title, content));
    layout->addSpacing(8);
    auto* cancel = new QPushButton(cancelText, content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(okText, content);
    ok->setDefault(true);
    if (danger)
        ok->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(AppColors::css(AppColors::danger)));
    return {content, layout, cancel, ok, nullptr, 0};
}

bool run(Frame& f, QWidget* parent, int width)
{
    f.layout->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(f.cancel);
    buttons->addWidget(f.ok);
    f.layout->addLayout(buttons);
    NewDialog dialog(false, f.content, width, 20, parent ? parent->window() : nullptr);
    QObject::connect(f.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(f.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // Focus is given once the dialog shows: set before, it is lost when the
    // content moves into the dialog.
    if (QLineEdit* field = f.field) {
        const int selection = f.selection;
        // The zero timer fires inside exec()'s event loop. The field is its context, so nothing
        // runs if the field is gone by then.
        QTimer::singleShot(0, field, [field, selection] {
            field->setFocus(Qt::OtherFocusReason);
            field->setSelection(0, selection);
        });
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

qsizetype SftpDialogs::nameStemLength(const QString& name)
{
    // "archive.tar.gz" selects "archive.tar"; ".bashrc" and "README" whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 and a missing one (-1) both give the full length: in "archive.tar.gz" the
    // last dot is at 11, so 11 characters are selected; in ".bashrc" it is at 0, which gives all
    // 7.
    return dot > 0 ? dot : name.size();
}

std::optional<QString> SftpDialogs::askText(QWidget* parent, const QString& title, const QString& hint,
                                            const QString& text, const QString& cancelText, const QString& okText)
{
    Frame f = frame(title, cancelText, okText, false);
    auto* field = new QLineEdit(text, f.content);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    f.layout->addWidget(field);
    // An empty field keeps the dialog open.
    f.ok->setEnabled(!text.isEmpty());
    QObject::connect(field, &QLineEdit::textChanged, f.ok, [ok = f.ok](const QString& t) { ok->setEnabled(!t.isEmpty()); });
    // click() does nothing on a disabled button, so Enter in an empty field is ignored like the
    // button itself.
    QObject::connect(field, &QLineEdit::returnPressed, f.ok, &QPushButton::click);
    f.field = field;
    f.selection = int(nameStemLength(text));
    // Read as it changes: the field goes with the dialog.
    QString answer = text;
    QObject::connect(field, &QLineEdit::textChanged, [&answer](const QString& t) { answer = t; });
    if (!run(f, parent, 380) || answer.isEmpty())
        return std::nullopt;
    return answer;
}

bool SftpDialogs::confirm(QWidget* parent, const QString& title, const QString& message)
{
    Frame f = frame(title, QCoreApplication::translate("SftpDialogs", "取消"), QCoreApplication::translate("SftpDialogs", "确定"), true);
    auto* label = new QLabel(message, f.content);
    label->setWordWrap(true);
    // The message can carry remote file names; as plain text, markup in them is shown literally.
    label->setTextFormat(Qt::PlainText);
    f.layout->addWidget(label);
    return run(f, parent, 400);
}

std::optional<quint32> SftpDialogs::askPermissions(QWidget* parent, const QString& name, quint32 mode)
{
    Frame f = frame(QCoreApplication::translate("SftpDialogs", "修改权限"), QCoreApplication::translate("SftpDialogs", "取消"), QCoreApplication::translate("SftpDialogs", "确定"), false);
    auto* label = new QLabel(name, f.content);
    label->setTextFormat(Qt::PlainText);
    f.layout->addWidget(label);
    auto* grid = new QGridLayout;
    const QStringList who = {QCoreApplication::translate("SftpDialogs", "所有者"), QCoreApplication::translate("SftpDialogs", "用户组"), QCoreApplication::translate("SftpDialogs", "其他")};
    const QStringList what = {QCoreApplication::translate("SftpDialogs", "读"), QCoreApplication::translate("SftpDialogs", "写"), QCoreApplication::translate("SftpDialogs", "执行")};
    QList<QCheckBox*> boxes;
    // The mask drops the file type bits and keeps the set-id and sticky bits: a mode of 0100644
    // shows as 644.
    auto* octal = new QLineEdit(QString::number(mode & 07777, 8), f.content);
    octal->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-7]{1,4}")), octal));
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(who.at(row), f.content), row, 0);
        for (int column = 0; column < 3; ++column) {
            auto* box = new QCheckBox(what.at(column), f.content);
            // Bits run from 8 down to 0 in reading order: the owner's read is 1 << 8 (0400), the
            // group's execute (row 1, column 2) is 1 << 3 (010), the last box is 1.
            const quint32 bit = 1u << (8 - (row * 3 + column));
            box->setChecked(mode & bit);
            QObject::connect(box, &QCheckBox::toggled, octal, [octal, bit](bool on) {
                // The octal text holds the value; a box changes its one bit there and keeps the
                // rest. With 4755, clearing the last box gives 4754.
                const quint32 now = octal->text().toUInt(nullptr, 8);
                octal->setText(QString::number(on ? (now | bit) : (now & ~bit), 8));
            });
            boxes.append(box);
            grid->addWidget(box, row, column + 1);
        }
    }
    f.layout->addLayout(grid);
    f.layout->addWidget(octal);
    // Read as it changes: the field goes with the dialog.
    QString typed = octal->text();
    QObject::connect(octal, &QLineEdit::textChanged, [&typed](const QString& t) { typed = t; });
    if (!run(f, parent, 380))
        return std::nullopt;
    bool ok = false;
    // An emptied field does not parse, and the answer is then the same as for a cancel.
    const quint32 chosen = typed.toUInt(&ok, 8);
    return ok ? std::optional<quint32>(chosen & 07777) : std::nullopt;
}

} // namespace orvane::view
