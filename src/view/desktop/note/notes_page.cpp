/*
 * Shows the notes as a grid of cards and swaps in an editor when one is opened. A stacked widget
 * holds the list for the page's whole life and at most one editor beside it, created and deleted
 * by showEditor() as the shared state changes. Search text and group filter are written to that
 * state too, so a page built anew starts where the last one ended. Clicks and keys on the cards
 * are caught in the event filter and lead to activateCard(), where row 0 creates a note and later
 * rows stand for stored ones.
 */
#include "view/desktop/note/notes_page.h"

#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/note_groups_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/form_parts.h"
#include "view/common/widget/toast.h"
#include "view/desktop/note/note_card_delegate.h"
#include "view/desktop/note/note_card_model.h"
#include "view/desktop/note/note_dialogs.h"
#include "view/desktop/note/note_editor_markdown_page.h"
#include "view/desktop/note/note_editor_page.h"
#include "view/desktop/note/notes_logic.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int cardsPerRow = 4;
// Matches the gap between neighbouring cards, since eventFilter() takes 4 px off each side of a
// card.
constexpr int cardSpacing = 8;

} // namespace

// The list is built first because showEditor() uses m_list and m_cards. A search text wins over
// the group filter: with both set, the search alone is run.
NotesPage::NotesPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotesPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_list = buildList();
    m_stack->addWidget(m_list);

    NotesLogic& logic = NotesLogic::instance();
    connect(&logic.state.editorOpen, &platform::ObservableBase::changed, this, &NotesPage::showEditor);
    // The list as it was left: the search, else the group filter.
    if (!logic.state.keyword.value().isEmpty())
        logic.searchNotes(logic.state.keyword.value());
    else
        logic.filterNotesByGroup(logic.state.groupFilter.value());
    // The signal reports changes only, so an editor that was already open in the state has to be
    // shown by a direct call.
    showEditor();
}

// Builds the search row and the card grid, and connects them to NotesLogic. Child widgets are
// filled before their signals are connected, so building the page does not start a search or a
// filter by itself.
QWidget* NotesPage::buildList()
{
    NotesLogic& logic = NotesLogic::instance();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Below the window's caption buttons.
    layout->setContentsMargins(24, 56, 24, 12);
    layout->setSpacing(16);

    auto* bar = new QHBoxLayout;
    m_search = new QLineEdit(logic.state.keyword.value(), page);
    m_search->setObjectName(QStringLiteral("NoteSearchField"));
    m_search->setPlaceholderText(QCoreApplication::translate("NotesPage", "搜索框"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText), 16),
                        QLineEdit::LeadingPosition);
    bar->addWidget(m_search, 1);
    m_groupFilter = new QComboBox(page);
    m_groupFilter->setObjectName(QStringLiteral("NoteGroupFilter"));
    m_groupFilter->setMinimumWidth(160);
    bar->addWidget(m_groupFilter);
    const QColor iconColor = palette().color(QPalette::Text);
    auto* add = iconButton(QStringLiteral("plus"), iconColor, QCoreApplication::translate("NotesPage", "新建分组"), page);
    add->setObjectName(QStringLiteral("NoteAddGroupButton"));
    auto* edit = iconButton(QStringLiteral("edit"), iconColor, QCoreApplication::translate("NotesPage", "分组管理"), page);
    edit->setObjectName(QStringLiteral("NoteManageGroupsButton"));
    bar->addWidget(add);
    bar->addWidget(edit);
    layout->addLayout(bar);

    m_cards = new QListView(page);
    m_cards->setObjectName(QStringLiteral("NoteCards"));
    m_cards->setViewMode(QListView::IconMode);
    m_cards->setFlow(QListView::LeftToRight);
    m_cards->setWrapping(true);
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setMovement(QListView::Static);
    m_cards->setUniformItemSizes(true);
    m_cards->setSpacing(0);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setMouseTracking(true);
    m_cards->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->viewport()->setAttribute(Qt::WA_Hover);
    m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new NoteCardModel(m_cards);
    m_delegate = new NoteCardDelegate(m_cards);
    m_cards->setModel(m_model);
    m_cards->setItemDelegate(m_delegate);
    // The viewport gets the resizes and mouse events, the view gets the keys. The delegate is set
    // before this because layoutCards() uses it on a resize.
    m_cards->viewport()->installEventFilter(this);
    m_cards->installEventFilter(this);
    layout->addWidget(m_cards, 1);

    fillGroupFilter();
    connect(&core::NoteGroupsServiceLogic::instance().state().noteGroups, &platform::ObservableBase::changed, this,
            &NotesPage::fillGroupFilter);
    // The keyword is stored before the search runs, as NotesLogic repeats the search from the
    // state after a note is saved or deleted.
    connect(m_search, &QLineEdit::textChanged, this, [](const QString& text) {
        NotesLogic::instance().state.keyword.set(text);
        NotesLogic::instance().searchNotes(text);
    });
    // Reacts to the user's choice alone; fillGroupFilter() can clear and refill the box without
    // starting a fetch. The stored id is also the group a new note is created in.
    connect(m_groupFilter, &QComboBox::activated, this, [this](int index) {
        const QString id = m_groupFilter->itemData(index).toString();
        NotesLogic::instance().state.groupFilter.set(id);
        NotesLogic::instance().filterNotesByGroup(id);
    });
    connect(add, &QPushButton::clicked, this, [this] { NotesLogic::instance().addGroupDialog(this); });
    connect(edit, &QPushButton::clicked, this, [this] { NoteDialogs::manageGroups(this); });
    return page;
}

