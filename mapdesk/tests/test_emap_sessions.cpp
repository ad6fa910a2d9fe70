// The NVR sessions against a control that answers with the texts the browser control
// writes: login and its tables, the poll's order, logout, and placing devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "mapdesk/app/emap_control_ids.h"
#include "mapdesk/app/emap_poll_worker.h"
#include "mapdesk/app/emap_sessions.h"
#include "testing/support/test_support.h"

namespace {

const char kCapability[] =
    "{\"allDevGps\":[0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1],\"retCode\":0}\n";  // 67 entries: the last two are not the table's
const char kDevices[] =
    "{\"retcode\":0,\"AllDev\":[{\"devID\":1,\"devName\":\"cam-1\",\"devIP\":\"10.0.0.1\",\"devOnline\":1},"
    "{\"devID\":2,\"devName\":\"cam-2\",\"devIP\":\"10.0.0.2\",\"devOnline\":0},"
    "{\"devID\":70,\"devName\":\"far\",\"devIP\":\"10.0.0.70\",\"devOnline\":1}]}";
const char kSouthWest[] =
    "{\"byId\":1,\"devGpsInfo\":{\"byAvailability\":0,\"byLatitudeHigh\":31,\"byLongitudeHigh\":1,"
    "\"chEWIndicator\":87,\"chNSIndicator\":83,\"dwLatitudeLow\":500000,\"dwLongitudeLow\":500000},"
    "\"eGpsDvsType\":1,\"nNvrID\":1,\"retCode\":0}\n";

struct TFixture {
    std::map<std::string, std::string> replies;  // "method:argument" -> reply
    std::vector<std::string> calls, page, events;
    std::vector<int> messages;
    std::map<int, mapdesk::TEmapNvr> nvrs;  // by NVR id, once logged in
    int passwordReads = 0;

