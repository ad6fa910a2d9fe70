// The interface against the camera simulator: handles, login, the request cycle's error
// codes, the CGI version cache and connection detection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camsdk/camsdk.h"
#include "camsdk/cgi_version.h"
#include "camsdk/connect_mgr.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/request_cycle.h"
#include "camsdk/tests/camsim_process.h"
#include "testing/support/test_support.h"

using namespace camsdk;

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool AllBlocksFree() {
    for (int cls = 1; cls <= 3; ++cls) {
        for (int i = 0; i < CMemeryManager::BlockCount(cls); ++i) {
            if (CMemeryManager::Instance().IsBusy(cls, i)) return false;
        }
    }
    return true;
}

class CamSdk : public ::testing::Test {
protected:
    void SetUp() override {
        int32_t err = 0;
        ASSERT_EQ(1, IPC_InitDll(0, 0, &err));
        CHttpSession::SetTimingsForTest(3000, 300);
    }
    void TearDown() override {
        IPC_DestroyHandle();
        IPC_ReleaseDll();
        CHttpSession::SetTimingsForTest(0, 0);
    }
    std::string Log() const { return m_dir.File("requests.log"); }

    corvane_test::CTempDir m_dir{"camsdk"};
};

}  // namespace

TEST_F(CamSdk, LoginThenCapabilitiesAndHandleRules) {
    CCamSimProcess sim({"--user", "admin:s3cret", "--cap", "ptz=true", "--cap", "zoom=20", "--log", Log()});
    ASSERT_NE(0, sim.Port());
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "s3cret");
    EXPECT_EQ(1u, h);
    EXPECT_EQ(h, IPC_CreateHandle(kLoopback, sim.Port() + 1, "x", "y"));  // same address, same handle
    EXPECT_EQ(2u, IPC_CreateHandle(kLoopback + 1, 80, "x", "y"));

    int32_t err = -77;
    ASSERT_EQ(1, IPC_Login(&h, "admin", "s3cret", &err));
    EXPECT_EQ(-77, err);
    const char* names[] = {"ptz", "zoom", "absent"};
    int32_t values[3] = {5, 5, 5};
    ASSERT_EQ(1, IPC_GetCap(&h, 3, names, values, &err));
    EXPECT_EQ(1, values[0]);
    EXPECT_EQ(20, values[1]);
    EXPECT_EQ(0, values[2]);

    TIpcDevInfo info;
    ASSERT_EQ(1, IPC_GetInfoFromHandle(h, &info));
    EXPECT_EQ(kLoopback, info.dwIp);
    EXPECT_EQ(sim.Port(), info.wPort);
    EXPECT_STREQ("admin", info.szUser);
    EXPECT_STREQ("", info.szPwd);  // never handed out again

    // Logout keeps the camera's login usable.
    EXPECT_EQ(1, IPC_Logout(&h, &err));
    EXPECT_EQ(1, IPC_GetCap(&h, 3, names, values, &err));
    EXPECT_TRUE(AllBlocksFree());

    std::string log = ReadFile(Log());
    EXPECT_NE(std::string::npos, log.find("\"path\": \"//vxsapi//security//login \""));
    EXPECT_NE(std::string::npos, log.find("/vxsapi/getcgiversion"));
    EXPECT_EQ(std::string::npos, log.find("s3cret"));  // the clear password never travels

    IPC_DestroyHandle();
    EXPECT_EQ(1u, IPC_CreateHandle(kLoopback + 5, 80, "a", "b"));  // numbering starts again
}

