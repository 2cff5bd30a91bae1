// Every screen in English: no Chinese left in what a widget shows — its
// text, tool tip, placeholder, the items of its lists and the rows its
// models paint.
#include "../screen_fixture.h"

#include "core/i18n/messages.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/interface_language.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/notes_service_logic.h"
#include "support/connected_session.h"
#include "support/wait_until.h"
#include "view/desktop/startup/app_startup.h"
#include "view/desktop/hosts/add/add_logic.h"
#include "view/desktop/hosts/add/add_page.h"
#include "view/desktop/hosts/hosts_page.h"
#include "view/desktop/hosts/import/ssh_config_import_dialog.h"
#include "view/desktop/index/index_logic.h"
#include "view/desktop/index/index_page.h"
#include "view/desktop/menu/menu_page.h"
#include "view/desktop/note/notes_page.h"
#include "view/desktop/setting/configs_page.h"
#include "view/desktop/setting/highlight_settings_page.h"
#include "view/desktop/setting/settings_wiring.h"
#include "view/desktop/term/monitor/monitor_wiring.h"
#include "view/desktop/term/sftp/sftp_wiring.h"
#include "view/desktop/term/term_page_slots.h"
#include "view/desktop/term/term_wiring.h"
#include "view/desktop/term/tunnel/tunnel_widget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>

using namespace orvane;

namespace {

/// Chinese characters, or the punctuation only Chinese text uses.
bool hasHan(const QString& text)
{
    // Looks at one UTF-16 unit at a time, with both ends of each range included. The ideographic
    // full stop U+3002 falls in the third range and the full-width colon U+FF1A in the fourth,
    // while an arrow such as U+2192 is in none and may stay.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F)
            || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

/// Texts that stay Chinese in English on purpose: the language choice names
/// Chinese in Chinese.
bool meantToStay(const QString& text)
{
    // Compares the whole text, so a longer label that merely contains these two characters is
    // still reported.
    return text == QStringLiteral("中文");
}

// Appends every Chinese header or cell text below the given parent to the list, and calls itself
// for child rows. It reads the model and not the painted view, so rows scrolled out of sight are
// checked too.
void modelTexts(const QAbstractItemModel* model, const QModelIndex& parent, const QString& where, QStringList& found)
{
    for (int column = 0; column < model->columnCount(parent); ++column) {
        // The recursion asks for the headers again at each level. The repeats do no harm, as the
        // caller removes duplicates.
        for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
            if (const QString h = model->headerData(column, Qt::Horizontal, role).toString(); hasHan(h))
                found << where + QStringLiteral(" header: ") + h;
    }
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole}) {
                const QString text = index.data(role).toString();
                if (hasHan(text) && !meantToStay(text))
                    found << where + QStringLiteral(" row: ") + text;
            }
            // Children are looked up from column 0 alone, where Qt models keep them by convention.
            // Doing it for every column could walk the same subtree several times.
            if (column == 0 && model->hasChildren(index))
                modelTexts(model, index, where, found);
        }
    }
}

/// What `root` and its visible descendants show that is Chinese.
QStringList chineseShown(QWidget* root)
{
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren() leaves out the widget it is called on, so the root is added by hand.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A widget also counts as invisible while any of its ancestors is hidden. The root must be
        // shown before this runs, or the result is empty whatever the texts are.
        if (!w->isVisible())
            continue;
        // Gives a label such as QLabel#TunnelArrow, so a failure names the widget that holds the
        // text.
        const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
        QStringList texts{w->toolTip(), w->windowTitle(), w->accessibleName()};
        // The checks below are independent and not an else chain, so a widget adds the texts of
        // each type it matches.
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        // Only the placeholder of an input is taken. Its content is the user's data and may be in
        // any language.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        if (auto* edit = qobject_cast<QTextEdit*>(w))
            texts << edit->placeholderText();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            texts << edit->placeholderText();
        if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            // Takes all the items and not just the current one, since the others show up only when
            // the box is opened.
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
            texts << box->placeholderText();
        }
        // Starts from the view's own root index, so a view that shows one branch of a model
        // answers for that branch only.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            modelTexts(view->model(), view->rootIndex(), where, found);
        for (QAction* action : w->actions())
            texts << action->text() << action->toolTip();
        for (const QString& text : texts) {
            if (hasHan(text) && !meantToStay(text))
                found << where + QStringLiteral(": ") + text;
        }
    }
    found.removeDuplicates();
    return found;
}

