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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "camsdk/camsdk.h"
#include "camsdk/cgi_version.h"
#include "camsdk/connect_mgr.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"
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

TEST_F(CamSdk, ReplyStatusDecidesEveryOperationAlikeAndFailuresNeverCarryZero) {
    const char* kStatus1 = "<responsestatus><statuscode>1</statuscode></responsestatus>";
    const char* kStatus0 = "<responsestatus><statuscode>0</statuscode></responsestatus>";
    const char* kStatus40 = "<responsestatus><statuscode>40</statuscode></responsestatus>";
    struct {
        const char* status;
        const char* body;
        int32_t login, write, read;  // results (1) or error codes of the failed calls
    } cases[] = {
        // "HTTP/1.1 200 OK" is a success whatever its body says, an empty one included.
        {"200 OK", kStatus0, 1, 1, 1},
        {"200 OK", kStatus40, 1, 1, 1},
        {"200 OK", "", 1, 1, 1},
        {"200 OK", "<contentroot></contentroot>", 1, 1, 1},
        // Any other status line: statuscode 1 is a success, another one the failure's code.
        {"400 Bad Request", kStatus1, 1, 1, 1},
        {"500 Internal Server Error", kStatus40, 40, 8, 40},
        // No statuscode of the camera's own, or 0: the HTTP status number.
        {"400 Bad Request", kStatus0, 400, 8, 400},
        {"404 Not Found", "", 404, 8, 404},
    };
    for (auto& c : cases) {
        CCamSimProcess sim({"--user", "admin:admin", "--reply-status", c.status, "--reply-body", c.body});
        const std::string what = std::string(c.status) + " / " + c.body;
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        auto expect = [&](const char* op, int32_t want, auto call) {
            int32_t err = -1;
            const int32_t rc = call(&err);
            if (want == 1) {
                EXPECT_EQ(1, rc) << op << ": " << what << " err " << err;
                EXPECT_EQ(-1, err) << op << ": " << what;
            } else {
                EXPECT_EQ(0, rc) << op << ": " << what;
                EXPECT_EQ(want, err) << op << ": " << what;
            }
        };
        expect("IPC_Login", c.login, [&](int32_t* e) { return IPC_Login(&h, "admin", "admin", e); });
        // A rejected login stores a blank: writes fail in their builder, reads still ask.
        TIpcChnColor color{1, {1, 2, 3, 4}};
        expect("IPC_SetColor", c.write, [&](int32_t* e) { return IPC_SetColor(&h, &color, 0, e); });
        TIpcDeviceInfo dev{};
        expect("IPC_GetDeviceInfo", c.read, [&](int32_t* e) { return IPC_GetDeviceInfo(&h, &dev, 0, e); });
        auto enc = std::make_unique<TIpcVideoEnc>();
        char tag[IPC_TAG_TEXT_SIZE] = "";
        uint32_t size = 0, tagLen = 0;
        expect("IPC_GetVideoEnc", c.read,
               [&](int32_t* e) { return IPC_GetVideoEnc(&h, 1, 1, enc.get(), &size, tag, &tagLen, e); });
        const char* names[] = {"ptz"};
        int32_t values[1] = {5};
        expect("IPC_GetCap", c.read, [&](int32_t* e) { return IPC_GetCap(&h, 1, names, values, e); });
        if (c.read == 1) {
            EXPECT_EQ(0, values[0]) << what;  // cleared: the reply lists no capability
        }
        EXPECT_TRUE(AllBlocksFree());
        IPC_DestroyHandle();
    }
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

TEST_F(CamSdk, SettingWritesWaitForASilentCameraAsLongAsTheLogin) {
    // Both go through the looped exchange and its 3 s wait for the reply (the one-shot
    // exchange waits 2 s); a time-out never fires before its time.
    CHttpSession::SetTimingsForTest(0, 0);
    constexpr auto kLoopedWait = std::chrono::milliseconds(2900);
    auto timed = [](auto call, int32_t* err) {
        const auto start = std::chrono::steady_clock::now();
        const int32_t rc = call(err);
        return std::make_pair(rc, std::chrono::steady_clock::now() - start);
    };
    {
        CCamSimProcess sim({"--user", "admin:admin", "--silent-after", "1"});  // the id only
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = 0;
        auto [rc, took] = timed([&](int32_t* e) { return IPC_Login(&h, "admin", "admin", e); }, &err);
        EXPECT_EQ(0, rc);
        EXPECT_EQ(9, err);
        EXPECT_GE(took, kLoopedWait);
        IPC_DestroyHandle();
    }
    CCamSimProcess sim({"--user", "admin:admin", "--silent-after", "2"});  // the login only
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    int32_t err = 0;
    ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
    TIpcNetPort port{80, 443, 554, 8600};
    auto wlan = std::make_unique<TIpcWlan>();
    memset(wlan.get(), 0, sizeof *wlan);
    TIpcSnapTime snap;
    memset(&snap, 0, sizeof snap);
    TIpcAlarmOut alarmOut;
    memset(&alarmOut, 0, sizeof alarmOut);
    TIpcPtzMove move;
    memset(&move, 0, sizeof move);
    const std::pair<const char*, std::function<int32_t(int32_t*)>> writes[] = {
        {"IPC_SetNetPort", [&](int32_t* e) { return IPC_SetNetPort(&h, &port, 0, e); }},
        {"IPC_SetWlanInfo", [&](int32_t* e) { return IPC_SetWlanInfo(&h, wlan.get(), 0, e); }},
        {"IPC_SetSnapTime", [&](int32_t* e) { return IPC_SetSnapTime(&h, &snap, 0, e); }},
        {"IPC_SetAlarmOut", [&](int32_t* e) { return IPC_SetAlarmOut(&h, &alarmOut, 0, e); }},
        {"IPC_PtzMove", [&](int32_t* e) { return IPC_PtzMove(&h, &move, 0, e); }},
    };
    for (const auto& [name, call] : writes) {
        err = 0;
        auto [rc, took] = timed(call, &err);
        EXPECT_EQ(0, rc) << name;
        EXPECT_EQ(9, err) << name;
        EXPECT_GE(took, kLoopedWait) << name;
    }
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

// The snapshot's picture: only the body of a whole 2xx reply becomes the file, however its head
// arrives; a refused, cut short or missing picture fails with a code and leaves no file. A play
// reply without its id fails with a code too.
TEST_F(CamSdk, SnapshotsKeepOnlyWholePictures) {
    const std::string jpeg("\xFF\xD8\x00\x01\xFF\xD9", 6);
    struct TCase {
        const char* picture;
        int32_t result;
        int32_t error;
    } const cases[] = {
        {"split", 1, -1}, {"unlimited", 1, -1}, {"refused", 0, 9}, {"short", 0, 9}, {"no-url", 0, 9},
    };
    for (const TCase& c : cases) {
        CCamSimProcess sim({"--picture", c.picture});
        ASSERT_NE(0, sim.Port()) << c.picture;
        TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = -1;
        ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err)) << c.picture;
        const std::string path = m_dir.File(std::string(c.picture) + ".jpg");
        EXPECT_EQ(c.result, IPC_PuSnapShot(&h, 2, path.c_str(), &err)) << c.picture;
        EXPECT_EQ(c.error, err) << c.picture;
        if (c.result == 1)
            EXPECT_EQ(jpeg, ReadFile(path)) << c.picture;
        else
            EXPECT_NE(0, access(path.c_str(), F_OK)) << c.picture;
        IPC_DestroyHandle();
    }
    CCamSimProcess bare({"--mode", "no-element"});
    TIpcHandle h = IPC_CreateHandle(kLoopback, bare.Port(), "admin", "admin");
    int32_t err = -1;
    ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
    TIpcRealPlayParam p;
    memset(&p, 0, sizeof p);
    TIpcRealPlayResult result;
    uint32_t size = 0;
    EXPECT_EQ(0u, IPC_StartRealPlay(&h, 0, &p, 0, &result, &size, &err));
    EXPECT_EQ(9, err);
    EXPECT_TRUE(AllBlocksFree());
}