TEST_F(CamSdk, ErrorCodesOfTheRequestCycle) {
    CCamSimProcess sim({"--user", "admin:admin"});
    TIpcHandle never = 42;
    int32_t err = -1;
    const char* names[] = {"ptz"};
    int32_t values[1];
    EXPECT_EQ(0, IPC_GetCap(&never, 1, names, values, &err));
    EXPECT_EQ(-1, err);  // an unknown handle leaves the cell alone

    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    EXPECT_EQ(0, IPC_GetCap(&h, 1, names, values, &err));
    EXPECT_EQ(6, err);  // never logged in

    // A rejected login stores a blank: reading operations are still sent, and get the
    // camera's refusal.
    err = 0;
    EXPECT_EQ(0, IPC_Login(&h, "admin", "wrong", &err));
    EXPECT_EQ(21, err);
    err = 0;
    EXPECT_EQ(0, IPC_GetCap(&h, 1, names, values, &err));
    EXPECT_EQ(21, err);

    // Logout of a handle whose address never logged in removes it with 12.
    TIpcHandle other = IPC_CreateHandle(kLoopback + 9, sim.Port(), "a", "b");
    EXPECT_EQ(0, IPC_Logout(&other, &err));
    EXPECT_EQ(12, err);
    EXPECT_EQ(0, IPC_GetInfoFromHandle(other, nullptr));
    EXPECT_TRUE(AllBlocksFree());
}

TEST_F(CamSdk, AReplyWithoutTheElementReadFailsWithItsOwnCode) {
    CCamSimProcess sim({"--user", "admin:admin", "--mode", "no-element"});
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    int32_t err = -1;
    ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
    const char* names[] = {"ptz"};
    int32_t values[1] = {5};
    EXPECT_EQ(0, IPC_GetCap(&h, 1, names, values, &err));
    EXPECT_EQ(kErrReplyContent, err);
    EXPECT_TRUE(AllBlocksFree());
}

TEST_F(CamSdk, LoginToNothingRemovesTheHandle) {
    TIpcHandle h = IPC_CreateHandle(kLoopback, corvane_test::FreeTcpPort(), "admin", "admin");
    int32_t err = 0;
    EXPECT_EQ(0, IPC_Login(&h, "admin", "admin", &err));
    EXPECT_EQ(9, err);
    err = -5;
    EXPECT_EQ(0, IPC_Login(&h, "admin", "admin", &err));
    EXPECT_EQ(-5, err);
}

TEST_F(CamSdk, HtmlCameraIsLoggedInWithAnEmptyId) {
    CCamSimProcess sim({"--user", "admin:pw", "--mode", "html-id", "--log", Log()});
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "pw");
    int32_t err = 0;
    EXPECT_EQ(1, IPC_Login(&h, "admin", "pw", &err)) << err;
    EXPECT_NE(std::string::npos, ReadFile(Log()).find("<authenticationid/>"));
}

TEST_F(CamSdk, CamerasThatDoNotAnswerProperlyFailWithNine) {
    for (const char* mode : {"silent", "no-length", "close-early"}) {
        CCamSimProcess sim({"--mode", mode});
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = 0;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(0, IPC_Login(&h, "admin", "admin", &err)) << mode;
        EXPECT_EQ(9, err) << mode;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << mode;
        IPC_DestroyHandle();
    }
    CCamSimProcess sim({"--mode", "status:40"});
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    int32_t err = 0;
    EXPECT_EQ(0, IPC_Login(&h, "admin", "admin", &err));
    EXPECT_EQ(40, err);
    EXPECT_TRUE(AllBlocksFree());
}

TEST_F(CamSdk, CgiVersionIsComparedAsText) {
    struct {
        const char* version;
        bool newer;
    } cases[] = {{"7.1.3.1", true},  {"7.1.3.10", true},  {"8.0", true},
                 {"7.1.3.0", false}, {"7.1.10.2", false}, {"7.1", false}};
    for (auto& c : cases) {
        CCamSimProcess sim({"--user", "admin:admin", "--cgiversion", c.version});
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = 0;
        ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
        EXPECT_EQ(c.newer, CgiVersionCheck(nullptr, h)) << c.version;
        IPC_Logout(&h, &err);  // clears the cache for every handle
        IPC_DestroyHandle();
    }
}

namespace {

struct TChanges {
    std::mutex lock;
    std::vector<uint32_t> changes;
};

int OnChange(uint32_t, uint32_t, uint32_t, uint32_t change, uint32_t, uint32_t, uintptr_t ctx) {
    auto* c = reinterpret_cast<TChanges*>(ctx);
    std::lock_guard<std::mutex> lk(c->lock);
    c->changes.push_back(change);
    return 0;
}

bool WaitForChanges(TChanges& c, size_t n) {
    return corvane_test::WaitUntil(
        [&] {
            std::lock_guard<std::mutex> lk(c.lock);
            return c.changes.size() >= n;
        },
        15000);
}

}  // namespace