// Runs each test with the interface in English, whatever language the machine uses. The window
// from the base fixture serves as parent for the pages.
class EnglishScreensTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The locale lives in one shared object, so it is set before each test and before any page
        // is built. The events are then run so that whatever reacts to the change has finished.
        core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QApplication::processEvents();
    }

    /// Shows `page` in the window and returns what it shows in Chinese.
    QStringList shown(QWidget* page)
    {
        // Giving a widget a new parent hides it, so show() has to come after this. The window
        // becomes the owner, but callers still delete the page themselves, which also takes it out
        // of the window.
        page->setParent(&window);
        page->setGeometry(window.rect());
        page->show();
        QApplication::processEvents();
        return chineseShown(page);
    }

    /// The Chinese left in every visible top-level widget but the window.
    static QStringList shownInDialogs()
    {
        QStringList found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() != QLatin1String("EnglishScreensWindow"))
                found << chineseShown(top);
        return found;
    }

    // Stores a host and returns a copy of it. The id is new on each call, so a test can add
    // several, and the texts are English because the scan would report stored Chinese like any
    // other.
    static core::HostModel host(const QString& name)
    {
        core::HostModel h;
        h.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        h.name = name;
        h.ipAddress = QStringLiteral("127.0.0.1");
        h.port = 1;
        h.groupId = QStringLiteral("default");
        h.username = QStringLiteral("alice");
        h.remark = QStringLiteral("build box");
        h.encoding = QStringLiteral("utf-8");
        // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(core::HostServiceLogic::instance().addHost(h).ok());
        return h;
    }
};

} // namespace

TEST_F(EnglishScreensTest, TheMainPagesShowNoChinese)
{
    window.setObjectName(QStringLiteral("EnglishScreensWindow"));
    // The data is stored before any page is built, so the lists have rows to be checked and not
    // just their empty state.
    host(QStringLiteral("web-1"));
    host(QStringLiteral("db-1"));
    core::NoteModel note;
    note.id = QStringLiteral("n1");
    note.title = QStringLiteral("Deploy");
    note.content = note.plainText = QStringLiteral("steps");
    note.createdAt = note.updatedAt = core::DateTime::now();
    ASSERT_TRUE(core::NotesServiceLogic::instance().addNote(note).ok());
    struct Page {
        const char* name;
        // Holds a factory rather than a widget, so each page is built on its own turn in the loop.
        std::function<QWidget*()> make;
    };
    const Page pages[] = {
        {"menu", [] { return new view::MenuPage; }},
        {"hosts", [] { return new view::HostsPage; }},
        {"notes", [] { return new view::NotesPage; }},
        {"settings", [] { return new view::ConfigsPage; }},
        {"highlight rules", [] { return new view::HighlightSettingsPage; }},
    };
    for (const Page& page : pages) {
        QWidget* widget = page.make();
        EXPECT_EQ(shown(widget), QStringList()) << page.name;
        // Deleted before the next one is built, so pages do not pile up in the shared window.
        delete widget;
    }
}

TEST_F(EnglishScreensTest, TheHostEditorShowsNoChineseOnAnyTab)
{
    window.setObjectName(QStringLiteral("EnglishScreensWindow"));
    host(QStringLiteral("jump-1"));
    auto* editor = new view::AddPage(&window);
    editor->show();
    QApplication::processEvents();
    for (int tab : {0, 1, 3, 4, 5}) {
        // The tab is switched through the shared logic object and not on the editor. The events
        // have to run before the scan, as it reads only what is visible by then.
        view::AddLogic::instance().changeTab(tab);
        QApplication::processEvents();
        EXPECT_EQ(chineseShown(editor), QStringList()) << "tab " << tab;
    }
    delete editor;
}

TEST_F(EnglishScreensTest, TheImportDialogShowsNoChinese)
{
    window.setObjectName(QStringLiteral("EnglishScreensWindow"));
    core::SshConfigPlaces places = core::SshConfigImport::userPlaces();
    auto* dialog = new view::SshConfigImportDialog(places, &window);
    // Opened with show(), which returns at once. A modal exec() would hold the test until somebody
    // closed the dialog.
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(chineseShown(dialog), QStringList());
    delete dialog;
}