// Rebuilds the box when the groups change. The selection is restored from the state, because
// clear() drops the one in the box. An empty filter counts as "all", and a group that is no longer
// there gives -1 from findData(), which becomes index 0, the entry for all groups.
void NotesPage::fillGroupFilter()
{
    const QString chosen = NotesLogic::instance().state.groupFilter.value();
    m_groupFilter->clear();
    m_groupFilter->addItem(QCoreApplication::translate("NotesPage", "全部分组"), QStringLiteral("all"));
    for (const core::NoteGroupModel& group : core::NoteGroupsServiceLogic::instance().state().noteGroups)
        m_groupFilter->addItem(group.name, group.id);
    const int index = m_groupFilter->findData(chosen.isEmpty() ? QStringLiteral("all") : chosen);
    m_groupFilter->setCurrentIndex(std::max(index, 0));
}

// Brings the stack in line with the state. An old editor is removed first in either case, so
// reopening builds a fresh one from currentNote and does not reuse the widget. The flag alone is
// not enough to open: without a current note the list is shown.
void NotesPage::showEditor()
{
    NotesLogic& logic = NotesLogic::instance();
    const bool open = logic.state.editorOpen.value() && logic.state.currentNote.value().has_value();
    if (m_editor) {
        m_stack->removeWidget(m_editor);
        delete m_editor; // saves what was typed since the last save
        m_editor = nullptr;
    }
    if (!open) {
        m_stack->setCurrentWidget(m_list);
        m_cards->setFocus();
        return;
    }
    const core::NoteModel note = *logic.state.currentNote.value();
    if (note.type == core::NoteModel::Type::markdown)
        m_editor = new NoteEditorMarkdownPage(note, m_stack);
    else
        m_editor = new NoteEditorPage(note, m_stack);
    m_stack->addWidget(m_editor);
    m_stack->setCurrentWidget(m_editor);
}

