// The output layout window driven by clicks and drags against a standalone nvrsim: it shows
// nvrsim's output style and the cameras of its panes, asks nvrsim for another style, and a
// camera dragged onto a pane asks nvrsim to show it there; every change shows once nvrsim
// reports it, and a refusal shows the NVR's error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_live_sink.h"
#include "client/core/nclib_msg_handle.h"
#include "client/nvrmgmt/output/mpu_style_setting_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/tree.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// A 64-channel NVR of a family whose output has the two-screen styles.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(
    {.args = {"--type-code", "71", "--device", "1:Lobby:online", "--device", "2:Gate:offline", "--device",
              "3:Dock:online", "--device", "4:Yard:online"}}));

// The live page's side of the client core: the output notices and replies go to the test's
// layout window as the monitor windows hand them on.
class CMpuSink : public INcLiveSink {
public:
    explicit CMpuSink(CNVRMpuStyleSettingWnd** wnd) : m_ppWnd(wnd) {}
    INcLivePane* MonitorWndsFindPane(int) override { return nullptr; }
    void MonitorWndsOnViewSchemeRes(WPARAM w, LPARAM l) override {
        if (*m_ppWnd && (w & 0xFFFF) == 51)
            (*m_ppWnd)->ShowTip(uint16_t(w >> 16 & 0xFF), "refused " + std::to_string(l), true);
    }
    void MonitorWndsRefreshMpuStyle(WPARAM w) override {
        if (*m_ppWnd) (*m_ppWnd)->RefreshFromNvr(uint16_t(w >> 16 & 0xFF));
    }
    void MonitorWndsOnViewUpdateState(WPARAM w, LPARAM l) override {
        if ((w & 0xFFFF) == 0)
            MonitorWndsRefreshMpuStyle(w);
        else
            MonitorWndsOnViewSchemeRes(w, l);
    }
    void OnStartBroadcastRes(WPARAM, LPARAM) override {}
    void OnStopBroadcastRes(LPARAM, int) override {}
    INcCallWnd* MonitorWndsFindPlayWnd(uint16_t, uint8_t, uint8_t, bool) override { return nullptr; }
    void PopPendingCall(bool) override {}
    void MonitorWndsOnBroadcastEnd(uint16_t) override {}
    void MonitorWndsOnCutLineNty(WPARAM) override {}

private:
    CNVRMpuStyleSettingWnd** m_ppWnd;
};

class CMpuFrame : public INcMainFrame {
public:
    explicit CMpuFrame(CNVRMpuStyleSettingWnd** wnd) : m_sink(wnd) {}
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}
    NcLiveSinkSlot::Registration m_liveReg{&m_sink};

private:
    CMpuSink m_sink;
};

class CMpuResultWnd : public uikittest::TestWnd {
public:
    explicit CMpuResultWnd(CNVRMpuStyleSettingWnd** wnd)
        : TestWnd("<Window size=\"10,10\"><VerticalLayout /></Window>"), m_frame(wnd), m_handler(&m_frame) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        switch (uMsg) {
            case WM_NCLIB_VIEW_STY_CHA_RES:
            case WM_NCLIB_VIEW_CHA_CHA_RES:
            case WM_NCLIB_VIEW_PRO_LOAD_RES:
            case WM_NCLIB_VIEW_STY_CHA_NTY:
            case WM_NCLIB_VIEW_CHA_CHA_NTY:
            case WM_NCLIB_MUP_STATUS_CHANGED:
            case WM_NCLIB_VIEW_UPD_STA_NTY:
            case WM_NCLIB_VIEW_UPD_STA_RES: return m_handler.Handle(m_hWnd, uMsg, wParam, lParam);
            default: return TestWnd::HandleMessage(uMsg, wParam, lParam);
        }
    }

private:
    CMpuFrame m_frame;
    CNclibMsgViewHandle m_handler;
};

class MpuStyleTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        if (!simCommand.empty()) {
            ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control(simCommand), "ok");
        }
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        frame = std::make_unique<CMpuResultWnd>(&wnd);
        ASSERT_TRUE(frame->Open(0, 0, 10, 10));
        Video()->SetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        if (frame && ins)
            if (IManagerDisp* m = NcLibGetManagerDisp(ins))
                m->GetVideoDisp()->UnSetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        CNvrSimClientTest::TearDown();
        frame.reset();
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    IVideoDisp* Video() const {
        IManagerDisp* m = NcLibGetManagerDisp(ins);
        return m ? m->GetVideoDisp() : nullptr;
    }
    void Open() {
        // The cache holds nvrsim's output as the client reads it after the login.
        ASSERT_NE(Video(), nullptr);
        Video()->GetMpuStatus();
        uint8_t st[NCLIB_MPUSTATUS_LEN];
        ASSERT_TRUE(PumpUntil([&] {
            Lib()->GetMpuStatus(st);
            return st[0] == 5;
        }));
        TMpuStyleEnv env;
        const uint16_t i = ins;
        env.lib = [this](uint8_t) { return Lib(); };
        env.videoDisp = [this](uint8_t) { return Video(); };
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRDisp() : nullptr;
        };
        env.nvrName = [](uint8_t) { return std::string("Hall NVR"); };
        env.closed = [this](CNVRMpuStyleSettingWnd*) {
            closed = true;
            wnd = nullptr;
        };
        // From here on every wait for the NVR on this (the window) thread is counted.
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        wnd = new CNVRMpuStyleSettingWnd(std::move(env));
        wnd->m_byNvrInsId = uint8_t(ins);
        h = wnd->Create(nullptr, "NVRMpuStyleSettingWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
        // nvrsim's version has the web-service switch read before the style rows show.
        if (awaitRows) {
            ASSERT_TRUE(PumpUntil([&] { return wnd && !wnd->Loading(); }));
        }
    }
    void ExpectNoWindowThreadWaits() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    bool Shown(const std::string& name) { return ua::IsVisible(h, name.c_str()); }
    std::string Text(const std::string& name) { return ua::GetText(h, name.c_str()); }
    std::vector<corvane_test::TLoggedRequest> Logged(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t k = mark; k < all.size(); ++k)
            if (all[k].wEvent == event) out.push_back(all[k]);
        return out;
    }
    // The requests of one kind since the mark, once the NVR has logged the first of them (it
    // logs each as it arrives, which may be after the window shows what it sent).
    std::vector<corvane_test::TLoggedRequest> LoggedOnceArrived(size_t mark, uint16_t event) {
        EXPECT_TRUE(PumpUntil([&] { return !Logged(mark, event).empty(); })) << "no request " << event;
        return Logged(mark, event);
    }
    size_t Mark() { return corvane_test::CNvrSimEnv::Get()->Requests().size(); }
    int PanesShown() {
        int n = 0;
        for (int p = 1; p <= kMpuPanes; ++p) n += Shown("nvrmpustylepane" + std::to_string(p));
        return n;
    }
    CPlaybackListUI* List() {
        CControlUI* c = ua::FindControl(h, "nvrmpustylelist");
        return c ? static_cast<CPlaybackListUI*>(c->GetInterface("PlaybackList")) : nullptr;
    }
    // The list's row of the camera whose label ends in `name`.
    TreeNode* Camera(const std::string& name) {
        for (auto& nvr : List()->GetRoot()->children)
            for (auto& cam : nvr->children) {
                const std::string t = cam->text.GetData();
                if (t.size() >= name.size() && t.compare(t.size() - name.size(), name.size(), name) == 0)
                    return cam.get();
            }
        return nullptr;
    }
    POINT CentreOf(CControlUI* c) {
        const RECT rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    bool DragCameraTo(const std::string& camera, POINT to) {
        TreeNode* cam = Camera(camera);
        if (!cam) return false;
        const RECT row = cam->element->GetPos();
        return ua::DragBetween(h, POINT{row.left + 120, (row.top + row.bottom) / 2}, h, to);
    }
    bool DragCameraToPane(const std::string& camera, int pane) {
        CControlUI* p = ua::FindControl(h, ("nvrmpustylepane" + std::to_string(pane)).c_str());
        return p && DragCameraTo(camera, CentreOf(p));
    }

    // A control command for nvrsim before the login.
    std::string simCommand;
    // Open() returns once the window has the NVR's answers for its style rows.
    bool awaitRows = true;
    std::unique_ptr<CMpuResultWnd> frame;
    CNVRMpuStyleSettingWnd* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

std::vector<uint8_t> SwitchBytes(uint8_t pane, uint8_t dev, uint8_t chn) {
    std::vector<uint8_t> b(17, 0);
    b[0] = pane;
    b[1] = dev;
    if (dev) {
        b[2] = 1;
        b[6] = chn;
    }
    return b;
}

TEST_F(MpuStyleTest, ShowsTheNvrsStyleAndCamerasAndADraggedCameraGoesOntoItsPane) {
    Open();
    // nvrsim's output: four panes, Lobby on pane 1, Gate (offline) on pane 2.
    EXPECT_EQ(PanesShown(), 4);
    EXPECT_TRUE(Shown("nvrmpustylecamerainfo1"));
    EXPECT_EQ(Text("nvrmpustylecamerainfo1").find("Lobby("), 3u) << Text("nvrmpustylecamerainfo1");
    EXPECT_NE(Text("nvrmpustylecamerainfo2").find(std::string("Gate(") + LangStr(237) + ")"), std::string::npos);
    EXPECT_FALSE(Shown("nvrmpustylecamerainfo3"));
    EXPECT_EQ(Text("nvrmpualarminfotips"), LangStr(9347));
    ASSERT_NE(List(), nullptr);
    ASSERT_EQ(List()->GetRoot()->children.size(), 1u);
    EXPECT_EQ(List()->GetRoot()->children[0]->children.size(), 4u);
    ASSERT_NE(Camera("Dock"), nullptr);

    // Sixteen panes: one request with the style code, then the status; a second click
    // within two seconds sends nothing.
    size_t mark = Mark();
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton16"));
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton9"));
    ASSERT_TRUE(PumpUntil([&] { return PanesShown() == 16; })) << PanesShown();
    // The window shows its panes at once; the NVR logs the two requests as they arrive.
    LoggedOnceArrived(mark, NC_NVR_GET_MPUSTATUS_REQ);
    auto sent = LoggedOnceArrived(mark, NC_NVR_CHANGE_MPUSTYLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, std::vector<uint8_t>{16});
    EXPECT_EQ(Logged(mark, NC_NVR_GET_MPUSTATUS_REQ).size(), 1u);
    // After the two seconds the shown style's own button still sends nothing.
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    mark = Mark();
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton16"));
    ua::PumpMessages();

    // Dock (device 3, channel 0) dragged onto pane 5: one 17-byte switch.
    ASSERT_TRUE(DragCameraToPane("Dock", 5));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrmpustylecamerainfo5"); }));
    EXPECT_NE(Text("nvrmpustylecamerainfo5").find("Dock("), std::string::npos);
    // The NVR's answer to the change says so for five seconds.
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrmpualarminfotips") == LangStr(29112); }))
        << Text("nvrmpualarminfotips");
    ua::AdvanceClock(5100);
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrmpualarminfotips"), LangStr(9347));
    sent = LoggedOnceArrived(mark, NC_NVR_START_MPUCHNSWITCH_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, SwitchBytes(5, 3, 0));
    EXPECT_TRUE(Logged(mark, NC_NVR_CHANGE_MPUSTYLE_REQ).empty());

    // A drop beside every pane (on the list) and a drag of the NVR itself send nothing.
    mark = Mark();
    ASSERT_TRUE(DragCameraTo("Yard", CentreOf(ua::FindControl(h, "nvrmpustylelist"))));
    const RECT nvrRow = List()->GetRoot()->children[0]->element->GetPos();
    ASSERT_TRUE(ua::DragBetween(h, POINT{nvrRow.left + 120, (nvrRow.top + nvrRow.bottom) / 2}, h,
                                CentreOf(ua::FindControl(h, "nvrmpustylepane6"))));
    ua::PumpMessages();
    EXPECT_TRUE(Logged(mark, NC_NVR_START_MPUCHNSWITCH_REQ).empty());

    // The pane's small button takes the camera off again.
    ASSERT_TRUE(ua::Click(h, "nvrmpustylecancellive5"));
    ASSERT_TRUE(PumpUntil([&] { return !Shown("nvrmpustylecamerainfo5"); }));
    sent = LoggedOnceArrived(mark, NC_NVR_START_MPUCHNSWITCH_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, SwitchBytes(5, 0, 0));

    ASSERT_TRUE(ua::Click(h, "nvrmpustylesettingclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    ExpectNoWindowThreadWaits();
}

TEST_F(MpuStyleTest, WhileTheNvrIsAskedForItsWebServiceSwitchTheWindowTakesNoInputAndASilentNvrIsTold) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_ONVIF_WMS_STATUS_REQ) +
                                                       " silent 1"),
              "ok");
    Cfg()->m_dwRspTimeout = 300;
    awaitRows = false;
    Open();
    ASSERT_TRUE(wnd->Loading());
    EXPECT_EQ(Text("nvrmpualarminfotips"), LangStr(65100));
    for (const char* name : {"nvrmpustylerows", "nvrmpustylelist", "nvrmpustylebody"})
        EXPECT_FALSE(ua::IsEnabled(h, name)) << name;
    // The cached output shows meanwhile; a style click and a drop send nothing.
    EXPECT_EQ(PanesShown(), 4);
    size_t mark = Mark();
    ua::Click(h, "nvrmpustylebutton16");
    DragCameraToPane("Dock", 3);
    ua::PumpMessages();
    EXPECT_TRUE(Logged(mark, NC_NVR_CHANGE_MPUSTYLE_REQ).empty());
    EXPECT_TRUE(Logged(mark, NC_NVR_START_MPUCHNSWITCH_REQ).empty());

    // The time-out is told in red and the rows take clicks again.
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    EXPECT_EQ(Text("nvrmpualarminfotips"), LangStr(38142));
    EXPECT_EQ(static_cast<CLabelUI*>(ua::FindControl(h, "nvrmpualarminfotips"))->GetTextColor(), 0xFFFF0000u);
    EXPECT_TRUE(ua::IsEnabled(h, "nvrmpustylerows"));
    mark = Mark();
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton16"));
    ASSERT_TRUE(PumpUntil([&] { return PanesShown() == 16; })) << PanesShown();
    EXPECT_EQ(LoggedOnceArrived(mark, NC_NVR_CHANGE_MPUSTYLE_REQ).size(), 1u);
    ExpectNoWindowThreadWaits();
}

