// The disk manager driven by clicks against a standalone nvrsim: nvrsim's four disks show in
// their bays with their states, sizes and partitions; formatting a partition asks first, sends
// one format request for it and shows nvrsim's result in the disk's pane.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_nvr_gone.h"
#include "client/nvrmgmt/disk/nvr_disk_manager_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/check_button.h"
#include "compat/uitk/label.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

namespace fs = std::filesystem;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.bFtp = true;
    // A version with the HDD sleep switch.
    o.args = {"--nvr-version", "12830"};
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

// The main window's side: the client core's NVR handler, reaching the test's disk manager
// as the program's one disk manager.
class CDiskFrame : public INcMainFrame, public INcMgmtWnds {
public:
    explicit CDiskFrame(CNVRDiskManagerWnd** disk) : m_ppDisk(disk) {}
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}
    INcDiskWnd* DiskManager() override { return *m_ppDisk; }
    INcPictureWnd* DiskManagerWnd() override { return *m_ppDisk; }
    INcDiskWnd* DiskDetailWnd() override { return detail; }

    // The second disk window, reached while no disk manager is open.
    INcDiskWnd* detail = nullptr;

private:
    CNVRDiskManagerWnd** m_ppDisk;
};

class CDiskResultWnd : public uikittest::TestWnd {
public:
    explicit CDiskResultWnd(CNVRDiskManagerWnd** disk)
        : TestWnd("<Window size=\"10,10\"><VerticalLayout /></Window>"),
          m_frame(disk),
          m_handler(&m_frame, &m_frame),
          m_pictures(&m_frame, &m_frame) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        switch (uMsg) {
            case WM_NCLIB_GET_MVR_PAT_RES:
            case WM_NCLIB_GET_DISK_TAB_RES:
            case WM_NCLIB_FOR_NVR_PAT_RES:
            case WM_NCLIB_FOR_DISK_SUC_NTY:
            case WM_NCLIB_FOR_DISK_FAIL_NTY:
            case WM_NCLIB_CRE_DISK_PAR_RES:
            case WM_NCLIB_CRE_DISK_PAR_SUC_NTY:
            case WM_NCLIB_CRE_DISK_PAR_FAIL_NTY:
            case WM_NCLIB_UNM_DISK_RES:
            case WM_NCLIB_NVR_PAT_CHA_NTY:
            case WM_NCLIB_MOD_DISK_TAB_NTY:
            case WM_NCLIB_MODIFY_PARTITION_RES:
            case WM_NCLIB_RAID_RECOVER_RES:
            case WM_NCLIB_GET_TARGETPORTAL_LIST_RES:
            case WM_NCLIB_GET_TARGETS_LIST_RES:
            case WM_NCLIB_REFRESH_TARGETPORTAL_LIST_RES:
            case WM_NCLIB_REFRESH_TARGETSTABLE_LIST_RES:
            case WM_NCLIB_REFRESH_TARGETPORTAL_LIST_NTY:
            case WM_NCLIB_REFRESH_TARGETSTABLE_LIST_NTY:
            case WM_NCLIB_TARGET_LOGON_NTY:
            case WM_NCLIB_TARGET_LOGOUT_NTY:
            case WM_NCLIB_PORTAL_CONNECT_NTY:
            case WM_NCLIB_PORTAL_DISCONNECT_NTY:
            case WM_NCLIB_GET_DISK_SMARTINFO_RES: return m_handler.Handle(m_hWnd, uMsg, wParam, lParam);
            case WM_NCLIB_GET_FTP_INFO_RES: return m_pictures.Handle(m_hWnd, uMsg, wParam, lParam);
            default: return TestWnd::HandleMessage(uMsg, wParam, lParam);
        }
    }

    CDiskFrame& Frame() { return m_frame; }

private:
    CDiskFrame m_frame;
    CNclibMsgNVRHandle m_handler;
    CNclibMsgPictureHandle m_pictures;
};

class DiskMgrTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        // nvrsim's disks as it starts, before this test's client logs in.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        if (!simCommand.empty()) {
            ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control(simCommand), "ok");
        }
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        frame = std::make_unique<CDiskResultWnd>(&disk);
        ASSERT_TRUE(frame->Open(0, 0, 10, 10));
        NcLibGetManagerDisp(ins)->GetNVRDisp()->SetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        if (frame && ins)
            if (IManagerDisp* m = NcLibGetManagerDisp(ins))
                m->GetNVRDisp()->UnSetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        CNvrSimClientTest::TearDown();
        frame.reset();
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    TNvrDiskEnv Env() {
        TNvrDiskEnv env;
        const uint16_t i = ins;
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetNVRDisp() : nullptr;
        };
        env.diskTable = [this](uint8_t) { return Lib() ? Lib()->GetDiskTable() : std::vector<uint8_t>(); };
        env.partitionTable = [this](uint8_t) { return Lib() ? Lib()->GetPartitionTable() : std::vector<uint8_t>(); };
        env.largeChassis = [this](uint8_t) { return large; };
        env.typeCode = [this](uint8_t) { return typeCode; };
        env.nvrAdmin = [this](uint8_t) { return admin; };
        env.lib = [this](uint8_t) { return Lib(); };
        env.picDisp = [i](uint8_t) -> IPicDisp* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetPicDisp() : nullptr;
        };
        env.recordDisp = [i](uint8_t) -> INVRRecord* {
            IManagerDisp* manager = NcLibGetManagerDisp(i);
            return manager ? manager->GetNVRRecord() : nullptr;
        };
        env.wDefaultFtpPort = corvane_test::CNvrSimEnv::Get()->FtpPort();
        env.closed = [this](CNVRDiskManagerWnd*) {
            closed = true;
            disk = nullptr;
        };
        return env;
    }
    void Open() {
        TNvrDiskEnv env = Env();
        disk = new CNVRDiskManagerWnd(std::move(env));
        disk->m_byNvrInsId = uint8_t(ins);
        h = disk->Create(nullptr, "NVRDiskManagerWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
        // The disks' use times come from the NVR after the window shows.
        ASSERT_TRUE(PumpUntil([&] { return !disk->AwaitsRuntimes(); }));
    }
    std::string Text(const std::string& name) { return ua::GetText(h, name.c_str()); }
    bool Shown(const std::string& name) { return ua::IsVisible(h, name.c_str()); }
    std::vector<corvane_test::TLoggedRequest> Logged(size_t mark, uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].wEvent == event) out.push_back(all[i]);
        return out;
    }
    // The next `count` message boxes that come up are answered with their shown first button
    // (Yes or OK) and their texts kept. A box is told from the one answered before it by its
    // window, as the next one may come up before the answered one has been seen to go.
    void AnswerBoxes(int count) {
        answerer = std::make_unique<uikittest::CBoxAnswerer>(
            h, std::vector<std::string>(count, uikittest::CBoxAnswerer::kShownOk), 10000);
        answerer->OnAnswer([this](HWND box, const std::string& text) {
            boxTexts.push_back(text);
            answeredBox = box;
        });
    }
    // A click whose release runs inside the box it opens.
    void ClickAnswering(const char* button, int boxes) {
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, button), &pt)) << button;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        AnswerBoxes(boxes);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
    }

    // Picks an item of a combo with the keyboard: the list opens, the arrow keys walk from the
    // shown item to the wanted one, Enter closes it.
    void Pick(const std::string& name, int item) {
        CControlUI* c = ua::FindControl(h, name.c_str());
        auto* combo = c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
        ASSERT_NE(combo, nullptr) << name;
        const int from = combo->GetCurSel() < 0 ? 0 : combo->GetCurSel();
        ASSERT_TRUE(ua::Click(h, name.c_str())) << name;
        ua::PumpMessages();
        for (int i = from; i != item; i += item > from ? 1 : -1) ua::PressKey(item > from ? VK_DOWN : VK_UP);
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
    }
    // Replaces the digits of a size edit as the operator does, keeping the first digit (the
    // same in both) so the edit never holds a size below the smallest.
    void RetypeGb(const std::string& name, const std::string& from, const std::string& to) {
        ASSERT_EQ(from[0], to[0]);
        ASSERT_TRUE(ua::Click(h, name.c_str())) << name;
        ua::PressKey(VK_END);
        for (size_t i = 1; i < from.size(); ++i) ua::PressKey(VK_BACK);
        ua::TypeText(to.substr(1));
        ua::PumpMessages();
    }

    // A control command for nvrsim before this test's client logs in.
    std::string simCommand;
    std::unique_ptr<CDiskResultWnd> frame;
    CNVRDiskManagerWnd* disk = nullptr;
    HWND h = nullptr;
    bool closed = false;
    int32_t typeCode = 20;
    bool admin = true;
    bool large = false;
    std::unique_ptr<uikittest::CBoxAnswerer> answerer;
    HWND answeredBox = nullptr;
    std::vector<std::string> boxTexts;
};

std::string Bay(int bay, const char* rest) { return std::string(LangStr(50803)) + std::to_string(bay) + " " + rest; }

TEST_F(DiskMgrTest, ShowsTheFourDisksInTheirBaysWithStatesSizesAndPartitions) {
    // The disks' use times are not awaited on the window thread.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Open();
    NcLibSetSynWaitHook(nullptr);
    for (const std::string& who : UikitUiThreadWaitNames()) EXPECT_EQ(who.find("GetNvrDiskUseTime"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    const std::string normal = LangStr(50865);
    const struct {
        int pane;
        std::string info, size, rows[3];
    } panes[] = {
        {1, Bay(1, (normal + " EXT3").c_str()), "1863.02GB", {"C: ", "D: "}},
        {2, Bay(3, (normal + " EXT3").c_str()), "3726.02GB", {"G: "}},
        {5, Bay(2, (normal + " EXT3").c_str()), "931.51GB", {"E: ", "F: "}},
        {6, Bay(4, normal.c_str()), "465.76GB", {"0/466G"}},
    };
    for (const auto& p : panes) {
        const std::string n = std::to_string(p.pane);
        EXPECT_TRUE(Shown("nvrdiskpane" + n)) << n;
        EXPECT_EQ(Text("nvrdisk_status_info" + n), p.info) << n;
        EXPECT_EQ(Text("nvrdisk_size_info" + n), std::string(LangStr(50876)) + ": " + p.size) << n;
        for (int r = 0; r < 3; ++r) {
            const std::string row = "nvrdisk_pt" + std::to_string(r + 1) + "_status" + n;
            if (p.rows[r].empty()) {
                EXPECT_FALSE(Shown(row)) << row;
            } else {
                EXPECT_TRUE(Shown(row)) << row;
                EXPECT_EQ(Text(row).rfind(p.rows[r], 0), 0u) << row << ": " << Text(row);
            }
        }
    }
    // Disk 2's first partition records (118 GB of 466 GB free); its second does not.
    EXPECT_EQ(Text("nvrdisk_pt1_status5"), std::string("E: ") + LangStr(50815) + " 118G/466G");
    EXPECT_EQ(Text("nvrdisk_pt2_status5"), "F: 0/466G");
    EXPECT_EQ(Text("nvrdisk_left_size_info5"), std::string(LangStr(50877)) + ": 583.43GB");
    // Each disk's own use time, in whole days: bays 1 to 3 (panes 1, 5 and 2) have run for
    // 410, 259 and 91 days; bay 4 (pane 6) never.
    for (const auto& [pane, days] : {std::pair{"1", "410"}, {"5", "259"}, {"2", "91"}})
        EXPECT_EQ(Text(std::string("nvrdisk_runtime_info") + pane),
                  std::string(LangStr(50878)) + ": " + days + LangStr(50879))
            << pane;
    EXPECT_EQ(Text("nvrdisk_runtime_info6"), std::string(LangStr(50878)) + ": --");
    for (int empty : {3, 4, 7, 8}) {
        const std::string n = std::to_string(empty);
        EXPECT_TRUE(Shown("nvrdiskpane" + n)) << n;
        EXPECT_EQ(Text("nvrdisk_status_info" + n).find(LangStr(50864)) != std::string::npos, true) << n;
        EXPECT_FALSE(Shown("nvrdisk_toolbar_format" + n)) << n;
    }
    for (int n = 9; n <= 16; ++n) EXPECT_FALSE(Shown("nvrdiskpane" + std::to_string(n))) << n;
    EXPECT_EQ(Text("nvrdiskmgr_page_num"), "1 / 1");

    ASSERT_TRUE(ua::Click(h, "nvrdiskmanagerclosebtn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
}

// An NVR that overwrites its records when full: a recording partition has its whole size to
// give and a disk with nothing left says so. A refused use-time read shows the NVR's reason.
TEST_F(DiskMgrTest, AnOverwritingNvrsPanesCountRecordingSpaceAsFreeAndAFailedUseTimeIsTold) {
    const uint8_t rules[9] = {0, 0, 30, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(Cfg()->m_pcManager->GetNVRRecord()->SetGlobalRecParam30(rules, sizeof rules), 0);
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_DISK_HOURS_REQ) + " nack 42101"),
        "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_pt1_status5").find("466G/466G") != std::string::npos; }))
        << Text("nvrdisk_pt1_status5");
    EXPECT_EQ(Text("nvrdisk_pt1_status5"), std::string("E: ") + LangStr(50815) + " 466G/466G");
    EXPECT_EQ(Text("nvrdisk_left_size_info6"), LangStr(41180));
    EXPECT_NE(Text("nvrdisk_runtime_info1").find("42101"), std::string::npos) << Text("nvrdisk_runtime_info1");
}

