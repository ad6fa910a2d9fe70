// The SDK's log goes to the test's own home folder, not beside the test program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/recsdk.h"

namespace {
class LogHome : public ::testing::Environment {
public:
    void SetUp() override { NET_NVR_SetLogPath(1, getenv("HOME")); }
};
const ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new LogHome);
}  // namespace
