#include <gtest/gtest.h>

#include "client/liveview/monitor_local_recorder.h"
#include "client/liveview/pane_ports.h"
#include "client/liveview/safe_file_name.h"
#include "client/liveview/tests/fake_body_owner.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/rp_types.h"
#include "testing/support/test_support.h"

#include <arpa/inet.h>

#include <filesystem>

namespace {

TEST(PaneLocalRec, SeventeenthRecordingIsRefused) {
    BodyRig rig;
    rig.View(0, 1, 0);
    rig.env.recordCount = 16;
    rig.body->Pane(0)->OnStartLocalRec();
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{180});
    EXPECT_FALSE(rig.plays[0].transferring);
}

TEST(PaneLocalRec, LowDiskAsksFirst) {
    BodyRig rig;
    rig.View(0, 1, 0);
    rig.env.freeMb = 99;
    rig.env.yes = false;
    rig.body->Pane(0)->OnStartLocalRec();
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{336});
    EXPECT_FALSE(rig.plays[0].transferring);
    // Yes records anyway; this play window has no recorder, so the start fails (181).
    rig.env.yes = true;
    rig.body->Pane(0)->OnStartLocalRec();
    EXPECT_EQ(rig.env.boxes, (std::vector<uint32_t>{336, 336, 181}));
}

TEST(PaneLocalRec, ForwardingPortsAndFileNameParts) {
    EXPECT_EQ(LocalRecordPort(20000, 4), 20000 + 512 + 8);
    EXPECT_EQ(LocalRecordPort(20000, 67), 20000 + 512 + 64 * 8);
    EXPECT_EQ(LocalRecordPort(20000, 3), 20000 + 512);
    EXPECT_EQ(LocalRecordPort(20000, 90), 20000 + 512);
    // The NVR's channel name cannot leave the record folder.
    EXPECT_EQ(SafeFileNamePart("../../etc/cam"), ".._.._etc_cam");
    EXPECT_EQ(SafeFileNamePart("a\\b:c\nd"), "a_b_c_d");
}

TEST(PaneLocalRec, OnlyStopsTimeErrorsAndSwitchesArePosted) {
    BodyRig rig;
    for (uint32_t st : {1u, 2u, 3u, 8u, 9u}) rig.body->Pane(5)->OnRecorderState(st, 3, 11);
    ASSERT_EQ(rig.env.recorderStates.size(), 3u);
    EXPECT_EQ(rig.env.recorderStates[0].dwState, 2u);
    EXPECT_EQ(rig.env.recorderStates[0].wReason, 3);
    EXPECT_EQ(rig.env.recorderStates[0].nPane, 5);
    EXPECT_EQ(rig.env.recorderStates[2].dwState, 9u);
}

std::vector<TPaneRecorderState> g_posted;
void Post(const TPaneRecorderState& s) { g_posted.push_back(s); }

// The recorder thread's states reach the main window's queue as records that name the pane
// by number; the UI thread hands a record only to a pane that still has that number.
TEST(PaneLocalRec, RecorderStatesTravelByPaneNumber) {
    g_posted.clear();
    CMonitorLoaclRecoder::PostPaneStatesTo(&Post);
    CMonitorLoaclRecoder::DeliverState(7, 1, 0, 3);   // started: not posted
    CMonitorLoaclRecoder::DeliverState(7, 2, 3, 3);   // write error
    CMonitorLoaclRecoder::DeliverState(-1, 9, 0, 3);  // no pane
    CMonitorLoaclRecoder::PostPaneStatesTo(nullptr);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].nPane, 7);
    EXPECT_EQ(g_posted[0].wReason, 3);

    // A write error for a pane that does not record changes nothing.
    BodyRig rig;
    rig.body->Pane(7)->RecorderStateCallBack(g_posted[0]);
    EXPECT_FALSE(rig.body->Pane(7)->IsLocalRecording());
    EXPECT_TRUE(rig.env.boxes.empty());
}

