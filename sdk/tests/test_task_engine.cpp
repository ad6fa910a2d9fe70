// The task engine without an NVR: capacity, time-out, sub-task order, routing and task ids.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>
#include <cstdlib>

#include "nvrlink/core/nclib_app.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/sdk_mutex.h"
#include "sdk/task_manager.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/test_support.h"

using namespace recsdk;

namespace {

// A task that waits for one record addressed to it.
class CWaitTask : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override { SetState(TASK_SENT); }
    // The base class sees the record first, and one it takes goes no further. Otherwise only a
    // record whose sequence equals this task's id finishes the task; returning 0 tells the caller
    // that the record is still unclaimed.
    int OnMessage(const TNclibResult& rec) override {
        if (CTaskInfo::OnMessage(rec)) return 1;
        if (rec.wSequence != m_dwTaskId) return 0;
        m_nMsgCode = rec.wMsgCode;
        SetState(TASK_DONE);
        return 1;
    }
};

TTaskRequest Req(int async) {
    TTaskRequest r{};
    r.nType = 99;
    r.bAsync = async;
    return r;
}

}  // namespace

// The limit holds for both ends of the list. A push that returns 0 leaves the task with the
// caller, which is why the extra one is deleted here.
TEST(TaskList, HoldsExactly512Tasks) {
    CSDKMutex list;
    TTaskRequest r = Req(1);
    for (int i = 0; i < 512; i++) ASSERT_EQ(list.PushBack(new CWaitTask(r)), 1) << i;
    CWaitTask* extra = new CWaitTask(r);
    EXPECT_EQ(list.PushBack(extra), 0);
    EXPECT_EQ(list.PushFront(extra), 0);
    delete extra;
    EXPECT_EQ(list.Size(), 512u);
}

TEST(TaskEngine, FullRunListFailsTheTaskWith60193) {
    CTaskManager* m = CTaskManager::Get();
    TTaskRequest r = Req(1);
    for (int i = 0; i < 512; i++) ASSERT_EQ(m->m_runList.PushBack(new CWaitTask(r)), 1);
    CWaitTask* t = new CWaitTask(r);
    // Taken before the push, because the failure is looked up by id afterwards and the task is not
    // touched again.
    uint32_t id = t->GetTaskId();
    EXPECT_EQ(m->PushTask(t), 0);
    EXPECT_EQ(CRecSdkGlobal::Get()->PopTaskResult(id), SDK_NET_ERR_SYSRESOURCE_INSUFFICIENT);
    // The manager is shared by the whole process. Its full run list must not reach the routing
    // test, whose own push has to succeed.
    CTaskManager::Destroy();
}

// Nothing ever answers this task, so only the time-out can move it out of TASK_SENT. The 10 s wait
// is an upper bound that still lies below the 30 s default, so passing proves that the 200 ms
// setting was used.
TEST(TaskEngine, TimeOutAfterTheSetting) {
    recsdk::SetTaskTimeoutMs(200);
    CWaitTask t(Req(1));
    t.Run();
    EXPECT_EQ(t.GetState(), TASK_SENT);
    // Failed by the 200 ms of the setting, well before the 30 s it replaces.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return t.GetState() == TASK_FAILED; }, 10000));
    EXPECT_EQ(t.GetState(), TASK_FAILED);
    EXPECT_EQ(t.GetErrorCode(), SDK_ERR_TIMEOUT);
    // Zero brings back the default of 30000 ms. The setting is global and would otherwise shorten
    // the time-out of later tasks.
    recsdk::SetTaskTimeoutMs(0);
    EXPECT_EQ(TaskTimeoutMs(), 30000u);
}

// A parent with a sub-task needs two runs: READY, SENT for the sub-task, READY again once that is
// done, then SENT for its own request. A sub-task's failure becomes the parent's, error code
// included.
TEST(TaskEngine, CompositeRunsSubTaskFirstAndFailsWithIt) {
    CWaitTask t(Req(1));
    CWaitTask* sub = new CWaitTask(Req(1));
    uint32_t subId = sub->GetTaskId();
    t.AddSubTask(sub, -1);
    EXPECT_EQ(t.GetState(), TASK_READY);
    t.Run();  // starts the sub-task only
    EXPECT_EQ(t.GetState(), TASK_SENT);
    TNclibResult rec{};
    // Carries the sub-task's id but is handed to the parent, which passes it down and reports it
    // as taken.
    rec.wSequence = static_cast<uint16_t>(subId);
    EXPECT_EQ(t.OnMessage(rec), 1);
    EXPECT_EQ(t.GetState(), TASK_READY);  // now its own DoTask is due
    t.Run();
    EXPECT_EQ(t.GetState(), TASK_SENT);

    CWaitTask u(Req(1));
    CWaitTask* bad = new CWaitTask(Req(1));
    u.AddSubTask(bad, -1);
    u.Run();
    // Set on the sub-task directly, with no message to the parent; the parent still shows the
    // state and the code.
    bad->SetError(60024, TASK_FAILED);
    EXPECT_EQ(u.GetState(), TASK_FAILED);
    EXPECT_EQ(u.GetErrorCode(), 60024);
}

