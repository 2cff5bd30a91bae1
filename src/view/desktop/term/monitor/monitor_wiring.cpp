/*
 * Registers capture-free callbacks with the terminal page's slots and the status bar entries, so
 * that panel, status bar and actions are created or run later, for whichever session is passed in
 * then.
 */
#include "view/desktop/term/monitor/monitor_wiring.h"

#include "core/session/term_model.h"
#include "view/desktop/term/all_code_send/all_code_send.h"
#include "view/desktop/term/monitor/cpu_info_widget.h"
#include "view/desktop/term/monitor/status_bar_entries.h"
#include "view/desktop/term/monitor/supervisory_control.h"
#include "view/desktop/term/term_logic.h"
#include "view/desktop/term/term_page_slots.h"

namespace orvane::view {

void wireMonitor()
{
    // Each factory returns a new widget built with the given parent, which owns it under Qt's
    // parent rule.
    TermPageSlots::setPanelView(PanelView::Monitor,
                                [](core::TermModel* session, QWidget* parent) { return new CpuInfoWidget(session, parent); });
    TermPageSlots::setStatusBar(
        [](core::TermModel* session, QWidget* parent) { return new SupervisoryControl(session, parent); });

    StatusBarEntries::registerAction(StatusBarEntry::BatchRun, {[](core::TermModel*, QWidget*) { AllCodeSend::open(); }, {}, {}});
    StatusBarEntries::registerAction(StatusBarEntry::ShortcutKeys,
                                     {[](core::TermModel*, QWidget*) { TermLogic::instance().showShortcutOverlayWidget(); }, {}, {}});
    // This action alone uses its session argument, and without a null check, so it must be called
    // with a live session.
    StatusBarEntries::registerAction(StatusBarEntry::Reconnect,
                                     {[](core::TermModel* session, QWidget*) { session->reConnect(); }, {}, {}});
    StatusBarEntries::registerAction(StatusBarEntry::Commands,
                                     {[](core::TermModel*, QWidget*) { TermLogic::instance().openRight(PanelView::Snippets); }, {}, {}});
}

} // namespace orvane::view