TEST_F(CamSdk, DetectionReportsLossAndReturn) {
    CConnectMgr::SetTimingsForTest(200, 20);
    uint16_t port;
    TChanges changes;
    {
        CCamSimProcess sim({"--user", "admin:admin"});
        port = sim.Port();
        TIpcHandle h = IPC_CreateHandle(kLoopback, port, "admin", "admin");
        int32_t err = 0;
        ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
        uint8_t state = 9;
        ASSERT_EQ(1, IPC_AddConnectDetect(&h, 60000, 1, OnChange, reinterpret_cast<uintptr_t>(&changes)));
        EXPECT_EQ(1, IPC_IsConnect(h, &state));
        EXPECT_TRUE(corvane_test::WaitUntil([&] {
            return IPC_IsConnect(h, &state) == 1 && state == 1;
        }));  // the first probe sets the state without a callback
        sim.Stop();
        ASSERT_TRUE(WaitForChanges(changes, 1));
        EXPECT_EQ(1u, changes.changes[0]);
        IPC_IsConnect(h, &state);
        EXPECT_EQ(0, state);
    }
    CCamSimProcess again({"--user", "admin:admin", "--port", std::to_string(port)});
    ASSERT_EQ(port, again.Port());
    ASSERT_TRUE(WaitForChanges(changes, 2));
    EXPECT_EQ(0u, changes.changes[1]);
    TIpcHandle h = 1;
    EXPECT_EQ(1, IPC_DelConnectDetect(&h));
    CConnectMgr::SetTimingsForTest(0, 0);
}

TEST_F(CamSdk, EventScheduleAndTransparentData) {
    CCamSimProcess sim({"--user", "admin:admin", "--log", Log()});
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    int32_t err = 0;
    ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));

    // 14 items: two slots a day are written, then read back as the camera keeps them.
    TIpcEventTimeItem items[14] = {};
    for (int i = 0; i < 14; ++i) {
        items[i].byEnable = i % 2;
        snprintf(items[i].achStartTime, sizeof items[i].achStartTime, "%02d:00", i);
        snprintf(items[i].achEndTime, sizeof items[i].achEndTime, "%02d:30", i);
    }
    ASSERT_EQ(1, IPC_SetEventTime(&h, "alarmin", "1", items, 14, 0, &err)) << err;
    EXPECT_EQ(0, IPC_SetEventTime(&h, "alarmin", "1", nullptr, 14, 0, &err));
    EXPECT_EQ(8, err);  // no items: the request is not built
    TIpcEventTimeItem back[14];
    char tag[512];
    uint32_t tagLen = 0;
    ASSERT_EQ(1, IPC_GetEventTime(&h, "alarmin", "1", back, 14, 0, tag, &tagLen, &err)) << err;
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(back[i].byDay, i / 2 + 1) << i;
        EXPECT_EQ(back[i].byIndex, i % 2 + 1) << i;
        EXPECT_EQ(back[i].byEnable, i % 2) << i;
        EXPECT_STREQ(back[i].achStartTime, items[i].achStartTime) << i;
    }
    EXPECT_STREQ("<eventtype >", tag);
    EXPECT_EQ(strlen(tag), tagLen);
    std::string log = ReadFile(Log());
    EXPECT_NE(std::string::npos, log.find("<alarmnum>1</alarmnum>"));
    EXPECT_NE(std::string::npos, log.find("\"root\": \"eventtimeinfo\""));

    char type[16] = "door";
    char body[64] = "";
    char* pBody = body;
    uint32_t len = 0;
    ASSERT_EQ(1, IPC_SendTransData(&h, type, "open", 0, &pBody, &len, &err)) << err;
    EXPECT_STREQ("door", type);
    EXPECT_STREQ("echo:open", body);
    EXPECT_EQ(9u, len);
    EXPECT_NE(std::string::npos, ReadFile(Log()).find("\"path\": \"//vxsapi//transparent \""));
    EXPECT_TRUE(AllBlocksFree());
}