// The bays a chassis lacks are grey and have no status line: panes 3, 4, 7 and 8 of a four-bay
// model, all but pane 1 of a one-bay one, all but panes 1 and 5 of a two-bay one.
TEST_F(DiskMgrTest, TheBaysTheChassisLacksAreGrey) {
    const struct {
        int32_t type;
        std::vector<int> absent;
    } models[] = {{56, {3, 4, 7, 8}}, {194, {2, 3, 4, 5, 6, 7, 8}}, {59, {2, 3, 4, 6, 7, 8}}, {20, {}}};
    for (const auto& m : models) {
        typeCode = m.type;
        Open();
        for (int n = 1; n <= 8; ++n) {
            const bool absent = std::find(m.absent.begin(), m.absent.end(), n) != m.absent.end();
            const std::string pane = std::to_string(n);
            EXPECT_EQ(ua::FindControl(h, ("nvrdiskpane" + pane).c_str())->GetBkColor() == 0xFF6E6E6E, absent)
                << m.type << " " << n;
            EXPECT_EQ(Shown("nvrdisk_status_info" + pane), !absent) << m.type << " " << n;
        }
        ::DestroyWindow(h);
        ASSERT_TRUE(PumpUntil([&] { return disk == nullptr; })) << m.type;
    }
}

// Each bay's title (bay, state, file system) and size show whole in every language, beside
// the pane's buttons.
TEST_F(DiskMgrTest, EveryBaysTitleFitsInEveryLanguage) {
    for (int language = 1; language <= 10; ++language) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(corvane_test::UseBuiltSkins(language));
        Open();
        ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
        CPaintManagerUI* pm = ua::ManagerOf(h);
        pm->PaintNow();
        for (int pane = 1; pane <= 8; ++pane)
            for (const char* row : {"nvrdisk_status_info", "nvrdisk_size_info"}) {
                CControlUI* c = ua::FindControl(h, (row + std::to_string(pane)).c_str());
                auto* label = c && c->IsVisible() ? static_cast<CLabelUI*>(c->GetInterface("Label")) : nullptr;
                if (!label) continue;
                const RECT rc = label->GetPos(), pad = label->GetTextPadding();
                const SIZE need =
                    CRenderEngine::GetTextSize(pm, label->GetText().GetData(), label->GetFont(), DT_SINGLELINE);
                EXPECT_LE(need.cx + pad.left + pad.right, rc.right - rc.left)
                    << pane << ": " << label->GetText().GetData();
            }
        ::DestroyWindow(h);
        h = nullptr;
        ua::PumpMessages();
    }
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
}

TEST_F(DiskMgrTest, FormattingDiskTwosFirstPartitionAsksSendsOneRequestAndShowsTheResult) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_format5"));
    ua::PumpMessages();
    EXPECT_TRUE(Shown("nvr_disk_ctrl_format5"));
    EXPECT_FALSE(Shown("nvr_disk_ctrl_info5"));
    EXPECT_EQ(Text("nvrdisk_format1_btn5"), "E: 465.76GB");
    EXPECT_FALSE(Shown("nvrdisk_format3_btn5"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_format1_btn5"));
    ua::PumpMessages();
    ASSERT_TRUE(Shown("nvrdisk_format"));
    EXPECT_EQ(Text("nvrdisk_format_tips"), std::string(LangStr(50814)) + " (E:)");
    EXPECT_EQ(Text("nvrdiskformatlabelroom"), "465.76GB");
    EXPECT_EQ(Text("nvrdiskformatlabelfilesys"), "EXT3");

    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    // The confirmation, then the box of nvrsim's success notice.
    ClickAnswering("nvrdisk_format_ok_btn", 2);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 2 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(50931));
    EXPECT_EQ(boxTexts[1], LangStr(9324));
    // One request: partition 3 as the standard file system, for the disk in bay 2.
    const auto sent = Logged(mark, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x03, 0x06}));
    EXPECT_EQ(sent[0].wValue, 2);
    // The result in the pane: the panel goes, the tip says so, the partition is empty again.
    EXPECT_FALSE(Shown("nvrdisk_format"));
    EXPECT_EQ(Text("nvrdisk_ptformat_errtips"), LangStr(9324));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_info5"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_pt1_status5").find("466G/466G") != std::string::npos; }));
}

// An NVR whose login acknowledgement carried the connection kind 16 partitions and formats its
// disks itself and gives its large disks in whole terabytes.
class DiskMgrKind16Test : public DiskMgrTest {
protected:
    DiskMgrKind16Test() { simCommand = "register-kind 16"; }
};

TEST_F(DiskMgrKind16Test, PanesGiveWholeTerabytesAndTheToolBarNoPartitionOrFormat) {
    Open();
    ASSERT_TRUE(Lib()->IsRegisterKind16());
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    const struct {
        int pane;
        const char* size;
    } panes[] = {{1, "2TB"}, {2, "4TB"}, {5, "1TB"}, {6, "465.76GB"}};
    for (const auto& p : panes) {
        const std::string n = std::to_string(p.pane);
        EXPECT_EQ(Text("nvrdisk_size_info" + n), std::string(LangStr(50876)) + ": " + p.size) << n;
        EXPECT_FALSE(Shown("nvrdisk_toolbar_creatept" + n)) << n;
        EXPECT_FALSE(Shown("nvrdisk_toolbar_format" + n)) << n;
        EXPECT_TRUE(Shown("nvrdisk_toolbar_info" + n)) << n;
        EXPECT_TRUE(Shown("nvrdisk_toolbar_record" + n)) << n;
    }
    // The partition rows are the NVR's as before.
    EXPECT_EQ(Text("nvrdisk_pt1_status5"), std::string("E: ") + LangStr(50815) + " 118G/466G");
    // Disk groups need an ordinary register kind on a model outside the C set.
    EXPECT_FALSE(Shown("nvrdiskmode_advanced"));
}

// A 16-bay chassis (nvrsim's disks in bays 1, 2, 5 and 16 and the extended disk 20): its
// first page fills the grid column by column, the extended disk is on the second.
class DiskMgrLargeTest : public DiskMgrTest {
protected:
    DiskMgrLargeTest() {
        simCommand = "disks large";
        large = true;
    }
};

TEST_F(DiskMgrLargeTest, SixteenBaysOnTheFirstPageAndTheExtendedDiskOnTheSecond) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_size_info16").find("7452.04GB") != std::string::npos; }));
    const std::string size = std::string(LangStr(50876)) + ": ";
    const struct {
        int pane;
        const char* size;
    } disks[] = {{1, "1863.02GB"}, {2, "931.51GB"}, {5, "3726.02GB"}, {16, "7452.04GB"}};
    for (const auto& d : disks) EXPECT_EQ(Text("nvrdisk_size_info" + std::to_string(d.pane)), size + d.size) << d.pane;
    for (int n = 1; n <= 16; ++n) EXPECT_TRUE(Shown("nvrdiskpane" + std::to_string(n))) << n;
    // Pane 3 is bay 9, empty.
    EXPECT_EQ(Text("nvrdisk_status_info3"), std::string(LangStr(50803)) + "9 " + LangStr(50864));
    EXPECT_EQ(Text("nvrdiskmgr_page_num"), "1 / 2");

    ASSERT_TRUE(ua::Click(h, "nvrdiskmgr_last_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgr_page_num") == "2 / 2"; }));
    EXPECT_EQ(Text("nvrdisk_size_info1"), size + "3726.02GB");
    EXPECT_TRUE(Shown("nvrdiskpane1"));
    for (int n = 2; n <= 16; ++n) EXPECT_FALSE(Shown("nvrdiskpane" + std::to_string(n))) << n;

    ASSERT_TRUE(ua::Click(h, "nvrdiskmgr_first_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgr_page_num") == "1 / 2"; }));
    EXPECT_EQ(Text("nvrdisk_size_info16"), size + "7452.04GB");
}

// A page change leaves nothing of the page before acting on the panes of the new one: the
// disk ticked in pane 1 is unticked with Select All and Initialise off, and the whole-disk
// format asked in pane 1 is closed, so that its OK cannot reach the extended disk that pane 1
// shows on page 2.
TEST_F(DiskMgrLargeTest, APageChangeUnticksTheDisksAndClosesTheConfirmBars) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_select_flag1"); }));
    auto checked = [&](const char* name) {
        auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, name));
        return box && box->GetCheck();
    };
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_flag1"));
    ASSERT_TRUE(checked("nvrdisk_select_flag1"));
    ASSERT_TRUE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
    ASSERT_TRUE(ua::Click(h, "nvrdiskmgr_last_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgr_page_num") == "2 / 2"; }));
    EXPECT_TRUE(Shown("nvrdisk_select_flag1"));
    EXPECT_FALSE(checked("nvrdisk_select_flag1"));
    EXPECT_FALSE(checked("nvrdisk_select_all"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));

    ASSERT_TRUE(ua::Click(h, "nvrdiskmgr_first_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgr_page_num") == "1 / 2"; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_format1"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_ptformat1"));
    ASSERT_TRUE(Shown("nvrdisk_system_ok1"));
    ASSERT_TRUE(ua::Click(h, "nvrdiskmgr_last_page_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgr_page_num") == "2 / 2"; }));
    EXPECT_FALSE(Shown("nvrdisk_system_info_wnd1"));
    EXPECT_FALSE(Shown("nvrdisk_system_ok1"));
    EXPECT_TRUE(Shown("nvrdisk_toolbar_wnd1"));
}

// Models of the sets A and B keep disk groups only when they are of set C as well; the others
// are not offered the advanced page, whose tables they do not give.
TEST_F(DiskMgrTest, TheAdvancedTabIsOfferedToSetsAAndBOnlyInSetC) {
    const struct {
        int32_t type;
        bool offered;
    } models[] = {{20, true}, {95, false}, {103, false}, {135, true}};
    for (const auto& m : models) {
        typeCode = m.type;
        Open();
        EXPECT_EQ(Shown("nvrdiskmode_advanced"), m.offered) << m.type;
        ::DestroyWindow(h);
        ASSERT_TRUE(PumpUntil([&] { return disk == nullptr; })) << m.type;
    }
}

