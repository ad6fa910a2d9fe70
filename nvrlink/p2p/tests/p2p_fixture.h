// Two processes through the signalling simulator and turnserver: this test program as the
// client and p2p_peer as the NVR, both on loopback.
#ifndef NVRLINK_P2P_TESTS_P2P_FIXTURE_H
#define NVRLINK_P2P_TESTS_P2P_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "platform/osp/osp_ice.h"
#include "testing/p2psim/p2psim_fixture.h"
#include "testing/support/test_support.h"

constexpr const char* kNvrAccount = "nvr1";
constexpr const char* kNvrCredentials = "admin:admin123";

class P2PPeers : public ::testing::Test {
protected:
    // Starts the servers, the NVR peer with extra arguments, and this process's module
    // logged in through the account of the NVR.
    void StartAll(const std::vector<std::string>& peerArgs, double pollSeconds = 20) {
        std::string why;
        ASSERT_TRUE(sim.Start({{kNvrAccount, kNvrCredentials}}, pollSeconds, &why)) << why;
        std::string ready = sim.Folder() + "/peer.ready";
        std::vector<std::string> argv = {std::string(getenv("CORVANE_BINARY_DIR")) + "/bin/p2p_peer",
                                         "--server",
                                         sim.Host(),
                                         "--ca",
                                         sim.CaFile(),
                                         "--account",
                                         kNvrAccount,
                                         "--credentials",
                                         kNvrCredentials,
                                         "--local-address",
                                         "127.0.0.1",
                                         "--ready-file",
                                         ready};
        argv.insert(argv.end(), peerArgs.begin(), peerArgs.end());
        ASSERT_TRUE(peer.Start(argv, sim.Folder() + "/peer.log"));
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return access(ready.c_str(), F_OK) == 0; }, 20000))
            << "the NVR peer did not log in";
        TP2PSettings s;
        P2PGetSettings(&s);
        snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "%s", sim.Host().c_str());
        snprintf(s.achCaFile, sizeof(s.achCaFile), "%s", sim.CaFile().c_str());
        snprintf(s.achLocalAddress, sizeof(s.achLocalAddress), "127.0.0.1");
        s.dwProxyKeepAliveMs = 1000;
        s.dwProxyTimeoutMs = 4000;
        P2PSetSettings(&s);
        OspSetIceProxyPort(0);  // tests run side by side: each its own ICE proxy port
        ASSERT_EQ(P2PModuleInit(), 0);
        ASSERT_EQ(P2PAccountConnect(kNvrCredentials, kNvrAccount), 0);
        char id[64];
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return GetLocalId(id) == 1; }, 30000));
    }
    // A connected reliable channel to a service of the NVR.
    int ConnectTo(uint16_t port, const char* desc = "test") {
        int ch = P2PChannelCreate(1);
        EXPECT_GE(ch, 0);
        TP2PConnectDesc d{};
        snprintf(d.achRemoteId, sizeof(d.achRemoteId), "%s", kNvrAccount);
        snprintf(d.achPassword, sizeof(d.achPassword), "%s", kNvrCredentials);
        d.wServicePort = port;
        snprintf(d.achDesc, sizeof(d.achDesc), "%s", desc);
        int rc = P2PChannelConnect(ch, &d);
        EXPECT_EQ(rc, 0);
        return rc == 0 ? ch : -1;
    }

    // The peers' logs stay in the test's log folder.
    void TearDown() override {
        P2PProxyStop();
        P2PModuleUninit();
        peer.Stop();
        const char* dir = getenv("CORVANE_TEST_LOG_DIR");
        if (!dir || sim.Folder().empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        for (const char* f : {"peer.log", "p2psim.log", "turnserver.log"})
            std::filesystem::copy_file(sim.Folder() + "/" + f, std::string(dir) + "/" + f,
                                       std::filesystem::copy_options::overwrite_existing, ec);
    }

    p2psim::CP2PSim sim;
    corvane_test::CPeerProcess peer;
};

#endif
