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

#include "client/core/nc_nvr_gone.h"
#include "client/core/nclib_msg_handle.h"
#include "client/nvrmgmt/picture/nvr_pic_snapshot_wnd.h"
#include "client/nvrmgmt/picture/tests/pic_files.h"
#include "client/nvrmgmt/picture/tests/pic_wnd_fixture.h"
#include "client/uikit/ui_thread_waits.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nclib_timings_scope.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {}, .bFtp = true}));

constexpr uint8_t kDev = 1, kChn = 0;

class PicSnapShotTest : public pictest::CPicWndTest {
protected:
    // As the main window finds it: the window fills its own slot while it is open.
    INcPictureWnd* SnapShotWnd() override { return NcSnapShotSlot::Get(); }
    void SetUp() override {
        CPicWndTest::SetUp();
        if (HasFatalFailure()) return;
        temp = std::filesystem::temp_directory_path() / ("pic_snap_" + std::to_string(::getpid()));
        std::filesystem::create_directories(temp);
        const std::string folder = corvane_test::CNvrSimEnv::Get()->FtpRoot() + "/snapshots";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(pictest::WriteJpeg(folder + "/dev1_chn0.jpg", 640, 360, "green"));
        corvane_test::CNvrSimEnv::Get()->Control("clear all");
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        CPicWndTest::TearDown();
        std::filesystem::remove_all(temp);
    }
    void Open(bool ownTemp = false) {
        TNvrPicSnapEnv env;
        FillNvrEnv(env);
        if (!ownTemp) env.tempFolder = [this] { return temp.string() + "/"; };
        env.closed = [this](CNVRPicSnapShotWnd*) {
            closed = true;
            snap = nullptr;
        };
        snap = new CNVRPicSnapShotWnd(std::move(env));
        snap->m_byNvrInsId = uint8_t(ins);
        snap->m_byDevId = kDev;
        snap->m_byChnId = kChn;
        ShowOpened(snap->Create(nullptr, "NVRPicSnapShotWnd", kStyle, 0, 0, 0, 0, 0));
    }
    // Waits until the fetched picture is shown.
    bool Shown() {
        return PumpUntil([&] { return ua::GetText(h, "nvrsnapshot_resolution_value") == "640 * 360"; }, 20000);
    }

    CNVRPicSnapShotWnd* snap = nullptr;
    std::filesystem::path temp;
};

TEST_F(PicSnapShotTest, TakesThePictureAndKeepsItWithTheTagsSet) {
    // The FTP port the NVR names through NAT is read without the window thread waiting.
    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    Open();
    // Once the port is known, the request names the camera as a manual snapshot; while it
    // runs OK and Cancel wait.
    ASSERT_TRUE(PumpUntil([&] { return !Logged(NC_NVR_START_GRABP_REQ).empty(); }));
    const auto grabs = Logged(NC_NVR_START_GRABP_REQ);
    ASSERT_EQ(grabs.size(), 1u);
    ASSERT_EQ(grabs[0].body.size(), 524u);
    EXPECT_EQ(grabs[0].body[8], kDev);
    EXPECT_EQ(grabs[0].body[13], kChn);
    EXPECT_EQ(grabs[0].body[16], 4);
    ASSERT_TRUE(Shown());
    NcLibSetSynWaitHook(nullptr);
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << (UikitUiThreadWaitNames().empty() ? "" : UikitUiThreadWaitNames()[0]);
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

// The NVR's picture-count notice is told with its count, not the address of the notice.
TEST_F(PicSnapShotTest, ThePictureCountNoticeTellsItsCount) {
    Open();
    ASSERT_TRUE(Shown()) << ua::GetText(h, "nvrpicsnapshot_errtips");
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()
                  ->Control("notify " + std::to_string(NVR_NC_GRAB_PICNUM_NTY) + " 07000000")
                  .rfind("ok", 0),
              0u);
    const std::string want = NcFormatLangText(TextNo(50608), {"7"});
    ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "nvrpicsnapshot_errtips") == want; }))
        << ua::GetText(h, "nvrpicsnapshot_errtips");
}

// The main window runs the NVR-gone hooks when an NVR's connection ends: the snapshot window of
// that NVR closes at once, without waiting for its closing notice.
TEST_F(PicSnapShotTest, TheWindowClosesWhenTheConnectionOfItsNvrEnds) {
    Open();
    CNcNvrGoneHooks::Run(uint16_t(ins + 1));
    ua::PumpMessages();
    EXPECT_FALSE(closed);
    CNcNvrGoneHooks::Run(uint16_t(ins));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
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
    // The window's next request waits one step, not thirty, for the library's request slot
    // the unanswered start holds; the window's own limit runs on its clock.
    const corvane_test::CNcLibTimingsScope quick([](TNcLibTimings& t) { t.dwSlotWaitSteps = 1; });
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

// The NVR's begin reply carries its record of the new picture: a result notice that comes
// garbled is set right by it, and the picture fetched, shown and deleted is the one the NVR took.
TEST_F(PicSnapShotTest, TheBeginReplysRecordNamesThePictureAfterAGarbledResultNotice) {
    corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NVR_NC_GRAB_RESULT_NTY) + " garble 1");
    Open();
    ASSERT_TRUE(Shown()) << ua::GetText(h, "nvrpicsnapshot_errtips");
    const std::string folder(reinterpret_cast<const char*>(&snap->m_tPicInfo.abyData[17]));
    EXPECT_EQ(folder, "/snapshots/");
    ASSERT_TRUE(ua::Click(h, "nvrsnapshot_cancel_btn"));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    ASSERT_TRUE(PumpUntil([&] { return Logged(NC_NVR_DEL_GRABP_REQ).size() == 1; }));
    const auto deleted = Logged(NC_NVR_DEL_GRABP_REQ)[0].body;
    ASSERT_EQ(deleted.size(), 524u);
    EXPECT_NE(deleted[0] | deleted[1] << 8, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&deleted[267])), "dev1_chn0.jpg");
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