// A model without IP SAN storage (set H) loses that tab, and the advanced tab takes its place
// beside the disk tab, where a click opens its page.
TEST_F(DiskMgrTest, WithoutIpSanTheAdvancedTabTakesTheIpSanTabsPlace) {
    auto pos = [this](const char* tab) { return ua::FindControl(h, tab)->GetPos(); };
    Open();
    ASSERT_TRUE(Shown("nvrdiskmode_ipsan"));
    const RECT ipSan = pos("nvrdiskmode_ipsan");
    ::DestroyWindow(h);
    ASSERT_TRUE(PumpUntil([&] { return disk == nullptr; }));

    typeCode = 47;
    Open();
    EXPECT_FALSE(Shown("nvrdiskmode_ipsan"));
    ASSERT_TRUE(Shown("nvrdiskmode_advanced"));
    const RECT advanced = pos("nvrdiskmode_advanced");
    EXPECT_EQ(advanced.left, ipSan.left);
    EXPECT_EQ(advanced.right, ipSan.right);
    EXPECT_EQ(advanced.top, ipSan.top);
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_advanced"));
    EXPECT_TRUE(PumpUntil([&] { return Shown("nvrdiskpane_advanced"); }));
}

// The main window runs the NVR-gone hooks when the connection of an NVR ends: the disk
// manager of that NVR closes, one of another NVR stays.
TEST_F(DiskMgrTest, TheWindowClosesWhenTheConnectionOfItsNvrEnds) {
    Open();
    CNcNvrGoneHooks::Run(uint16_t(ins + 1));
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_FALSE(closed);
    CNcNvrGoneHooks::Run(uint16_t(ins));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_FALSE(::IsWindow(h));
}

// Disk 4 (bay 4, pane 6, 476940 MB, no partitions) split in two: the plan proposes half of
// the disk in whole GB, a typed size moves the rest into the last row, and the creation asks,
// sends one request with the sizes and shows the new partitions.
TEST_F(DiskMgrTest, CreatingTwoPartitionsOnDiskFourSendsThePlannedSizesAndShowsThem) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info6").find(LangStr(50865)) != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_creatept6"));
    ua::PumpMessages();
    EXPECT_TRUE(Shown("nvr_disk_ctrl_creatept6"));
    EXPECT_FALSE(Shown("nvr_disk_ctrl_info6"));
    EXPECT_EQ(Text("nvralarm_creatept1_edit6"), "465.76GB");
    EXPECT_FALSE(ua::IsEnabled(h, "nvralarm_creatept1_edit6"));
    EXPECT_FALSE(Shown("nvralarm_creatept2_edit6"));
    Pick("nvrdisk_creatept_num_combo6", 1);
    EXPECT_EQ(Text("nvralarm_creatept1_edit6"), "232");
    EXPECT_EQ(Text("nvralarm_creatept2_edit6"), "233.76GB");
    EXPECT_FALSE(Shown("nvralarm_creatept3_edit6"));
    RetypeGb("nvralarm_creatept1_edit6", "232", "200");
    EXPECT_EQ(Text("nvralarm_creatept1_edit6"), "200");
    EXPECT_EQ(Text("nvralarm_creatept2_edit6"), "265.76GB");

    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    // The question, then the box of nvrsim's success notice.
    ClickAnswering("nvrdisk_creatept_btn6", 2);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 2 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(50931));
    EXPECT_EQ(boxTexts[1], LangStr(50911));
    // Disk 4, then 200 GB and the rest, each 32 bits little-endian.
    const auto sent = Logged(mark, NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x04, 0, 0, 0, 0x00, 0x20, 0x03, 0x00, 0x0C, 0x27, 0x04, 0x00}));
    EXPECT_EQ(Text("nvrdisk_icreatept_errtips6"), LangStr(50911));
    EXPECT_FALSE(Shown("nvrdisk_creatept_btn6"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_info6"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_pt2_status6").rfind("I: ", 0) == 0; }));
    EXPECT_EQ(Text("nvrdisk_pt1_status6"), "H: 0/200G");
    EXPECT_EQ(Text("nvrdisk_pt2_status6"), "I: 0/266G");
}

// A partition below 32 GB is refused before anything is sent, naming its row.
TEST_F(DiskMgrTest, APartitionBelowThirtyTwoGigabytesIsRefusedBeforeSending) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info6").find(LangStr(50865)) != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_creatept6"));
    Pick("nvrdisk_creatept_num_combo6", 3);
    EXPECT_EQ(Text("nvralarm_creatept3_edit6"), "116");
    RetypeGb("nvralarm_creatept2_edit6", "116", "10");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ClickAnswering("nvrdisk_creatept_btn6", 2);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 2 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    char refused[256];
    std::snprintf(refused, sizeof refused, LangStr(41176), 2);
    EXPECT_EQ(boxTexts[1], refused);
    EXPECT_TRUE(Logged(mark, NC_NVR_CREATE_PARTITION_REQ).empty());
    EXPECT_TRUE(Shown("nvrdisk_creatept_rows6"));
}

// Disk 3 (bay 3, pane 2) is idle with a partition and may be unmounted; disk 1 records and may
// not. The confirm bar takes the place of the pane's title; Cancel brings it back and sends
// nothing, OK sends the disk's record for bay 3 and the NVR's answer is said in a box.
TEST_F(DiskMgrTest, UnmountingDiskThreeAsksInItsPaneAndSendsItsRecord) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_uninstall2"); }));
    EXPECT_FALSE(Shown("nvrdisk_uninstall1"));
    EXPECT_FALSE(Shown("nvrdisk_uninstall5"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_uninstall2"));
    EXPECT_TRUE(Shown("nvrdisk_system_info_wnd2"));
    EXPECT_FALSE(Shown("nvrdisk_base_info_wnd2"));
    EXPECT_FALSE(Shown("nvrdisk_toolbar_wnd2"));
    EXPECT_EQ(Text("nvrdisk_system_info_tips2"), LangStr(50900));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_system_cancel2"));
    EXPECT_FALSE(Shown("nvrdisk_system_info_wnd2"));
    EXPECT_TRUE(Shown("nvrdisk_toolbar_wnd2"));
    EXPECT_TRUE(Shown("nvrdisk_uninstall2"));
    EXPECT_TRUE(Logged(mark, NC_NVR_UNMOUNT_DISK_REQ).empty());

    ASSERT_TRUE(ua::Click(h, "nvrdisk_uninstall2"));
    ClickAnswering("nvrdisk_system_ok2", 1);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 1 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(50929));
    const auto sent = Logged(mark, NC_NVR_UNMOUNT_DISK_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Disk 3's 108-byte record: id, state 2, 3815447 MB, its partition 5.
    std::vector<uint8_t> record(108, 0);
    record[0] = 3;
    record[2] = 2;
    record[4] = 0x17, record[5] = 0x38, record[6] = 0x3A;
    record[44] = 5;
    EXPECT_EQ(sent[0].body, record);
    EXPECT_EQ(sent[0].wValue, 3);
    EXPECT_FALSE(Shown("nvrdisk_system_info_wnd2"));
    EXPECT_TRUE(Shown("nvrdisk_toolbar_wnd2"));
}

// The SMART view asks the NVR for the pane's disk once and keeps the answer: disk 1 reports no
// fault, disk 3 one; going back to the SMART view of disk 1 asks nothing more.
TEST_F(DiskMgrTest, TheSmartViewShowsEachDisksAnswerAndAsksOnce) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_smart1"); }));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    EXPECT_TRUE(Shown("nvr_disk_ctrl_smart1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_smart_state1"); }));
    EXPECT_EQ(Text("nvrdisk_smart_model1"), std::string(LangStr(50880)) + ":SIMDISK-1");
    EXPECT_EQ(Text("nvrdisk_smart_serialno1"), std::string(LangStr(50881)) + ":SIM001A7");
    EXPECT_EQ(Text("nvrdisk_smart_temperature1"), std::string(LangStr(50882)) + ":35 C");
    EXPECT_EQ(Text("nvrdisk_smart_state1"), LangStr(50884));
    EXPECT_FALSE(Shown("nvrdisk_smart_wait_wnd1"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart2"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_smart_state2"); }));
    EXPECT_EQ(Text("nvrdisk_smart_state2"), LangStr(50883));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_info1"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    EXPECT_EQ(Text("nvrdisk_smart_state1"), LangStr(50884));
    // One query per disk: its number, and its bay as the caller value.
    const auto sent = Logged(mark, NC_NVR_GET_SMARTINFO_REQ);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, std::vector<uint8_t>{1});
    EXPECT_EQ(sent[0].wValue, 1);
    EXPECT_EQ(sent[1].body, std::vector<uint8_t>{3});
    EXPECT_EQ(sent[1].wValue, 3);
}

// While a SMART query is out, the SMART button of another pane neither switches its view nor
// asks again.
TEST_F(DiskMgrTest, ASecondSmartQueryWaitsForTheFirst) {
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_SMARTINFO_REQ) + " silent 1"),
        "ok");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_smart2"); }));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(mark, NC_NVR_GET_SMARTINFO_REQ).size() == 1; }));
    EXPECT_EQ(Text("nvrdisk_smart_serialno1"), LangStr(50888));
    EXPECT_TRUE(Shown("nvrdisk_smart_wait_wnd1"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart2"));
    ua::PumpMessages();
    EXPECT_FALSE(Shown("nvr_disk_ctrl_smart2"));
    EXPECT_TRUE(Shown("nvr_disk_ctrl_info2"));
    EXPECT_EQ(Logged(mark, NC_NVR_GET_SMARTINFO_REQ).size(), 1u);
    EXPECT_EQ(corvane_test::CNvrSimEnv::Get()->Control("clear all"), "ok");
}

// The second disk window of the main frame, with its one SMART panel: while no disk manager is
// open it gets the SMART answers of its NVR and shows the one for bay 1, also a refusal.
class CSecondDiskWnd : public CNVRDiskManagerWnd {
public:
    using CNVRDiskManagerWnd::CNVRDiskManagerWnd;
    LPCSTR GetSkinFile() override {
        return "<Window size=\"300,160\"><VerticalLayout>"
               "<Label name=\"nvrdisk_smart_wait\" height=\"20\" /><Label name=\"nvrdisk_smart_model\" height=\"20\" />"
               "<Label name=\"nvrdisk_smart_serialno\" height=\"20\" />"
               "<Label name=\"nvrdisk_smart_temperature\" height=\"20\" />"
               "<Label name=\"nvrdisk_smart_state\" height=\"20\" />"
               "<Button name=\"nvrdisk_smart_download\" height=\"20\" visible=\"false\" />"
               "</VerticalLayout></Window>";
    }
};

TEST_F(DiskMgrTest, TheSecondDiskWindowShowsTheSmartAnswerOfBayOne) {
    auto* second = new CSecondDiskWnd(Env());
    second->m_byNvrInsId = uint8_t(ins);
    h = second->Create(nullptr, "NVRDiskSmartPanel", WS_POPUP | WS_VISIBLE, 0, 0, 300, 160, 0);
    ASSERT_NE(h, nullptr);
    frame->Frame().detail = second;
    INVRDisp* disp = NcLibGetManagerDisp(ins)->GetNVRDisp();
    const std::string sep = "\xEF\xBC\x9A";
    // Each answer: the disk and bay asked, then what the panel shows; an answer for another bay
    // clears the query but leaves the panel as it was.
    const struct {
        uint8_t disk, bay;
        std::string model, temperature;
        int state;
        const char* file;
    } cases[] = {
        {3, 1, "SIMDISK-3", "37 C", 50883, "smart_disk3.txt"},
        {1, 2, "SIMDISK-3", "37 C", 50883, "smart_disk3.txt"},
        {1, 1, "SIMDISK-1", "35 C", 50884, "smart_disk1.txt"},
        // An unknown disk is refused: nothing known of it.
        {9, 1, "", "0 C", 50909, ""},
    };
    for (const auto& c : cases) {
        const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
        second->m_bSmartQuerying = true;
        ASSERT_EQ(disp->GetSmartInfo(c.disk, c.bay), 0);
        ASSERT_TRUE(PumpUntil([&] { return !second->m_bSmartQuerying; })) << int(c.disk);
        EXPECT_EQ(Text("nvrdisk_smart_model"), LangStr(50880) + sep + c.model) << int(c.disk);
        EXPECT_EQ(Text("nvrdisk_smart_temperature"), LangStr(50882) + sep + c.temperature) << int(c.disk);
        EXPECT_EQ(Text("nvrdisk_smart_state"), LangStr(c.state)) << int(c.disk);
        EXPECT_TRUE(Shown("nvrdisk_smart_download"));
        EXPECT_FALSE(Shown("nvrdisk_smart_wait"));
        EXPECT_STREQ(reinterpret_cast<const char*>(second->m_tSmartCache.szFileName), c.file) << int(c.disk);
        EXPECT_EQ(second->m_tSmartCache.byDiskId, c.file[0] ? 1 : 0) << int(c.disk);
        ASSERT_EQ(Logged(mark, NC_NVR_GET_SMARTINFO_REQ).size(), 1u);
    }
    // An answer for another NVR is not this window's.
    second->m_bSmartQuerying = true;
    second->OnSmartInfoDetail(uint16_t(ins + 1), 1, nullptr, nullptr, 1);
    EXPECT_TRUE(second->m_bSmartQuerying);
    EXPECT_EQ(Text("nvrdisk_smart_state"), LangStr(50909));
    frame->Frame().detail = nullptr;
}

TEST_F(DiskMgrTest, AnsweringNoLeavesThePanelOpenAndSendsNothing) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_format5"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_format2_btn5"));
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrdisk_format_tips"), std::string(LangStr(50814)) + " (F:)");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, "nvrdisk_format_ok_btn"), &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    ua::PumpMessages();
    uikittest::CBoxAnswerer no(h, {"IDCANCEL"});
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    ua::PumpMessages();
    EXPECT_TRUE(no.Answered());
    EXPECT_TRUE(Shown("nvrdisk_format"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_format_cancel_btn"));
    EXPECT_FALSE(Shown("nvrdisk_format"));
    EXPECT_TRUE(Logged(mark, NC_NVR_FDISK_PARTITION_REQ).empty());
}

}  // namespace

