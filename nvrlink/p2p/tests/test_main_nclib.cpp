// Starts OSP (with its ICE proxy on a free loopback port) and the NVR client library once
// for the test program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "platform/osp/osp_ice.h"

namespace {
class NcLibEnv : public ::testing::Environment {
public:
    void SetUp() override {
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        OspSetIceProxyPort(0);
        OspInit(0, 0, nullptr, 512, 1024);
        ASSERT_EQ(NcLibInit(23000), 0);
    }
    // Disconnects every NVR and stops OSP, so that nothing is left in flight at exit.
    void TearDown() override {
        OspTaskDelay(300);
        NcLibQuit();
        OspTaskDelay(200);
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new NcLibEnv);
}  // namespace
