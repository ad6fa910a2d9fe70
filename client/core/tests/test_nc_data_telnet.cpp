// The local database library's version command, run from the platform's telnet shell once
// the database is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/core/nc_data.h"
#include "platform/osp/osp.h"
#include "testing/support/telnet_shell.h"
#include "testing/support/test_support.h"

using corvane_test::CTelnetShell;

// A telnet user reads the versions where the command was typed.
TEST(NcDataTelnet, TheVersionCommandAnswersInTheShell) {
    setenv("CORVANE_OSP_TELNET_USER", "developer", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "ncdata-shell-3", 1);
    ASSERT_TRUE(OspInit(1, 0, "ncdata_shell"));
    u16 port = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (port = OspTelnetPort()) != 0; }, 30000));
    corvane_test::CTempDir dir;
    CNcData data;
    ASSERT_EQ(NcDataInit(&data, dir.File("ncdatahd.dat").c_str(), false), NCDATA_OK);
    CTelnetShell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "ncdata-shell-3"));
    const std::string out = sh.Run("ncdataver");
    EXPECT_NE(out.find("daily version: ncdata.4.0.0.2.100115 compile time: "), std::string::npos) << out;
    EXPECT_NE(out.find("auto version: 4,0,0,760"), std::string::npos) << out;
    NcDataQuit();
    OspQuit();
}