// Disk 1 (pane 1) records on its partitions 1 and 2, both free for a change; the NVR reports
// partition 1 busy. Switching off the busy one is refused in the pane and sends nothing;
// switching off partition 2 sends its entry with the flag cleared, and the pane shows the
// NVR's new table.
TEST_F(DiskMgrTest, SwitchingRecordUseOffAsksWhetherThePartitionIsBusyAndSendsTheChangedEntry) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_record1"); }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_record1"));
    EXPECT_TRUE(Shown("nvr_disk_ctrl_record1"));
    EXPECT_FALSE(Shown("nvr_disk_ctrl_info1"));
    EXPECT_EQ(Text("nvrdisk_recorduse1_check1"), "C: 931.51GB");
    EXPECT_EQ(Text("nvrdisk_recorduse2_check1"), "D: 931.51GB");
    EXPECT_FALSE(Shown("nvrdisk_recorduse3_check1"));
    auto checked = [&](const char* name) {
        auto* box = static_cast<CCheckButtonUI*>(ua::FindControl(h, name)->GetInterface("CheckButton"));
        return box && box->GetCheck();
    };
    EXPECT_TRUE(checked("nvrdisk_recorduse1_check1"));

    size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_recorduse1_check1"));
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrdisk_recorduse_errtips1"), LangStr(50892));
    EXPECT_TRUE(checked("nvrdisk_recorduse1_check1"));
    const auto asked = Logged(mark, NC_NVR_GET_PTISBUSY_REQ);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_TRUE(Logged(mark, NC_NVR_MODIFY_PARTITION_REQ).empty());

    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_recorduse2_check1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_recorduse2_check1") && !checked("nvrdisk_recorduse2_check1"); }));
    const auto sent = Logged(mark, NC_NVR_MODIFY_PARTITION_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Partition 2 of disk 1 (EXT3, state 3), 953865 MB all free, no longer recording.
    std::vector<uint8_t> entry(151, 0);
    entry[0] = 2, entry[1] = 2, entry[2] = 1, entry[3] = 3;
    entry[133] = 0x09, entry[134] = 0x8E, entry[135] = 0x0E;
    entry[137] = 0x09, entry[138] = 0x8E, entry[139] = 0x0E;
    EXPECT_EQ(sent[0].body, entry);
    EXPECT_EQ(sent[0].wValue, 1);
    EXPECT_TRUE(checked("nvrdisk_recorduse1_check1"));
    EXPECT_EQ(Text("nvrdisk_recorduse_errtips1"), "");
}

// Partitions that are in use otherwise (state 1) refuse the change with their state's text.
TEST_F(DiskMgrTest, APartitionInUseRefusesARecordUseChangeNamingItsState) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_record2"); }));
    char refused[256];
    std::snprintf(refused, sizeof refused, LangStr(50890), LangStr(50895));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    for (const char* pane : {"2", "5"}) {
        ASSERT_TRUE(ua::Click(h, (std::string("nvrdisk_toolbar_record") + pane).c_str()));
        ASSERT_TRUE(ua::Click(h, (std::string("nvrdisk_recorduse1_check") + pane).c_str()));
        ua::PumpMessages();
        EXPECT_EQ(Text(std::string("nvrdisk_recorduse_errtips") + pane), refused) << pane;
        EXPECT_TRUE(Shown(std::string("nvrdisk_recorduse1_check") + pane)) << pane;
    }
    EXPECT_TRUE(Logged(mark, NC_NVR_MODIFY_PARTITION_REQ).empty());
    EXPECT_TRUE(Logged(mark, NC_NVR_GET_PTISBUSY_REQ).empty());
}

// Disks 2 (pane 5) and 4 (pane 6) ticked and initialised: after the question each gets one
// partition of its whole capacity, which is then formatted, one disk after the other, and the
// run ends with one box.
TEST_F(DiskMgrTest, InitialisingTwoTickedDisksPartitionsAndFormatsThemOneAfterTheOther) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_select_flag6"); }));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_flag5"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_flag6"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ClickAnswering("nvrdiskinitialize_btn", 2);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 2 && !::IsWindow(answeredBox); }, 15000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(50931));
    EXPECT_EQ(boxTexts[1], LangStr(50929));
    // Disk 2 whole (953869 MB), then disk 4 whole (476940 MB).
    const auto created = Logged(mark, NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].body, (std::vector<uint8_t>{0x02, 0, 0, 0, 0x0D, 0x8E, 0x0E, 0x00}));
    EXPECT_EQ(created[1].body, (std::vector<uint8_t>{0x04, 0, 0, 0, 0x0C, 0x47, 0x07, 0x00}));
    // Each new partition (6 on disk 2, then 7 on disk 4) formatted as the standard file system,
    // with its disk as the caller value; disk 4 only after disk 2's format ended.
    const auto formatted = Logged(mark, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(formatted.size(), 2u);
    EXPECT_EQ(formatted[0].body, (std::vector<uint8_t>{0x06, 0x06}));
    EXPECT_EQ(formatted[0].wValue, 2);
    EXPECT_EQ(formatted[1].body, (std::vector<uint8_t>{0x07, 0x06}));
    EXPECT_EQ(formatted[1].wValue, 4);
    const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
    size_t firstFormat = 0, secondCreate = 0;
    for (size_t i = mark; i < all.size(); ++i) {
        if (all[i].wEvent == NC_NVR_FDISK_PARTITION_REQ && !firstFormat) firstFormat = i;
        if (all[i].wEvent == NC_NVR_CREATE_PARTITION_REQ) secondCreate = i;
    }
    EXPECT_LT(firstFormat, secondCreate);
    EXPECT_FALSE(Shown("nvrdisk_waitting_wnd"));
    // Each disk shows its one new partition.
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_pt1_status6").rfind("I: ", 0) == 0; }));
    EXPECT_EQ(Text("nvrdisk_pt1_status5").rfind("H: ", 0), 0u) << Text("nvrdisk_pt1_status5");
    EXPECT_FALSE(Shown("nvrdisk_pt2_status5"));
}

// Select All ticks the box of every disk and follows the boxes ticked one by one; the
// initialise button is offered while any disk is ticked.
TEST_F(DiskMgrTest, SelectAllTicksEveryDiskAndFollowsTheBoxes) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_select_flag6"); }));
    auto checked = [&](const std::string& name) {
        auto* box = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, name.c_str()));
        return box && box->GetCheck();
    };
    const char* const disks[] = {"nvrdisk_select_flag1", "nvrdisk_select_flag2", "nvrdisk_select_flag5",
                                 "nvrdisk_select_flag6"};
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_all"));
    for (const char* d : disks) EXPECT_TRUE(checked(d)) << d;
    EXPECT_TRUE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
    // One box unticked: Select All goes off, the other disks stay ticked; ticked again, on.
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_flag2"));
    EXPECT_FALSE(checked("nvrdisk_select_all"));
    EXPECT_TRUE(checked("nvrdisk_select_flag5"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_flag2"));
    EXPECT_TRUE(checked("nvrdisk_select_all"));
    // Off: no disk ticked, nothing to initialise.
    ASSERT_TRUE(ua::Click(h, "nvrdisk_select_all"));
    for (const char* d : disks) EXPECT_FALSE(checked(d)) << d;
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskinitialize_btn"));
}

// Formatting disk 4 whole from its pane: the confirm bar asks, OK makes one partition of the
// whole disk and formats it with the disk's bay as the caller value, and the end is said once.
TEST_F(DiskMgrTest, FormattingAWholeDiskFromItsPaneMakesOnePartitionAndFormatsIt) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_format6"); }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_format6"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_ptformat6"));
    EXPECT_TRUE(Shown("nvrdisk_system_info_wnd6"));
    EXPECT_EQ(Text("nvrdisk_system_info_tips6"), LangStr(50901));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ClickAnswering("nvrdisk_system_ok6", 1);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 1 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(50929));
    const auto created = Logged(mark, NC_NVR_CREATE_PARTITION_REQ);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].body, (std::vector<uint8_t>{0x04, 0, 0, 0, 0x0C, 0x47, 0x07, 0x00}));
    const auto formatted = Logged(mark, NC_NVR_FDISK_PARTITION_REQ);
    ASSERT_EQ(formatted.size(), 1u);
    EXPECT_EQ(formatted[0].body, (std::vector<uint8_t>{0x06, 0x06}));
    EXPECT_EQ(formatted[0].wValue, 4);
    EXPECT_FALSE(Shown("nvrdisk_system_info_wnd6"));
    EXPECT_TRUE(Shown("nvrdisk_toolbar_wnd6"));
    EXPECT_FALSE(Shown("nvrdisk_waitting_wnd"));
}

