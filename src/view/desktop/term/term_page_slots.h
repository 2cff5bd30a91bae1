#pragma once

#include "view/desktop/term/panel_view.h"

#include <QWidget>

#include <functional>

namespace orvane::core {
class TermModel;
}

namespace orvane::view {

/// Where the session views of later screens plug into the terminal page:
/// the side panel's views (monitor, SFTP browser, snippets) and the
/// status bar under the main pane. Register before the page is built; a
/// view without a factory shows "请选择一个视图类型", no status bar shows
/// nothing.
class TermPageSlots {
public:
    /// Builds a view of `session` (never null) as a child of `parent`.
    using SessionViewFactory = std::function<QWidget*(core::TermModel* session, QWidget* parent)>;

    static void setPanelView(PanelView view, SessionViewFactory factory);
    static SessionViewFactory panelView(PanelView view);
    static void setStatusBar(SessionViewFactory factory);
    static SessionViewFactory statusBar();
};

} // namespace orvane::view
