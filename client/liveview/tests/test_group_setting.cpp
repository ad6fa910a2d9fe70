// The channel-group window over a data centre in a temporary folder and a scripted main
// window: groups in name order, member rows and their texts, drops, the row icons, clearing
// and saving, and the new-group dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "client/core/nc_global.h"
#include "client/liveview/tests/headless_skin.h"
#include "client/liveview/wnd_nvr_group_setting.h"
#include "client/uikit/multi_item_list.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// Expected texts are looked up by number, so a test checks which text the window chose and not its
// wording.
std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }

// Lookups are answered from the maps, and each box, rename and close is recorded for the test to
// compare. Local id 7 is instance 1 and local id 8 is instance 2; no other NVR exists here.
struct GroupHost : IGroupSettingHost {
    std::map<uint8_t, std::pair<std::string, int>> nvrs{{7, {"North", 4}}, {8, {"South", 2}}};
    // Keyed by device << 8 | channel, so 2 << 8 | 3 = 515 is "Yard". The NVR is not part of the
    // key: both NVRs would get the same name for the same device and channel.
    std::map<uint32_t, std::string> channels{{1 << 8 | 0, "Gate"}, {2 << 8 | 3, "Yard"}};
    // Device numbers alone, so a device listed here is offline on both NVRs.
    std::set<uint8_t> offline;
    std::vector<TRollDevice> devices;
    std::vector<std::string> boxes, saveBoxes, renames;
    int answer = IDYES;
    int closed = 0;
    bool saved = false;
    bool NvrByLocalId(uint8_t id, std::string* name, int* state, uint16_t* ins) override {
        auto it = nvrs.find(id);
        // An unknown id leaves the outputs unwritten; the caller may use them only after true.
        if (it == nvrs.end()) return false;
        *name = it->second.first, *state = it->second.second, *ins = id == 7 ? 1 : 2;
        return true;
    }
    bool LocalIdOfIns(uint16_t ins, uint8_t* id) override {
        if (ins != 1 && ins != 2) return false;
        *id = ins == 1 ? 7 : 8;
        return true;
    }
    bool ChannelName(uint16_t, uint8_t dev, uint8_t chn, std::string* name) override {
        auto it = channels.find(uint32_t(dev) << 8 | chn);
        if (it == channels.end()) return false;
        *name = it->second;
        return true;
    }
    bool DeviceOnline(uint16_t, uint8_t dev) override { return !offline.count(dev); }
    bool FirstEncChn(uint16_t, uint8_t dev, uint8_t* chn, bool* minor) override {
        *chn = 0, *minor = false;
        // Device 9 is the one without an encoder channel, which the drop test needs for its
        // refusal.
        return dev != 9;
    }
    bool NvrDevices(uintptr_t nvr, uint8_t* id, std::vector<TRollDevice>* out) override {
        // 0x77 plays the NVR handle that a drop of a whole NVR carries as its key.
        if (nvr != 0x77) return false;
        *id = 7, *out = devices;
        return true;
    }
    int MessageBox(HWND, const std::string& text, UINT) override {
        boxes.push_back(text);
        return IDOK;
    }
    int SaveBox(const std::string& text, UINT style) override {
        saveBoxes.push_back(text);
        // Only a yes/no question gets the scripted answer; a plain notice is always acknowledged.
        return (style & MB_YESNO) ? answer : IDOK;
    }
    void ShowChnRename(uint16_t ins, uint8_t dev, uint8_t chn) override {
        renames.push_back(std::to_string(ins) + "/" + std::to_string(dev) + "/" + std::to_string(chn));
    }
    void OnGroupSettingClosed(CWndNvrGroupSetting*, bool s) override { closed++, saved = s; }
};