// RAID recovery is offered only to the models that have it, and then asks the NVR and says
// its answer.
TEST_F(DiskMgrTest, RaidRecoveryIsOfferedByModelAndSaysTheNvrsAnswer) {
    Open();
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskraidrecover_btn"));
    ::DestroyWindow(h);
    ua::PumpMessages();
    // A model of set D.
    typeCode = 86;
    Open();
    ASSERT_TRUE(ua::IsEnabled(h, "nvrdiskraidrecover_btn"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ClickAnswering("nvrdiskraidrecover_btn", 1);
    ASSERT_TRUE(PumpUntil([&] { return boxTexts.size() >= 1 && !::IsWindow(answeredBox); }, 10000)) << boxTexts.size();
    EXPECT_EQ(boxTexts[0], LangStr(41184));
    const auto sent = Logged(mark, NC_NVR_RAID_RECOVER_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].body.empty());
    EXPECT_FALSE(Shown("nvrdisk_waitting_wnd"));
}

// The SMART report of disk 1 is saved where the operator chose, fetched from the NVR's FTP
// folder with the account the NVR gave; disk 3's report is not there, and a cancelled choice
// fetches nothing.
TEST_F(DiskMgrTest, TheSmartReportIsSavedAsTheChosenTextFileOverFtp) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("smart_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string report = "SMART report of SIMDISK-1\nReallocated sectors: 0\n";
    {
        std::ofstream out(fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "smart_disk1.txt", std::ios::binary);
        out << report;
    }
    std::string chosen;
    corvane::win32::SetChooserProvider([&](corvane::win32::ChooserKind kind, HWND, const std::string&,
                                           const std::string&, std::vector<std::string>* out) {
        if (kind != corvane::win32::ChooserKind::Save || chosen.empty()) return false;
        out->push_back(chosen);
        return true;
    });
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_smart2"); }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_smart_download1"); }));

    // Cancelled: nothing is fetched.
    ASSERT_TRUE(ua::Click(h, "nvrdisk_smart_download1"));
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrdiskmgrstatustips"), "");

    const struct {
        const char* pane;
        std::string name, file;
        int tip;
    } cases[] = {
        {"1", (dir / "disk1").string(), (dir / "disk1.txt").string(), 50855},
        {"1", (dir / "again.txt").string(), (dir / "again.txt").string(), 50855},
        {"2", (dir / "disk3").string(), "", 50610},
    };
    for (const auto& c : cases) {
        chosen = c.name;
        ASSERT_TRUE(ua::Click(h, (std::string("nvrdisk_toolbar_smart") + c.pane).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return Shown(std::string("nvrdisk_smart_download") + c.pane); })) << c.name;
        // The tip of the case before is taken away first, so that this case's own shows.
        disk->ShowStatusTip(disk->m_byNvrInsId, "", false);
        ASSERT_TRUE(ua::Click(h, (std::string("nvrdisk_smart_download") + c.pane).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgrstatustips") == LangStr(c.tip); }, 10000))
            << c.name << ": " << Text("nvrdiskmgrstatustips");
        if (!c.file.empty()) {
            std::ifstream in(c.file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), report)
                << c.file;
        }
        ASSERT_TRUE(ua::Click(h, (std::string("nvrdisk_toolbar_info") + c.pane).c_str()));
    }
    EXPECT_FALSE(fs::exists(dir / "again.txt.txt"));
    corvane::win32::SetChooserProvider(nullptr);
    fs::remove_all(dir);
}

// The NVR refused the account asked for at the opening: the export asks for it again
// without the window thread waiting, the pane shows its wait sign meanwhile, and the report
// comes with the answer.
TEST_F(DiskMgrTest, ASmartReportBeforeTheAccountCameAsksForItAwayFromTheWindowThread) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("smart_late_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string report = "SMART report of SIMDISK-1\n";
    std::ofstream(fs::path(corvane_test::CNvrSimEnv::Get()->FtpRoot()) / "smart_disk1.txt", std::ios::binary) << report;
    corvane::win32::SetChooserProvider([&](corvane::win32::ChooserKind kind, HWND, const std::string&,
                                           const std::string&, std::vector<std::string>* out) {
        if (kind != corvane::win32::ChooserKind::Save) return false;
        out->push_back((dir / "late").string());
        return true;
    });
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_GET_FTP_INFO_REQ) + " nack 51 1"), "ok");
    Open();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_smart_download1"); }));
    // The held answer to the second request shows the wait sign.
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_GET_FTP_INFO_REQ) + " delay 1500 1"), "ok");
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_smart_download1"));
    ua::PumpMessages();
    EXPECT_TRUE(Shown("nvrdisk_smart_wait_wnd1"));
    EXPECT_FALSE(Shown("nvrdisk_smart_download1"));
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdiskmgrstatustips") == LangStr(50855); }, 20000))
        << Text("nvrdiskmgrstatustips");
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
    EXPECT_TRUE(Shown("nvrdisk_smart_download1"));
    std::ifstream in(dir / "late.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), report);
    corvane::win32::SetChooserProvider(nullptr);
    EXPECT_EQ(sim->Control("clear all"), "ok");
    fs::remove_all(dir);
}

std::string HexOf(const std::vector<uint8_t>& b);

// With the NVR's FTP service out of reach the export says so and leaves no file behind.
TEST_F(DiskMgrTest, ASmartReportWhoseFtpServiceCannotBeReachedSaysSo) {
    // nvrsim names a loopback port nobody listens on (taken, then given back) as its FTP port
    // beyond the NAT.
    uint16_t closed = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        closed = ntohs(a.sin_port);
        ::close(fd);
    }
    auto* sim = corvane_test::CNvrSimEnv::Get();
    auto mapPort = [&](uint16_t port) { return HexOf({uint8_t(port & 0xFF), uint8_t(port >> 8)}); };
    ASSERT_EQ(sim->Control("value " + std::to_string(NVR_NC_GET_FTP_MAP_PORT_ACK) + " " + mapPort(closed)), "ok");
    const fs::path file = fs::path(::testing::TempDir()) / ("smart_unreached_" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    corvane::win32::SetChooserProvider([&](corvane::win32::ChooserKind kind, HWND, const std::string&,
                                           const std::string&, std::vector<std::string>* out) {
        if (kind != corvane::win32::ChooserKind::Save) return false;
        out->push_back(file.string());
        return true;
    });
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_smart1"); }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_smart1"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_smart_download1"); }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_smart_download1"));
    ASSERT_TRUE(PumpUntil([&] { return !Text("nvrdiskmgrstatustips").empty(); }, 10000));
    EXPECT_EQ(Text("nvrdiskmgrstatustips"), LangStr(50609));
    EXPECT_FALSE(fs::exists(file));
    corvane::win32::SetChooserProvider(nullptr);
    EXPECT_EQ(sim->Control("value " + std::to_string(NVR_NC_GET_FTP_MAP_PORT_ACK) + " " + mapPort(sim->FtpPort())),
              "ok");
}

// A user who is no administrator of the NVR sees the disks and their SMART data but is offered
// nothing that changes them.
TEST_F(DiskMgrTest, AUserWhoIsNoAdministratorIsOfferedNothingThatChangesADisk) {
    for (const bool isAdmin : {true, false}) {
        admin = isAdmin;
        Open();
        ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_toolbar_info2"); })) << isAdmin;
        for (const char* c : {"nvrdisk_toolbar_info", "nvrdisk_toolbar_smart"})
            for (const char* pane : {"1", "2"}) EXPECT_TRUE(Shown(std::string(c) + pane)) << c << pane << isAdmin;
        for (const char* c :
             {"nvrdisk_toolbar_creatept", "nvrdisk_toolbar_format", "nvrdisk_toolbar_record", "nvrdisk_select_flag"})
            for (const char* pane : {"1", "2"})
                EXPECT_EQ(Shown(std::string(c) + pane), isAdmin) << c << pane << isAdmin;
        EXPECT_EQ(Shown("nvrdisk_uninstall2"), isAdmin);
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

// The HDD sleep switch shows what the NVR keeps and writes the operator's change.
TEST_F(DiskMgrTest, TheHddSleepSwitchShowsAndChangesTheNvrsSetting) {
    // The setting is not awaited on the window thread: the switch shows once it is known.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_sleep"); }));
    NcLibSetSynWaitHook(nullptr);
    for (const std::string& who : UikitUiThreadWaitNames()) EXPECT_NE(who, "GetSystemParam");
    auto checked = [&] {
        auto* box = static_cast<CCheckButtonUI*>(ua::FindControl(h, "nvrdisk_sleep")->GetInterface("CheckButton"));
        return box && box->GetCheck();
    };
    // The disks' use times are read in the background when the window opens; the switch's
    // write waits for the NVR on the window thread, and the link takes one such request at a
    // time, so the click comes once those reads have been answered.
    ASSERT_TRUE(PumpUntil([&] {
        for (const char* pane : {"1", "2", "5", "6"})
            if (Text(std::string("nvrdisk_runtime_info") + pane).find(':') == std::string::npos) return false;
        return true;
    }));
    // Whatever the NVR keeps, a click switches it the other way.
    const bool was = checked();
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdisk_sleep"));
    EXPECT_EQ(checked(), !was);
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR_SET_CONFIG_REQ).empty(); }));
    const auto sent = Logged(mark, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // The parameter's type (50), its length (16 bits) and its one byte.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{50, 1, 0, uint8_t(was ? 0 : 1)}));
    ::DestroyWindow(h);
    ua::PumpMessages();
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_sleep"); }));
    EXPECT_EQ(checked(), !was);
}

// The NVR lets its disks sleep and is slow to answer, once with the disk's use time and once with
// the sleep setting: the switch and every disk's use time still show what the NVR keeps, as
// the reads go one after the other, never side by side on one link (which refuses the second
// while the first waits).
TEST_F(DiskMgrTest, TheSleepSwitchAndTheUseTimesShowTheNvrsValuesWhenItIsSlowToAnswer) {
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("item 50 01"), "ok");
    for (uint16_t slow : {uint16_t(NVR_NC_GET_DISK_HOURS_ACK), uint16_t(NVR_NC_GET_CONFIG_ACK)}) {
        ASSERT_EQ(sim->Control("fault " + std::to_string(slow) + " delay 1500 1"), "ok");
        Open();
        ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_sleep") && !disk->AwaitsRuntimes(); })) << slow;
        auto* box = static_cast<CCheckButtonUI*>(ua::FindControl(h, "nvrdisk_sleep")->GetInterface("CheckButton"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->GetCheck()) << slow;
        for (const auto& [pane, days] : {std::pair{"1", "410"}, {"5", "259"}, {"2", "91"}})
            EXPECT_EQ(Text(std::string("nvrdisk_runtime_info") + pane),
                      std::string(LangStr(50878)) + ": " + days + LangStr(50879))
                << pane << " " << slow;
        ::DestroyWindow(h);
        ua::PumpMessages();
    }
}

