#pragma once

#include "api/market.h"

#include <QWidget>

#include <functional>

namespace orvane::view {

class NewDialog;
class ShellCodeEditor;

/// The preview "命令预览": an entry's content in a read-only shell editor
/// (colouring, line numbers, folds), at most 600 by 400, and "关闭".
/// Nothing in it runs; an http or https address opens on Ctrl+click.
class MarketPreview : public QWidget {
    Q_OBJECT
public:
    explicit MarketPreview(const api::MarketEntry& entry, QWidget* parent = nullptr);
    ShellCodeEditor* editor() const { return m_editor; }

    /// The http or https address at `position` of `text`, or empty.
    static QString addressAt(const QString& text, int position);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellCodeEditor* m_editor;
};

/// Opens the preview of `entry` over the window.
NewDialog* showMarketPreview(const api::MarketEntry& entry);
/// The download question "下载命令", with the link to the agreement;
/// `confirmed` runs on "确定".
NewDialog* askMarketDownload(std::function<void()> confirmed);
/// The agreement "命令下载协议" with its three paragraphs and "已了解".
NewDialog* showDownloadAgreement();
/// The question before removing one's own entry; `confirmed` runs on "确定".
NewDialog* askMarketRemoval(std::function<void()> confirmed);

} // namespace orvane::view
