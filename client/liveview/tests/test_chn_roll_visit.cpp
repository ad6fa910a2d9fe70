// The channel-roll window over a data centre in a temporary folder, a scripted monitor window
// and a pane container of scripted play windows: scheme and stream rows, drops, the dwell
// time, starting and stopping the pane's roll, deleting schemes and the name dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>

#include "client/core/nc_global.h"
#include "client/liveview/monitor_wnd_chn_roll_visit.h"
#include "client/liveview/monitor_wnd_desktop_new_scheme.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "client/liveview/tests/headless_skin.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// Checks the roll window against a real data centre and real panes, with only the host, the play
// windows and the body's owner scripted. The fixture builds the database, then the panes, and a
// test adds schemes and sets host answers before opening the window, because the window picks its
// first selection while opening. Clicks and drops then go through the window, and results are read
// from three sides: the rows shown, the scheme stored in the data centre and the boxes the host
// recorded. Panes and window share the host's `paneCycle`, so a roll started in one is seen by the
// other.
std::string Lang(int n) { return CPaintManagerUI::GetLangString(n); }

// Packs a stream as a scheme stores it: NVR local id in the lowest byte, then device, channel and
// the major flag. Entry(7, 1, 0, true) is 0x01000107, and the minor stream of the same channel is
// 0x00000107.
uint32_t Entry(uint8_t nvr, uint8_t dev, uint8_t chn, bool major) {
    return uint32_t(nvr) | uint32_t(dev) << 8 | uint32_t(chn) << 16 | uint32_t(major) << 24;
}

// Scripted monitor window. NVRs are found by local id, while devices and channels are looked up
// without regard to the instance, so device 3 set offline is offline on each NVR.
struct RollHost : IChnRollHost {
    struct Nvr {
        std::string name;
        int state = 4;
        uint16_t ins = 1;
    };
    // The key is the local id and the last value the instance: North is id 7 on instance 1, South
    // id 8 on instance 2. South's state 2 is what makes its rows show a state text instead of a
    // channel name.
    std::map<uint8_t, Nvr> nvrs{{7, {"North", 4, 1}}, {8, {"South", 2, 2}}};
    // Keyed by device * 256 + channel, so "Yard" (device 1, channel 1) is under 257. A channel
    // missing here makes ChannelName fail.
    std::map<uint32_t, std::string> channels{{1 << 8 | 0, "Gate"}, {1 << 8 | 1, "Yard"}, {3 << 8 | 0, "Hall"}};
    std::set<uint32_t> offline, noEncChn, minor;
    std::vector<TRollDevice> devices;
    std::vector<std::string> boxes;
    int answer = IDYES;
    int gone = 0;
    uint8_t paneCycle[64] = {};
    CMonitorBodyPaneUI* panes[64] = {};

    bool NvrByLocalId(uint8_t id, std::string* name, int* state, uint16_t* ins) override {
        auto it = nvrs.find(id);
        if (it == nvrs.end()) return false;
        *name = it->second.name, *state = it->second.state, *ins = it->second.ins;
        return true;
    }
    bool LocalIdOfIns(uint16_t ins, uint8_t* id) override {
        for (auto& [k, n] : nvrs)
            if (n.ins == ins) return *id = k, true;
        return false;
    }
    bool ChannelName(uint16_t, uint8_t dev, uint8_t chn, std::string* name) override {
        auto it = channels.find(uint32_t(dev) << 8 | chn);
        if (it == channels.end()) return false;
        *name = it->second;
        return true;
    }
    bool DeviceOnline(uint16_t, uint8_t dev) override { return !offline.count(dev); }
    bool FirstEncChn(uint16_t, uint8_t dev, uint8_t* chn, bool* hasMinor) override {
        *chn = 0;
        *hasMinor = minor.count(dev) != 0;
        // The outputs are set in either case; only the result tells that the device has no encoder
        // channel.
        return !noEncChn.count(dev);
    }
    bool NvrDevices(uintptr_t nvr, uint8_t* id, std::vector<TRollDevice>* out) override {
        // 0x77 is the single tree handle this host knows, and it stands for the NVR with local id
        // 7.
        if (nvr != 0x77) return false;
        *id = 7;
        *out = devices;
        return true;
    }
    uint8_t PaneCycle(int pane) override { return paneCycle[pane]; }
    CMonitorBodyPaneUI* PaneOfGlobalIndex(int pane) override { return panes[pane]; }
    int MessageBox(HWND, const std::string& text, UINT style) override {
        boxes.push_back(text);
        // Only a question gets the scripted `answer`; a plain message returns IDOK, so setting
        // IDNO does not disturb it.
        return (style & MB_YESNO) ? answer : IDOK;
    }
    void OnChnRollWndGone(CMonitorWndEncChnRollVisit*) override { gone++; }
};

