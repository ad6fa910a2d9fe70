// The user accounts of an NVR: add, modify, delete, and the reading of all accounts.
#pragma once

#include <vector>

#include "sdk/records/sdk_user_records.h"
#include "sdk/task_info.h"

namespace recsdk {

// Add (keepId false) and modify (keepId true) send the caller's record and wait for the NVR.
class CTaskSaveNvrUser : public CTaskInfo {
public:
    CTaskSaveNvrUser(const TTaskRequest& req, bool modify) : CTaskInfo(req), m_bModify(modify) {}
    int SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) override;
    void DoTask() override;

private:
    bool m_bModify;
    NORV_RECSDK::TSDK_NvrUserInfo m_tUser;
};

class CTaskAddNvrUser : public CTaskSaveNvrUser {
public:
    explicit CTaskAddNvrUser(const TTaskRequest& req) : CTaskSaveNvrUser(req, false) {}
};

class CTaskModifyNvrUser : public CTaskSaveNvrUser {
public:
    explicit CTaskModifyNvrUser(const TTaskRequest& req) : CTaskSaveNvrUser(req, true) {}
};

class CTaskDeleteNvrUser : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
};

class CTaskGetAllUserInfo : public CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    // Raw words: the caller's array (param) and count variable (len), when waiting.
    int SetParam(const char*, int, uintptr_t param, uintptr_t len) override;
    void DoTask() override;
    int OnMessage(const TNclibResult& rec) override;
    void DoReadySend() override;

private:
    uint16_t m_wVersion = 0;
    std::vector<NORV_RECSDK::TSDK_NvrUserInfo> m_vecUsers = std::vector<NORV_RECSDK::TSDK_NvrUserInfo>(65);
    uint32_t m_dwAnnounced = 0;
};

}  // namespace recsdk
