/*
 * Connects and logs in to the simulator through a SOCKS5 proxy that the test starts itself. It is
 * skipped where danted is not installed, and uses a user name and password only if that proxy can
 * check them. The proxy must run before the record is filled in, because its port goes into the
 * record, and it stays alive until the login result has come.
 */
#include <gtest/gtest.h>

#include "client/core/tests/connect_fixture.h"
#include "testing/danted/danted_proxy.h"
#include "nvrlink/core/nclib_wm.h"

using corvane_test::CDantedProxy;

namespace {

TEST_F(ConnectTest, RemoteAddressThroughSocks5Proxy) {
    if (!CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    const bool auth = CDantedProxy::CanAuthenticate();
    CDantedProxy proxy;
    ASSERT_TRUE(auth ? proxy.Start("coresocks", "coresocks-pw") : proxy.Start());
    TNvrInfo r = Record("socks", "0.0.0.0");
    std::strcpy(r.NvrAddrRemote, "127.0.0.1");
    r.NvrPortRemote = m_simPort;
    r.DefaultLoginMode = 1;
    r.IsUseSocks5 = 1;
    std::strcpy(r.Socks5Addr, "127.0.0.1");
    r.Socks5Port = proxy.Port();
    if (auth) {
        std::strcpy(r.Socks5UserName, "coresocks");
        std::strcpy(r.Socks5Pwd, "coresocks-pw");
    }
    CNcNvrData* nvr = Add(r);
    ASSERT_NE(nvr, nullptr);
    // The proxy password is kept protected in the database and comes back for the connect.
    if (auth) {
        EXPECT_STREQ(nvr->Socks5Pwd, "coresocks-pw");
    }
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 1));
    TGotMsg conn{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &conn, 120000));
    EXPECT_EQ(conn.wParam & 0xFFFF, 0u) << "reason " << conn.lParam;
    TNcLoginInfo login{};
    std::strcpy(login.achUserName, "admin");
    std::strcpy(login.achPassword, "admin123");
    ASSERT_EQ(NcLibTryNat(nvr->m_byInsId, login), 0);
    TGotMsg res{};
    ASSERT_TRUE(WaitFor(m_monitor, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &res, 60000));
    EXPECT_EQ(res.wParam & 0xFFFF, 0u);
}

}  // namespace
