#pragma once

#include <QImage>
#include <QWidget>

namespace orvane::core {
class PictureFetch;
}

namespace orvane::view {

/// A picture from an address a server gave (a community group's picture, a
/// partner's logo), shown in a box of fixed size.
///
/// Until the picture has arrived and been decoded it shows a placeholder
/// frame of that size; a picture that cannot be had (refused address, too
/// large, too slow, not an image) leaves the frame. Decoding (PNG, JPEG …
/// and SVG) runs on a pool thread, so the interface never waits for it.
class RemotePicture : public QWidget {
    Q_OBJECT
public:
    explicit RemotePicture(QSize box, QWidget* parent = nullptr);

    /// Fetches `url` through `fetch` and shows the picture once decoded,
    /// scaled to fit the box with its proportions kept.
    void load(core::PictureFetch& fetch, const QString& url);
    /// Makes the picture a button: a hand cursor, focus by Tab, and
    /// `clicked` on a click, Enter or Space.
    void setClickable(bool on);
    /// Where the picture stands: no address given, on its way, shown, or
    /// failed (the frame stays).
    enum class State { NoAddress, Loading, Shown, Failed };
    State state() const { return m_state; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QImage picture() const { return m_picture; }

    /// Decodes `bytes` (SVG or a raster format Qt reads) to fit `box`
    /// (device pixels); a null image when they are no picture or too large.
    static QImage decode(const QByteArray& bytes, QSize box);

    QSize sizeHint() const override { return m_box; }

signals:
    /// Emitted on a click, Enter or Space while clickable.
    void clicked();
    /// Emitted when a load ended: the picture is shown, or the frame stays.
    void loadEnded(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize m_box;
    QImage m_picture;
    bool m_clickable = false;
    State m_state = State::NoAddress;
    int m_generation = 0; // a later load wins over an earlier one still decoding
};

} // namespace orvane::view
