// The login address resolved over HTTP, against a Python http.server on loopback standing
// for the dynamic-DNS service and the NVR's web page.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "sdk/rec_sdk_errors.h"
#include "sdk/source/http_resolve.h"
#include "testing/support/test_support.h"

using recsdk::ParseLoginUrl;
using recsdk::ResolveLoginAddress;
using recsdk::THttpUrl;

// Checks the two stages of turning a login address into an NVR's IP and port. ParseLoginUrl is
// tested on text alone: the scheme is optional, the port defaults to 80, and a lone "/" counts as
// no path. ResolveLoginAddress then runs against a local server process, first with a plain host,
// then through a redirect, and last with addresses that must fail and leave the outputs alone.
TEST(LoginUrl, Parts) {
    struct {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
        const char* path;
    } cases[] = {
        {"nvr.example", true, "nvr.example", 80, ""},
        {"http://nvr.example:8080/", true, "nvr.example", 8080, ""},
        {"dyn.example/nvr/7", true, "dyn.example", 80, "/nvr/7"},
        {"http://10.1.2.3:81/a?b", true, "10.1.2.3", 81, "/a?b"},
        {"nvr.example:0", false, "", 0, ""},
        {"nvr.example:x", false, "", 0, ""},
        {"http://", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        THttpUrl u;
        ASSERT_EQ(ParseLoginUrl(c.text, &u), c.ok) << c.text;
        // A refused text promises nothing about the parts, so they are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(u.host, c.host) << c.text;
        EXPECT_EQ(u.port, c.port) << c.text;
        EXPECT_EQ(u.path, c.path) << c.text;
    }
}

class HttpResolve : public ::testing::Test {
protected:
    // The script writes its port to a file once it runs. Until that file holds a number the read
    // fails and the wait goes on, so no test starts without a port.
    void SetUp() override {
        const std::string portFile = dir.File("port");
        ASSERT_TRUE(server.Start({"/usr/bin/python3", std::string(RECSDK_TEST_DIR) + "/http_nvr.py", portFile},
                                 dir.File("server.log")));
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            std::ifstream in(portFile);
            return static_cast<bool>(in >> port);
        }));
    }
    std::string Url(const std::string& path) { return "127.0.0.1:" + std::to_string(port) + path; }
    // Declared before the server, and so destroyed after it: the process ends before the folder
    // with its log goes.
    corvane_test::CTempDir dir{"recsdk_http"};
    corvane_test::CPeerProcess server;
    int port = 0;
};

TEST_F(HttpResolve, AddressWithoutPathIsTheHost) {
    uint32_t ip = 0;
    uint16_t p = 0;
    ASSERT_EQ(ResolveLoginAddress(Url("").c_str(), &ip, &p), 0);
    EXPECT_EQ(ip, inet_addr("127.0.0.1"));
    EXPECT_EQ(p, port);
}

// One server plays both the service and the NVR, so the port found equals the port asked.
TEST_F(HttpResolve, ServiceRedirectsToTheNvr) {
    uint32_t ip = 0;
    uint16_t p = 0;
    ASSERT_EQ(ResolveLoginAddress(("http://" + Url("/nvr/7")).c_str(), &ip, &p), 0);
    EXPECT_EQ(ip, inet_addr("127.0.0.1"));
    EXPECT_EQ(p, port);
}

TEST_F(HttpResolve, Failures) {
    // Starting at 1 and not 0 makes a write of either value on failure visible below.
    uint32_t ip = 1;
    uint16_t p = 1;
    // The status page redirects nowhere; an unknown path and a closed port answer no NVR.
    for (const std::string& text :
         {Url("/status"), Url("/missing"), std::string("127.0.0.1:1"), std::string("no-such-host.invalid")})
        EXPECT_EQ(ResolveLoginAddress(text.c_str(), &ip, &p), SDK_ERR_INVALID_PARAM) << text;
    EXPECT_EQ(ip, 1u);
    EXPECT_EQ(p, 1);
    // The failures are logged in the log folder of this test, not beside the program.
    std::ifstream log(std::string(getenv("CORVANE_LOG_DIR")) + "/recsdk.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("no configuration page at 127.0.0.1:1"), std::string::npos);
}