// A recording stopped in the second it began leaves its file under the recorder's time-stamped
// name: a start under the same name in that second is told that the name is taken, so the
// pane takes its other name instead of failing to start.
TEST(PaneLocalRec, ANameStaysTakenByTheFileARecordingLeft) {
    corvane_test::CTempDir dir;
    struct TLibrary {
        ~TLibrary() { RPRelease(); }
    } library;
    const std::string folder = dir.Path().string();
    CMonitorLoaclRecoder recorder;
    ASSERT_EQ(recorder.StartRec(folder, "cam-2027_01_02 00_38_13v.asf", htonl(INADDR_LOOPBACK),
                                corvane_test::FreeUdpPortPair(), -1, false, 1700000000),
              RET_LOCALREC_SUCCESS);
    recorder.StopRec();
    ASSERT_FALSE(std::filesystem::exists(dir / "cam-2027_01_02 00_38_13v.asf"));
    EXPECT_TRUE(CMonitorLoaclRecoder::IsNameInUse(folder, "cam-2027_01_02 00_38_13v.asf"));
    EXPECT_FALSE(CMonitorLoaclRecoder::IsNameInUse(folder, "cam-2027_01_02 00_38_13_1v.asf"));
    EXPECT_FALSE(CMonitorLoaclRecoder::IsNameInUse(folder, "cam-2027_01_02 00_38_14v.asf"));
}

// A recording that its disk ends (the recorder's write error) stops, and the operator is told
// why; a stop the operator asked for tells nothing.
TEST(PaneLocalRec, AWriteErrorStopsTheRecordingAndSaysWhy) {
    corvane_test::CTempDir dir;
    BodyRig rig;
    rig.View(0, 1, 0);
    // The recorder library the recording started goes with the test.
    struct TLibrary {
        ~TLibrary() { RPRelease(); }
    } library;
    CMonitorLoaclRecoder recorder;
    ASSERT_EQ(recorder.StartRec(dir.Path().string() + "/", "cam.asf", htonl(INADDR_LOOPBACK),
                                corvane_test::FreeUdpPortPair(), -1, false, 1700000000),
              RET_LOCALREC_SUCCESS);
    rig.plays[0].recorder = &recorder;
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    ASSERT_TRUE(pane->IsLocalRecording());
    TPaneRecorderState st;
    st.dwState = RECORDER_REC_STOP;
    st.dwRecorderId = static_cast<uint32_t>(recorder.RecorderId());
    st.nPane = 0;
    st.wReason = STOPREASON_REQUEST;
    pane->RecorderStateCallBack(st);
    EXPECT_TRUE(pane->IsLocalRecording());
    EXPECT_TRUE(rig.env.boxes.empty());
    st.wReason = STOPREASON_WRITE_ERROR;
    pane->RecorderStateCallBack(st);
    EXPECT_FALSE(pane->IsLocalRecording());
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{65000});
    rig.plays[0].recorder = nullptr;
}

// The NVR ends the view of a recording pane (an NVR refusal that keeps the camera): the
// recording stops and its button says so at once.
TEST(PaneLocalRec, AViewEndedByTheNvrStopsTheRecordingAndItsButton) {
    corvane_test::CTempDir dir;
    BodyRig rig;
    rig.View(0, 1, 0);
    struct TLibrary {
        ~TLibrary() { RPRelease(); }
    } library;
    CMonitorLoaclRecoder recorder;
    ASSERT_EQ(recorder.StartRec(dir.Path().string() + "/", "cam.asf", htonl(INADDR_LOOPBACK),
                                corvane_test::FreeUdpPortPair(), -1, false, 1700000000),
              RET_LOCALREC_SUCCESS);
    rig.plays[0].recorder = &recorder;
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    pane->RefreshTitle();
    CControlUI* button = pane->FindPaneControl("monitor_pane_tool_local_record");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(std::string(button->GetToolTip().GetData()), "T288");
    pane->OnBeginViewRes(51, 50001u << 16 | 4u);
    EXPECT_FALSE(pane->IsLocalRecording());
    EXPECT_EQ(std::string(button->GetToolTip().GetData()), "T287");
    EXPECT_FALSE(rig.plays[0].recordMark);
    rig.plays[0].recorder = nullptr;
}

}  // namespace
