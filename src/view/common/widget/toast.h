#pragma once

#include <QString>
#include <QWidget>

namespace orvane::view {

enum class ToastKind { Success, Error, Warning, Information };

/// A toast: a small card with a title line and a text, in the colour and
/// icon of its kind, stacked at the top centre of the window; it fades out
/// and closes itself after its duration.
class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 2000;

    Toast(const QString& title, const QString& text, ToastKind kind, QWidget* host);
    ToastKind kind() const { return m_kind; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }
    static QColor colorOf(ToastKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_text;
    ToastKind m_kind;
};

/// Shows a toast over the application's main window (or `host` when given).
/// Returns the toast, which deletes itself when it closes.
Toast* showToastFlat(const QString& title, const QString& text, ToastKind kind,
                     int durationMs = Toast::defaultDurationMs, QWidget* host = nullptr);

/// A one-line message at the bottom of the window for a few seconds, on
/// `background` (dark grey when invalid).
QWidget* showSnackBar(const QString& text, QWidget* host = nullptr, int durationMs = 3000,
                      const QColor& background = QColor());

/// The window toasts and dialogs attach to: the registered main window, else
/// the active window.
QWidget* toastHost();
void setToastHost(QWidget* window);

} // namespace orvane::view