TEST_F(MpuStyleTest, ALockedOutputTakesNoDropAndARefusalShowsTheNvrsErrorForFiveSeconds) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("item 17 010000"), "ok");
    Open();
    size_t mark = Mark();
    ASSERT_TRUE(DragCameraToPane("Dock", 3));
    // The lock is read away from the window thread; its answer sends nothing.
    ASSERT_TRUE(PumpUntil([&] { return !wnd->Loading(); }));
    ua::PumpMessages();
    EXPECT_TRUE(Logged(mark, NC_NVR_START_MPUCHNSWITCH_REQ).empty());
    EXPECT_FALSE(Shown("nvrmpustylecamerainfo3"));

    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("mpu refuse 21012"), "ok");
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton9"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrmpualarminfotips") == "refused 21012"; }))
        << Text("nvrmpualarminfotips");
    auto* tip = static_cast<CLabelUI*>(ua::FindControl(h, "nvrmpualarminfotips"));
    EXPECT_EQ(tip->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(PanesShown(), 4);  // the style stays
    ua::AdvanceClock(5100);
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrmpualarminfotips"), LangStr(9347));
    EXPECT_EQ(tip->GetTextColor(), 0xFF000000u);
    ExpectNoWindowThreadWaits();
}

TEST_F(MpuStyleTest, TheSecondScreenOfFourAndNineShowsPanesFiveToThirteenAndApplyLoadsBothScreens) {
    Open();
    ASSERT_FALSE(Shown("nvrmpusecondscreensetting"));
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton4and9"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrmpusecondscreensetting"); }));
    EXPECT_EQ(PanesShown(), 4);
    EXPECT_FALSE(Shown("nvrmpusecondsettingbtn"));
    ASSERT_TRUE(ua::Click(h, "nvrmpusecondscreenbtn"));
    ua::PumpMessages();
    for (int p = 1; p <= 14; ++p) EXPECT_EQ(Shown("nvrmpustylepane" + std::to_string(p)), p >= 5 && p <= 13) << p;
    ASSERT_TRUE(Shown("nvrmpusecondsettingbtn"));

    size_t mark = Mark();
    ASSERT_TRUE(DragCameraToPane("Yard", 7));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrmpustylecamerainfo7"); }));
    EXPECT_EQ(Logged(mark, NC_NVR_START_MPUCHNSWITCH_REQ).at(0).body, SwitchBytes(7, 4, 0));

    mark = Mark();
    ASSERT_TRUE(ua::Click(h, "nvrmpusecondsettingbtn"));
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR_LOAD_MPUSCHEME_REQ).empty(); }));
    // 35 zero bytes, then the 13 panes of both screens: Lobby, Gate, and Yard on pane 7.
    std::vector<uint8_t> golden(1155, 0);
    const auto entry = [&golden](int k, uint8_t dev) {
        uint8_t* e = &golden[35 + size_t(k) * 8];
        e[0] = dev;
        e[1] = 2;
        e[4] = 1;
    };
    for (int k = 0; k < 13; ++k) entry(k, 0);
    entry(0, 1);
    entry(1, 2);
    entry(6, 4);
    EXPECT_EQ(Logged(mark, NC_NVR_LOAD_MPUSCHEME_REQ).at(0).body, golden);
}

