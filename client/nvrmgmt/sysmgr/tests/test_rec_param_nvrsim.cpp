// A channel's record parameter written to nvrsim comes back in the NVR's record list, and
// the other channels keep theirs.
#include <gtest/gtest.h>

#include <cstring>

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap_data.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "testing/support/nvrsim_env.h"

using namespace sysmgr_recsnap;

namespace {

// Writes a schedule to the channel at cache index 1, asks for the whole record list again and
// compares both channels with what they should hold. Registering the environment in a static
// initialiser puts it in place before the tests run; googletest then owns and deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

class RecParamNvrsim : public corvane_test::CNvrSimClientTest {
protected:
    void TearDown() override {
        corvane_test::CNvrSimEnv::Get()->Control("reset");
        CNvrSimClientTest::TearDown();
    }
};

TEST_F(RecParamNvrsim, WrittenScheduleIsReadBackForThatChannelOnly) {
    CNCLibData* lib = Cfg()->m_pcLibData;
    // Index 1 is written and index 0 is the witness, so two channels are needed.
    ASSERT_GE(lib->GetEncChnCount(), 2);
    uint8_t chn = 0, dev = 0;
    // The channel comes before the device here, but FindRecParam takes the device first.
    ASSERT_EQ(lib->GetEncChnIdByIndex(&chn, &dev, 1), 1);
    uint8_t first[kChnRecLen] = {}, firstChn = 0, firstDev = 0;
    ASSERT_EQ(lib->GetEncChnIdByIndex(&firstChn, &firstDev, 0), 1);
    ASSERT_EQ(lib->FindRecParam(firstDev, firstChn, first), 1);

    std::vector<uint8_t> rec(kChnRecLen, 0);
    rec[0] = dev, rec[1] = chn;
    const uint8_t slot[kSegLen] = {8, 0, 12, 30, 1};
    // The slot becomes the first segment of the day at index 3.
    std::memcpy(rec.data() + kWeekAt + 3 * kDayLen, slot, kSegLen);
    CRecSchedule s;
    s.Load({rec});
    ASSERT_EQ(Cfg()->m_pcManager->GetNVRRecord()->SetRecordParam(s.ChannelRequest(0).data(), kChnReqLen, true), 0);

    ASSERT_EQ(Cfg()->m_pcManager->GetNVRDisp()->GetAllRecordConfig(), 0);
    uint8_t back[kChnRecLen] = {};
    // The old record is already in the cache, so finding one proves nothing; the wait ends when
    // its bytes match those written.
    ASSERT_TRUE(PumpUntil(
        [&] { return lib->FindRecParam(dev, chn, back) == 1 && std::memcmp(back, rec.data(), kChnRecLen) == 0; }));
    uint8_t firstNow[kChnRecLen] = {};
    ASSERT_EQ(lib->FindRecParam(firstDev, firstChn, firstNow), 1);
    EXPECT_EQ(std::memcmp(first, firstNow, kChnRecLen), 0);
}

}  // namespace
