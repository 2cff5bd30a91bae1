/*
 * Fetches a picture by address, decodes it on a pool thread and paints it centred in a fixed box,
 * with a dashed placeholder while there is none. Each load takes a new generation number, and
 * results carrying an older number are dropped. Widget state is changed only in the load call, the
 * fetch callback and a closure queued back to the application object, never in the pool job. When
 * made clickable, the widget also acts as a button for mouse and keyboard.
 */
#include "view/common/widget/remote_picture.h"

#include "core/common/util/picture_fetch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>
#include <QThreadPool>

namespace orvane::view {

namespace {

// A picture larger than this many pixels is refused before it is decoded.
constexpr qint64 kMaxSourcePixels = 4096 * 4096;

// An XML declaration or a doctype does not prove SVG by itself, so those openings also need an svg
// tag within the first 4096 bytes.
bool looksLikeSvg(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(512).trimmed();
    return head.startsWith("<svg") || (head.startsWith("<?xml") && bytes.left(4096).contains("<svg"))
        || (head.startsWith("<!") && bytes.left(4096).contains("<svg"));
}

QSize fitted(QSize source, QSize box)
{
    if (source.isEmpty())
        return box;
    // A 1000×1 picture in a 100×100 box would scale to 100×0; the lower bound makes it 100×1, so
    // an image can still be created. Smaller sources are enlarged to the box.
    return source.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

RemotePicture::RemotePicture(QSize box, QWidget* parent) : QWidget(parent), m_box(box)
{
    setFixedSize(box);
}

QImage RemotePicture::decode(const QByteArray& bytes, QSize box)
{
    if (bytes.isEmpty() || box.isEmpty())
        return {};
    if (looksLikeSvg(bytes)) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return {};
        const QSize size = fitted(renderer.defaultSize(), box);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
        return image;
    }
    QBuffer buffer;
    // The data has to be set before opening, since QBuffer ignores setData while open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize source = reader.size();
    // The size is asked for before any pixels are decoded. The product is taken in 64 bits so
    // large dimensions cannot overflow; 8192×2048 just passes, 8192×2049 does not. A format that
    // reports no size is refused too.
    if (!source.isValid() || qint64(source.width()) * source.height() > kMaxSourcePixels)
        return {};
    reader.setScaledSize(fitted(source, box));
    return reader.read();
}

void RemotePicture::load(core::PictureFetch& fetch, const QString& url)
{
    const int generation = ++m_generation;
    m_picture = QImage();
    m_state = State::Loading;
    update();
    // The box is converted to device pixels here, on the widget's side: 100 wide at a ratio of 2
    // decodes to 200, which painting divides back to 100.
    const QSize box = m_box * devicePixelRatioF();
    fetch.get(QUrl(url), this, [this, generation, box](const QByteArray& bytes, const QString& error) {
        if (generation != m_generation)
            return;
        if (!error.isEmpty()) {
            m_state = State::Failed;
            emit loadEnded(false);
            return;
        }
        // The widget may be destroyed while the job runs. The job only carries this pointer along;
        // it is tested and used in the queued closure, which is posted to the application object
        // because that does not depend on the widget's life.
        QPointer<RemotePicture> alive(this);
        QThreadPool::globalInstance()->start([alive, generation, bytes, box] {
            const QImage image = decode(bytes, box);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, generation, image] {
                    // Checked a second time because another load may have begun during decoding.
                    if (!alive || generation != alive->m_generation)
                        return;
                    alive->m_picture = image;
                    alive->m_state = image.isNull() ? State::Failed : State::Shown;
                    alive->update();
                    // Emitted last, once picture and state agree, so a slot that reads them sees
                    // the finished result.
                    emit alive->loadEnded(!image.isNull());
                },
                Qt::QueuedConnection);
        });
    });
}

void RemotePicture::setClickable(bool on)
{
    m_clickable = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RemotePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_picture.isNull()) {
        // The placeholder: the box's frame on a faint fill.
        QColor fill = palette().color(QPalette::Mid);
        fill.setAlphaF(0.12);
        painter.setBrush(fill);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
        painter.drawRoundedRect(frame, 8, 8);
    } else {
        // Back to logical pixels, so the picture is drawn one image pixel to one screen pixel.
        const QSizeF shown = QSizeF(m_picture.size()) / devicePixelRatioF();
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 8, 8);
    }
}

void RemotePicture::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position decides, so dragging off the picture before letting go cancels the
    // click.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RemotePicture::keyPressEvent(QKeyEvent* event)
{
    if (m_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane::view
