// Connect, login and synchronise through Debian's danted with user name and password.
#include <cstring>

#include "nvrlink/core/tests/sim_fixture.h"
#include "testing/danted/danted_proxy.h"

using corvane_test::CDantedProxy;

namespace {

// CDantedProxy::Start gets this same pair, so the two tests differ in the password they put into
// the block, not in how the proxy is set up.
constexpr const char* kUser = "nvrsocks";
constexpr const char* kPassword = "nvrsocks-test";

// The SOCKS5 block of a connect through the proxy on loopback as the test user.
TNcSock5Block ProxyBlock(CDantedProxy& proxy, const char* password) {
    // Value-initialised, so a field not set below is zero. The address goes in as network byte
    // order through htonl, the port just as Port() returns it.
    TNcSock5Block block{};
    block.dwUseProxy = 1;
    block.dwProxyIp = htonl(INADDR_LOOPBACK);
    block.wProxyPort = proxy.Port();
    strcpy(block.achUser, kUser);
    strcpy(block.achPassword, password);
    return block;
}

}  // namespace

// NcLibConnectNvr returning true only means the attempt has begun; the outcome comes later in the
// WM_NCLIB_CONNECTNVR_NTY message, with the failure reason in lParam.
TEST_F(SimTest, ConnectLoginAndSyncThroughSocks5WithUserAndPassword) {
    if (!CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    if (!CDantedProxy::CanAuthenticate()) GTEST_SKIP() << "installing the proxy's PAM service needs root";
    CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start(kUser, kPassword));
    TNcSock5Block block = ProxyBlock(proxy, kPassword);
    ASSERT_TRUE(NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins, port, 1, &block));
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos, 120000));
    ASSERT_EQ(w.result, 0) << "failure reason " << w.lParam;
    // These checks look at the SOCKS5 state itself, because a login that succeeds would not by
    // itself show that the proxy was used.
    const TSock5PortMap& first = Cfg()->m_cSock5.PortMap(0);
    EXPECT_EQ(first.dwValid, 1u);
    EXPECT_NE(first.wRelayPort, 0);
    EXPECT_TRUE(Cfg()->m_cSock5.Associated());
    EXPECT_EQ(Login().result, 0);
    std::vector<uint32_t> states = Sync();
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 22u);
}

// The connect call still returns true with a bad password; the refusal shows up in the notice, as
// result NCLIB_TIMEOUT with 15 in lParam.
TEST_F(SimTest, Socks5WrongPasswordGivesReason15) {
    if (!CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    if (!CDantedProxy::CanAuthenticate()) GTEST_SKIP() << "installing the proxy's PAM service needs root";
    CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start(kUser, kPassword));
    TNcSock5Block block = ProxyBlock(proxy, "not-the-password");
    ASSERT_TRUE(NcLibConnectNvr(htonl(INADDR_LOOPBACK), ins, port, 1, &block));
    TWm w;
    ASSERT_TRUE(WmLog::Get().Wait(ins, WM_NCLIB_CONNECTNVR_NTY, &w, &pos, 60000));
    EXPECT_EQ(w.result, NCLIB_TIMEOUT);
    EXPECT_EQ(w.lParam, 15u);
}