// The IP SAN page: nvrsim's initiator name, its two portals and two targets; the logged-off
// target is logged on with a user name, a portal added after the address check and the
// first portal deleted, each request with its bytes and the lists following the NVR.
TEST_F(DiskMgrTest, TheIpSanPageLogsATargetOnAndOffAddsAndDeletesPortals) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_ipsan"));
    auto* portals = dynamic_cast<CListUI*>(ua::FindControl(h, "nvripsan_portals_list"));
    auto* targets = dynamic_cast<CListUI*>(ua::FindControl(h, "nvripsan_target_list"));
    ASSERT_TRUE(portals && targets);
    ASSERT_TRUE(PumpUntil([&] { return portals->GetCount() == 2 && targets->GetCount() == 2; }));
    EXPECT_FALSE(Shown("nvrdisk_status_info1"));
    EXPECT_FALSE(Shown("nvrdiskinitialize_btn"));
    EXPECT_EQ(Text("nvripsan_iscsi_name"), "iqn.2026-12.lan.nvr:disk");
    // A cell as the list draws it: the row element asks the window.
    auto cell = [&](CListUI* list, int row, int col) {
        return std::string(disk->GetItemText(list->GetItemAt(row), row, col));
    };
    EXPECT_EQ(cell(portals, 0, 0), "192.168.10.20");
    EXPECT_EQ(cell(portals, 0, 1), "3260");
    EXPECT_EQ(cell(portals, 0, 2), LangStr(50857));
    EXPECT_EQ(cell(portals, 0, 3), "iqn.2026-01.lan.san:store1;iqn.2026-01.lan.san:store2");
    EXPECT_EQ(cell(portals, 1, 2), LangStr(50856));
    EXPECT_EQ(cell(targets, 1, 1), LangStr(50860));
    EXPECT_EQ(cell(targets, 1, 2), LangStr(50862));
    EXPECT_EQ(cell(targets, 1, 3), "iqn.2026-01.lan.san:store2");

    // Log on store2 with a user name.
    ASSERT_TRUE(ua::Click(h, targets->GetItemAt(1)));
    ASSERT_TRUE(ua::Click(h, "nvripsan_target_login_btn"));
    ASSERT_TRUE(Shown("nvripsan_target_login_wnd"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskipsan_login_user_edit"));
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_login_advance_check"));
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_login_user_edit"));
    ua::TypeText("sanuser");
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_login_password_edit"));
    ua::TypeText("s3cret");
    size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvripsan_target_login_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return cell(targets, 1, 2) == LangStr(50863); }));
    const auto logon = Logged(mark, NC_NVR30_TARGETS_LOGON_REQ);
    ASSERT_EQ(logon.size(), 1u);
    // The target's name, not logged on, no automatic login, row 2, its portal 192.168.10.20:3260,
    // then the user name and password in their 32-byte fields.
    std::vector<uint8_t> target(174, 0);
    const std::string name = "iqn.2026-01.lan.san:store2";
    std::copy(name.begin(), name.end(), target.begin());
    target[102] = 2;
    target[104] = 192, target[105] = 168, target[106] = 10, target[107] = 20;
    target[108] = 0xBC, target[109] = 0x0C;
    const std::string user = "sanuser", password = "s3cret";
    std::copy(user.begin(), user.end(), target.begin() + 110);
    std::copy(password.begin(), password.end(), target.begin() + 142);
    EXPECT_EQ(logon[0].body, target);
    EXPECT_FALSE(Shown("nvripsan_wait_btn"));
    // The logged-on target's details come from the NVR (the rebuilt list selects its first
    // row again).
    ASSERT_TRUE(ua::Click(h, targets->GetItemAt(1)));
    ASSERT_TRUE(ua::Click(h, "nvripsan_target_detail_btn"));
    ASSERT_TRUE(Shown("nvripsan_detail_wnd"));
    EXPECT_EQ(Text("nvrdiskipsan_detail_target_content"), name);
    EXPECT_EQ(Text("nvrdiskipsan_detail_dev_content"), "sdb");
    EXPECT_EQ(Text("nvrdiskipsan_detail_diskno_contentindex"), "5");
    EXPECT_EQ(Text("nvrdiskipsan_detail_login_content"), LangStr(50860));
    EXPECT_EQ(Text("nvrdiskipsan_detail_portal_content"), "192.168.10.20 : 3260");
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_detail_close"));
    EXPECT_FALSE(Shown("nvripsan_detail_wnd"));

    // Logging store2 off sends the record as the window holds it, logged on; once the NVR's
    // notice says it is off, a second click sends nothing.
    ASSERT_TRUE(ua::Click(h, targets->GetItemAt(1)));
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvripsan_target_logout_btn"));
    ASSERT_TRUE(PumpUntil([&] { return cell(targets, 1, 2) == LangStr(50862); }));
    const auto logout = Logged(mark, NC_NVR30_TARGETS_LOGOUT_REQ);
    ASSERT_EQ(logout.size(), 1u);
    ASSERT_EQ(logout[0].body.size(), 174u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logout[0].body.data())), name);
    EXPECT_EQ(logout[0].body[100], 1) << "logged on";
    EXPECT_EQ(logout[0].body[102], 2) << "row";
    EXPECT_EQ(std::vector<uint8_t>(logout[0].body.begin() + 104, logout[0].body.begin() + 110),
              (std::vector<uint8_t>{192, 168, 10, 20, 0xBC, 0x0C}));
    EXPECT_FALSE(Shown("nvripsan_wait_btn"));
    ASSERT_TRUE(ua::Click(h, targets->GetItemAt(1)));
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvripsan_target_logout_btn"));
    ua::PumpMessages();
    EXPECT_TRUE(Logged(mark, NC_NVR30_TARGETS_LOGOUT_REQ).empty());

    // A portal without a port, or without an address, is refused in the panel (the port
    // first); with both it is sent.
    ASSERT_TRUE(ua::Click(h, "nvripsan_portals_add_btn"));
    ASSERT_TRUE(Shown("nvripsan_portal_add_wnd"));
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_port_edit"));
    for (int i = 0; i < 5; ++i) ua::PressKey(VK_BACK);
    ua::PumpMessages();
    ASSERT_EQ(Text("nvrdiskipsan_portal_add_port_edit"), "");
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_ok_btn"));
    EXPECT_EQ(Text("nvrdiskipsan_portal_add_checktips"), LangStr(65111));
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_cancel_btn"));
    ASSERT_TRUE(ua::Click(h, "nvripsan_portals_add_btn"));
    ASSERT_TRUE(Shown("nvripsan_portal_add_wnd"));
    EXPECT_EQ(Text("nvrdiskipsan_portal_add_port_edit"), "3260");
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_ok_btn"));
    EXPECT_EQ(Text("nvrdiskipsan_portal_add_checktips"), LangStr(50907));
    CControlUI* ip = ua::FindControl(h, "nvrdiskipsan_portal_add_ip");
    const RECT at = ip->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, POINT{at.left + 4, (at.top + at.bottom) / 2}));
    ua::TypeText("192.168.10.30");
    // The port typed key by key: every digit reaches the edit, and a number past 16 bits
    // is held at the largest port.
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_port_edit"));
    for (int i = 0; i < 5; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("99999");
    ua::PumpMessages();
    EXPECT_EQ(Text("nvrdiskipsan_portal_add_port_edit"), "65535");
    for (int i = 0; i < 5; ++i) ua::PressKey(VK_BACK);
    ua::TypeText("3261");
    ua::PumpMessages();
    ASSERT_EQ(Text("nvrdiskipsan_portal_add_port_edit"), "3261");
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return portals->GetCount() == 3; }));
    const auto added = Logged(mark, NC_NVR30_ADD_TARGETPORTAL_REQ);
    ASSERT_EQ(added.size(), 1u);
    std::vector<uint8_t> portal(1072, 0);
    portal[0] = 192, portal[1] = 168, portal[2] = 10, portal[3] = 30;
    portal[4] = 0xBD, portal[5] = 0x0C;
    EXPECT_EQ(added[0].body, portal);
    EXPECT_FALSE(Shown("nvripsan_portal_add_wnd"));
    EXPECT_EQ(cell(portals, 2, 0), "192.168.10.30");
    EXPECT_EQ(cell(portals, 2, 2), LangStr(50857));

    // The first portal deleted: its record goes to the NVR, the other rows keep their numbers.
    ASSERT_TRUE(ua::Click(h, portals->GetItemAt(0)));
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvripsan_portals_del_btn"));
    ASSERT_EQ(portals->GetCount(), 2);
    const auto deleted = Logged(mark, NC_NVR30_DEL_TARGETPORTAL_REQ);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(deleted[0].body.begin(), deleted[0].body.begin() + 7),
              (std::vector<uint8_t>{192, 168, 10, 20, 0xBC, 0x0C, 1}));
    EXPECT_EQ(portals->GetItemAt(0)->GetTag(), 2u);
    EXPECT_EQ(portals->GetItemAt(1)->GetTag(), 3u);
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_group"));
    EXPECT_TRUE(Shown("nvrdisk_status_info1"));
    EXPECT_TRUE(Shown("nvrdiskinitialize_btn"));
}

// A portal the NVR cannot use (code 6 in its connection notice) is named in the tip and
// deleted from the NVR and from the list.
TEST_F(DiskMgrTest, APortalTheNvrCannotUseIsNamedAndDeleted) {
    Open();
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_ipsan"));
    auto* portals = dynamic_cast<CListUI*>(ua::FindControl(h, "nvripsan_portals_list"));
    ASSERT_TRUE(portals);
    ASSERT_TRUE(PumpUntil([&] { return portals->GetCount() == 2; }));
    ASSERT_TRUE(ua::Click(h, "nvripsan_portals_add_btn"));
    const RECT at = ua::FindControl(h, "nvrdiskipsan_portal_add_ip")->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, POINT{at.left + 4, (at.top + at.bottom) / 2}));
    // nvrsim never reaches the documentation network.
    ua::TypeText("192.0.2.7");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ASSERT_TRUE(ua::Click(h, "nvrdiskipsan_portal_add_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return Logged(mark, NC_NVR30_DEL_TARGETPORTAL_REQ).size() == 1; }));
    const auto deleted = Logged(mark, NC_NVR30_DEL_TARGETPORTAL_REQ);
    EXPECT_EQ(std::vector<uint8_t>(deleted[0].body.begin(), deleted[0].body.begin() + 6),
              (std::vector<uint8_t>{192, 0, 2, 7, 0xBC, 0x0C}));
    char tip[256];
    std::snprintf(tip, sizeof tip, LangStr(50904), "192.0.2.7");
    EXPECT_EQ(Text("nvrdiskipsan_tips"), tip);
    ASSERT_TRUE(PumpUntil([&] { return portals->GetCount() == 2; }));
    auto address = [&](int row) { return std::string(disk->GetItemText(portals->GetItemAt(row), row, 0)); };
    EXPECT_EQ(address(0), "192.168.10.20");
    EXPECT_EQ(address(1), "192.168.10.21");
    // Asked again, the NVR holds the two portals it had.
    ASSERT_TRUE(ua::Click(h, "nvripsan_portals_refresh_btn"));
    ua::PumpMessages();
    ASSERT_TRUE(PumpUntil([&] { return !Shown("nvripsan_wait_btn"); }));
    EXPECT_EQ(portals->GetCount(), 2);
}

// The group and quota tables nvrsim answers with, laid out by hand: 16 groups of 405 bytes
// (number, full-disk policy, 128 three-byte device slots, disk mask, total and free MB) and
// the storage mode at 6480; 128 quota entries of 23 bytes (device, two flag bytes, recording
// and picture quota, recording and picture space used), total MB at 2944, mode at 2948.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
std::string HexOf(const std::vector<uint8_t>& b) {
    std::string s;
    char x[3];
    for (uint8_t c : b) {
        std::snprintf(x, sizeof x, "%02x", c);
        s += x;
    }
    return s;
}
std::vector<uint8_t> GroupTable(uint32_t mode) {
    std::vector<uint8_t> t(6484, 0);
    // Group 1: disks 1 and 2, camera 1 (channel byte 0); 2 TB, 1.5 TB free.
    t[0] = 1;
    t[2] = 1;
    Put32(t, 386, 0x3);
    Put32(t, 390, 2097152);
    Put32(t, 394, 1572864);
    // Group 2: disk 3, stops recording when full, camera 2; 500 MB free of 953869.
    t[405] = 2, t[406] = 1;
    t[405 + 2 + 3] = 2;
    Put32(t, 405 + 386, 0x4);
    Put32(t, 405 + 390, 953869);
    Put32(t, 405 + 394, 500);
    Put32(t, 6480, mode);
    return t;
}
std::vector<uint8_t> QuotaTable(uint32_t mode) {
    std::vector<uint8_t> t(2952, 0);
    // Camera 1: 20 GB recording quota, 1.5 GB of it used; camera 2: 30 GB and 2 GB of pictures.
    t[0] = 1, t[1] = 255;
    Put32(t, 3, 20480);
    Put32(t, 11, 1536);
    t[23] = 2, t[24] = 255;
    Put32(t, 23 + 3, 30720);
    Put32(t, 23 + 7, 2048);
    Put32(t, 23 + 19, 77);
    Put32(t, 2944, 102400);
    Put32(t, 2948, mode);
    return t;
}

class DiskGroupTest : public DiskMgrTest {
protected:
    void Serve(uint32_t mode) {
        auto* sim = corvane_test::CNvrSimEnv::Get();
        ASSERT_EQ(sim->Control("value " + std::to_string(NVR_NC_GET_DISKGRP_TABLE_ACK) + " " + HexOf(GroupTable(mode))),
                  "ok");
        ASSERT_EQ(sim->Control("value " + std::to_string(NVR_NC_GET_QUOTA_TABLE_ACK) + " " + HexOf(QuotaTable(mode))),
                  "ok");
    }
    void OpenAdvanced() {
        Open();
        ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
        ASSERT_TRUE(ua::Click(h, "nvrdiskmode_advanced"));
        // The page shows the tables once the NVR has given them.
        ASSERT_TRUE(PumpUntil([&] { return !disk->AwaitsRuntimes(); }));
    }
    // A button that writes a table, and the write's end (it runs away from the window thread).
    void Apply(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
        ASSERT_TRUE(PumpUntil([&] { return !disk->AsksDiskGroups(); })) << name;
    }
    // A radio button takes a click on its mark or text only.
    void ClickRadio(const char* name) {
        const RECT r = ua::FindControl(h, name)->GetPos();
        ASSERT_TRUE(ua::ClickAt(h, POINT{r.left + 12, (r.top + r.bottom) / 2})) << name;
        ua::PumpMessages();
    }
    // The next message box is answered No.
    void DeclineNextBox() {
        answerer = std::make_unique<uikittest::CBoxAnswerer>(h, std::vector<std::string>{"IDCANCEL"}, 10000);
        answerer->OnAnswer([this](HWND, const std::string& text) { boxTexts.push_back(text); });
    }
    std::vector<std::string> Rows(const char* name) {
        std::vector<std::string> out;
        auto* list = static_cast<CListUI*>(ua::FindControl(h, name)->GetInterface("List"));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            auto* row = static_cast<CListTextElementUI*>(list->GetItemAt(i)->GetInterface("ListTextElement"));
            out.push_back(std::string(row->GetText(0)) + (row->IsChecked() ? " [x]" : " [ ]"));
        }
        return out;
    }
};

