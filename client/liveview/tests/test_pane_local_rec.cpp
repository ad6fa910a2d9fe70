#include <gtest/gtest.h>

#include "client/liveview/pane_ports.h"
#include "client/liveview/safe_file_name.h"
#include "client/liveview/tests/fake_body_owner.h"

namespace {

TEST(PaneLocalRec, SeventeenthRecordingIsRefused)
{
    BodyRig rig;
    rig.View(0, 1, 0);
    rig.env.recordCount = 16;
    rig.body->Pane(0)->OnStartLocalRec();
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{180});
    EXPECT_FALSE(rig.plays[0].transferring);
}

TEST(PaneLocalRec, LowDiskAsksFirst)
{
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

TEST(PaneLocalRec, ForwardingPortsAndFileNameParts)
{
    EXPECT_EQ(LocalRecordPort(20000, 4), 20000 + 512 + 8);
    EXPECT_EQ(LocalRecordPort(20000, 67), 20000 + 512 + 64 * 8);
    EXPECT_EQ(LocalRecordPort(20000, 3), 20000 + 512);
    EXPECT_EQ(LocalRecordPort(20000, 90), 20000 + 512);
    // The NVR's channel name cannot leave the record folder.
    EXPECT_EQ(SafeFileNamePart("../../etc/cam"), ".._.._etc_cam");
    EXPECT_EQ(SafeFileNamePart("a\\b:c\nd"), "a_b_c_d");
}

TEST(PaneLocalRec, OnlyStopsTimeErrorsAndSwitchesArePosted)
{
    BodyRig rig;
    for (uint32_t st : {1u, 2u, 3u, 8u, 9u}) rig.body->Pane(5)->OnRecorderState(st, 3, 11);
    ASSERT_EQ(rig.env.recorderStates.size(), 3u);
    EXPECT_EQ(rig.env.recorderStates[0].dwState, 2u);
    EXPECT_EQ(rig.env.recorderStates[0].wReason, 3);
    EXPECT_EQ(rig.env.recorderStates[0].nPane, 5);
    EXPECT_EQ(rig.env.recorderStates[2].dwState, 9u);
}

}  // namespace
