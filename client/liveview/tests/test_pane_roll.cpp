/*
 * Drives channel rolling and tree drops on panes built by BodyRig, whose fake environment records
 * the browses, message boxes and saved cycles. A roll test stores a cycle under the number it
 * later passes to StartChnRoll, then calls RollChn itself instead of waiting for the timer. The
 * drop tests pass a format name, a type and a packed key, and check whether the pane browses,
 * queues, changes the layout or shows a message.
 */
#include <gtest/gtest.h>

#include "client/liveview/tests/fake_body_owner.h"

namespace {

// Packs local NVR number, device, channel and stream flag from the lowest byte up: Entry(7, 1, 2)
// is 0x01020107. The cast keeps a flag of 128 or more from being shifted into the sign bit of an
// int.
uint32_t Entry(uint8_t local, uint8_t dev, uint8_t chn, uint8_t major = 1) {
    return local | dev << 8 | chn << 16 | (uint32_t)major << 24;
}

// The cycle number is fixed at 3, so tests store the result in cycles[3]. The entries are copied
// without a bounds check and must fit adwChn.
TCycleInfo Cycle(std::vector<uint32_t> entries, uint16_t interval = 5) {
    TCycleInfo c{};
    c.CycleId = 3;
    c.Interval = interval;
    c.ChnNum = (uint16_t)entries.size();
    for (size_t i = 0; i < entries.size(); i++) c.adwChn[i] = entries[i];
    return c;
}

TEST(PaneRoll, StepsThroughUsableEntriesAndWraps) {
    BodyRig rig;
    rig.env.cycles[3] = Cycle({Entry(7, 1, 0), Entry(99, 1, 1), Entry(7, 1, 2)});
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    ASSERT_TRUE(pane->StartChnRoll(3, -1, true));
    EXPECT_TRUE(pane->IsChnRolling());
    EXPECT_TRUE(pane->HasTimer(3000));
    EXPECT_EQ(rig.env.paneCycle[0], 3);
    EXPECT_EQ(rig.infos[0].nRollPos, 0);
    // No reply arrives by itself in this rig, so the test sets the viewing state by hand before
    // the next step.
    rig.infos[0].nState = PANE_VIEWING;  // the NVR started the stream
    pane->RollChn();
    EXPECT_EQ(rig.infos[0].nRollPos, 2);  // entry 1's NVR does not exist
    rig.infos[0].nState = PANE_VIEWING;
    pane->RollChn();
    EXPECT_EQ(rig.infos[0].nRollPos, 0);
    // Entries 0, 2 and 0 again were browsed; the skipped entry 1 sent no request.
    ASSERT_EQ(rig.env.starts.size(), 3u);
    EXPECT_EQ(rig.env.starts[1].tSrc.ChnIdx, 2);

    pane->StopChnRoll();
    EXPECT_FALSE(pane->IsChnRolling());
    EXPECT_FALSE(pane->HasTimer(3000));
    EXPECT_EQ(rig.env.paneCycle[0], 0);
    // Two saves match the two changes of the pane's cycle, to 3 at the start and back to 0 at the
    // stop. The steps between them save nothing.
    EXPECT_EQ(rig.env.cycleSaves, 2);
}

TEST(PaneRoll, AllEntriesUnusableBrowsesEntryZero) {
    BodyRig rig;
    rig.env.connect = 3;  // NVR not synchronised
    rig.env.cycles[3] = Cycle({Entry(7, 1, 0), Entry(7, 1, 1)});
    CMonitorBodyPaneUI* pane = rig.body->Pane(0);
    // With no usable entry the search must still end, and it falls back to position 0 instead of
    // refusing the roll.
    ASSERT_TRUE(pane->StartChnRoll(3, -1, false));
    pane->RollChn();
    EXPECT_EQ(rig.infos[0].nRollPos, 0);
}

TEST(PaneRoll, RefusedWhileTheSchemeRollRunsAndSuspendNeedsAPosition) {
    BodyRig rig;
    rig.env.cycles[3] = Cycle({Entry(7, 1, 0)});
    rig.env.schemeRoll = true;
    EXPECT_FALSE(rig.body->Pane(0)->StartChnRoll(3, -1, true));
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{183});