const char kCam1[] = "{x 0}{i playback_camera_online.png}{x 0} 01 cam-1";
const char kCam2[] = "{x 0}{i playback_camera_offline.png}{x 0} 02 cam-2";

TEST_F(DiskGroupTest, TheGroupPageShowsTheNvrsGroupsAndAPaneMovesItsDiskIntoAnotherGroup) {
    Serve(1);
    OpenAdvanced();
    EXPECT_TRUE(Shown("nvrdisk_diskgroup_mode_pane"));
    EXPECT_FALSE(Shown("nvrdisk_quota_mode_pane"));
    EXPECT_FALSE(Shown("nvrdisk_status_info1"));
    EXPECT_FALSE(Shown("nvrdiskinitialize_btn"));
    EXPECT_EQ(Text("nvr_diskgroup_index_combo"), std::string(LangStr(50914)) + " 1");
    EXPECT_EQ(Text("nvr_diskgroup_total_size"), "2097152MB (2048.00GB)");
    EXPECT_EQ(Text("nvr_diskgroup_remain_size"), "1572864MB (1536.00GB)");
    EXPECT_EQ(Text("nvr_diskgroup_slot_index"), "1 2 ");
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list"),
              (std::vector<std::string>{std::string(kCam1) + " [x]", std::string(kCam2) + " [ ]"}));
    Pick("nvr_diskgroup_index_combo", 1);
    EXPECT_EQ(Text("nvr_diskgroup_total_size"), "953869MB (931.51GB)");
    EXPECT_EQ(Text("nvr_diskgroup_remain_size"), "500MB");
    EXPECT_EQ(Text("nvr_diskgroup_slot_index"), "3 ");
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list"),
              (std::vector<std::string>{std::string(kCam1) + " [ ]", std::string(kCam2) + " [x]"}));

    // Back on the disk page, the pane of disk 2 (bay 2) offers its group, group 1, and moves
    // the disk into group 3: one write of the whole table, the disk's bit moved, every
    // group's number byte set.
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_group"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_creategrouping5"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_creategroup_wnd"); }));
    EXPECT_TRUE(Shown("nvrdisk_creategroup_group1"));
    EXPECT_FALSE(Shown("nvrdisk_creategroup_errortip"));
    auto selected = [&](int n) {
        auto* o = static_cast<COptionUI*>(
            ua::FindControl(h, ("nvrdisk_creategroup_index" + std::to_string(n)).c_str())->GetInterface("Option"));
        return o->IsSelected();
    };
    EXPECT_TRUE(selected(1));
    ClickRadio("nvrdisk_creategroup_index3");
    EXPECT_TRUE(selected(3));
    EXPECT_FALSE(selected(1));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvrdisk_creategroup_ok_btn");
    const auto sent = Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> want = GroupTable(1);
    for (int n = 1; n <= 16; ++n) want[405 * size_t(n - 1)] = uint8_t(n);
    Put32(want, 386, 0x1);
    Put32(want, 2 * 405 + 386, 0x2);
    EXPECT_EQ(sent[0].body, want);
    EXPECT_FALSE(Shown("nvrdisk_creategroup_wnd"));
}

TEST_F(DiskGroupTest, ACheckedCameraLeavesItsOldGroupAndTheGroupsAreWrittenOnApply) {
    Serve(1);
    OpenAdvanced();
    Pick("nvr_diskgroup_index_combo", 1);
    // Camera 1 checked in group 2 leaves group 1.
    auto* list = static_cast<CListUI*>(ua::FindControl(h, "nvrdisk_diskgroup_ipc_list")->GetInterface("List"));
    RECT r = list->GetItemAt(0)->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, POINT{r.left + 8, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list")[0], std::string(kCam1) + " [x]");
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvr_diskgroup_setting_apply");
    const auto sent = Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> want = GroupTable(1);
    for (int n = 1; n <= 16; ++n) want[405 * size_t(n - 1)] = uint8_t(n);
    want[2] = 0;
    want[405 + 2] = 1;
    EXPECT_EQ(sent[0].body, want);
    EXPECT_EQ(Text("nvrdiskadvancedinfo_tips"), "");
    Pick("nvr_diskgroup_index_combo", 0);
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list")[0], std::string(kCam1) + " [ ]");
}

TEST_F(DiskGroupTest, CheckAllMovesEveryCameraIntoTheGroupAndARowClickClearsTheBox) {
    Serve(1);
    OpenAdvanced();
    Pick("nvr_diskgroup_index_combo", 2);
    auto* all = dynamic_cast<CCheckButtonUI*>(ua::FindControl(h, "nvrdisk_diskgroup_ipc_list_checkall"));
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(ua::Click(h, "nvrdisk_diskgroup_ipc_list_checkall"));
    ua::PumpMessages();
    ASSERT_TRUE(all->GetCheck());
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list"),
              (std::vector<std::string>{std::string(kCam1) + " [x]", std::string(kCam2) + " [x]"}));
    size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvr_diskgroup_setting_apply");
    auto sent = Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Both cameras leave groups 1 and 2 for group 3.
    std::vector<uint8_t> want = GroupTable(1);
    for (int n = 1; n <= 16; ++n) want[405 * size_t(n - 1)] = uint8_t(n);
    want[2] = 0;
    want[405 + 2 + 3] = 0;
    want[810 + 2] = 1;
    want[810 + 2 + 3] = 2;
    EXPECT_EQ(sent[0].body, want);

    // A click on a row takes that camera out and clears the box.
    auto* list = static_cast<CListUI*>(ua::FindControl(h, "nvrdisk_diskgroup_ipc_list")->GetInterface("List"));
    const RECT r = list->GetItemAt(0)->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, POINT{r.left + 8, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_FALSE(all->GetCheck());
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list")[0], std::string(kCam1) + " [ ]");
    mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvr_diskgroup_setting_apply");
    sent = Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    want[810 + 2] = 0;
    EXPECT_EQ(sent[0].body, want);
}

TEST_F(DiskGroupTest, ANewLanguageRewritesThePanesTheFormatPanelAndTheGroupNames) {
    constexpr int kEnglish = 3, kRussian = 9;
    Serve(1);
    OpenAdvanced();
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_group"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_toolbar_format5"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_format1_btn5"));
    ua::PumpMessages();
    ASSERT_TRUE(Shown("nvrdisk_format"));
    CPaintManagerUI::SetLanguage(kRussian);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    auto in = [](int number) { return std::string(CPaintManagerUI::GetLangString(number)); };
    EXPECT_NE(in(50876), "Capacity");
    EXPECT_EQ(Text("nvrdisk_size_info5"), in(50876) + ": 931.51GB");
    EXPECT_EQ(Text("nvrdisk_format_tips"), in(50814) + " (E:)");
    EXPECT_EQ(ua::GetText(h, "nvrdiskformatcomboxfilesys"), in(60081));
    auto* groups = dynamic_cast<CComboUI*>(ua::FindControl(h, "nvr_diskgroup_index_combo"));
    ASSERT_TRUE(groups && groups->GetCount() == 16);
    EXPECT_EQ(std::string(groups->GetItemAt(2)->GetText().GetData()), in(50914) + " 3");
    CPaintManagerUI::SetLanguage(kEnglish);
    ::SendMessageA(h, UIMSG_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(Text("nvrdisk_size_info5"), std::string(LangStr(50876)) + ": 931.51GB");
}

TEST_F(DiskGroupTest, ATypedQuotaIsCutToWhatFitsAndWrittenInEvenGigabytes) {
    Serve(2);
    OpenAdvanced();
    EXPECT_TRUE(Shown("nvrdisk_quota_mode_pane"));
    EXPECT_FALSE(Shown("nvrdisk_diskgroup_mode_pane"));
    EXPECT_FALSE(Shown("nvr_quota_disk_picture_name_ctrl"));
    EXPECT_EQ(Text("nvr_quota_ipc_combo"), kCam1);
    EXPECT_EQ(Text("nvr_quota_disk_total_size"), "102400MB (100.00GB)");
    EXPECT_EQ(Text("nvr_quota_disk_recused_size"), "1536MB (1.50GB)");
    EXPECT_EQ(Text("nvr_quota_disk_record_edit"), "20");
    EXPECT_EQ(Text("nvr_quota_disk_record_size"), "GB");
    // 100 GB less camera 1's 20 and camera 2's 30 and 2.
    EXPECT_EQ(Text("nvr_quota_disk_size_tips"), "49152MB (48.00GB)");

    // 95 GB does not fit beside camera 2's 32 GB: the edit is cut to 68.
    ASSERT_TRUE(ua::Click(h, "nvr_quota_disk_record_edit"));
    ua::PressKey(VK_END);
    ua::PressKey(VK_BACK);
    ua::PressKey(VK_BACK);
    ua::TypeText("95");
    ua::PumpMessages();
    EXPECT_EQ(Text("nvr_quota_disk_record_edit"), "68");
    EXPECT_EQ(Text("nvr_quota_disk_size_tips"), "0MB");
    // On apply 68 GB is kept (even, it fits); the rest of the table goes as nvrsim gave it.
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvr_diskquota_setting_apply");
    const auto sent = Logged(mark, NC_NVR_SET_QUOTA_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> want = QuotaTable(2);
    Put32(want, 3, 68 * 1024);
    EXPECT_EQ(sent[0].body, want);
    EXPECT_TRUE(Logged(mark, NC_NVR_REBOOT_CMD).empty());
}

TEST_F(DiskGroupTest, ChoosingQuotasAndDecliningTheRestartBringsTheGroupsBackUnchanged) {
    Serve(1);
    OpenAdvanced();
    ClickRadio("nvrdiskadvanced_quota_mode");
    ua::PumpMessages();
    ASSERT_TRUE(Shown("nvrdisk_quota_mode_pane"));
    // The question is answered No: nothing is written, the group page is back as it was.
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    POINT pt{};
    ASSERT_TRUE(ua::ControlCenter(h, ua::FindControl(h, "nvr_diskquota_setting_apply"), &pt));
    corvane::win32::InjectMouseMove(pt.x, pt.y);
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
    ua::PumpMessages();
    DeclineNextBox();
    corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
    ua::PumpMessages();
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_diskgroup_mode_pane"); }));
    EXPECT_EQ(boxTexts, (std::vector<std::string>{LangStr(50924)}));
    EXPECT_TRUE(Logged(mark, NC_NVR_SET_QUOTA_TABLE_REQ).empty());
    EXPECT_TRUE(Logged(mark, NC_NVR_REBOOT_CMD).empty());
    EXPECT_EQ(Text("nvr_diskgroup_slot_index"), "1 2 ");
}

TEST_F(DiskGroupTest, ThePaneOfADiskOffersNoGroupsInQuotaModeAndOkClosesIt) {
    Serve(2);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_creategrouping5"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_creategroup_wnd"); }));
    EXPECT_FALSE(Shown("nvrdisk_creategroup_group1"));
    EXPECT_TRUE(Shown("nvrdisk_creategroup_errortip"));
    EXPECT_TRUE(Shown("nvrdisk_creategroup_errortip2"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Apply("nvrdisk_creategroup_ok_btn");
    EXPECT_FALSE(Shown("nvrdisk_creategroup_wnd"));
    EXPECT_TRUE(Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ).empty());
}

