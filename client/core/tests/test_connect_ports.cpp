// Local ports and dynamic-DNS port look-ups of connected NVRs: the talk-back audio leaves
// from the first port of the claimed range, and an NVR on the dynamic-DNS service is
// reached on the port its router maps.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "client/core/nc_connect_property.h"
#include "client/core/tests/disk_capture.h"
#include "client/core/tests/connect_fixture.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/sim_talkback.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

CDiskCapture g_capture;

// A fake HTTP client: the service's redirects and the NVRs' pages, and every URL asked for.
struct FakeHttp {
    // Keyed by the whole URL as it is asked for; a URL without an entry is a failed look-up.
    std::map<std::string, std::pair<std::string, uint16_t>> redirects;
    std::map<std::string, std::string> pages;
    // Redirect and page requests share one list in call order, so a test can check which came
    // first.
    std::vector<std::string> asked;
};
// The callbacks get no context argument and find the current fake through this pointer. The fake
// is not owned and must live as long as requests can be made.
FakeHttp* g_http = nullptr;

void InstallFake(FakeHttp* fake) {
    g_http = fake;
    TNcHttpClient c;
    c.pfnHttpGet = [](const char* url, std::string* host, uint16_t* port) {
        // Noted before the look-up, so a request that fails is listed too.
        g_http->asked.push_back(url);
        auto it = g_http->redirects.find(url);
        if (it == g_http->redirects.end()) return false;
        *host = it->second.first;
        *port = it->second.second;
        return true;
    };
    c.pfnGetPage = [](const char* url, std::string* body) {
        g_http->asked.push_back(url);
        auto it = g_http->pages.find(url);
        if (it == g_http->pages.end()) return false;
        *body = it->second;
        return true;
    };
    // Lower case here, while a test below asks for NVR7.DynPoint.test: the host must match without
    // regard to case.
    c.pfnServiceHost = [] { return "dynpoint.test"; };
    CNvrConnectProperty::SetHttpClient(c);
}

class DdnsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFake(&m_http); }
    // An empty client replaces the callbacks before m_http, which they reach through g_http, is
    // destroyed.
    void TearDown() override { CNvrConnectProperty::SetHttpClient({}); }
    FakeHttp m_http;
};

TEST_F(DdnsTest, MappedPortComesFromTheNvrPageOnTheService) {
    const char* url = "http://NVR7.DynPoint.test/shop";
    struct Case {
        const char* name;
        uint16_t resolvedPort;
        const char* page;  // null: the page cannot be fetched
        // 0 stands for no usable port. A page that contains the NVR's own address gives the local
        // port, 6036, in place of the mapped 8100. 65537 is 0x10001, so its low 16 bits leave 1.
        uint16_t want;
    } cases[] = {
        {"mapped", 80, "<x><NcConnectMAPPort>8100</NcConnectMAPPort></x>\n", 8100},
        {"other port", 8080, "<NcConnectMAPPort>8101</NcConnectMAPPort>\n", 8101},
        {"no end tag", 80, "<NcConnectMAPPort>8102\n", 8102},
        {"names the address", 80,
         "10.1.2.3 <NcConnectMAPPort>8100</NcConnectMAPPort><NcConnectLocalPort>6036</NcConnectLocalPort>\n", 6036},
        {"zero", 80, "<NcConnectMAPPort>0</NcConnectMAPPort>\n", 0},
        {"not a number", 80, "<NcConnectMAPPort>abc</NcConnectMAPPort>\n", 0},
        {"no tag", 80, "<html></html>\n", 0},
        {"empty page", 80, "", 0},
        {"unreachable", 80, nullptr, 0},
        {"low 16 bits", 80, "<NcConnectMAPPort>65537</NcConnectMAPPort>\n", 1},
    };
    for (const Case& c : cases) {
        // Assigning over m_http empties it for the next row and keeps g_http valid, since the
        // object stays where it is.
        m_http = {};
        m_http.redirects[url] = {"10.1.2.3", c.resolvedPort};
        // Port 80 is left out of the page's URL and another port is written into it. The fake
        // compares whole URLs, so the text must match exactly.
        const std::string page = c.resolvedPort == 80
                                     ? "http://10.1.2.3/cfg.htm"
                                     : "http://10.1.2.3:" + std::to_string(c.resolvedPort) + "/cfg.htm";
        // Without an entry the page request fails, although the redirect before it succeeded.
        if (c.page) m_http.pages[page] = c.page;
        EXPECT_EQ(CNvrConnectProperty::GetDdnsMapPort(url), c.want) << c.name;
        EXPECT_EQ(m_http.asked, (std::vector<std::string>{url, page})) << c.name;
    }
}

