// The system management settings read from the client's configuration file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_env.h"
#include "testing/support/test_support.h"

// Writes small ini texts to a temporary directory and checks the standby user and mail domains
// that SysMgrEnvFromIni reads from each, then from a path with no file.
TEST(SysMgrEnv, TheStandbyUserAndTheSslProvidersComeFromTheFileOrKeepTheirDefaults) {
    corvane_test::CTempDir dir("sysmgr_env");
    const struct {
        const char* file;
        std::string user;
        // Order counts; blanks around a name and empty entries are dropped, so " @mail.example ,
        // @corp.example,," gives two domains.
        std::vector<std::string> domains;
    } cases[] = {
        {"", "admin", {"@gmail.com", "@outlook.com"}},
        {"[sysmgr]\nStandbyUser=standby\nSslMailDomains= @mail.example , @corp.example,,\n",
         "standby",
         {"@mail.example", "@corp.example"}},
        {"[sysmgr]\nStandbyUser=  \nSslMailDomains=\n[other]\nStandbyUser=x\n",
         "admin",
         {"@gmail.com", "@outlook.com"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = dir.File("cfg" + std::to_string(n++) + ".ini");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line reads it.
        std::ofstream(path) << c.file;
        const TSysMgrEnv env = SysMgrEnvFromIni(path);
        EXPECT_EQ(env.standbyUser, c.user) << c.file;
        EXPECT_EQ(env.sslMailDomains, c.domains) << c.file;
    }
    EXPECT_EQ(SysMgrEnvFromIni(dir.File("missing.ini")).standbyUser, "admin");
}
