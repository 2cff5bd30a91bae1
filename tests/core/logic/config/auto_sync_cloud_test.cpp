// The automatic cloud sync check and which catalogue changes run it.
#include "../../logic/service_fixture.h"

#include "core/common/util/common_util.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/highlight/highlight_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/notes_service_logic.h"

#include <stdexcept>

using namespace orvane;
using namespace orvane::core;

namespace {
using AutoSyncCloudTest = test::ServiceFixture;
} // namespace

// Each round uses a different stored sync time and checks both the returned flag and the number of
// uploads, so a wrong answer and a wrong action are both noticed.
TEST_F(AutoSyncCloudTest, UploadsStartOnlyWhenSyncTimeIsOnChange)
{
    struct Case {
        std::optional<SyncTime> syncTime; // nothing: the setting is not stored
        bool uploads;
    };
    for (const Case c : {Case{SyncTime::BeforeClose, false}, Case{SyncTime::OnChange, true},
                         Case{SyncTime::Never, false}, Case{std::nullopt, false}}) {
        // The counter belongs to the fixture and lasts through all rounds, so it starts from zero
        // here to make the expected 0 or 1 hold for this round alone.
        m_uploads = 0;
        if (c.syncTime) {
            countUploads(*c.syncTime);
        } else {
            // Called without an argument, countUploads() sets things up so that changes do upload.
            // Deleting the stored setting afterwards leaves its absence as the reason for no
            // upload.
            countUploads();
            ASSERT_TRUE(box("configs")->deleteKey(QStringLiteral("sync_time")));
        }
        EXPECT_EQ(autoSyncCloud(), c.uploads);
        EXPECT_EQ(m_uploads, c.uploads ? 1 : 0);
        restart();
    }
}

TEST_F(AutoSyncCloudTest, WithoutACloudClientOrWhenTheUploadThrowsTheChangeStillSucceeds)
{
    countUploads();
    test::ScriptedCloudService::uninstall();
    EXPECT_FALSE(autoSyncCloud());

    test::ScriptedCloudService::install().changed = [] { throw std::runtime_error("network down"); };
    GroupModel group;
    group.id = newId();
    group.name = QStringLiteral("prod");
    group.color = QStringLiteral("FF2196F3");
    EXPECT_TRUE(GroupServiceLogic::instance().addGroup(group));
    EXPECT_EQ(GroupServiceLogic::instance().state().groups.size(), 1);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("network down")));
}

// Runs one change after another and counts the uploads each one causes. The table is the list of
// which changes trigger the check, so a new synced operation needs a row here.
TEST_F(AutoSyncCloudTest, AddsAndEditsOfSyncedCataloguesRunTheCheckDeletionsDoNot)
{
    // Needed so that a row without an upload can be put down to the operation itself and not to
    // the sync setting.
    countUploads();
    // These models are shared by the rows of their kind, so the add, the update and the delete all
    // address the same id.
    HostModel host;
    host.id = QStringLiteral("h1");
    host.name = host.ipAddress = host.username = QStringLiteral("x");
    host.groupId = QStringLiteral("default");
    GroupModel group;
    group.id = QStringLiteral("g1");
    CertificateModel key;
    key.id = QStringLiteral("k1");
    CommandModel snippet;
    snippet.id = QStringLiteral("c1");
    CommandGroupModel snippetGroup;
    snippetGroup.id = QStringLiteral("cg1");
    NoteModel note;
    note.id = QStringLiteral("n1");
    NoteGroupModel noteGroup;
    noteGroup.id = QStringLiteral("ng1");
    ForwardModel forward;
    forward.uuid = QStringLiteral("f1");
    HighlightModel rule = HighlightServiceLogic::builtInRule();

    // The calls are wrapped in functions so that nothing runs while the table is built. They
    // capture the models by reference, which means a field changed by one call is seen by the
    // next, and the models have to outlive the loop.
    struct Case {
        const char* what;
        std::function<StoreStatus()> run;
        bool syncs;
    };
    // Row order matters: within each kind the record is added first and deleted last, so updates
    // and deletes find what earlier rows stored. Editing a host does not sync, unlike editing
    // groups, certificates, snippets or notes. Port forwards and highlight rules do not sync even
    // when added.
    const Case cases[] = {
        {"addHost", [&] { return HostServiceLogic::instance().addHost(host); }, true},
        {"updateHost", [&] { return HostServiceLogic::instance().updateHost(host); }, false},
        {"deleteHost", [&] { return HostServiceLogic::instance().deleteHost(host.id); }, false},
        {"addGroup", [&] { return GroupServiceLogic::instance().addGroup(group); }, true},
        {"updateGroup", [&] { return GroupServiceLogic::instance().updateGroup(group); }, true},
        {"deleteGroup", [&] { return GroupServiceLogic::instance().deleteGroup(group.id); }, false},
        {"addCertificate", [&] { return CertificateServiceLogic::instance().addCertificate(key); }, true},
        {"updateCertificate", [&] { return CertificateServiceLogic::instance().updateCertificate(key); }, true},
        {"deleteCertificate", [&] { return CertificateServiceLogic::instance().deleteCertificate(key.id); }, false},
        {"addCommand", [&] { return CommandServiceLogic::instance().addCommand(snippet); }, true},
        {"updateCommand", [&] { return CommandServiceLogic::instance().updateCommand(snippet); }, true},
        {"deleteCommand", [&] { return CommandServiceLogic::instance().deleteCommand(snippet.id); }, false},
        {"addCommandGroup", [&] { return CommandServiceLogic::instance().addCommandGroup(snippetGroup); }, true},
        {"updateCommandGroup", [&] { return CommandServiceLogic::instance().updateCommandGroup(snippetGroup); }, true},
        {"deleteCommandGroup", [&] { return CommandServiceLogic::instance().deleteCommandGroup(snippetGroup.id); }, false},
        {"addNote", [&] { return NotesServiceLogic::instance().addNote(note); }, true},
        {"updateNote", [&] { return NotesServiceLogic::instance().updateNote(note); }, true},
        {"deleteNote", [&] { return NotesServiceLogic::instance().deleteNote(note.id); }, false},
        {"addGroup (notes)", [&] { return NoteGroupsServiceLogic::instance().addGroup(noteGroup); }, true},
        {"updateGroup (notes)", [&] { return NoteGroupsServiceLogic::instance().updateGroup(noteGroup); }, true},
        {"deleteGroup (notes)", [&] { return NoteGroupsServiceLogic::instance().deleteGroup(noteGroup.id); }, false},
        {"addForward", [&] { return ForwardServiceLogic::instance().addForward(forward); }, false},
        {"deleteForward", [&] { return ForwardServiceLogic::instance().deleteForward(forward.uuid); }, false},
        {"addHighlight", [&] { return HighlightServiceLogic::instance().addHighlight(rule); }, false},
        {"deleteHighlight", [&] { return HighlightServiceLogic::instance().deleteHighlight(rule.id); }, false},
    };
    for (const Case& c : cases) {
        // Comparing with the count before the call gives the uploads of this row alone, and
        // demands exactly one for a syncing change, so a double trigger fails as well.
        const int before = m_uploads;
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(m_uploads - before, c.syncs ? 1 : 0) << c.what;
    }
}