// The detection thread is traced under one handle number from its pause and resume to its end.
TEST_F(CamSdk, DetectionThreadIsTracedByItsHandle) {
    TIpcHandle h = IPC_CreateHandle(kLoopback, corvane_test::FreeTcpPort(), "admin", "admin");
    sdklogon(255, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, IPC_AddConnectDetect(&h, 60000, 1, nullptr, 0));
    EXPECT_EQ(1, IPC_DelConnectDetect(&h));
    EXPECT_EQ(1, IPC_AddConnectDetect(&h, 60000, 1, nullptr, 0));
    EXPECT_EQ(1, IPC_ReleaseDll());
    const std::string out = testing::internal::GetCapturedStdout();
    sdklogoff();
    auto numberAfter = [&](const std::string& text) {
        const size_t at = out.find(text);
        return at == std::string::npos ? -1 : atoi(out.c_str() + at + text.size());
    };
    const int thread = numberAfter("CBaseThread::Pause() Handle == ");
    EXPECT_GT(thread, 0) << out;
    EXPECT_EQ(thread, numberAfter("CBaseThread::Resume() Handle == "));
    EXPECT_EQ(thread, numberAfter("CBaseThread::Exit() m_hTheadHandle == "));
    const int exitEvent = numberAfter("CBaseThread::Exit() m_hExitHandle == ");
    const int stopEvent = numberAfter("CBaseThread::Exit() m_hStopHandle == ");
    EXPECT_GT(exitEvent, 0);
    EXPECT_GT(stopEvent, 0);
    EXPECT_NE(exitEvent, stopEvent);
    EXPECT_NE(thread, exitEvent);
}