// The panes roll the data centre's schemes and keep their rolled ids with the host.
struct RollPaneEnv : FakePaneEnv {
    CNcLocalDataCenter* center = nullptr;
    RollHost* host = nullptr;
    // The pane gets the data centre's own record, so an edit made in the window reaches a rolling
    // pane without a copy in between.
    const TCycleInfo* GetCycle(uint8_t id) override { return center->GetCycle(id); }
    uint8_t PaneCycle(int pane) const override { return host->paneCycle[pane]; }
    void SetPaneCycle(int pane, uint8_t id) override { host->paneCycle[pane] = id; }
};

// Fixture with 64 panes in one body and a data centre in a temporary folder. The window is created
// only by Open, so a test can prepare schemes and host state first.
class ChnRollVisit : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessSkin();
        corvane::win32::SetDataFolder(dir_.Path());
        // The process id keeps this name different between test processes running at the same
        // time.
        global_ = std::make_unique<CNcGlobal>(dir_.File("dovivo.ini"), "chnroll_" + std::to_string(getpid()));
        center_ = std::make_unique<CNcLocalDataCenter>(global_.get());
        ASSERT_TRUE(center_->InitDB(false));
        center_->m_tCurUser.NcUserId = 1;
        // The environment must know the data centre and the host before any pane asks for a cycle,
        // since both are reached through these pointers.
        env_.center = center_.get();
        env_.host = &host_;
        owner_.env = &env_;
        for (int i = 0; i < 64; i++) {
            plays_[i].index = i;
            playPtrs_[i] = &plays_[i];
        }
        body_ = new CMonitorBodyUI(&owner_, &env_);
        body_->AttachRange(0, 63, playPtrs_, infos_);
        body_->SetPos(RECT{0, 0, 800, 800});
        // The window finds panes by global index through this table, including panes other than
        // the one it was opened for.
        for (int i = 0; i < 64; i++) host_.panes[i] = body_->Pane(i);
    }
    void TearDown() override {
        // The window goes first and its pending messages are handled while the panes and data
        // centre it points to still exist; deleting those earlier would leave it with dangling
        // pointers.
        if (wnd_) DestroyWindow(wnd_->GetHWND());
        ua::PumpMessages();
        delete body_;
        center_->QuitDB();
        center_.reset();
        global_.reset();
        CPaintManagerUI::FreeLangStrings();
    }
    uint8_t Add(const char* name, std::vector<uint32_t> entries, uint16_t dwell = 30) {
        TCycleInfo c{};
        std::snprintf(c.CycleName, sizeof c.CycleName, "%s", name);
        c.Interval = dwell;
        // `ChnNum` starts at 0 through the value initialisation and ends as the number of entries.
        for (uint32_t e : entries) c.adwChn[c.ChnNum++] = e;
        const uint8_t id = center_->AddCycle(c);
        EXPECT_NE(id, 0) << name;
        // Starts each scheme as unmodified, so a later IsCycleModified can only come from what the
        // test did. An id of 0 means the add failed.
        SetCycleModified(id, false);
        return id;
    }
    HWND Open(int pane = 2) {
        wnd_ = new CMonitorWndEncChnRollVisit(&host_, center_.get());
        // Set before Create, so that opening can select the scheme this pane rolls; a test sets
        // `paneCycle` before calling Open for the same reason.
        wnd_->SetPane(body_->Pane(pane));
        EXPECT_TRUE(wnd_->Create(nullptr, "MonitorWndEncChnRollVisit", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        ua::PumpMessages();
        return wnd_->GetHWND();
    }
    static std::vector<std::string> Titles(CMultiItemTypeListUI* list) {
        std::vector<std::string> out;
        for (int i = 0; list && i < list->GetCount(); i++)
            out.push_back(CMultiItemTypeListUI::NodeOfRow(list->GetItemAt(i))->title);
        return out;
    }
    // Dereferences the lookup directly, so the id must be that of an existing scheme.
    const TCycleInfo& Cycle(uint8_t id) { return *center_->GetCycle(id); }
    std::string SaveIcon(int row) {
        // The label is the first child of the first child of the row. A different kind of label
        // gives an empty string instead of a bad cast.
        auto* l = dynamic_cast<CMonitorECRSchememListItemUI*>(
            static_cast<CContainerUI*>(static_cast<CContainerUI*>(wnd_->SchemeList()->GetItemAt(row))->GetItemAt(0))
                ->GetItemAt(0));
        return l ? l->GetSaveIcon() : "";
    }
    // A drop with the cursor over the stream list.
    bool Drop(uint32_t type, uintptr_t value, bool overList = true) {
        RECT rc = wnd_->StreamList()->GetPos();
        // The middle of the list, or 20 pixels left of its edge at the same height for a drop that
        // should miss.
        POINT pt{overList ? (rc.left + rc.right) / 2 : rc.left - 20, (rc.top + rc.bottom) / 2};
        ClientToScreen(wnd_->GetHWND(), &pt);
        // OnDrop is given no position, so the cursor has to be placed first, in screen
        // coordinates.
        SetCursorPos(pt.x, pt.y);
        return wnd_->OnDrop("MDLDragDataObject", type, value);
    }
    // Clicks the delete icon of a row's label.
    void ClickRowDelete(CMultiItemTypeListUI* list, int row, const char* label) {
        ua::PumpMessages();  // rows laid out
        CControlUI* r = list->GetItemAt(row);
        auto* c = static_cast<CContainerUI*>(static_cast<CContainerUI*>(r)->GetItemAt(0));
        CControlUI* l = c->GetItemAt(0);
        ASSERT_EQ(l->GetName(), label);
        // Scheme and stream labels are separate classes, each with its own delete rectangle, so
        // the one that fits is used and its centre clicked.
        RECT rc{};
        if (auto* scheme = dynamic_cast<CMonitorECRSchememListItemUI*>(l)) rc = scheme->GetDeleteRect();
        if (auto* src = dynamic_cast<CMonitorECREncSrcListItemUI*>(l)) rc = src->GetDeleteRect();
        ASSERT_TRUE(ua::ClickAt(wnd_->GetHWND(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
        ua::PumpMessages();
    }

    // Declared first and therefore destroyed last, after the objects that use the folder.
    corvane_test::CTempDir dir_;
    std::unique_ptr<CNcGlobal> global_;
    std::unique_ptr<CNcLocalDataCenter> center_;
    RollHost host_;
    RollPaneEnv env_;
    FakeBodyOwner owner_;
    FakePlayWnd plays_[64];
    IPanePlayWnd* playPtrs_[64];
    TPaneBrowseInfo infos_[64];
    // The body is deleted by TearDown. The window is ended through DestroyWindow, so a test that
    // destroys it itself must set `wnd_` to null.
    CMonitorBodyUI* body_ = nullptr;
    CMonitorWndEncChnRollVisit* wnd_ = nullptr;
};

TEST_F(ChnRollVisit, ListsTheRolledSchemeWithItsStreamTexts) {
    Add("Front", {Entry(7, 1, 0, true)});
    // Five entries for four rows, one per case: a minor stream, an unknown NVR 9, South in state
    // 2, device 2 without a channel name, and device 3, which is set offline below.
    const uint8_t back = Add(
        "Back",
        {Entry(7, 1, 1, false), Entry(9, 1, 0, true), Entry(8, 1, 0, true), Entry(7, 2, 0, true), Entry(7, 3, 0, true)},
        5);
    host_.paneCycle[2] = back;
    host_.offline.insert(3);
    HWND h = Open();
    EXPECT_EQ(Titles(wnd_->SchemeList()), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(wnd_->SchemeList()->GetCurSel(), 1);  // the scheme the pane rolls
    // An entry of an NVR no longer known gets no row; the others tell their state.
    EXPECT_EQ(Titles(wnd_->StreamList()), (std::vector<std::string>{
                                              "[North]Yard " + Lang(64),
                                              "[South]" + Lang(123) + " " + Lang(63),
                                              "[North]" + Lang(121) + " " + Lang(63),
                                              "[North]Hall" + Lang(122) + " " + Lang(63),
                                          }));
    // Dwell time 5 is shown as 15 and the scheme becomes modified.
    EXPECT_EQ(ua::GetText(h, "RollIntervalTime"), "15");
    EXPECT_EQ(Cycle(back).Interval, 15);
    // Add cleared this mark, so it was the correction from 5 to 15 on opening that set it.
    EXPECT_TRUE(IsCycleModified(back));
    EXPECT_EQ(SaveIcon(1), "ecr_scheme_item_icon_save.png");
    EXPECT_TRUE(ua::IsEnabled(h, "Clear"));
    EXPECT_TRUE(ua::IsVisible(h, "Start"));
    // ROLL_WINDOW_SHOT=<file.png> writes a picture of the window (the fixture
    // tests/fixtures/chn_roll_wnd.png is one).
    if (const char* out = getenv("ROLL_WINDOW_SHOT")) {
        EXPECT_TRUE(ua::Snapshot(h, out));
    }

    // Typing 14 keeps the scheme's time; "Start" then names the bounds.
    ua::FindControl(h, "RollIntervalTime")->SetText("14");
    // The test calls the handler itself after changing the text; 14 lies below the lower bound of
    // 15, so the scheme is not touched.
    wnd_->OnIntervalChanged();
    EXPECT_EQ(Cycle(back).Interval, 15);
    ASSERT_TRUE(ua::Click(h, "Start"));
    // The field still reads 14, so "Start" refuses and its message has to contain both limits, 15
    // and 3600.
    EXPECT_NE(host_.boxes.back().find("15"), std::string::npos) << host_.boxes.back();
    EXPECT_NE(host_.boxes.back().find("3600"), std::string::npos);
    EXPECT_FALSE(IsCycleModified(back));  // saved before the check
    ua::FindControl(h, "RollIntervalTime")->SetText("20");
    wnd_->OnIntervalChanged();
    EXPECT_EQ(Cycle(back).Interval, 20);
    EXPECT_TRUE(IsCycleModified(back));
}

TEST_F(ChnRollVisit, DropsAddStreamsOnceAndRewriteTheScheme) {
    const uint8_t id = Add("Front", {});
    host_.minor.insert(1);
    HWND h = Open();
    // Data of another kind is not accepted at all, while the drop beside the list returns true and
    // changes nothing.
    EXPECT_FALSE(wnd_->OnDrop("OtherData", 2, 1 << 16 | 1 << 8));
    EXPECT_TRUE(Drop(3, 1 << 16 | 1 << 8, false));  // beside the list: nothing
    EXPECT_TRUE(Titles(wnd_->StreamList()).empty());
    // A camera whose device offers a minor stream: two rows, major first. The tree's key
    // carries the row's online mark above the NVR instance.
    EXPECT_TRUE(Drop(2, 1u << 24 | 1 << 16 | 1 << 8 | 0));
    EXPECT_EQ(Titles(wnd_->StreamList()),
              (std::vector<std::string>{"[North]Gate " + Lang(63), "[North]Gate " + Lang(64)}));
    EXPECT_EQ(Cycle(id).ChnNum, 2);
    // The dropped key has the channel lowest, then device and instance. The stored entry starts
    // with the NVR's local id, so instance 1 in the key has become 7 here.
    EXPECT_EQ(Cycle(id).adwChn[0], Entry(7, 1, 0, true));
    EXPECT_EQ(Cycle(id).adwChn[1], Entry(7, 1, 0, false));
    EXPECT_TRUE(IsCycleModified(id));
    EXPECT_TRUE(ua::IsEnabled(h, "Clear"));
    // The same stream again: one row, now selected.
    EXPECT_TRUE(Drop(3, 2u << 24 | 1 << 16 | 1 << 8 | 0));
    EXPECT_EQ(Titles(wnd_->StreamList()).size(), 2u);
    // Row 0 is the major stream, the one this drop names; the top byte differs from the first
    // drop's and must not make it count as new.
    EXPECT_EQ(wnd_->StreamList()->GetCurSel(), 0);
    // A device without an encoder channel, an unknown NVR.
    host_.noEncChn.insert(5);
    EXPECT_TRUE(Drop(4, 1 << 16 | 5 << 8));
    // Device 5 has no encoder channel, so the user gets text 200. The unknown instance 9 that
    // follows is ignored without a message, which is why the boxes are cleared in between.
    EXPECT_EQ(host_.boxes.back(), Lang(200));
    host_.boxes.clear();
    EXPECT_TRUE(Drop(4, 9 << 16 | 1 << 8));
    EXPECT_TRUE(host_.boxes.empty());
    // A whole NVR: every device with a channel, channel 0 when offline, minor when offered.
    host_.devices = {{3, true, 0, true, false}, {4, false, 0, true, false}, {1, true, 1, true, false}};
    host_.channels[1 << 8 | 1] = "Yard";
    EXPECT_TRUE(Drop(1, 0x77));
    // The two entries from before plus devices 3 and 1; device 4 has no channel and adds nothing.
    // The last one added, row 3, ends up selected.
    EXPECT_EQ(Cycle(id).ChnNum, 4);
    EXPECT_EQ(Cycle(id).adwChn[2], Entry(7, 3, 0, true));
    EXPECT_EQ(Cycle(id).adwChn[3], Entry(7, 1, 1, true));
    EXPECT_EQ(wnd_->StreamList()->GetCurSel(), 3);

    // The row's delete icon removes its entry only; "Clear" empties the scheme at once.
    ClickRowDelete(wnd_->StreamList(), 0, "ECREncSrcItemLabel");
    EXPECT_EQ(Cycle(id).ChnNum, 3);
    // Row 0 was the major stream; with it gone the minor stream of the same channel moves up, and
    // the other entries stay.
    EXPECT_EQ(Cycle(id).adwChn[0], Entry(7, 1, 0, false));
    ASSERT_TRUE(ua::Click(h, "Clear"));
    EXPECT_EQ(Cycle(id).ChnNum, 0);
    EXPECT_TRUE(Titles(wnd_->StreamList()).empty());
    EXPECT_FALSE(ua::IsEnabled(h, "Clear"));
}

TEST_F(ChnRollVisit, TwoHundredRowsAreTheLimit) {
    Add("Big", {});
    Open();
    std::vector<TRollDevice> devs;
    // 250 devices with one major stream each, 50 more than fit. The ids have to stay within a
    // byte, so they end below 256.
    for (int d = 1; d <= 250; d++) {
        host_.nvrs[7].name = "N";
        host_.channels[uint32_t(d) << 8] = "c";
        devs.push_back(TRollDevice{uint8_t(d), true, 0, true, false});
    }
    host_.devices = devs;
    EXPECT_TRUE(Drop(1, 0x77));
    // The first 200 are kept and the rest dropped with message 199; the drop as a whole is not
    // undone.
    EXPECT_EQ(wnd_->StreamList()->GetCount(), 200);
    EXPECT_EQ(host_.boxes.back(), Lang(199));
}

TEST_F(ChnRollVisit, StartAndStopThePaneRoll) {
    const uint8_t empty = Add("Empty", {});
    const uint8_t front = Add("Front", {Entry(7, 1, 0, true)});
    HWND h = Open();
    ASSERT_TRUE(ua::Click(h, "Start"));
    // No scheme is rolled by the pane, so the first row is selected on opening. It has no streams,
    // and "Start" answers with text 197.
    EXPECT_EQ(host_.boxes.back(), Lang(197));
    wnd_->SelectScheme(1);
    ASSERT_TRUE(ua::Click(h, "Start"));
    ua::PumpMessages();
    EXPECT_EQ(host_.paneCycle[2], front);
    EXPECT_TRUE(body_->Pane(2)->IsChnRolling());
    EXPECT_FALSE(ua::IsVisible(h, "Start"));
    EXPECT_TRUE(ua::IsVisible(h, "Stop"));
    // Selecting another scheme shows "Start"; starting it asks about the running one.
    wnd_->SelectScheme(0);
    EXPECT_TRUE(ua::IsVisible(h, "Start"));
    // Writes an entry straight into the data centre's record, so that "Start" gets past the check
    // for an empty scheme and reaches the question about the running one.
    center_->GetCycle(empty)->adwChn[center_->GetCycle(empty)->ChnNum++] = Entry(7, 3, 0, true);
    host_.answer = IDNO;
    ASSERT_TRUE(ua::Click(h, "Start"));
    EXPECT_EQ(host_.boxes.back(), LangWithName(LangStr(289), "Front"));
    // Answering No leaves Front rolling, although the other scheme is the one selected.
    EXPECT_EQ(host_.paneCycle[2], front);
    wnd_->SelectScheme(1);
    ASSERT_TRUE(ua::Click(h, "Stop"));
    EXPECT_FALSE(body_->Pane(2)->IsChnRolling());
    EXPECT_TRUE(ua::IsVisible(h, "Start"));
    // 0 means that the pane rolls no scheme; stopping has to clear the id as well as end the roll.
    EXPECT_EQ(host_.paneCycle[2], 0);
}

TEST_F(ChnRollVisit, DeletingSchemesSelectsTheNeighbourAndStopsTheirRolls) {
    Add("A", {Entry(7, 1, 0, true)});
    const uint8_t b = Add("B", {Entry(7, 1, 1, true)});
    Add("C", {});
    Open();
    // A pane rolls B: the question names it, Yes stops that roll.
    ASSERT_TRUE(body_->Pane(5)->StartChnRoll(b, -1, true));
    // The window belongs to pane 2 while pane 5 does the rolling, so deleting has to look at the
    // other panes too.
    wnd_->SelectScheme(1);
    ClickRowDelete(wnd_->SchemeList(), 1, "ECRSchemeItemLabel");
    // A scheme in use is asked about with text 304, an idle one with 291, as the deletion of A
    // shows.
    EXPECT_EQ(host_.boxes.back(), LangWithName(LangStr(304), "B"));
    EXPECT_FALSE(body_->Pane(5)->IsChnRolling());
    EXPECT_EQ(Titles(wnd_->SchemeList()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(wnd_->SchemeList()->GetCurSel(), 0);  // the one before
    // The first of several: the new first row.
    host_.answer = IDNO;
    ClickRowDelete(wnd_->SchemeList(), 0, "ECRSchemeItemLabel");
    EXPECT_EQ(host_.boxes.back(), LangWithName(LangStr(291), "A"));
    // Answering No must leave both rows in place; the same click with Yes then removes A.
    EXPECT_EQ(Titles(wnd_->SchemeList()).size(), 2u);
    host_.answer = IDYES;
    ClickRowDelete(wnd_->SchemeList(), 0, "ECRSchemeItemLabel");
    EXPECT_EQ(Titles(wnd_->SchemeList()), std::vector<std::string>{"C"});
    EXPECT_EQ(wnd_->SchemeList()->GetCurSel(), 0);
    ClickRowDelete(wnd_->SchemeList(), 0, "ECRSchemeItemLabel");
    EXPECT_TRUE(Titles(wnd_->SchemeList()).empty());
    EXPECT_TRUE(Titles(wnd_->StreamList()).empty());
    TCycleInfo* list[64];
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int n = -1;
    ASSERT_TRUE(center_->GetCycleChnList(list, &n, true));  // gone from the database too
    EXPECT_EQ(n, 0);
}

TEST_F(ChnRollVisit, TheNameDialogAddsANewScheme) {
    Add("Front", {});
    HWND h = Open();
    // Opens the dialog, types a name and confirms. A failed ASSERT inside leaves only this lambda,
    // not the test.
    auto enter = [&](const char* name) {
        ASSERT_TRUE(ua::Click(h, "New"));
        ua::PumpMessages();
        ASSERT_NE(wnd_->NewDialog(), nullptr);
        wnd_->NewDialog()->m_PaintManager.FindControl("SchemeName")->SetText(name);
        ASSERT_TRUE(ua::Click(wnd_->NewDialog()->GetHWND(), "Ok"));
        ua::PumpMessages();
    };
    enter("");
    EXPECT_EQ(host_.boxes.back(), Lang(190));
    // The dialog stays open after a rejected name, so the next attempts type into the same one
    // without clicking "New" again.
    wnd_->NewDialog()->m_PaintManager.FindControl("SchemeName")->SetText("Front");
    ASSERT_TRUE(ua::Click(wnd_->NewDialog()->GetHWND(), "Ok"));
    EXPECT_EQ(host_.boxes.back(), Lang(189));
    wnd_->NewDialog()->m_PaintManager.FindControl("SchemeName")->SetText("front");
    ASSERT_TRUE(ua::Click(wnd_->NewDialog()->GetHWND(), "Ok"));
    ua::PumpMessages();
    // "front" is accepted beside "Front", so the duplicate check tells upper and lower case apart,
    // and success closes the dialog.
    EXPECT_EQ(wnd_->NewDialog(), nullptr);
    EXPECT_EQ(Titles(wnd_->SchemeList()), (std::vector<std::string>{"Front", "front"}));
    EXPECT_EQ(wnd_->SchemeList()->GetCurSel(), 1);
    // The database is new for each test, so the second scheme added has id 2.
    EXPECT_EQ(Cycle(2).Interval, 30);  // the window's dwell time
    // The window's end tells the monitor window.
    DestroyWindow(h);
    // Keeps TearDown from destroying the window a second time.
    wnd_ = nullptr;
    ua::PumpMessages();
    EXPECT_EQ(host_.gone, 1);
}

}  // namespace
