/*
 * Builds the assistant's panel on the shared AiLogic and hands it to the home page, together with
 * the callback that pastes an answer's command into a terminal. Toasts tell the user when no
 * terminal is open or when only part of the code was pasted.
 */
#include "view/desktop/ai/ai_wiring.h"

#include "core/cloud/assistant/ai_logic.h"
#include "core/logic/command_hints/term_hints.h"
#include "core/session/session_manager.h"
#include "core/session/term_model.h"
#include "view/common/widget/toast.h"
#include "view/desktop/ai/ai_page.h"
#include "view/desktop/home/home_page.h"

#include <QCoreApplication>

namespace orvane::view {

void wireAssistant(HomePage& home)
{
    auto* page = new AiPage(core::AiLogic::instance());
    page->sendToTerminal = [](const QString& code) {
        // Looked up at every call and not kept, so the code goes to the session that is current
        // when the user presses send.
        core::TermModel* session = core::SessionManager::instance().current(core::Pane::Main);
        if (!session) {
            showToastFlat(QCoreApplication::translate("AiPage", "发送失败"),
                          QCoreApplication::translate("AiPage", "没有打开的终端"), ToastKind::Warning);
            return;
        }
        // An answer's command goes in as one line without control
        // characters, and without Enter: the user reads it before it runs.
        bool moreLines = false;
        const QString line = core::TermHints::outsideLine(code, &moreLines);
        session->terminal().paste(line);
        if (moreLines)
            showToastFlat(QCoreApplication::translate("AiPage", "只发送了第一行"),
                          QCoreApplication::translate("AiPage", "命令只以单行发送到终端"), ToastKind::Information);
    };
    home.setAssistantBody(page);
}

} // namespace orvane::view
