/*
 * Keeps one process-wide table of side panel factories and one status bar factory behind static
 * setters and getters. Both live in function-local statics, created on first use. Asking for an
 * unregistered one yields an empty std::function, so callers must test it before calling.
 */
#include "view/desktop/term/term_page_slots.h"

#include <QHash>

namespace orvane::view {

namespace {

QHash<PanelView, TermPageSlots::SessionViewFactory>& panelViews()
{
    static QHash<PanelView, TermPageSlots::SessionViewFactory> views;
    return views;
}

TermPageSlots::SessionViewFactory& statusBarFactory()
{
    static TermPageSlots::SessionViewFactory factory;
    return factory;
}

} // namespace

void TermPageSlots::setPanelView(PanelView view, SessionViewFactory factory)
{
    panelViews().insert(view, std::move(factory));
}

TermPageSlots::SessionViewFactory TermPageSlots::panelView(PanelView view)
{
    return panelViews().value(view);
}

void TermPageSlots::setStatusBar(SessionViewFactory factory)
{
    statusBarFactory() = std::move(factory);
}

TermPageSlots::SessionViewFactory TermPageSlots::statusBar()
{
    return statusBarFactory();
}

} // namespace orvane::view