// The system and user operations trace a refused request with their own status lines, and the
// device information read tells its steps on the screen.
TEST_F(CamSdk, SystemOperationsTraceTheirOwnStatusLines) {
    CCamSimProcess sim({"--user", "admin:admin", "--reply-status", "500 Internal Server Error", "--reply-body",
                        "<responsestatus><statuscode>40</statuscode></responsestatus>"});
    TIpcHandle h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
    int32_t err = 0;
    ASSERT_EQ(0, IPC_Login(&h, "admin", "admin", &err));  // refused: reads still ask, writes cannot build
    TIpcDeviceInfo dev{};
    TIpcDst dst{};
    TIpcAdvanced adv{};
    uint16_t battery = 0;
    TIpcUserInfo users[2] = {};
    uint32_t count = 0, bytes = sizeof users;
    struct {
        const char* line;
        int32_t want;
        std::function<int32_t(int32_t*)> call;
    } cases[] = {
        {"CAucManager::analyze DeviceInfo failed", 40, [&](int32_t* e) { return IPC_GetDeviceInfo(&h, &dev, 0, e); }},
        {"CAucManager::Analvze_GetDST failed", 40, [&](int32_t* e) { return IPC_GetDST(&h, &dst, 0, e); }},
        {"CAucManager::analyze Advance failed", 40, [&](int32_t* e) { return IPC_GetAdvanced(&h, &adv, 0, 0, 0, e); }},
        {"CAucManager::analyze Battery Status failed", 40,
         [&](int32_t* e) { return IPC_GetBatteryStatus(&h, &battery, 0, e); }},
        {"cgisecurity::Analvze_GetUsers failed", 40,
         [&](int32_t* e) { return IPC_GetUserInfo(&h, users, &count, &bytes, e); }},
        {"cgisecurity::Build_SendXml_SetUsers failed", 8,
         [&](int32_t* e) { return IPC_SetUserInfo(&h, &users[0], 0, e); }},
    };
    sdklogon(1, 0);
    for (auto& c : cases) {
        testing::internal::CaptureStdout();
        err = 0;
        const int32_t rc = c.call(&err);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(0, rc) << c.line;
        EXPECT_EQ(c.want, err) << c.line;
        EXPECT_NE(std::string::npos, out.find(c.line)) << c.line << "\n" << out;
    }
    sdklogoff();
    testing::internal::CaptureStdout();
    IPC_GetDeviceInfo(&h, &dev, 0, &err);
    const std::string steps = testing::internal::GetCapturedStdout();
    const std::string port = std::to_string(sim.Port());
    size_t at = 0;
    for (const std::string& line : {std::string("Start GetRcvMen\n"),
                                    "Start GetAuc , dwIP = " + std::to_string(kLoopback) + ", wport = " + port + "\n",
                                    std::string("Start Build_HttpHeader\n"), std::string("Start Send\n")}) {
        at = steps.find(line, at);
        EXPECT_NE(std::string::npos, at) << line << "\n" << steps;
    }
    EXPECT_EQ(std::string::npos, steps.find("Start Analvze_DeviceInfo")) << steps;  // refused: nothing to read
}

