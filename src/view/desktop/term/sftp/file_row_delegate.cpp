/*
 * Draws a row of the file list and maps file types to icons and colours. The view asks `sizeHint`
 * for the height, then `paint` reads the item straight from `FileListModel` and draws in layers:
 * background, icon, name, detail line. The two static mappings treat types without an entry of
 * their own alike, with the plain file icon and the caller's fallback colour. No state is kept
 * between calls.
 */
#include "view/desktop/term/sftp/file_row_delegate.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/term/sftp/file_list_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QCoreApplication>

namespace orvane::view {

namespace {
constexpr int kRowHeight = 46;
constexpr int kIconSize = 20;
} // namespace

// There is no default case, so a type not listed ends at "file", and a compiler that warns about
// unhandled enum values will point at it.
QString FileRowDelegate::iconOf(core::FileType type)
{
    using core::FileType;
    switch (type) {
    case FileType::Folder: return QStringLiteral("folder");
    case FileType::Word: return QStringLiteral("description");
    case FileType::Excel: return QStringLiteral("grid");
    case FileType::Powerpoint: return QStringLiteral("slideshow");
    case FileType::Pdf: return QStringLiteral("pdf");
    case FileType::Zip: return QStringLiteral("archive");
    case FileType::Image: return QStringLiteral("image");
    case FileType::Video: return QStringLiteral("movie");
    case FileType::Audio: return QStringLiteral("music");
    case FileType::Code: return QStringLiteral("code");
    case FileType::System: return QStringLiteral("memory");
    case FileType::Text:
    case FileType::Unknown: break;
    }
    return QStringLiteral("file");
}

// `paint` passes the text colour as fallback, so the icon of a plain file matches its name.
QColor FileRowDelegate::colorOf(core::FileType type, const QColor& fallback)
{
    using core::FileType;
    switch (type) {
    case FileType::Folder: return AppColors::color(AppColors::fileFolder);
    case FileType::Word: return AppColors::color(AppColors::fileWord);
    case FileType::Excel: return AppColors::color(AppColors::fileExcel);
    case FileType::Powerpoint: return AppColors::color(AppColors::filePowerpoint);
    case FileType::Pdf: return AppColors::color(AppColors::filePdf);
    case FileType::Zip: return AppColors::color(AppColors::fileZip);
    case FileType::Image: return AppColors::color(AppColors::fileImage);
    case FileType::Video: return AppColors::color(AppColors::fileVideo);
    case FileType::Audio: return AppColors::color(AppColors::fileAudio);
    case FileType::Code: return AppColors::color(AppColors::fileCode);
    case FileType::System: return AppColors::color(AppColors::fileSystem);
    case FileType::Text:
    case FileType::Unknown: break;
    }
    return fallback;
}

QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height is the same for every row, which `setUniformItemSizes` in `SftpWidget` relies on:
    // the view may measure one row and reuse the result.
    return {option.rect.width(), kRowHeight};
}

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A proxy model in between would make this cast fail and leave the row blank. The return comes
    // before `save()`, so the painter's state stack stays balanced.
    const auto* model = qobject_cast<const FileListModel*>(index.model());
    if (!model)
        return;
    const core::FileItem& item = model->itemAt(index.row());
    const QPalette& palette = option.palette;
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF row = QRectF(option.rect).adjusted(2, 1, -2, -1);
    QColor background = palette.color(QPalette::Base);
    if (index.row() % 2 == 1)
        background = dark ? background.lighter(120) : background.darker(109);
    // Selection replaces the stripe, while hover only shifts it. `lighter` with a factor under 100
    // darkens, so 70 gives a deeper primary on dark themes and 185 a paler one on light themes.
    if (option.state & QStyle::State_Selected)
        background = AppColors::color(AppColors::primary).lighter(dark ? 70 : 185);
    else if (option.state & QStyle::State_MouseOver)
        background = dark ? background.lighter(130) : background.darker(104);
    QPainterPath path;
    path.addRoundedRect(row, 4, 4);
    painter->fillPath(path, background);

    const QColor text = palette.color(QPalette::Text);
    const QColor muted = palette.color(QPalette::PlaceholderText);
    // For a row at 0, 0 and 46 high the centre is y 22, so the icon covers y 12 to 31 and x 10 to
    // 29, and the text starts at x 39.
    const QRect iconRect(option.rect.left() + 10, option.rect.center().y() - kIconSize / 2, kIconSize, kIconSize);
    painter->drawPixmap(iconRect, Icons::pixmap(iconOf(item.type), colorOf(item.type, text), kIconSize,
                                                painter->device()->devicePixelRatioF()));

    const int left = iconRect.right() + 10;
    const int right = option.rect.right() - 8;
    QFont nameFont = option.font;
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.05);
    painter->setFont(nameFont);
    painter->setPen(item.symlink ? AppColors::color(AppColors::fileCode) : text);
    const QRect nameRect(left, option.rect.top() + 5, right - left, QFontMetrics(nameFont).height());
    // Eliding in the middle keeps the start of the name and its extension visible.
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(item.name, Qt::ElideMiddle, nameRect.width()));

    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter->setFont(small);
    painter->setPen(muted);
    // Placed from the name's font metrics, so a larger font moves it down: a name 17 high covers y
    // 5 to 21 and puts this line at y 23.
    const QRect lineRect(left, nameRect.bottom() + 2, right - left, QFontMetrics(small).height());
    if (item.rawName == "..") {
        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("FileRowDelegate", "返回上一级"));
    } else {
        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QCoreApplication::translate("FileRowDelegate", "文件大小: ") + core::FileItem::formatSize(item.size));
        if (!item.isSpecial())
            painter->drawText(lineRect, Qt::AlignRight | Qt::AlignVCenter,
                              QCoreApplication::translate("FileRowDelegate", "最后修改: ") + core::FileItem::formatDate(item.modified));
    }
    painter->restore();
}

} // namespace orvane::view
