// The manual snapshot window against a standalone nvrsim and its FTP server: the NVR takes
// the picture, the window fetches it over FTP and shows it with its resolution and the NVR's
// tag names; OK keeps it with the tags and names the operator set (only what changed is
// sent), Cancel deletes the new picture again, and a snapshot that never comes ends in the
// time-out tip after 30 seconds with Cancel usable again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "client/core/nclib_msg_handle.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"
#include "client/nvrmgmt/picture/tests/pic_files.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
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

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {}, .bFtp = true}));

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_BORDER;
constexpr uint8_t kDev = 1, kChn = 0;

// The main window's side: the client core's picture handler, reaching the test's snapshot
// window as the main window's one snapshot window.
class CPicFrame : public INcMainFrame {
public:
    explicit CPicFrame(CNVRPicSnapShotWnd** snap) : m_ppSnap(snap) {}
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    void ShowInfoTips(const std::string&, bool) override {}
    void QueueEncListRefresh(UINT, WPARAM) override {}
    void MonitorWndsOnUserInfoChanged(WPARAM) override {}
    INcPictureWnd* PicSnapShotWnd() override { return *m_ppSnap; }

private:
    CNVRPicSnapShotWnd** m_ppSnap;
};

class CPicResultWnd : public uikittest::TestWnd {
public:
    explicit CPicResultWnd(CNVRPicSnapShotWnd** snap)
        : TestWnd("<Window size=\"10,10\"><VerticalLayout /></Window>"), m_frame(snap), m_handler(&m_frame) {}
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg >= WM_NCLIB_GET_PIC_PAR_RES && uMsg < WM_NCLIB_GET_PIC_PAR_RES + 50)
            return m_handler.Handle(m_hWnd, uMsg, wParam, lParam);
        return TestWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    CPicFrame m_frame;
    CNclibMsgPictureHandle m_handler;
};

class PicSnapShotTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        frame = std::make_unique<CPicResultWnd>(&snap);
        ASSERT_TRUE(frame->Open(0, 0, 10, 10));
        Pic()->SetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        temp = std::filesystem::temp_directory_path() / ("pic_snap_" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp);
        const std::string folder = corvane_test::CNvrSimEnv::Get()->FtpRoot() + "/snapshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(pictest::WriteJpeg(folder + "/dev1_chn0.jpg", 640, 360, "green"));
        corvane_test::CNvrSimEnv::Get()->Control("clear all");
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        if (ins)
            if (IPicDisp* p = Pic()) p->UnSetWnd(reinterpret_cast<uintptr_t>(frame->GetHWND()));
        CNvrSimClientTest::TearDown();
        frame.reset();
        std::filesystem::remove_all(temp);
    }
    IPicDisp* Pic() const {
        IManagerDisp* m = NcLibGetManagerDisp(ins);
        return m ? m->GetPicDisp() : nullptr;
    }
    CNCLibData* Lib() const { return Cfg() ? Cfg()->m_pcLibData : nullptr; }
    void Open(bool ownTemp = false) {
        TNvrPicSnapEnv env;
        const uint16_t i = ins;
        env.lib = [this](uint8_t) { return Lib(); };
        env.nvrDisp = [i](uint8_t) -> INVRDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetNVRDisp() : nullptr;
        };
        env.picDisp = [this](uint8_t) { return Pic(); };
        if (!ownTemp) env.tempFolder = [this] { return temp.string() + "/"; };
        env.wDefaultFtpPort = corvane_test::CNvrSimEnv::Get()->FtpPort();
        env.closed = [this](CNVRPicSnapShotWnd*) {
            closed = true;
            snap = nullptr;
        };
        mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
        snap = new CNVRPicSnapShotWnd(std::move(env));
        snap->m_byNvrInsId = uint8_t(ins);
        snap->m_byDevId = kDev;
        snap->m_byChnId = kChn;
        h = snap->Create(nullptr, "NVRPicSnapShotWnd", kStyle, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    // Waits until the fetched picture is shown.
    bool Shown() {
        return PumpUntil([&] { return ua::GetText(h, "nvrsnapshot_resolution_value") == "640 * 360"; }, 20000);
    }
    std::vector<corvane_test::TLoggedRequest> Logged(uint16_t event) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t k = mark; k < all.size(); ++k)
            if (all[k].wEvent == event) out.push_back(all[k]);
        return out;
    }

    std::unique_ptr<CPicResultWnd> frame;
    CNVRPicSnapShotWnd* snap = nullptr;
    HWND h = nullptr;
    bool closed = false;
    size_t mark = 0;
    std::filesystem::path temp;
};

