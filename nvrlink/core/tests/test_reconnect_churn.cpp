// One NVR instance connected, logged in and synchronising, then disconnected by the caller
// while the NVR's replies are still arriving, and connected again, round after round: each
// disconnect leaves the instance idle and the next round reaches the login again.
#include "nvrlink/core/tests/sim_fixture.h"

TEST_F(SimTest, DisconnectAndReconnectWhileRepliesArrive) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Connect());
        ASSERT_EQ(Login().result, 0);
        EXPECT_EQ(NcLibSyncLibData(ins), 1);
        TWm w{};
        // The first steps of the synchronisation are answered; the rest is cut off.
        EXPECT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_SYNCDATA_STATE_NTY, &w, &pos));
        NcLibDisconnectNvr(ins);
        ASSERT_TRUE(WaitFor([&] { return Cfg()->GetState() == NCSTATE_IDLE; }));
    }
    // After the churn the instance still goes the whole way.
    ASSERT_TRUE(ToNormal());
}