// Row 0 is the card for a new note and offers the two note types; `more` has no effect there. For
// the other rows `more` chooses between the action sheet and opening the note. A row without a
// note does nothing.
void NotesPage::activateCard(int row, bool more)
{
    NotesLogic& logic = NotesLogic::instance();
    if (row == 0) {
        // Captures nothing and fetches the controller when it runs, so the action does not depend
        // on this call's locals.
        auto create = [](core::NoteModel::Type type) {
            NotesLogic& l = NotesLogic::instance();
            l.openEditor(l.createNewNote(type));
        };
        NoteDialogs::bottomSheet({{QCoreApplication::translate("NotesPage", "富文本"), [create] { create(core::NoteModel::Type::richText); },
                                   QStringLiteral("NoteNewRichText")},
                                  {QStringLiteral("MarkDown"), [create] { create(core::NoteModel::Type::markdown); },
                                   QStringLiteral("NoteNewMarkdown")}},
                                 this);
        return;
    }
    const auto note = m_model->noteAt(row);
    if (!note)
        return;
    if (!more) {
        logic.openEditor(*note);
        return;
    }
    // The sheet's actions keep their own copy of the note, not the row, since the list may be
    // filled again before one is chosen. The QPointer turns null if the page is deleted in the
    // meantime, where a plain pointer would dangle.
    const core::NoteModel chosen = *note;
    QPointer<NotesPage> self(this);
    NoteDialogs::bottomSheet(
        {{QCoreApplication::translate("NotesPage", "更改分组"), [self, chosen] { NoteDialogs::changeGroup(chosen, self); },
          QStringLiteral("NoteChangeGroup")},
         {QCoreApplication::translate("NotesPage", "锁定"),
          [] { showToastFlat(QCoreApplication::translate("NotesPage", "该功能内部测试中"), QCoreApplication::translate("NotesPage", "提示"), ToastKind::Warning); },
          QStringLiteral("NoteLock")},
         {QCoreApplication::translate("NotesPage", "删除"), [self, chosen] { NoteDialogs::confirmDelete(chosen, self); },
          QStringLiteral("NoteDelete")}},
        this);
}

// A resize is used and then passed on, because the view needs it as well. Handled clicks and keys
// are consumed.
bool NotesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cards->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    if (watched == m_cards->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_cards->indexAt(at);
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            // Shrinks the cell to the card before looking for the button: a cell of 200 by 100
            // gives a card of 192 by 92, inset by 4 on each side. Clicks in the cell but off the
            // button open the note.
            const QRect card = m_cards->visualRect(index).adjusted(4, 4, -4, -4);
            activateCard(index.row(), NoteCardDelegate::moreButtonRect(card).contains(at));
            return true;
        }
    }
    if (watched == m_cards && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With no current card the row is -1, which fails each of the tests below.
        const int row = m_cards->currentIndex().isValid() ? m_cards->currentIndex().row() : -1;
        if (row >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            activateCard(row);
            return true;
        }
        // Row 0 is left out here and for Delete, as it holds no note that could be moved or
        // deleted; Enter and Space above do accept it.
        if (row > 0 && (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier))) {
            activateCard(row, true);
            return true;
        }
        if (row > 0 && key->key() == Qt::Key_Delete) {
            if (const auto note = m_model->noteAt(row))
                NoteDialogs::confirmDelete(*note, this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Derives the card size from the viewport's width. At 1000 px with a 16 px scroll bar, 982 remain,
// (982 - 8) / 4 gives 243, and the grid becomes 243 by 121. Four such cards take 972 px and still
// fit the 984 left beside the bar. The lower limit of 160 wins in a narrow window, where fewer
// than four cards fit in a row.
void NotesPage::layoutCards()
{
    // Four cards a row, each twice as wide as high.
    // Room for a scroll bar, so the cards do not wrap again when one shows.
    const int width = m_cards->viewport()->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    const int card = std::max(160, (width - cardSpacing) / cardsPerRow);
    // Skips the costly layout when the size stays the same, as when just the height changed or the
    // division rounds the difference away: in the example above, widths from 998 to 1001 all give
    // 243.
    if (card == m_delegate->cardWidth())
        return;
    // The delegate's width and the grid are set together before the layout, so that cards and
    // cells agree when the items are placed.
    m_delegate->setCardWidth(card);
    m_cards->setGridSize(QSize(card, card / 2));
    m_cards->doItemsLayout();
}

} // namespace orvane::view