// An NVR whose login acknowledgement carried the connection kind 16.
class MpuStyleKind16Test : public MpuStyleTest {
protected:
    MpuStyleKind16Test() { simCommand = "register-kind 16"; }
};

TEST_F(MpuStyleTest, AnNvrOfAnotherRegisterKindOffersNoThirteenOrFourteenPanes) {
    Open();
    EXPECT_FALSE(Shown("hornvrmpu13"));
    EXPECT_FALSE(Shown("hornvrmpu14"));
    EXPECT_TRUE(Shown("nvrmpustylebutton25"));
}

TEST_F(MpuStyleKind16Test, OffersTheThirteenAndFourteenPaneStylesAndFourteenGoesToTheNvr) {
    ASSERT_TRUE(Lib()->GetHwRev()) << "the cache keeps the register kind of the login";
    Open();
    EXPECT_TRUE(Shown("hornvrmpu13"));
    EXPECT_TRUE(Shown("hornvrmpu14"));
    EXPECT_TRUE(Shown("nvrmpustylebutton36"));
    for (const char* hidden : {"nvrmpustylebutton25", "nvrmpustylebutton64and1", "nvrmpustylebutton9and4"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    const size_t mark = Mark();
    ASSERT_TRUE(ua::Click(h, "nvrmpustylebutton14"));
    ASSERT_TRUE(PumpUntil([&] { return PanesShown() == 14; })) << PanesShown();
    const auto sent = LoggedOnceArrived(mark, NC_NVR_CHANGE_MPUSTYLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, std::vector<uint8_t>{83});
}

}  // namespace