TEST_F(DdnsTest, OnlyAddressesOnTheServiceAreQueried) {
    EXPECT_EQ(CNvrConnectProperty::GetDdnsMapPort("http://nvr.example.test/shop"), 0);
    EXPECT_EQ(CNvrConnectProperty::GetDdnsMapPort(nullptr), 0);
    // Neither a foreign host nor a null address may cause a request.
    EXPECT_TRUE(m_http.asked.empty());
    // An unresolved service URL asks for no page.
    EXPECT_EQ(CNvrConnectProperty::GetDdnsMapPort("nvr9.dynpoint.test/x"), 0);
    EXPECT_EQ(m_http.asked, (std::vector<std::string>{"http://nvr9.dynpoint.test/x"}));
}

TEST_F(DdnsTest, ResolvingPutsTheSchemeInFrontWhenMissing) {
    m_http.redirects["http://nvr.dynpoint.test/a"] = {"10.0.0.7", 7000};
    // Starts at a value the redirect does not give, so a port left unset would show.
    uint16_t port = 1;
    EXPECT_EQ(CNvrConnectProperty::ResolveUrl("nvr.dynpoint.test/a", &port), "10.0.0.7");
    EXPECT_EQ(port, 7000);
    // The scheme in capitals does not count as present.
    EXPECT_EQ(CNvrConnectProperty::ResolveUrl("HTTP://nvr.dynpoint.test/a", &port), "");
    EXPECT_EQ(m_http.asked.back(), "http://HTTP://nvr.dynpoint.test/a");
}

class PortsTest : public ConnectTest {
protected:
    void TearDown() override {
        // A test's own FakeHttp is a local of its body and already gone here, so its callbacks
        // must not stay installed for the next test.
        CNvrConnectProperty::SetHttpClient({});
        ConnectTest::TearDown();
    }
    // Connects and logs the NVR in, so that the library holds its media port table.
    void Login(CNcNvrData* nvr, int mode) {
        // A failed ASSERT leaves just this function; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they stop as well.
        ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, mode)) << m_center->GetConnectFailText();
        TGotMsg got{};
        ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &got));
        ASSERT_EQ(got.wParam & 0xFFFF, 0u);
        TNcLoginInfo login{};
        std::strcpy(login.achUserName, nvr->NvrUserName);
        std::strcpy(login.achPassword, nvr->NvrPwd);
        ASSERT_EQ(NcLibTryNat(nvr->m_byInsId, login), 0);
        // NcLibTryNat returning 0 means the login was started; its outcome comes with this
        // message.
        ASSERT_TRUE(WaitFor(m_main, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &got));
        ASSERT_EQ(got.wParam & 0xFFFF, 0u);
    }
};

TEST_F(PortsTest, TalkbackLeavesFromTheFirstPortOfTheRange) {
    CNcNvrData* nvr = Add(Record("talk", "127.0.0.1", m_simPort));
    ASSERT_NO_FATAL_FAILURE(Login(nvr, 0));
    // The audio goes to the NVR's address and port: listen there for UDP, on the
    // simulator's own socket of that number.
    const int fd = nvrsim::CSimTalkback::Instance().TakeSocket(m_simPort);
    ASSERT_GE(fd, 0);
    timeval tv{5, 0};
    // A packet that never comes then fails the test after five seconds, where recvfrom would
    // otherwise block for good.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

    ASSERT_TRUE(nvr->StartBroadcastEncoder());
    const uint16_t base = static_cast<uint16_t>(NcLibPortBase());
    EXPECT_EQ(nvr->m_wLocalSendPort, base);
    uint8_t buf[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ASSERT_GT(recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len), 0);
    // The field above says which port was chosen; the sender address of a received packet proves
    // it was used. It arrives in network byte order, hence ntohs.
    EXPECT_EQ(ntohs(from.sin_port), base);
    // No call was announced in this test, so the broadcast state, 2, is put in by hand before the
    // stop.
    nvr->m_byCallState = 2;
    EXPECT_TRUE(nvr->StopBroadcastEncoder());
    close(fd);
}

TEST_F(PortsTest, NvrOnTheServiceIsReachedOnItsMappedPort) {
    FakeHttp http;
    http.redirects["http://shop.dynpoint.test/nvr"] = {"127.0.0.1", 80};
    // The redirect names port 80, so this page is asked for without a port. It answers with the
    // simulator's port, the one place from which the connect can learn it.
    http.pages["http://127.0.0.1/cfg.htm"] = "<NcConnectMAPPort>" + std::to_string(m_simPort) + "</NcConnectMAPPort>\n";
    InstallFake(&http);
    TNvrInfo r = Record("ddns", "0.0.0.0");
    std::strcpy(r.NvrAddrRemote, "http://shop.dynpoint.test/nvr");
    r.AddrTypeRemote = 1;
    r.NvrPortRemote = 0;  // without the look-up the NVR would be tried on 1730
    r.DefaultLoginMode = 1;
    CNcNvrData* nvr = Add(r);
    ASSERT_NO_FATAL_FAILURE(Login(nvr, 1));
    // The looked-up port is also written back into the object, which started with 0.
    EXPECT_EQ(nvr->NvrPortRemote, m_simPort);
}

}  // namespace
