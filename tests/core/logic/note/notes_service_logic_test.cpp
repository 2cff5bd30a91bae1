#include "../service_fixture.h"

#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/note_groups_state.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/note/notes_state.h"

using namespace orvane;
using core::NoteGroupModel;
using core::NoteModel;
using core::NotesServiceLogic;

namespace {

QStringList ids(const QList<NoteModel>& records) { return test::fieldOf(records, &NoteModel::id); }

core::DateTime at(qint64 minute)
{
    return core::DateTime::fromMillisecondsSinceEpoch(1714571100000 + minute * 60000);
}

NoteModel note(const QString& id, const QString& groupId, qint64 updatedMinute, const QString& title,
               const QString& plainText)
{
    NoteModel n;
    n.id = id;
    n.title = title;
    n.plainText = plainText;
    // The formatted content carries a word that the plain text lacks.
    n.content = QStringLiteral(R"([{"insert":"%1","attributes":{"link":"https://hidden.example"}}])").arg(plainText);
    n.groupId = groupId;
    n.createdAt = at(0);
    n.updatedAt = at(updatedMinute);
    return n;
}

class NotesServiceTest : public test::ServiceFixture {
protected:
    void storeSample()
    {
        NotesServiceLogic& service = NotesServiceLogic::instance();
        ASSERT_TRUE(service.addNote(note(QStringLiteral("n1"), QStringLiteral("g1"), 5, QStringLiteral("Nginx"), QStringLiteral("reload nginx"))));
        ASSERT_TRUE(service.addNote(note(QStringLiteral("n2"), QStringLiteral("g2"), 9, QStringLiteral("backup"), QStringLiteral("rsync to NAS"))));
        ASSERT_TRUE(service.addNote(note(QStringLiteral("n3"), QStringLiteral("g1"), 1, QStringLiteral("ports"), QStringLiteral("nginx on 443"))));
    }
};

} // namespace

TEST_F(NotesServiceTest, FiltersAndSearchesAreExactAndAFullReloadListsNewestFirst)
{
    storeSample();
    NotesServiceLogic& service = NotesServiceLogic::instance();
    EXPECT_EQ(ids(service.state().notes.items()), (QStringList{"n2", "n1", "n3"}));

    struct Case {
        const char* what;
        std::function<void()> run;
        QStringList expected;
    };
    const Case cases[] = {
        {"group g1, key order", [&] { service.fetchNotesByGroupId(QStringLiteral("g1")); }, {"n1", "n3"}},
        {"unknown group", [&] { service.fetchNotesByGroupId(QStringLiteral("none")); }, {}},
        {"all", [&] { service.fetchNotesByGroupId(QStringLiteral("all")); }, {"n2", "n1", "n3"}},
        {"empty group id", [&] { service.fetchNotesByGroupId(QString()); }, {"n2", "n1", "n3"}},
        {"title or plain text, case-sensitive", [&] { service.fetchNotesByKeyword(QStringLiteral("nginx")); }, {"n1", "n3"}},
        {"title only", [&] { service.fetchNotesByKeyword(QStringLiteral("Nginx")); }, {"n1"}},
        {"only in the formatted content", [&] { service.fetchNotesByKeyword(QStringLiteral("hidden")); }, {}},
        {"empty keyword", [&] { service.fetchNotesByKeyword(QString()); }, {"n2", "n1", "n3"}},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(ids(service.state().notes.items()), c.expected) << c.what;
    }
}

TEST_F(NotesServiceTest, EditsCountOnlyFromListedNotesAndEveryChangeListsAllNotesAgain)
{
    storeSample();
    NotesServiceLogic& service = NotesServiceLogic::instance();
    service.fetchNotesByGroupId(QStringLiteral("g2"));

    NoteModel filteredOut = note(QStringLiteral("n1"), QStringLiteral("g1"), 20, QStringLiteral("Nginx"), QStringLiteral("edited"));
    filteredOut.version = 3;
    ASSERT_TRUE(service.updateNote(filteredOut));
    EXPECT_EQ(filteredOut.version, 3);
    EXPECT_EQ(ids(service.state().notes.items()), (QStringList{"n1", "n2", "n3"}));

    NoteModel listed = note(QStringLiteral("n2"), QStringLiteral("g2"), 30, QStringLiteral("backup"), QStringLiteral("edited"));
    ASSERT_TRUE(service.updateNote(listed));
    EXPECT_EQ(listed.version, 1) << "one more than the listed version 0";
    EXPECT_EQ(service.getNoteById(QStringLiteral("n2"))->version, 1);

    service.fetchNotesByKeyword(QStringLiteral("edited"));
    ASSERT_TRUE(service.deleteNote(QStringLiteral("n3")));
    EXPECT_EQ(ids(service.state().notes.items()), (QStringList{"n2", "n1"}));

    restart();
    EXPECT_EQ(ids(NotesServiceLogic::instance().state().notes.items()), (QStringList{"n2", "n1"}));
    EXPECT_EQ(NotesServiceLogic::instance().getNoteById(QStringLiteral("n1"))->version, 3);
}

TEST_F(NotesServiceTest, AGroupFilterOnAnEmptyBoxLeavesTheListAsItIs)
{
    NotesServiceLogic& service = NotesServiceLogic::instance();
    ASSERT_TRUE(service.addNote(note(QStringLiteral("n1"), QStringLiteral("g1"), 1, QStringLiteral("t"), QStringLiteral("p"))));
    ASSERT_TRUE(box("notes")->deleteKey(QStringLiteral("n1"))); // the box empties behind the list
    int notifications = 0;
    QObject::connect(&service.state().notes, &platform::ObservableBase::changed, [&] { ++notifications; });
    service.fetchNotesByGroupId(QStringLiteral("g1"));
    EXPECT_EQ(ids(service.state().notes.items()), QStringList{"n1"});
    EXPECT_EQ(notifications, 0);
}

TEST_F(NotesServiceTest, NoteGroupsPersistAndDeletingOneLeavesItsNotes)
{
    storeSample();
    core::NoteGroupsServiceLogic& groups = core::NoteGroupsServiceLogic::instance();
    NoteGroupModel g;
    g.id = QStringLiteral("g1");
    g.name = QStringLiteral("运维");
    g.createdAt = at(0);
    g.updatedAt = at(0);
    ASSERT_TRUE(groups.addGroup(g));
    g.name = QStringLiteral("ops");
    ASSERT_TRUE(groups.updateGroup(g));
    EXPECT_EQ(g.version, 1);
    NoteGroupModel other = g;
    other.id = QStringLiteral("g0");
    other.version = 6;
    ASSERT_TRUE(groups.updateGroup(other));
    EXPECT_EQ(other.version, 6) << "not listed: keeps its version";
    EXPECT_EQ(groups.state().noteGroups.at(0).id, QStringLiteral("g0"));

    ASSERT_TRUE(groups.deleteGroup(QStringLiteral("g1")));
    restart();
    core::NoteGroupsServiceLogic& again = core::NoteGroupsServiceLogic::instance();
    ASSERT_EQ(again.state().noteGroups.size(), 1);
    EXPECT_FALSE(again.getGroupById(QStringLiteral("g1")));
    NotesServiceLogic::instance().fetchNotesByGroupId(QStringLiteral("g1"));
    EXPECT_EQ(ids(NotesServiceLogic::instance().state().notes.items()), (QStringList{"n1", "n3"}));
}