// Each test stores its groups and members first, then calls Open(), and reads the result back
// through the lists, the window's working copy and the records in host_. The window works on raw
// pointers to host_ and center_, so both have to outlive it.
class GroupSetting : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessSkin();
        corvane::win32::SetDataFolder(dir_.Path());
        // The process id keeps the name distinct when several test processes run at once.
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "groupset_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        // The same user number that Group() and Member() put into their records.
        center_->m_tCurUser.NcUserId = 1;
    }
    void TearDown() override {
        // The window goes first, and its remaining messages are handled while the data centre
        // still exists. A test that destroys the window itself must set wnd_ to null, or this
        // would use it again.
        if (wnd_) DestroyWindow(wnd_->GetHWND());
        ua::PumpMessages();
        center_->QuitDB();
        center_.reset();
        global_.reset();
        CPaintManagerUI::FreeLangStrings();
    }
    int32_t Group(const char* name) {
        int32_t id = 0;
        // EXPECT and not ASSERT, because a gtest ASSERT cannot return from a function with a
        // result. After a failure the test runs on with whatever id was set, 0 at first.
        EXPECT_EQ(center_->AddEncGroup(name, 1, &id, true), 0);
        return id;
    }
    // Builds the record only; SetEncGroupDetail stores it. A name too long for the field is cut
    // and still terminated.
    static TGroupEncDetail Member(int32_t group, int nvr, int dev, int chn, const char* name = "") {
        TGroupEncDetail m{};
        m.GroupID = group, m.UserID = 1, m.NvrID = nvr, m.DevID = dev, m.ChnID = chn;
        std::snprintf(m.m_szDevName, sizeof m.m_szDevName, "%s", name);
        return m;
    }
    HWND Open() {
        wnd_ = new CWndNvrGroupSetting(&host_, center_.get());
        EXPECT_TRUE(wnd_->Create(nullptr, "NvrGroupSetting", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
        return wnd_->GetHWND();
    }
    std::vector<std::string> Groups() {
        std::vector<std::string> out;
        for (int i = 0; i < wnd_->GroupList()->GetCount(); i++)
            out.push_back(CMultiItemTypeListUI::NodeOfRow(wnd_->GroupList()->GetItemAt(i))->title);
        return out;
    }
    // The row tags, packed as Tag() packs them, so one comparison checks both the members and
    // their order.
    std::vector<uint32_t> Rows() {
        std::vector<uint32_t> out;
        for (int i = 0; i < wnd_->MemberList()->GetCount(); i++)
            out.push_back(uint32_t(wnd_->MemberList()->GetItemAt(i)->GetTag()));
        return out;
    }
    std::string Cell(int row, int column) { return wnd_->GetItemText(wnd_->MemberList()->GetItemAt(row), row, column); }
    // Clicks icon i (rename, delete, up, down) of member row `row`.
    void ClickIcon(int row, int icon) {
        // Handles pending messages first, so that the icon's rectangle is taken from the row's
        // current layout after an earlier click changed the list.
        ua::PumpMessages();
        auto* r = static_cast<CDevListElementUI*>(wnd_->MemberList()->GetItemAt(row));
        const RECT rc = r->IconRect(icon);
        ASSERT_TRUE(ua::ClickAt(wnd_->GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
        ua::PumpMessages();
    }
    // Tag(7, 2, 3) is 0x070203. Device and channel must stay below 256, or they would run into the
    // field above.
    static uint32_t Tag(int nvr, int dev, int chn) { return uint32_t(nvr) << 16 | uint32_t(dev) << 8 | uint32_t(chn); }

    // Declared first and so destroyed last: the folder outlives the database objects that use it.
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    GroupHost host_;
    CWndNvrGroupSetting* wnd_ = nullptr;
};

TEST_F(GroupSetting, GroupsInNameOrderAndMemberTexts) {
    const int32_t west = Group("West");
    const int32_t east = Group("East");
    ASSERT_TRUE(center_->SetEncGroupDetail(
        {Member(east, 7, 1, 0, "old"), Member(east, 8, 2, 3, "Stored"), Member(east, 9, 4, 0), Member(west, 7, 2, 3)}));
    host_.offline.insert(2);
    HWND h = Open();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"East", "West"}));
    // Nothing was selected by the test: the window opens on the first group in name order and
    // lists its members in stored order.
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{Tag(7, 1, 0), Tag(8, 2, 3), Tag(9, 4, 0)}));
    EXPECT_EQ(Cell(0, 0), "1 ");
    EXPECT_EQ(Cell(0, 1), "North");
    EXPECT_EQ(Cell(0, 2), "Gate");    // from the logged-in NVR's cache
    // The host would answer "Yard" for device 2, channel 3, so "Stored" proves that its cache was
    // not used for this NVR.
    EXPECT_EQ(Cell(1, 2), "Stored");  // not logged in: the stored name
    EXPECT_EQ(Cell(1, 3), Lang(30414));
    EXPECT_EQ(Cell(0, 3), Lang(30413));
    EXPECT_EQ(Cell(2, 1), "");  // an NVR no longer known
    EXPECT_NE(Cell(0, 4).find("group_enc_down.png"), std::string::npos);
    // GROUP_WINDOW_SHOT=<file.png> writes a picture of the window (the fixture
    // tests/fixtures/group_setting_wnd.png is one).
    if (const char* out = getenv("GROUP_WINDOW_SHOT")) {
        EXPECT_TRUE(ua::Snapshot(h, out));
    }
    wnd_->GroupList()->SelectItem(1);
    ua::PumpMessages();
    EXPECT_EQ(Rows(), std::vector<uint32_t>{Tag(7, 2, 3)});
}