// The terminal page's side panel views and status bar over a live session.
TEST_F(EnglishScreensTest, TheSessionViewsShowNoChinese)
{
    window.setObjectName(QStringLiteral("EnglishScreensWindow"));
    // Declared before the session that connects to it, so the session is torn down first while its
    // peer still exists.
    test::SshPeer peer;
    ORVANE_START_PEER(peer);
    test::ConnectedSession s(peer);
    // Waits up to 40 seconds for the first process list, so the monitor has rows to check when its
    // panel is built.
    ASSERT_TRUE(test::waitUntil([&] { return !s.monitor().topProcesses.value().topProcesses.isEmpty(); }, 40000));
    // The wiring comes before the factories are fetched from the slots. The checks in the loop
    // stop the test if a slot is empty.
    view::wireTerminals();
    view::wireSftp();
    view::wireMonitor();
    for (view::PanelView panel : {view::PanelView::Monitor, view::PanelView::Sftp, view::PanelView::Snippets}) {
        const auto factory = view::TermPageSlots::panelView(panel);
        ASSERT_TRUE(factory);
        QWidget* content = factory(s.model.get(), nullptr);
        ASSERT_TRUE(content);
        // This size holds just for the wait, as shown() later stretches the panel to the window.
        // The wait's condition is never true, so it runs its full three seconds and its result is
        // ignored.
        content->resize(420, 800);
        // Let the first figures and listings arrive.
        test::waitUntil([] { return false; }, 3000);
        EXPECT_EQ(shown(content), QStringList()) << int(panel);
        // Built on a raw pointer to the session's model, so it has to go before the session does.
        delete content;
    }
    QWidget* bar = view::TermPageSlots::statusBar()(s.model.get(), nullptr);
    ASSERT_TRUE(bar);
    EXPECT_EQ(shown(bar), QStringList());
    delete bar;
    auto* tunnels = new view::TunnelWidget(s.model.get(), &window);
    tunnels->show();
    QApplication::processEvents();
    EXPECT_EQ(chineseShown(tunnels), QStringList());
    delete tunnels;
}

// Changing the language on the settings page rebuilds what is shown.
TEST_F(EnglishScreensTest, ChangingTheLanguageRetranslatesTheMenuAtOnce)
{
    auto* menu = new view::MenuPage(&window);
    menu->show();
    QApplication::processEvents();
    EXPECT_EQ(chineseShown(menu), QStringList());
    core::Messages::instance().setLocale(QLocale(QLocale::Chinese, QLocale::China));
    QApplication::processEvents();
    // This also proves the scan itself: if it could not find Chinese in a menu that has some, the
    // empty results elsewhere would mean nothing.
    EXPECT_NE(chineseShown(menu), QStringList());
    core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::processEvents();
    EXPECT_EQ(chineseShown(menu), QStringList());
    delete menu;
}

// The language row of the settings page: choosing English stores the
// setting, and the page shown and the menu speak English at once; choosing
// Chinese brings the Chinese back.
TEST_F(EnglishScreensTest, ChoosingALanguageOnTheSettingsPageTakesEffectAtOnce)
{
    ASSERT_TRUE(core::ConfigServiceLogic::instance().initialMerge());
    // Overrides the English of the common set-up: this test starts in Chinese, and from the next
    // line on the stored setting decides the language.
    ASSERT_TRUE(core::Settings::set(core::Settings::language, core::InterfaceLanguage::Chinese));
    core::followLanguageSetting(&window);
    view::wireTerminals();
    view::wireSettings();
    auto* index = new view::IndexPage(&window);
    index->setGeometry(window.rect());
    static_cast<QWidget*>(index)->show();
    view::IndexLogic::instance().navigate(QStringLiteral("/setting"));
    QApplication::processEvents();
    // Looks up the row and its box afresh on every call, because a language change may rebuild the
    // page and leave earlier pointers dangling. A failed ASSERT leaves just this lambda, not the
    // test.
    const auto choose = [&](const QString& label) {
        auto* row = index->currentPage()->findChild<QWidget*>(QStringLiteral("ConfigRow_language"));
        ASSERT_TRUE(row);
        auto* box = row->findChild<QComboBox*>(QStringLiteral("ConfigOptionBox"));
        ASSERT_TRUE(box);
        const int at = box->findText(label);
        ASSERT_GE(at, 0) << label.toStdString();
        box->setCurrentIndex(at);
        // Qt emits activated only when a user picks an item, not for setCurrentIndex(), so the
        // signal is sent by hand.
        emit box->activated(at);
        QApplication::processEvents();
        // The second pass runs work that was queued while the first one was handling the change.
        QApplication::processEvents();
    };
    // Checks the starting point, so that the empty list after choosing English is a real change.
    ASSERT_NE(chineseShown(index->currentPage()), QStringList());
    choose(QStringLiteral("English"));
    EXPECT_EQ(core::Settings::get(core::Settings::language), core::InterfaceLanguage::English);
    EXPECT_EQ(chineseShown(index->currentPage()), QStringList());
    EXPECT_EQ(chineseShown(index->menu()), QStringList());
    choose(QStringLiteral("中文"));
    EXPECT_EQ(core::Settings::get(core::Settings::language), core::InterfaceLanguage::Chinese);
    EXPECT_NE(chineseShown(index->currentPage()), QStringList());
    // This label is in Chinese, so it can be found only because the step before brought the
    // Chinese page back.
    choose(QStringLiteral("跟随系统"));
    EXPECT_EQ(core::Settings::get(core::Settings::language), core::InterfaceLanguage::System);
    // Following the system has to end in the system's own locale, not in the Chinese or English
    // chosen last.
    EXPECT_EQ(core::Messages::instance().locale.value(), QLocale::system());
    delete index;
}
