// Starts OSP and the client library once for every test program; the library's logs go
// to the test's own log folder, not beside the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {
class NcLibEnv : public ::testing::Environment {
public:
    void SetUp() override {
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        OspInit(0, 0, nullptr, 512, 1024);
        g_byNcLogLevel = NCLOG_WARNING;
        g_dwNcLibPrintMask = 0;
        ASSERT_EQ(NcLibInit(21000), 0);
    }
    // Disconnects every NVR and stops OSP, so that nothing is left in flight at exit.
    void TearDown() override {
        OspTaskDelay(300);  // the library's task finishes what the last test left it
        NcLibQuit();
        OspTaskDelay(200);  // the platform's tasks finish leaving
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new NcLibEnv);
}  // namespace
