/*
 * Checks how a viewing pane changes between a channel's major and minor stream, and how it reacts
 * to NVR notifications about streams, rights and synchronised data. A test puts a pane into the
 * viewing state with rig.View, calls the pane or the body, then compares the requests caught by
 * the fake environment with the pane's own record. The two must agree, because the view table
 * entry is written from the same change.
 */
#include <gtest/gtest.h>

#include "client/liveview/tests/fake_body_owner.h"

namespace {

TEST(PaneStream, SwitchNeedsAViewingPaneOfANewEnoughNvr) {
    // 12828 is the first version that gets a switch request; one below it the call sends nothing.
    for (uint16_t version : {12827, 12828}) {
        BodyRig rig;
        rig.env.version = version;
        rig.View(0, 2, 3);
        rig.body->Pane(0)->SwitchStreamType(false, false, true);
        EXPECT_EQ(rig.env.switches.size(), version == 12828 ? 1u : 0u) << version;
        if (version == 12828) {
            EXPECT_EQ(rig.env.switches[0].tSrc.ChnIdx, 4);  // channel 3's minor stream
            EXPECT_EQ(rig.infos[0].byMinor, 1);
            EXPECT_EQ(rig.infos[0].bySavedStream, 1);
            EXPECT_EQ(rig.env.lastView.IsChnMain, 0);  // booked in the view table
        }
    }
    BodyRig idle;
    // The version is high enough here, so the idle state alone is what holds the request back.
    idle.env.version = 13000;
    idle.body->Pane(0)->SwitchStreamType(false, false, true);
    EXPECT_TRUE(idle.env.switches.empty());
}

TEST(PaneStream, DeviceWithoutMinorStreamStaysOnMajor) {
    BodyRig rig;
    rig.env.version = 13000;
    rig.env.minorStream = false;
    rig.View(0, 2, 0);
    // The request for the minor stream is dropped before it is sent, and byMinor keeps describing
    // the stream really shown.
    rig.body->Pane(0)->SwitchStreamType(false, false, false);
    EXPECT_TRUE(rig.env.switches.empty());
    EXPECT_EQ(rig.infos[0].byMinor, 0);
}

TEST(PaneStream, RestoreWithNothingSavedKeepsTheGivenStream) {
    BodyRig rig;
    rig.env.version = 13000;
    rig.View(0, 2, 0);
    // The second argument asks for the saved stream. None was saved, so the first argument decides
    // and the pane goes to minor; with the last argument false the choice is not saved either.
    rig.body->Pane(0)->SwitchStreamType(false, true, false);
    ASSERT_EQ(rig.env.switches.size(), 1u);
    EXPECT_EQ(rig.infos[0].byMinor, 1);
    EXPECT_EQ(rig.infos[0].bySavedStream, 0);
}

TEST(PaneStream, SwitchNotification) {
    BodyRig rig;
    rig.View(0, 2, 3);
    // The reply is a copy of the pane's current parameters, so the first notification repeats what
    // is shown. Channel 3 has index 3 for major and 4 for minor, which makes 5 foreign to this
    // pane.
    TBrowseParam reply = rig.infos[0].tParam;
    // Repeating the current stream changes nothing.
    rig.body->Pane(0)->OnSwitchViewNty(reply, 0);
    EXPECT_TRUE(rig.env.views.empty());
    // Another channel's stream is not this pane's.
    reply.tSrc.ChnIdx = 5;
    rig.body->Pane(0)->OnSwitchViewNty(reply, 0);
    EXPECT_EQ(rig.infos[0].byMinor, 0);
    // The minor stream of channel 3; a failed switch (51) is followed as well.
    reply.tSrc.ChnIdx = 4;
    rig.body->Pane(0)->OnSwitchViewNty(reply, 51);
    EXPECT_EQ(rig.infos[0].byMinor, 1);
    ASSERT_EQ(rig.env.views.size(), 1u);
    EXPECT_EQ(rig.env.views[0].IsChnMain, 0);
    // Other results stop.
    reply.tSrc.ChnIdx = 3;
    // Index 3 would mean a return to the major stream, but result 1 is neither 0 nor 51, so the
    // pane stays on minor.
    rig.body->Pane(0)->OnSwitchViewNty(reply, 1);
    EXPECT_EQ(rig.infos[0].byMinor, 1);
}

TEST(PaneStream, LostRightStopsTheViewAndRegainedRightBrowses) {
    BodyRig rig;
    rig.View(0, 2, 3);
    rig.env.right = false;
    // The NVR instance travels in the high word, here 1.
    rig.body->OnUserBaseInfoChanged(1u << 16);
    EXPECT_EQ(rig.infos[0].nState, PANE_IDLE);
    EXPECT_EQ(rig.infos[0].wResult, BROWSE_NO_RIGHT);
    EXPECT_EQ(rig.env.stops.size(), 1u);
    rig.env.right = true;
    // No channel is given again: the stopped pane still knows its device and channel and browses
    // them once the right is back.
    rig.body->OnUserBaseInfoChanged(1u << 16);
    EXPECT_EQ(rig.env.starts.size(), 1u);
    EXPECT_EQ(rig.infos[0].nState, PANE_REQUESTED);
}

TEST(PaneStream, SynchronisedNvrRebrowsesTheViewTable) {
    BodyRig rig;
    rig.body->SetLayout(1, 4, false, false);
    TPaneViewInfo views[2]{};
    views[0].byPaneNo = 2;
    views[0].byNvrId = 7;
    views[0].byDevId = 1;
    views[0].byChnId = 0;
    views[0].IsChnMain = 1;
    views[1].byPaneNo = 3;
    views[1].byNvrId = 9;  // another NVR
    views[1].byDevId = 1;
    // Instance 1 corresponds to local NVR number 7 in this rig, so the entry for number 9 is
    // passed over and pane 3 stays idle.
    rig.body->OnSyncDataSucceed(1, views, 2);
    ASSERT_EQ(rig.env.starts.size(), 1u);
    EXPECT_EQ(rig.infos[2].nState, PANE_REQUESTED);
    EXPECT_EQ(rig.infos[3].nState, PANE_IDLE);
    EXPECT_EQ(rig.env.lastView.byPaneNo, 2);  // the entry is written back
    EXPECT_EQ(rig.owner.delayTimers, 1);
}

}  // namespace