TEST_F(DiskGroupTest, EscapeClosesTheGroupPanelInFrontAndOnlyThenTheWindow) {
    Serve(2);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Text("nvrdisk_status_info5").find("EXT3") != std::string::npos; }));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_creategrouping5"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_creategroup_wnd"); }));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_FALSE(Shown("nvrdisk_creategroup_wnd"));
    ASSERT_TRUE(IsWindow(h)) << "Escape in the group panel closed the disk manager";
    EXPECT_TRUE(Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ).empty());
    ua::PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(h); })) << "Escape with no panel keeps the window";
}

TEST_F(DiskGroupTest, ARefusedWriteIsSaidAndTheGroupsGoBackToTheNvrs) {
    Serve(1);
    OpenAdvanced();
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_SET_DISKGRP_TABLE_REQ) + " nack 5"), "ok");
    // Camera 2 checked in group 1, then the NVR refuses the table.
    auto* list = static_cast<CListUI*>(ua::FindControl(h, "nvrdisk_diskgroup_ipc_list")->GetInterface("List"));
    RECT r = list->GetItemAt(1)->GetPos();
    ASSERT_TRUE(ua::ClickAt(h, POINT{r.left + 8, (r.top + r.bottom) / 2}));
    ua::PumpMessages();
    ASSERT_EQ(Rows("nvrdisk_diskgroup_ipc_list")[1], std::string(kCam2) + " [x]");
    Apply("nvr_diskgroup_setting_apply");
    EXPECT_NE(Text("nvrdiskadvancedinfo_tips"), "");
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list"),
              (std::vector<std::string>{std::string(kCam1) + " [x]", std::string(kCam2) + " [ ]"}));
    // Camera 2 stays in group 2.
    Pick("nvr_diskgroup_index_combo", 1);
    EXPECT_EQ(Rows("nvrdisk_diskgroup_ipc_list")[1], std::string(kCam2) + " [x]");
    EXPECT_EQ(sim->Control("clear all"), "ok");
}

TEST_F(DiskGroupTest, ChoosingQuotasAndAnsweringYesWritesTheQuotasAndRestartsTheNvr) {
    Serve(1);
    OpenAdvanced();
    ClickRadio("nvrdiskadvanced_quota_mode");
    ASSERT_TRUE(Shown("nvrdisk_quota_mode_pane"));
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    ClickAnswering("nvr_diskquota_setting_apply", 1);
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR_REBOOT_CMD).empty(); }));
    EXPECT_EQ(boxTexts, (std::vector<std::string>{LangStr(50924)}));
    // The quota table as nvrsim gave it, in quota mode; then one restart, and no group table.
    const auto sent = Logged(mark, NC_NVR_SET_QUOTA_TABLE_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, QuotaTable(2));
    EXPECT_EQ(Logged(mark, NC_NVR_REBOOT_CMD).size(), 1u);
    EXPECT_TRUE(Logged(mark, NC_NVR_SET_DISKGRP_TABLE_REQ).empty());
    EXPECT_TRUE(Shown("nvrdisk_quota_mode_pane"));
    EXPECT_EQ(Text("nvrdiskadvancedinfo_tips"), "");
}

TEST_F(DiskGroupTest, ARefusedQuotaWriteIsSaidAndTheQuotasGoBackToTheNvrs) {
    Serve(2);
    OpenAdvanced();
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_SET_QUOTA_TABLE_REQ) + " nack 5"), "ok");
    RetypeGb("nvr_quota_disk_record_edit", "20", "24");
    ASSERT_EQ(Text("nvr_quota_disk_size_tips"), "45056MB (44.00GB)");
    const size_t mark = sim->Requests().size();
    Apply("nvr_diskquota_setting_apply");
    ASSERT_EQ(Logged(mark, NC_NVR_SET_QUOTA_TABLE_REQ).size(), 1u);
    EXPECT_NE(Text("nvrdiskadvancedinfo_tips"), "");
    EXPECT_EQ(Text("nvr_quota_disk_record_edit"), "20");
    EXPECT_EQ(Text("nvr_quota_disk_size_tips"), "49152MB (48.00GB)");
    EXPECT_TRUE(Logged(mark, NC_NVR_REBOOT_CMD).empty());
    // Written again once the NVR takes it: the quota the NVR holds, not the refused one.
    EXPECT_EQ(sim->Control("clear all"), "ok");
    Apply("nvr_diskquota_setting_apply");
    const auto sent = Logged(mark, NC_NVR_SET_QUOTA_TABLE_REQ);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body, QuotaTable(2));
}

// The group and quota tables come without the window thread waiting for the NVR: at the
// opening, on the storage page and for a pane's group panel.
TEST_F(DiskGroupTest, TheTablesAreReadWithoutWaitingOnTheWindowThread) {
    Serve(1);
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    OpenAdvanced();
    EXPECT_FALSE(Shown("nvrdiskadvanced_busy"));
    EXPECT_EQ(Text("nvr_diskgroup_total_size"), "2097152MB (2048.00GB)");
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_group"));
    ASSERT_TRUE(ua::Click(h, "nvrdisk_creategrouping5"));
    ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_creategroup_wnd"); }));
    NcLibSetSynWaitHook(nullptr);
    std::string names;
    for (const std::string& who : UikitUiThreadWaitNames()) names += who + " ";
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
}

// The tables are written without the window thread waiting for the NVR: the storage page
// and the group panel take no input until the NVR has answered, and each write taken is
// told by "Saved." in the status tip.
TEST_F(DiskGroupTest, TheTablesAreWrittenWithoutWaitingOnTheWindowThreadAndEachIsSaidSaved) {
    Serve(1);
    OpenAdvanced();
    auto* sim = corvane_test::CNvrSimEnv::Get();
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    const struct {
        const char* page;  // the disk page's grouping button, or the storage page's mode
        const char* button;
        uint16_t request;
        const char* busy;  // a control that takes no input while the NVR is asked
    } writes[] = {
        {"nvrdiskmode_advanced", "nvr_diskgroup_setting_apply", NC_NVR_SET_DISKGRP_TABLE_REQ,
         "nvrdisk_diskgroup_mode_pane"},
        {"nvrdisk_creategrouping5", "nvrdisk_creategroup_ok_btn", NC_NVR_SET_DISKGRP_TABLE_REQ,
         "nvrdisk_creategroup_wnd"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.button);
        if (std::string(w.page) == "nvrdisk_creategrouping5") {
            ASSERT_TRUE(ua::Click(h, "nvrdiskmode_group"));
            ASSERT_TRUE(ua::Click(h, w.page));
            ASSERT_TRUE(PumpUntil([&] { return Shown("nvrdisk_creategroup_wnd") && !disk->AsksDiskGroups(); }));
            ClickRadio("nvrdisk_creategroup_index3");
        }
        ASSERT_EQ(sim->Control("fault " + std::to_string(w.request) + " delay 1500 1"), "ok");
        const size_t mark = sim->Requests().size();
        ASSERT_TRUE(ua::Click(h, w.button));
        ua::PumpMessages();
        ASSERT_TRUE(disk->AsksDiskGroups());
        // The storage page's busy sign shows on that page.
        EXPECT_EQ(Shown("nvrdiskadvanced_busy"), Shown("nvrdisk_diskgroup_mode_pane"));
        EXPECT_EQ(Text("nvrdiskadvanced_busy"), LangStr(65450));
        EXPECT_FALSE(ua::IsEnabled(h, w.busy));
        ASSERT_TRUE(PumpUntil([&] { return !disk->AsksDiskGroups(); }));
        EXPECT_EQ(Logged(mark, w.request).size(), 1u);
        EXPECT_TRUE(ua::IsEnabled(h, w.busy));
        EXPECT_EQ(Text("nvrdiskmgrstatustips"), LangStr(29112));
        EXPECT_EQ(Text("nvrdiskadvancedinfo_tips"), "");
    }
    EXPECT_FALSE(Shown("nvrdisk_creategroup_wnd"));
    // The quotas, after a change of mode agreed to.
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_advanced"));
    ASSERT_TRUE(PumpUntil([&] { return !disk->AsksDiskGroups(); }));
    ClickRadio("nvrdiskadvanced_quota_mode");
    const size_t mark = sim->Requests().size();
    ClickAnswering("nvr_diskquota_setting_apply", 1);
    ASSERT_TRUE(PumpUntil([&] { return !Logged(mark, NC_NVR_REBOOT_CMD).empty() && !disk->AsksDiskGroups(); }));
    EXPECT_EQ(Text("nvrdiskmgrstatustips"), LangStr(29112));
    NcLibSetSynWaitHook(nullptr);
    std::string names;
    for (const std::string& who : UikitUiThreadWaitNames()) names += who + " ";
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
}

// An NVR silent to the group table: the storage page is up at once with its busy sign and
// takes no input, and the time-out is told when it comes, the tables left as they were.
TEST_F(DiskGroupTest, ASilentNvrLeavesTheStoragePageBusyUntilItsTimeOutIsTold) {
    Serve(1);
    Open();
    Cfg()->m_dwRspTimeout = 300;
    const corvane_test::CNcLibTimingsScope waits([](TNcLibTimings& t) {
        t.dwWaitSteps = 10;
        t.dwWaitStepMs = 200;
    });
    auto* sim = corvane_test::CNvrSimEnv::Get();
    ASSERT_EQ(sim->Control("fault " + std::to_string(NC_NVR_GET_DISKGRP_TABLE_REQ) + " silent 1"), "ok");
    ASSERT_TRUE(ua::Click(h, "nvrdiskmode_advanced"));
    ua::PumpMessages();
    ASSERT_TRUE(disk->ReadsDiskGroups());
    EXPECT_TRUE(Shown("nvrdiskadvanced_busy"));
    EXPECT_EQ(Text("nvrdiskadvanced_busy"), LangStr(65100));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdiskadvanced_quota_mode"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrdisk_diskgroup_mode_pane"));
    ASSERT_TRUE(PumpUntil([&] { return !disk->ReadsDiskGroups(); }));
    EXPECT_FALSE(Shown("nvrdiskadvanced_busy"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvrdiskadvanced_quota_mode"));
    EXPECT_NE(Text("nvrdiskmgrstatustips"), "");
    // The groups the opening read still show.
    EXPECT_EQ(Text("nvr_diskgroup_total_size"), "2097152MB (2048.00GB)");
}