// A record's sequence decides its route: a queued task's id reaches that task, 0 makes it a
// notification, and another number is dropped with a return of 0. WM_NCLIB_REF_ALL_DEV_STA_NTY is
// a notification whatever its sequence.
TEST(TaskEngine, RoutingOfResults) {
    CTaskManager* m = CTaskManager::Get();
    CWaitTask* t = new CWaitTask(Req(1));
    uint32_t id = t->GetTaskId();
    t->Run();
    ASSERT_EQ(m->m_runList.PushBack(t), 1);
    TNclibResult rec{};
    rec.wMsgCode = 5999;
    rec.wSequence = static_cast<uint16_t>(id + 1);
    EXPECT_EQ(m->OnNclibMsg(rec), 0);  // not addressed to a queued task: dropped
    EXPECT_EQ(m->m_ntyList.Size(), 0u);
    rec.wSequence = 0;
    EXPECT_EQ(m->OnNclibMsg(rec), 1);  // unaddressed: a notification
    EXPECT_EQ(m->m_ntyList.Size(), 1u);
    rec.wMsgCode = WM_NCLIB_REF_ALL_DEV_STA_NTY;
    rec.wSequence = static_cast<uint16_t>(id);
    EXPECT_EQ(m->OnNclibMsg(rec), 1);  // always a notification, even addressed
    // The record bore this task's id but went past it, so the task is still waiting for the 5999
    // record below.
    EXPECT_EQ(t->GetState(), TASK_SENT);
    rec.wMsgCode = 5999;
    EXPECT_EQ(m->OnNclibMsg(rec), 1);
    EXPECT_EQ(t->GetState(), TASK_DONE);
    CTaskManager::Destroy();
}

// 70000 steps are more than the 65536 possible ids, so the wrap is crossed wherever the counter
// starts: after 65535 comes (65535 + 1) & 0xFFFF = 0.
TEST(TaskEngine, TaskIdsWrapAfter65535) {
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    uint32_t last = g->NextTaskId();
    for (int i = 0; i < 70000; i++) {
        uint32_t id = g->NextTaskId();
        ASSERT_EQ(id, (last + 1) & 0xFFFF);
        last = id;
    }
}

TEST(LastError, PerThreadAndReadOnce) {
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    g->SetLastError(CallerThreadId(), 60176);
    // Stored under the same number as the last error, to show that the two stores are separate:
    // each gives back its own code.
    g->SetTaskResult(CallerThreadId(), 60178);  // a task id equal to the thread id does not mix
    EXPECT_EQ(NET_NVR_SDKGetLastError(), 60176);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), 0);
    EXPECT_EQ(g->PopTaskResult(CallerThreadId()), 60178);
}