    // Roll state 1 is rolling and 2 is suspended. The fields are set directly because the start
    // was refused above, and a position of -1 stands for a roll that has not reached an entry yet.
    rig.infos[1].nRollState = 1;
    rig.infos[1].nRollPos = -1;
    rig.env.paneCycle[1] = 3;
    rig.body->Pane(1)->SuspendChnRoll();
    EXPECT_EQ(rig.infos[1].nRollState, 1);
    rig.infos[1].nRollPos = 0;
    rig.body->Pane(1)->SuspendChnRoll();
    EXPECT_EQ(rig.infos[1].nRollState, 2);
    rig.body->Pane(1)->ResumeChnRoll();
    EXPECT_TRUE(rig.body->Pane(1)->IsChnRolling());
}

TEST(PaneDrop, ForeignDataIsRefused) {
    BodyRig rig;
    EXPECT_FALSE(rig.body->Pane(0)->OnMDLDropTargetDrop("SomethingElse", 2, 1 << 16));
    EXPECT_FALSE(rig.body->Pane(0)->OnMDLDropTargetDrop(nullptr, 2, 1 << 16));
    EXPECT_TRUE(rig.env.starts.empty());
}

TEST(PaneDrop, ChannelOpensInThePane) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    rig.env.useMinor = true;  // the view table grants the minor stream asked for
    // The key holds NVR instance 1, device 3 and channel 1 from bit 16 down. A minor stream has
    // the index after its channel's major stream, hence 2.
    EXPECT_TRUE(rig.body->Pane(2)->OnMDLDropTargetDrop("MDLDragDataObject", 4, 1 << 16 | 3 << 8 | 1));
    ASSERT_EQ(rig.env.starts.size(), 1u);
    EXPECT_EQ(rig.env.starts[0].tSrc.ChnIdx, 2);  // type 4: the minor stream of channel 1
    EXPECT_EQ(rig.infos[2].byDevId, 3);
}

TEST(PaneDrop, NvrWithFiveChannelsFillsANinePaneLayout) {
    BodyRig rig;
    rig.body->SetLayout(1, 1, false, false);
    rig.env.queueOk = true;  // the browses wait in the delayed-browse queue
    // The tree's child keys carry each row's online mark above the NVR instance.
    for (uint32_t c = 0; c < 5; c++) rig.env.nvrChannels.push_back((c % 2 + 1) << 24 | 1 << 16 | 1 << 8 | c);
    rig.env.nvrChannels.push_back(1 << 16 | 255 << 8 | 0);  // not a channel
    EXPECT_TRUE(rig.body->Pane(0)->OnMDLDropTargetDrop("MDLDragDataObject", 1, 0x1234));
    // Five channels do not fit four panes, so the layout grows to nine. The entry with device 255
    // is not counted or queued.
    EXPECT_EQ(rig.body->Count(), 9);
    EXPECT_EQ(rig.env.queued, 5);
    EXPECT_EQ(rig.env.queuedIns, std::vector<uint16_t>(5, 1));
    // One timer serves the whole queue, not one per channel.
    EXPECT_EQ(rig.env.delayTimers, 1);
}

// An NVR that is not yet synchronised fills nothing: the layout and the panes' views stay.
TEST(PaneDrop, AnNvrNotSynchronisedKeepsTheLayoutAndTheViews) {
    BodyRig rig;
    rig.body->SetLayout(1, 1, false, false);
    rig.View(0, 1, 0);
    rig.env.queueOk = true;
    for (uint32_t c = 0; c < 5; c++) rig.env.nvrChannels.push_back(1u << 16 | 1 << 8 | c);
    rig.env.connect = 2;  // logged in, data still on its way
    // The drop counts as handled although nothing is browsed; the user gets message 184 instead.
    EXPECT_TRUE(rig.body->Pane(0)->OnMDLDropTargetDrop("MDLDragDataObject", 1, 0x1234));
    EXPECT_EQ(rig.body->Count(), 1);
    EXPECT_EQ(rig.infos[0].nState, PANE_VIEWING);
    EXPECT_EQ(rig.env.queued, 0);
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{184});
}

TEST(PaneDrop, GroupWithoutMembersShowsTheMessage) {
    BodyRig rig;
    EXPECT_TRUE(rig.body->Pane(0)->OnMDLDropTargetDrop("MDLDragDataObject", 6, 12));
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{184});
}

}  // namespace
