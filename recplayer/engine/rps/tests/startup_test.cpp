// Start-up of the record/play service against an OS layer whose task creation the test
// program sees: the link wraps OsApi_TaskCreate, so each task the service asks for is
// recorded, and one named task can be refused or started without ever running its loop.
#include "platform/osapi/osapi_task.h"
#include "rps.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

extern "C" TASKHANDLE __real_OsApi_TaskCreate(TOsApiTaskEntry pfEntry, const char* szName, uint8_t byPriority,
                                              uint32_t dwStackSize, void* pvParam, uint16_t wFlags,
                                              uint32_t* pdwTaskId);

namespace {

struct TTaskAsked {
    std::string strName;
    unsigned nPriority;
    uint32_t dwStack;
};

std::mutex g_mtx;
std::vector<TTaskAsked> g_vecAsked;
std::string g_strRefuse;  // the layer cannot create this task
std::string g_strMute;    // this task is created but ends before its loop

void* EndAtOnce(void*) { return nullptr; }

}  // namespace

extern "C" TASKHANDLE __wrap_OsApi_TaskCreate(TOsApiTaskEntry pfEntry, const char* szName, uint8_t byPriority,
                                              uint32_t dwStackSize, void* pvParam, uint16_t wFlags,
                                              uint32_t* pdwTaskId) {
    const std::string strName = szName ? szName : "";
    {
        std::lock_guard<std::mutex> lk(g_mtx);
        g_vecAsked.push_back({strName, byPriority, dwStackSize});
        if (strName == g_strRefuse) return nullptr;
        if (strName == g_strMute) pfEntry = EndAtOnce;
    }
    return __real_OsApi_TaskCreate(pfEntry, szName, byPriority, dwStackSize, pvParam, wFlags, pdwTaskId);
}

namespace {

std::vector<TTaskAsked> Asked() {
    std::lock_guard<std::mutex> lk(g_mtx);
    return g_vecAsked;
}

void Reset(const std::string& strRefuse = "", const std::string& strMute = "") {
    std::lock_guard<std::mutex> lk(g_mtx);
    g_vecAsked.clear();
    g_strRefuse = strRefuse;
    g_strMute = strMute;
}

RPInitParam Param() {
    RPInitParam ip;
    ip.m_dwInitPlyNum = 1;
    ip.m_dwInitRecNum = 1;
    ip.m_dwInitBakNum = 1;
    return ip;
}

// Where the service's libraries are linked as shared ones the wrap does not reach them.
bool WrapReaches() {
    Reset();
    const RPInitParam ip = Param();
    EXPECT_EQ(RPSInit(&ip, nullptr), 0);
    RPSQuit();
    return !Asked().empty();
}

TEST(RecServiceStartUp, TasksRunAtPriority60WithTheirStacks) {
    if (!WrapReaches()) GTEST_SKIP() << "the service's libraries are shared here";
    Reset();
    const RPInitParam ip = Param();
    ASSERT_EQ(RPSInit(&ip, nullptr), 0);
    const std::vector<TTaskAsked> vec = Asked();
    RPSQuit();
    const TTaskAsked atWant[] = {{"RecMgrTask", 60, 2u << 20},
                                 {"PlyMgrTask", 60, 4u << 20},
                                 {"readMgrTask", 60, 4u << 20},
                                 {"bp2fileMgrTask", 60, 2u << 20}};
    ASSERT_EQ(vec.size(), std::size(atWant));
    for (size_t i = 0; i < vec.size(); ++i) {
        EXPECT_EQ(vec[i].strName, atWant[i].strName) << i;
        EXPECT_EQ(vec[i].nPriority, atWant[i].nPriority) << vec[i].strName;
        EXPECT_EQ(vec[i].dwStack, atWant[i].dwStack) << vec[i].strName;
    }
}

// A task the layer cannot create fails the start-up with 2007; a task that never reports
// running fails it with 2008 once the wait is over. Either way the service stays unstarted,
// its tasks end, and the next start-up succeeds.
TEST(RecServiceStartUp, ATaskThatCannotStartOrNeverRunsFailsTheStartUp) {
    if (!WrapReaches()) GTEST_SKIP() << "the service's libraries are shared here";
    const struct {
        const char* szRefuse;
        const char* szMute;
        uint16_t wWant;
    } atCase[] = {
        {"RecMgrTask", "", RPS_ERR_TASK_CREATE},      {"readMgrTask", "", RPS_ERR_TASK_CREATE},
        {"bp2fileMgrTask", "", RPS_ERR_TASK_CREATE},  {"", "PlyMgrTask", RPS_ERR_TASK_TIMEOUT},
        {"", "bp2fileMgrTask", RPS_ERR_TASK_TIMEOUT},
    };
    for (const auto& c : atCase) {
        SCOPED_TRACE(std::string(c.szRefuse) + c.szMute);
        Reset(c.szRefuse, c.szMute);
        const RPInitParam ip = Param();
        EXPECT_EQ(RPSInit(&ip, nullptr), c.wWant);
        uint32_t dwPly = 0;
        EXPECT_EQ(RPPlyOpen(&dwPly), RPS_ERR_NOT_STARTED);
        Reset();
        ASSERT_EQ(RPSInit(&ip, nullptr), 0);
        EXPECT_EQ(RPPlyOpen(&dwPly), 0);
        RPSQuit();
    }
}

}  // namespace
