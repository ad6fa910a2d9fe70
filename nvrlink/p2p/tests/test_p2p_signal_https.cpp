// The signalling client's HTTPS requests against the test signalling server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_signal.h"
#include "testing/p2psim/p2psim_fixture.h"

// An HTTPS server that takes the request and then never answers: the request ends after the
// overall time-out instead of holding its caller for good.
TEST(SignalHttps, StalledServerEndsAfterTheOverallTimeout) {
    p2psim::CP2PSim sim;
    std::string why;
    if (!sim.Start({}, 20, &why)) GTEST_SKIP() << why;
    TP2PSettings s;
    P2PGetSettings(&s);
    snprintf(s.achCaFile, sizeof(s.achCaFile), "%s", sim.CaFile().c_str());
    s.dwHttpTimeoutMs = 1500;
    P2PSetSettings(&s);
    SetServerListUrl("https://127.0.0.1:" + std::to_string(sim.HttpsPort()) + "/test/stall");
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> fetch = result->get_future();
    // Left to itself: a request without an overall time-out would hold the test for good.
    std::thread([result] { result->set_value(FetchServerList()); }).detach();
    // Well beyond the time-out, for a busy machine.
    ASSERT_EQ(fetch.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the request never ended";
    EXPECT_EQ(fetch.get(), SIG_CURL_OTHER);
}
