// Starts the platform for every test program that links this file.
#include "platform/osp/tests/osp_test_support.h"

namespace {
[[maybe_unused]] auto* g_env = ::testing::AddGlobalTestEnvironment(new osptest::PlatformEnv);
}