// Live view, talk and snapshot requests trace their failures with their own lines: a camera
// that refuses everything (its login too, so no body can be built) and one that stops answering.
TEST_F(CamSdk, LiveAndTalkRequestsTraceTheirOwnLines) {
    auto traced = [](const std::function<int32_t(int32_t*)>& call, int32_t* err) {
        testing::internal::CaptureStdout();
        *err = 0;
        call(err);
        return testing::internal::GetCapturedStdout();
    };
    TIpcHandle m_h = 0;
    TIpcRealPlayParam play{};
    TIpcStreamId stream{1, 1};
    TIpcRtspInfo url{};
    uint32_t size = 0;
    uint8_t state = 0;
    const std::string picture = m_dir.File("snap.jpg");
    struct TCase {
        const char* line;
        int32_t want;
        std::function<int32_t(int32_t*)> call;
    };
    const TCase refused[] = {
        {"CAucManager::Build Start Video Rtcp failed", 8,
         [&](int32_t* e) { return int32_t(IPC_StartRealPlay(&m_h, 0, &play, 0, nullptr, &size, e)); }},
        {"CAucManager::Build Get rtsp url failed", 8,
         [&](int32_t* e) { return IPC_GetRtspUrl(&m_h, 0, &stream, 0, &url, &size, e, 0); }},
        {"CAucManager::Analyze Get Call State Rtcp failed", 40,
         [&](int32_t* e) { return IPC_VoiceCallState(&m_h, &state, &size, e); }},
        {"CAucManager::Build Stop Call Rtcp failed", 8, [&](int32_t* e) { return IPC_StopVoiceCall(&m_h, 5, e); }},
        {"CAucManager::analyze PuSnapShop failed", 40,
         [&](int32_t* e) { return IPC_PuSnapShot(&m_h, 1, picture.c_str(), e); }},
    };
    sdklogon(1, 0);
    {
        CCamSimProcess sim({"--user", "admin:admin", "--reply-status", "500 Internal Server Error", "--reply-body",
                            "<responsestatus><statuscode>40</statuscode></responsestatus>"});
        m_h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = 0;
        IPC_Login(&m_h, "admin", "admin", &err);
        for (const TCase& c : refused) {
            const std::string out = traced(c.call, &err);
            EXPECT_EQ(c.want, err) << c.line;
            EXPECT_NE(std::string::npos, out.find(c.line)) << c.line << "\n" << out;
        }
        IPC_DestroyHandle();
    }
    {
        CCamSimProcess sim({"--user", "admin:admin", "--silent-after", "2"});
        m_h = IPC_CreateHandle(kLoopback, sim.Port(), "admin", "admin");
        int32_t err = 0;
        ASSERT_EQ(1, IPC_Login(&m_h, "admin", "admin", &err));
        const std::string out = traced([&](int32_t* e) { return IPC_StopRealPlay(&m_h, 0, 7, e); }, &err);
        EXPECT_EQ(9, err);
        EXPECT_NE(std::string::npos, out.find("CAucManager::Analvze_AucId failed")) << out;
    }
    sdklogoff();
}