TEST_F(GroupSetting, DropsAddOneChannelPerDeviceUpToSixtyFour) {
    const int32_t id = Group("East");
    Open();
    // Any other data type is refused with false. The key is instance << 16 | device << 8 |
    // channel, here instance 1, which the host maps to local id 7.
    EXPECT_FALSE(wnd_->OnDrop("Other", 2, 1 << 16 | 1 << 8));
    // The tree's key carries the row's online mark above the NVR instance.
    EXPECT_TRUE(wnd_->OnDrop("MDLDragDataObject", 3, 1u << 24 | 1 << 16 | 1 << 8 | 0));
    EXPECT_TRUE(wnd_->OnDrop("MDLDragDataObject", 2, 1 << 16 | 1 << 8 | 1));  // same device: nothing
    EXPECT_EQ(Rows(), std::vector<uint32_t>{Tag(7, 1, 0)});
    ASSERT_EQ(wnd_->Members().size(), 1u);
    EXPECT_EQ(wnd_->Members()[0].GroupID, id);
    EXPECT_STREQ(wnd_->Members()[0].m_szDevName, "Gate");
    // No encoder channel is found for device 9, so text 200 appears. The drop still counts as
    // handled, and no row is added, as Rows()[1] shows further down.
    EXPECT_TRUE(wnd_->OnDrop("MDLDragDataObject", 4, 1 << 16 | 9 << 8));
    EXPECT_EQ(host_.boxes.back(), Lang(200));
    // An NVR with 70 cameras: 64 rows, then text 199.
    for (int d = 10; d < 80; d++) host_.devices.push_back(TRollDevice{uint8_t(d), true, 2, true, false});
    EXPECT_TRUE(wnd_->OnDrop("MDLDragDataObject", 1, 0x77));
    // One row was there already, so 63 of the 70 cameras fit and 7 are left out.
    EXPECT_EQ(Rows().size(), 64u);
    EXPECT_EQ(Rows()[1], Tag(7, 10, 2));
    EXPECT_EQ(host_.boxes.back(), Lang(199));
    // Nothing reaches the data centre before "Save"; closing without it keeps the old members.
    EXPECT_TRUE(center_->GetEncGroupMembers().empty());
}

TEST_F(GroupSetting, DropWithoutGroupAsksForOne) {
    Open();
    // True although nothing could be added: the drop was handled by showing the message.
    EXPECT_TRUE(wnd_->OnDrop("MDLDragDataObject", 2, 1 << 16 | 1 << 8));
    EXPECT_EQ(host_.boxes.back(), Lang(30417));
}