TEST_F(PicSnapShotTest, TakesThePictureAndKeepsItWithTheTagsSet) {
    Open();
    // The request names the camera as a manual snapshot; while it runs OK and Cancel wait.
    const auto grabs = Logged(NC_NVR_START_GRABP_REQ);
    ASSERT_EQ(grabs.size(), 1u);
    ASSERT_EQ(grabs[0].body.size(), 524u);
    EXPECT_EQ(grabs[0].body[8], kDev);
    EXPECT_EQ(grabs[0].body[13], kChn);
    EXPECT_EQ(grabs[0].body[16], 4);
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(std::filesystem::exists(temp / "nvrgrabpic.jpeg"));
    EXPECT_EQ(ua::GetText(h, "nvr_snapshot_tag_edit1"), "Tag 1");
    EXPECT_EQ(ua::GetText(h, "nvr_snapshot_tag_edit3"), "Tag 3");
    EXPECT_TRUE(ua::IsEnabled(h, "nvrsnapshot_ok_btn"));
    EXPECT_TRUE(ua::IsEnabled(h, "nvr_snapshot_tag2"));
    EXPECT_FALSE(ua::IsVisible(h, "nvrisnapshot_wait_btn"));
    const uint32_t id = snap->m_tPicInfo.abyData[0] | snap->m_tPicInfo.abyData[1] << 8;
    EXPECT_NE(id, 0u);

    // A checked tag without a name keeps the window open with its tip.
    ASSERT_TRUE(ua::Click(h, "nvr_snapshot_tag_edit2"));
    ua::PressKey(VK_END);
    for (int k = 0; k < 5; ++k) ua::PressKey(VK_BACK);
    ASSERT_TRUE(ua::Click(h, "nvr_snapshot_tag2"));
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_ok_btn"));
    EXPECT_EQ(ua::GetText(h, "nvrpicsnapshot_errtips"), LangStr(50639));
    EXPECT_FALSE(closed);
    ASSERT_TRUE(ua::Click(h, "nvr_snapshot_tag_edit2"));
    ua::TypeText("Door");
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR20_SET_PICTAG_REQ).size() == 1; }));
    const auto names = Logged(NC_NVR20_SET_GRABPTAGCONTENT_REQ);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(names[0].body.size(), 99u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[0].body[0]), "Tag 1");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[0].body[33]), "Door");
    EXPECT_STREQ(reinterpret_cast<const char*>(&names[0].body[66]), "Tag 3");
    const auto marks = Logged(NC_NVR20_SET_PICTAG_REQ)[0].body;
    ASSERT_EQ(marks.size(), 528u);
    EXPECT_EQ(marks[0] | marks[1] << 8, int(id));
    EXPECT_EQ(marks[522], 2);
    EXPECT_EQ(std::vector<uint8_t>(marks.begin() + 524, marks.end()), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_TRUE(Logged(NC_NVR_DEL_GRABP_REQ).empty());
}

TEST_F(PicSnapShotTest, OkWithNothingChangedSendsNothingAndCancelDeletesThePicture) {
    Open();
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_TRUE(Logged(NC_NVR20_SET_GRABPTAGCONTENT_REQ).empty());
    EXPECT_TRUE(Logged(NC_NVR20_SET_PICTAG_REQ).empty());

    closed = false;
    Open();
    ASSERT_TRUE(Shown());
    const std::vector<uint8_t> taken(snap->m_tPicInfo.abyData, snap->m_tPicInfo.abyData + 524);
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_cancel_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_GRABP_REQ).size() == 1; }));
    EXPECT_EQ(Logged(NC_NVR_DEL_GRABP_REQ)[0].body, taken);
}

TEST_F(PicSnapShotTest, ASnapshotThatNeverComesTimesOutAndCancelDeletesNothing) {
    corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_START_GRABP_REQ) + " silent 1");
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_START_GRABP_REQ).size() == 1; }));
    EXPECT_FALSE(ua::IsEnabled(h, "nvrsnapshot_cancel_btn"));
    EXPECT_FALSE(ua::IsEnabled(h, "nvr_snapshot_tag1"));
    ua::AdvanceClock(29900);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "nvrsnapshot_cancel_btn"));
    ua::AdvanceClock(200);
    ASSERT_TRUE(PumpUntil([&] { return ua::IsEnabled(h, "nvrsnapshot_cancel_btn"); }, 5000));
    EXPECT_EQ(ua::GetText(h, "nvrpicsnapshot_errtips"), LangStr(50606));
    // The tip goes after five seconds.
    ua::AdvanceClock(5100);
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvrpicsnapshot_errtips").empty(); }, 5000));
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_cancel_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_TRUE(Logged(NC_NVR_DEL_GRABP_REQ).empty());
}

TEST_F(PicSnapShotTest, WithoutAFolderGivenThePictureLiesInAPrivateFolderRemovedOnClose) {
    Open(true);
    ASSERT_TRUE(Shown());
    const std::filesystem::path file = snap->m_szTempFile;
    const std::filesystem::path folder = file.parent_path();
    EXPECT_EQ(file.filename(), "nvrgrabpic.jpeg");
    EXPECT_NE(folder, std::filesystem::temp_directory_path());
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_ok_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
