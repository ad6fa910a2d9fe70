// Every test program keeps its password key in a private temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/core/nc_secret.h"
#include "testing/support/test_support.h"

namespace {
class ClientCoreEnv : public ::testing::Environment {
public:
    void SetUp() override {
        m_dir = std::make_unique<corvane_test::CTempDir>();
        NcSecretSetKeyFile(m_dir->File("secret.key").c_str());
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<corvane_test::CTempDir> m_dir;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new ClientCoreEnv);
}  // namespace