TEST_F(GroupSetting, RowIconsRenameDeleteAndMove) {
    const int32_t id = Group("East");
    ASSERT_TRUE(center_->SetEncGroupDetail({Member(id, 7, 1, 0), Member(id, 7, 2, 3), Member(id, 7, 3, 1)}));
    host_.offline.insert(3);
    Open();
    ClickIcon(0, 2);  // up on the first row: nothing
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{Tag(7, 1, 0), Tag(7, 2, 3), Tag(7, 3, 1)}));
    ClickIcon(2, 3);  // down on the last row: nothing
    EXPECT_EQ(Rows()[2], Tag(7, 3, 1));
    // Down on row 0 swaps it with row 1, and the selection moves along with the member to row 1.
    ClickIcon(0, 3);
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{Tag(7, 2, 3), Tag(7, 1, 0), Tag(7, 3, 1)}));
    EXPECT_EQ(wnd_->MemberList()->GetCurSel(), 1);
    EXPECT_EQ(wnd_->Members()[0].DevID, 2);  // the working copy follows
    ClickIcon(2, 2);
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{Tag(7, 2, 3), Tag(7, 3, 1), Tag(7, 1, 0)}));
    // Rename opens the main window's rename window only for an online device.
    ClickIcon(0, 0);
    // Instance, device and channel: the host gets instance 1, not the local id 7 that the row's
    // tag holds.
    EXPECT_EQ(host_.renames, std::vector<std::string>{"1/2/3"});
    // Row 1 is device 3 after the moves, the offline one, so no second rename is recorded.
    ClickIcon(1, 0);
    EXPECT_EQ(host_.renames.size(), 1u);
    ClickIcon(1, 1);
    EXPECT_EQ(Rows(), (std::vector<uint32_t>{Tag(7, 2, 3), Tag(7, 1, 0)}));
    EXPECT_EQ(wnd_->Members().size(), 2u);

    // Save asks, writes the working copy and tells the main window when the window goes.
    host_.answer = IDNO;
    ASSERT_TRUE(ua::Click(wnd_->GetHWND(), "Save"));
    // Answering No leaves all three stored members, although the working copy already holds two.
    EXPECT_EQ(center_->GetEncGroupMembers().size(), 3u);
    host_.answer = IDYES;
    ASSERT_TRUE(ua::Click(wnd_->GetHWND(), "Save"));
    // One question for each click on "Save", and text 367 only after the answer Yes.
    EXPECT_EQ(host_.saveBoxes, (std::vector<std::string>{Lang(30404), Lang(30404), Lang(367)}));
    EXPECT_EQ(center_->GetEncGroupMembers().size(), 2u);
    ASSERT_TRUE(ua::Click(wnd_->GetHWND(), "Clear"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(wnd_->Members().empty());
    // "Clear" empties the working copy alone; the data centre would change only with another save.
    EXPECT_EQ(center_->GetEncGroupMembers().size(), 2u);
    DestroyWindow(wnd_->GetHWND());
    wnd_ = nullptr;
    ua::PumpMessages();
    EXPECT_EQ(host_.closed, 1);
    // The earlier save still counts, even though the later clearing was not saved.
    EXPECT_TRUE(host_.saved);
}

// Each operation icon of a member row names what it does.
TEST_F(GroupSetting, MemberIconsNameTheirOperations) {
    const int32_t id = Group("East");
    ASSERT_TRUE(center_->SetEncGroupDetail({Member(id, 7, 1, 0)}));
    Open();
    ua::PumpMessages();
    auto* row = static_cast<CDevListElementUI*>(wnd_->MemberList()->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    const char* const tips[] = {"Rename", "Delete", "Move Up", "Move Down"};
    for (int i = 0; i < 4; i++) {
        const RECT rc = row->IconRect(i);
        POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        // SetCursorPos takes screen coordinates, while the icon's rectangle is relative to the
        // window.
        ClientToScreen(wnd_->GetHWND(), &at);
        SetCursorPos(at.x, at.y);
        // The same row gives four different tips, depending on which icon the cursor stands over
        // at the time of the call.
        EXPECT_EQ(std::string(row->GetToolTip().GetData()), tips[i]) << i;
    }
}

// A save that the database refuses is not reported as saved.
TEST_F(GroupSetting, ASaveTheDatabaseRefusesSaysSo) {
    Group("East");
    Open();
    // The object itself stays alive, since the window still points to it. TearDown calls QuitDB on
    // it a second time.
    center_->QuitDB();  // the database is gone
    host_.answer = IDYES;
    ASSERT_TRUE(ua::Click(wnd_->GetHWND(), "Save"));
    // The question comes as usual, but the failure text takes the place of text 367.
    EXPECT_EQ(host_.saveBoxes, (std::vector<std::string>{Lang(30404), "The groups could not be saved."}));
}

TEST_F(GroupSetting, NewGroupDialogAndGroupRowDelete) {
    Group("East");
    Open();
    wnd_->ShowNewDialog();
    ua::PumpMessages();
    ASSERT_NE(wnd_->NewDialog(), nullptr);
    HWND dlg = wnd_->NewDialog()->GetHWND();
    // The refusals say why (the English table is loaded).
    ASSERT_TRUE(ua::Click(dlg, "Ok"));
    EXPECT_EQ(host_.boxes.back(), Lang(388));
    EXPECT_EQ(host_.boxes.back(), "Please enter a group name.");
    ua::FindControl(dlg, "GroupName")->SetText("East");
    ASSERT_TRUE(ua::Click(dlg, "Ok"));
    EXPECT_EQ(host_.boxes.back(), Lang(389));
    EXPECT_EQ(host_.boxes.back(), "A group with this name already exists.");
    ua::FindControl(dlg, "GroupName")->SetText("West");
    ASSERT_TRUE(ua::Click(dlg, "Ok"));
    ua::PumpMessages();
    // An accepted name closes the dialog, and the window drops its pointer to it; dlg must not be
    // used from here on.
    EXPECT_EQ(wnd_->NewDialog(), nullptr);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"East", "West"}));
    std::vector<TEncGroupInfo*> stored;
    center_->GetEncGroupList(&stored);
    // A new group is stored at once, without "Save", unlike changes to the members.
    EXPECT_EQ(stored.size(), 2u);
    // The delete icon of a group row takes the selected row away; the group stays.
    ua::PumpMessages();
    auto* row = static_cast<CContainerUI*>(wnd_->GroupList()->GetItemAt(0));
    // The label that draws the delete icon sits two levels down: the row's first child, then that
    // one's first child.
    auto* label = static_cast<CMonitorGroupListItemUI*>(static_cast<CContainerUI*>(row->GetItemAt(0))->GetItemAt(0));
    const RECT rc = label->GetDeleteRect();
    ASSERT_TRUE(ua::ClickAt(wnd_->GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(Groups(), std::vector<std::string>{"West"});
    center_->GetEncGroupList(&stored);
    // Still 2 and not 4, although the vector was already filled: the call replaces its contents.
    // "East" has left the list on screen only, as "Save" was not clicked.
    EXPECT_EQ(stored.size(), 2u);
}

}  // namespace
