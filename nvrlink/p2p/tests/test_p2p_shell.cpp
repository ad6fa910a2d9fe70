// The P2P module's debug commands, run from the platform's telnet shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nvrlink/p2p/p2p_api.h"
#include "platform/osp/osp.h"
#include "platform/osp/osp_ice.h"
#include "testing/support/telnet_shell.h"
#include "testing/support/test_support.h"

using corvane_test::CTelnetShell;

// Once the module runs, the stream proxy's log level, its RTP log switch and its listing
// are reached from the shell.
TEST(P2PShell, ProxyCommandsAnswerFromTheShell) {
    setenv("CORVANE_OSP_TELNET_USER", "developer", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "p2p-shell-7", 1);
    OspSetIceProxyPort(0);
    ASSERT_TRUE(OspInit(1, 0, "p2p_shell"));
    u16 port = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (port = OspTelnetPort()) != 0; }, 30000));
    TP2PSettings s;
    P2PGetSettings(&s);
    snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "127.0.0.1:%u", corvane_test::FreeTcpPort());
    P2PSetSettings(&s);
    ASSERT_EQ(P2PModuleInit(), 0);
    CTelnetShell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "p2p-shell-7"));
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"P2PProxyDebug 1, 7", "value=7"},
        {"P2PProxyDebug 2, 0", "value=0"},
        {"SetRtpLog 1", "value=1"},
        {"P2PProxyDebug 3, 5", "value=5"},  // the listing (no proxies yet)
    };
    for (const auto& c : cases) {
        const std::string out = sh.Run(c.line);
        EXPECT_NE(out.find(c.value), std::string::npos) << c.line << ": " << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << c.line << ": " << out;
    }
    P2PModuleUninit();
    OspQuit();
}
