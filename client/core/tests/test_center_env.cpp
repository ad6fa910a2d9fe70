// The data centre's test programs: OSP and the client library run once per program, the
// program's data folder, registry and password key live in a private folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "client/core/nc_secret.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_log.h"
#include "testing/support/test_support.h"

namespace {
class CenterEnv : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<corvane_test::CTempDir>();
        NcSecretSetKeyFile(m_dir->File("secret.key").c_str());
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));  // not beside the program
        corvane::win32::SetRegistryFile(m_dir->File("registry.ini"));
        OspInit(0, 0, nullptr, 512, 1024);
        g_byNcLogLevel = NCLOG_WARNING;
        g_dwNcLibPrintMask = 0;
        ASSERT_EQ(NcLibInit(0), 0);
    }
    void TearDown() override {
        OspTaskDelay(300);
        NcLibQuit();
        OspTaskDelay(200);
        m_dir.reset();
    }

private:
    std::unique_ptr<corvane_test::CTempDir> m_dir;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new CenterEnv);
}  // namespace