    mapdesk::TEmapSessionEnv Env() {
        mapdesk::TEmapSessionEnv e;
        e.control.callText = [this](DISPID m, const std::string& t) { return Answer(std::to_string(m) + ":" + t); };
        e.control.callNumber = [this](DISPID m, int n) { return Answer(std::to_string(m) + ":" + std::to_string(n)); };
        e.password = [this](const mapdesk::TEmapNvr&) {
            passwordReads++;
            return std::string("se\"cret");
        };
        e.findNvr = [this](int id) { return nvrs.count(id) ? &nvrs[id] : nullptr; };
        e.fillDevices = [this](mapdesk::TEmapNvr& n, const std::vector<mapdesk::TEmapDevice>& d) {
            n.devices = d;
            nvrs[n.nId] = n;
            events.push_back("fill " + std::to_string(n.nId) + " " + std::to_string(d.size()));
        };
        e.refreshDevices = [this](mapdesk::TEmapNvr& n, const std::vector<mapdesk::TEmapDevice>&) {
            events.push_back("refresh " + std::to_string(n.nId));
        };
        e.resetNvr = [this](mapdesk::TEmapNvr& n) {
            events.push_back("reset " + std::to_string(n.nId));
            n.nLoginState = mapdesk::kLoginNone;
        };
        e.callPage = [this](const char* f, const std::string& t) {
            page.push_back(std::string(f) + " " + t);
            return true;
        };
        e.message = [this](int n) { messages.push_back(n); };
        return e;
    }
    std::string Answer(const std::string& call) {
        calls.push_back(call);
        auto it = replies.find(call);
        return it == replies.end() ? std::string() : it->second;
    }
};

mapdesk::TEmapNvr TreeNvr(int port) {
    mapdesk::TEmapNvr n;
    n.strAddress = "127.0.0.1";
    n.nPort = port;
    n.strUser = "admin";
    return n;
}

std::string LoginCall(int port) {
    return "3:{\"nvrip\":\"127.0.0.1\",\"port\":" + std::to_string(port) +
           ",\"username\":\"admin\",\"password\":\"se\\\"cret\"}";
}

TEST(EmapSessions, LoginReadsTheTablesAndPlacesDevicesWithTheirSigns) {
    TFixture f;
    f.replies[LoginCall(6000)] = "{\"retcode\":0,\"nvrid\":1}";
    f.replies["16:1"] = kCapability;
    f.replies["5:1"] = kDevices;
    f.replies["17:{\"nDevID\":1,\"nNvrID\":1}"] = kSouthWest;
    mapdesk::CEmapSessions s(f.Env());
    mapdesk::TEmapNvr tree = TreeNvr(6000);
    s.ToggleNvrConnection(tree);
    EXPECT_EQ(f.passwordReads, 1);
    EXPECT_EQ(tree.nLoginState, mapdesk::kLoginDone);
    EXPECT_EQ(f.events, std::vector<std::string>({"fill 1 3"}));
    EXPECT_EQ(s.PollList(), std::vector<int>({1}));
    ASSERT_EQ(f.nvrs[1].devices.size(), 3u);
    EXPECT_EQ(f.nvrs[1].devices[0].byGps, 1);
    EXPECT_EQ(f.nvrs[1].devices[0].strIp, "10.0.0.1");
    EXPECT_EQ(f.nvrs[1].devices[1].byGps, 0);
    EXPECT_EQ(f.nvrs[1].devices[2].byGps, 0);  // an id past the table

    s.PlaceDeviceOnMap(1, 1);
    // Placed by its degrees though the availability byte is 0.
    EXPECT_EQ(f.page, std::vector<std::string>({"createIpc {\"devid\":1,\"lat\":-31.5,\"lng\":-1.5,\"nvrid\":1}"}));
    EXPECT_EQ(f.nvrs[1].placed, std::set<int>({1}));
    // An offline device and one the list does not hold are not asked for.
    const size_t calls = f.calls.size();
    s.PlaceDeviceOnMap(1, 2);
    s.PlaceDeviceOnMap(1, 9);
    EXPECT_EQ(f.calls.size(), calls);
    // No position, and an error reply, say so once each.
    f.replies["17:{\"nDevID\":70,\"nNvrID\":1}"] = "{\"retCode\":60197}\n";
    s.PlaceDeviceOnMap(1, 70);
    f.replies["17:{\"nDevID\":70,\"nNvrID\":1}"] = "not json";
    s.PlaceDeviceOnMap(1, 70);
    // Without the availability, a degree part of 0 is no position.
    f.replies["17:{\"nDevID\":70,\"nNvrID\":1}"] =
        "{\"byId\":70,\"devGpsInfo\":{\"byAvailability\":0,\"byLatitudeHigh\":0,\"byLongitudeHigh\":12,"
        "\"chEWIndicator\":0,\"chNSIndicator\":0,\"dwLatitudeLow\":500000,\"dwLongitudeLow\":0},"
        "\"eGpsDvsType\":1,\"nNvrID\":1,\"retCode\":0}\n";
    s.PlaceDeviceOnMap(1, 70);
    EXPECT_EQ(f.messages, std::vector<int>(3, mapdesk::kStrNoGpsInfo));
    EXPECT_EQ(f.page.size(), 1u);
}

TEST(EmapSessions, RefusalsAndErrorsOfTheControl) {
    TFixture f;
    mapdesk::CEmapSessions s(f.Env());
    mapdesk::TEmapNvr refused = TreeNvr(6001);
    f.replies[LoginCall(6001)] = "{\"retcode\":3}";
    s.ToggleNvrConnection(refused);
    EXPECT_EQ(refused.nLoginState, mapdesk::kLoginNone);
    EXPECT_TRUE(f.messages.empty());
    // A capability error is shown by its number; the login stands with an empty table.
    mapdesk::TEmapNvr old = TreeNvr(6002);
    f.replies[LoginCall(6002)] = "{\"retcode\":0,\"nvrid\":2}";
    f.replies["16:2"] = "{\"retCode\":60197}\n";
    f.replies["5:2"] = kDevices;
    s.ToggleNvrConnection(old);
    EXPECT_EQ(old.nLoginState, mapdesk::kLoginDone);
    EXPECT_EQ(f.messages, std::vector<int>({60197}));
    EXPECT_EQ(f.nvrs[2].devices[0].byGps, 0);
    EXPECT_EQ(s.PollList(), std::vector<int>({2}));
    // A device list error: logged in, not polled.
    mapdesk::TEmapNvr bare = TreeNvr(6003);
    f.replies[LoginCall(6003)] = "{\"retcode\":0,\"nvrid\":3}";
    s.ToggleNvrConnection(bare);
    EXPECT_EQ(bare.nLoginState, mapdesk::kLoginDone);
    EXPECT_EQ(s.PollList(), std::vector<int>({2}));
    // A refused logout changes nothing.
    f.replies["4:2"] = "{\"retcode\":5}";
    s.ToggleNvrConnection(f.nvrs[2]);
    EXPECT_EQ(f.nvrs[2].nLoginState, mapdesk::kLoginDone);
    EXPECT_EQ(mapdesk::EmapMessageText(60999, ""), "60999");
    EXPECT_EQ(mapdesk::EmapMessageText(60197, "no GPS"), "no GPS");
}

TEST(EmapSessions, ThePollVisitsOneNvrATickAndStartsAgainWhenTheListShrinks) {
    TFixture f;
    mapdesk::CEmapSessions s(f.Env());
    for (int id = 1; id <= 3; id++) {
        mapdesk::TEmapNvr n = TreeNvr(7000 + id);
        f.replies[LoginCall(7000 + id)] = "{\"retcode\":0,\"nvrid\":" + std::to_string(id) + "}";
        f.replies["16:" + std::to_string(id)] = kCapability;
        f.replies["5:" + std::to_string(id)] = kDevices;
        s.ToggleNvrConnection(n);
    }
    ASSERT_EQ(s.PollList(), std::vector<int>({1, 2, 3}));
    f.events.clear();
    f.calls.clear();
    s.PollNextNvr();
    s.PollNextNvr();
    EXPECT_EQ(f.events, std::vector<std::string>({"refresh 1", "refresh 2"}));
    // The poll runs on threads of its own: it calls only the methods the control takes there.
    ASSERT_FALSE(f.calls.empty());
    for (const std::string& call : f.calls) {
        const DISPID method = std::stoi(call.substr(0, call.find(':')));
        EXPECT_NE(std::find(std::begin(mapdesk::kPollMethods), std::end(mapdesk::kPollMethods), method),
                  std::end(mapdesk::kPollMethods))
            << call;
    }
    // The cursor is at the last NVR; logging out NVR 2 shrinks the list under it.
    f.replies["4:2"] = "{\"retcode\":0}";
    f.page.clear();
    s.ToggleNvrConnection(f.nvrs[2]);
    EXPECT_EQ(f.nvrs[2].nLoginState, mapdesk::kLoginNone);
    EXPECT_EQ(f.page, std::vector<std::string>({"deleteIpcInNvr {\"nvrid\":2}"}));  // its icons go
    f.events.clear();
    s.PollNextNvr();
    s.PollNextNvr();
    EXPECT_EQ(f.events, std::vector<std::string>({"refresh 1", "refresh 3"}));
}

// With the readings on other threads, an NVR whose poll is still out is passed over until it
// comes back, and a reading of an NVR that left meanwhile changes nothing.
TEST(EmapSessions, AnNvrWhosePollIsStillOutIsPassedOverUntilItComesBack) {
    TFixture f;
    std::vector<int> started;
    mapdesk::TEmapSessionEnv env = f.Env();
    env.startPoll = [&](int id) {
        started.push_back(id);
        return id != 3;  // the third cannot start: it is tried again on a later tick
    };
    mapdesk::CEmapSessions s(env);
    for (int id = 1; id <= 3; id++) {
        mapdesk::TEmapNvr n = TreeNvr(7000 + id);
        f.replies[LoginCall(7000 + id)] = "{\"retcode\":0,\"nvrid\":" + std::to_string(id) + "}";
        f.replies["5:" + std::to_string(id)] = kDevices;
        s.ToggleNvrConnection(n);
    }
    f.events.clear();
    for (int tick = 0; tick < 5; tick++) s.PollNextNvr();
    EXPECT_EQ(started, std::vector<int>({1, 2, 3, 3, 3}));  // 1 and 2 stay out
    EXPECT_TRUE(s.IsPollOut(1) && s.IsPollOut(2) && !s.IsPollOut(3));
    EXPECT_TRUE(f.events.empty());

    mapdesk::TEmapPollResult one{1, true, {}};
    s.OnPollResult(one);
    EXPECT_EQ(f.events, std::vector<std::string>({"refresh 1"}));
    started.clear();
    s.PollNextNvr();
    EXPECT_EQ(started, std::vector<int>({1}));

    f.replies["4:2"] = "{\"retcode\":0}";
    s.ToggleNvrConnection(f.nvrs[2]);  // logged out while its poll is out
    f.events.clear();
    s.OnPollResult(mapdesk::TEmapPollResult{2, true, {}});
    s.OnPollResult(mapdesk::TEmapPollResult{1, false, {}});  // a reading that failed
    EXPECT_TRUE(f.events.empty());
    EXPECT_FALSE(s.IsPollOut(1) || s.IsPollOut(2));
}

// One reading of an NVR at a time; one that hangs holds up no other, and the worker waits for
// it before it goes.
TEST(EmapPollWorker, AHangingReadingHoldsUpOnlyItsOwnNvr) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<int> done;
    {
        mapdesk::CEmapPollWorker w(
            [&](int id) {
                if (id == 1) {
                    std::unique_lock<std::mutex> l(m);
                    cv.wait(l, [&] { return release; });
                }
                return mapdesk::TEmapPollResult{id, true, {}};
            },
            [&](std::unique_ptr<mapdesk::TEmapPollResult> r) {
                std::lock_guard<std::mutex> l(m);
                done.push_back(r->nNvrId);
                cv.notify_all();
            });
        ASSERT_TRUE(w.Start(1));
        EXPECT_FALSE(w.Start(1));
        ASSERT_TRUE(w.Start(2));
        {
            std::unique_lock<std::mutex> l(m);
            ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(30), [&] { return !done.empty(); }));
            EXPECT_EQ(done, std::vector<int>({2}));
        }
        // NVR 2's reading is over: it may be read again while NVR 1 still hangs.
        EXPECT_TRUE(corvane_test::WaitUntil([&] { return w.Start(2); }, 30000, 1));
        EXPECT_FALSE(w.Start(1));
        std::lock_guard<std::mutex> l(m);
        release = true;
        cv.notify_all();
    }
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, std::vector<int>({1, 2, 2}));
}

}  // namespace