TEST(Exports, CallsBeforeStartUp) {
    EXPECT_EQ(NET_NVR_SDKInit(nullptr, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_Logout(0), SDK_ERR_BAD_ARG);
    // Logout tells an id out of range (0, 129, 257) from a valid one without a login (5).
    // GetLoginIP below answers 0 and 129 with SDK_ERR_NO_INSTANCE instead.
    EXPECT_EQ(NET_NVR_Logout(129), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_Logout(257), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_Logout(5), SDK_ERR_NOT_LOGIN);
    uint32_t ip = 0;
    EXPECT_EQ(NET_NVR_GetLoginIP(0, &ip), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_GetLoginIP(129, &ip), SDK_ERR_NO_INSTANCE);
}

TEST(Exports, FailedStartUpLeavesTheSdkUninitialised) {
    OspInit(0, 0, nullptr, 512, 1024);
    NORV_RECSDK::TSDK_Init init;
    // The client library is already running, so the start-up's own start of it fails.
    ASSERT_EQ(NcLibInit(0), 0);
    EXPECT_EQ(NET_NVR_SDKInit(init.SerializeParam(), 0), SDK_ERR_LIB_START);
    // Used as a probe: SDK_ERR_NOT_INIT shows that the failed start-up left nothing marked as
    // initialised. After the second start-up any other result will do, as no stream was started.
    EXPECT_EQ(NET_NVR_StopVideoStream(5), SDK_ERR_NOT_INIT);
    // Once the obstacle is gone a second start-up runs in full.
    NcLibQuit();
    OspInit(0, 0, nullptr, 512, 1024);
    EXPECT_EQ(NET_NVR_SDKInit(init.SerializeParam(), 0), 0);
    EXPECT_NE(NET_NVR_StopVideoStream(5), SDK_ERR_NOT_INIT);
    NET_NVR_SDKCleanup();
}

// While a popped task runs, the list keeps arriving records and delivers them when the run ends.
// Without this, a reply faster than the end of the run would be lost and the task would stay in
// TASK_SENT.
TEST(TaskList, ReplyDuringTheRunIsKeptForTheTask) {
    CSDKMutex list;
    CWaitTask* t = new CWaitTask(Req(1));
    ASSERT_EQ(list.PushBack(t), 1);
    ASSERT_EQ(list.PopReady(), t);
    t->Run();  // the request goes out; its reply comes before the task is back
    TNclibResult reply{};
    reply.wSequence = static_cast<uint16_t>(t->GetTaskId());
    reply.wMsgCode = WM_NCLIB_BEG_VIEW_RES;
    EXPECT_EQ(list.DispatchMessage(reply), 1);
    uint8_t body[4] = {1, 2, 3, 4};
    TNclibResult other{};
    other.wMsgCode = WM_NCLIB_BEG_VIEW_NTY;
    // This record points at the sender's buffer, so keeping it means copying the bytes. The change
    // to body[0] below proves the copy: the kept data still starts with 1.
    other.wSync = 1;
    other.dwValue = reinterpret_cast<uintptr_t>(body);
    other.wLength = sizeof(body);
    EXPECT_EQ(list.DispatchMessage(other), 1);
    body[0] = 9;  // the sender's buffer is gone after the delivery
    EXPECT_EQ(t->GetState(), TASK_SENT);
    // Hands the kept records to the task first. Its reply finishes it, and the record it did not
    // take comes back to the caller with its data.
    std::vector<CSDKMutex::TKept> left = list.EndRun(t, true);
    EXPECT_EQ(t->GetState(), TASK_DONE);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(+left[0].rec.wMsgCode, 5303);
    EXPECT_EQ(left[0].data, std::vector<uint8_t>({1, 2, 3, 4}));
    EXPECT_EQ(list.DispatchMessage(other), 0);  // nothing runs now: not kept
}

TEST(Notifications, RecordsBecomeTheirCallbackCodes) {
    // Static because the callback is a plain function pointer and its lambda can capture nothing.
    // It therefore has to be cleared at the start of the test.
    static std::vector<std::array<intptr_t, 4>> calls;
    calls.clear();
    NET_NVR_MsgCallBack cb = [](TSDK_CallBackInfo* info, intptr_t w1, intptr_t w2, uintptr_t) {
        calls.push_back({info->nMsgCode, info->nErrorCode, w1, w2});
    };
    uint8_t disk = 3;
    struct {
        uint16_t code, result;
        uintptr_t value;
        // In the WM_NCLIB_REF_ENC_STA_NTY row, word 1 packs the NVR id above the result: (7 << 16)
        // | 1 = 458753. The disk row passes an address, and the byte 3 behind it arrives in both
        // words. Code 5999 keeps its number, but its value 5 is not passed on.
        std::array<intptr_t, 4> call;  // message code, error, word 1, word 2
    } const cases[] = {
        {WM_NCLIB_DISC_OSP_NTY, 0, 14, {1014, 60014, 7, 14}},
        {WM_NCLIB_MANUAL_DISCONNECTED_NTY, 0, 2, {1021, 0, 7, 2}},
        {WM_NCLIB_REF_ALL_DEV_STA_NTY, 0, 0, {1019, 0, 0, 0}},
        {WM_NCLIB_REF_ENC_STA_NTY, 1, 9, {1017, 0, (7 << 16) | 1, 9}},
        {WM_NCLIB_FOR_DISK_PRO_NTY, 0, reinterpret_cast<uintptr_t>(&disk), {5179, 0, 3, 3}},
        {5999, 0, 5, {5999, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TTaskRequest r{};
        r.nType = 14;
        r.bAsync = 1;
        ITaskInfo* t = CreateTask(&r);
        ASSERT_NE(t, nullptr);
        t->SetParam(nullptr, 0, reinterpret_cast<uintptr_t>(cb), 0);
        TNclibResult rec{};
        rec.wMsgCode = c.code;
        rec.wResult = c.result;
        rec.wNvrId = 7;
        rec.dwValue = c.value;
        EXPECT_EQ(t->OnMessage(rec), 1);
        EXPECT_EQ(t->GetState(), TASK_DONE);
        // The steps follow the order of a finished task: the callback fires before DoLast, which
        // puts this task back to TASK_READY instead of ending it.
        t->DoReadySend();
        t->DoCallBack();
        t->DoLast();
        EXPECT_EQ(t->GetState(), TASK_READY);  // kept for the next record
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.call) << c.code;
        delete t;
    }
}
