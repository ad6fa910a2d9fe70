// The data centre's test programs: OSP and the client library run once per program, the
// program's data folder, registry and password key live in a private folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "client/core/nc_secret.h"
#include "client/core/port_manager.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"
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
        // Media ports from a range claimed from one table, as client processes claim theirs,
        // so that test programs running side by side never share one.
        m_ports = std::make_unique<CNcPortManager>("corvane_test_portmanager");
        uint16_t base = 0;
        ASSERT_TRUE(m_ports->AllocPortRange(21000, &base, 1024));
        ASSERT_EQ(NcLibInit(base), 0);
    }
    // NcLibQuit disconnects every NVR and stops the platform's tasks before it returns.
    void TearDown() override {
        NcLibQuit();
        m_ports.reset();
        m_dir.reset();
    }

private:
    std::unique_ptr<CNcPortManager> m_ports;
    std::unique_ptr<corvane_test::CTempDir> m_dir;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new CenterEnv);
}  // namespace