// The settings operations trace a refused read with "analyze" and their words, a write that
// cannot be built with "build" and its build words, and a failed exchange as the login's.
TEST_F(CamSdk, SettingsOperationsTraceTheirWords) {
    TIpcDdnsState ddns{};
    TIpcAreaDetect area{};
    TIpcGps gps{};
    TIpcColorize color{};
    char choices[IPC_TAG_TEXT_SIZE] = "";
    TIpcFillLight light{};
    TIpcAssTeleZoom zoom{};
    auto enc = std::make_unique<TIpcVideoEnc>();
    struct TCase {
        const char* line;
        int32_t want;
        std::function<int32_t(TIpcHandle*, int32_t*)> call;
    };
    const TCase cases[] = {
        {"CAucManager::analyze Ddns State failed", 40,
         [&](TIpcHandle* h, int32_t* e) { return IPC_GetDdnsState(h, &ddns, 0, e); }},
        {"CAucManager::build Area Detect enter failed", 8,
         [&](TIpcHandle* h, int32_t* e) { return IPC_SetAreaDetectEnter(h, &area, 0, e); }},
        {"CAucManager::Gps failed", 40, [&](TIpcHandle* h, int32_t* e) { return IPC_GetGpsInfo(h, &gps, 0, e); }},
        {"CAucManager::analyze ColorSzie failed", 40,
         [&](TIpcHandle* h, int32_t* e) { return IPC_GetColorSize(h, &color, 0, choices, 0, e); }},
        // Two image reads whose lines carry other words.
        {"CAucManager::Analyze FillLight failed", 40,
         [&](TIpcHandle* h, int32_t* e) { return IPC_GetFillLight(h, &light, 0, e); }},
        {"CAucManager::Analyze Blc failed", 40,
         [&](TIpcHandle* h, int32_t* e) { return IPC_GetAssTeleZoomInfo(h, &zoom, 0, e); }},
        {"CAucManager::Analyze Video Enc failed", 40,
         [&](TIpcHandle* h, int32_t* e) {
             uint32_t size = 0, tagLen = 0;
             return IPC_GetVideoEnc(h, 1, 1, enc.get(), &size, choices, &tagLen, e);
         }},
    };
    sdklogon(1, 0);
    CCamSimProcess refusing({"--user", "admin:admin", "--reply-status", "500 Internal Server Error", "--reply-body",
                             "<responsestatus><statuscode>40</statuscode></responsestatus>"});
    TIpcHandle h = IPC_CreateHandle(kLoopback, refusing.Port(), "admin", "admin");
    int32_t err = 0;
    IPC_Login(&h, "admin", "admin", &err);
    for (const TCase& c : cases) {
        testing::internal::CaptureStdout();
        err = 0;
        EXPECT_EQ(0, c.call(&h, &err)) << c.line;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.want, err) << c.line;
        EXPECT_NE(std::string::npos, out.find(c.line)) << c.line << "\n" << out;
    }
    IPC_DestroyHandle();
    CCamSimProcess silent({"--user", "admin:admin", "--silent-after", "2"});
    h = IPC_CreateHandle(kLoopback, silent.Port(), "admin", "admin");
    ASSERT_EQ(1, IPC_Login(&h, "admin", "admin", &err));
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, IPC_GetDdnsState(&h, &ddns, 0, &err));
    const std::string out = testing::internal::GetCapturedStdout();
    sdklogoff();
    EXPECT_EQ(9, err);
    EXPECT_NE(std::string::npos, out.find("CAucManager::Analvze_AucId failed")) << out;
}
