#include "nvrlink/dispatch/nvr_record.h"

#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/disp_table_ops.h"

std::span<const TDispOpDef> CNVRRecord::Ops() { return NcDispTableOps(kIfNVRRecord); }

uint16_t CNVRRecord::Version() const { return m_pLibData ? m_pLibData->GetNvrVersion() : 0; }

void NvrRecItemWiden(const uint8_t* compact, uint8_t full[42]) {
    std::memset(full, 0, 42);
    std::memcpy(full, compact, NVR_RECITEM_COMPACT_LEN);
}

// ---- search

int CNVRRecord::QueryRecord(TNvrRecQueryCond& cond) {
    cond.dwPageSize = 20;
    return Request(kOpQueryRecord, &cond, sizeof(cond));
}

int CNVRRecord::StopQueryRecord() { return Request(kOpStopQueryRecord, nullptr, 0); }

int CNVRRecord::QueryDetailRecord(const uint32_t* taskIds, uint32_t count) {
    if (!taskIds) count = 0;
    std::vector<uint8_t> body((size_t)count * 4);
    for (uint32_t i = 0; i < count; i++)
        for (int k = 0; k < 4; k++) body[4 * i + k] = (uint8_t)(taskIds[i] >> (8 * k));
    return Request(kOpQueryDetailRecord, body.data(), (uint32_t)body.size());
}

int CNVRRecord::GetRecTagContent(const uint8_t req[99]) { return Request(kOpGetRecTagContent, req, 99); }
int CNVRRecord::SetRecTagContent(const uint8_t req[99]) { return Request(kOpSetRecTagContent, req, 99); }
int CNVRRecord::TagRecTag(const void* req, uint32_t size) { return Request(kOpTagRecTag, req, req ? size : 0); }
int CNVRRecord::GetRecMonthList30(const uint8_t req[8], uint16_t value) {
    return Request(kOpGetRecMonthList30, req, 8, value);
}
int CNVRRecord::QueryDvsEvent30(const uint8_t req[15], uint16_t value) {
    return Request(kOpQueryDvsEvent30, req, 15, value);
}
int CNVRRecord::QueryDvsEventExt(const uint8_t req[30], uint16_t value) {
    return Request(kOpQueryDvsEventExt, req, 30, value);
}
int CNVRRecord::GetSingleMontionObj(const uint8_t req[531]) { return Request(kOpGetSingleMontionObj, req, 531); }
int CNVRRecord::IntelligentQueryRecord(const uint8_t req[1624], uint16_t value) {
    return Request(kOpIntelligentQueryRecord, req, 1624, value);
}
int CNVRRecord::SetRecTagContent30(const TRecTagInfo& tag, uint16_t value) {
    return Request(kOpSetRecTagContent30, &tag, sizeof(tag), value);
}
int CNVRRecord::DelRecTagContent30(const TRecTagInfo& tag) { return Request(kOpDelRecTagContent30, &tag, sizeof(tag)); }

// ---- playback

int CNVRRecord::StartPlay(const TNvrRecPlayReq& req) { return Request(kOpStartPlay, &req, sizeof(req)); }
int CNVRRecord::StopPlay(const TNvrRecPlayReq& req) { return Request(kOpStopPlay, &req, sizeof(req)); }
int CNVRRecord::StartMultiPlay(const void* rec, uint32_t size) {
    return Request(kOpStartMultiPlay, rec, rec ? size : 0);
}
int CNVRRecord::StopMultiPlay(const void* rec, uint32_t size) { return Request(kOpStopMultiPlay, rec, rec ? size : 0); }
int CNVRRecord::StartSyncMultiPlay(const void* rec, uint32_t size) {
    return Request(kOpStartSyncMultiPlay, rec, rec ? size : 0);
}
int CNVRRecord::BeginSyncMultiPlay(const void* rec, uint32_t size) {
    return Request(kOpBeginSyncMultiPlay, rec, rec ? size : 0);
}
int CNVRRecord::StopSyncMultiPlay(const void* rec, uint32_t size) {
    return Request(kOpStopSyncMultiPlay, rec, rec ? size : 0);
}

int CNVRRecord::PlayVcrCtrl(const TNcPtzCmd& cmd, uint16_t param) {
    uint8_t body[9];
    std::memcpy(body, &cmd, 7);
    body[7] = (uint8_t)param;
    body[8] = (uint8_t)(param >> 8);
    return Request(kOpPlayVcrCtrl, body, sizeof(body));
}

int CNVRRecord::SyncPlyVcr20(const uint8_t rec[7]) { return Request(kOpSyncPlyVcr20, rec, 7); }
int CNVRRecord::StartPlayRec30(const void* rec, uint32_t size, uint16_t value) {
    return Request(kOpStartPlayRec30, rec, rec ? size : 0, value);
}
int CNVRRecord::StartInstantPlay(const void* rec, uint32_t size, uint16_t value) {
    return Request(kOpStartInstantPlay, rec, rec ? size : 0, value);
}
int CNVRRecord::StartPlayKf(const void* rec, uint32_t size, uint16_t value) {
    return Request(kOpStartPlayKf, rec, rec ? size : 0, value);
}

int CNVRRecord::StopPlayRec30(uint32_t taskId, uint16_t value) {
    uint8_t body[4] = {(uint8_t)taskId, (uint8_t)(taskId >> 8), (uint8_t)(taskId >> 16), (uint8_t)(taskId >> 24)};
    return Request(kOpStopPlayRec30, body, sizeof(body), value);
}

int CNVRRecord::PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) {
    uint8_t body[13];
    std::memcpy(body, cmd, 11);
    if (cmd[6] == 50) return Request(kOpPlayRecVcrCtrl30, body, 11);  // normal speed
    body[11] = 1;
    body[12] = mode == 1 ? 1 : 0;
    return Request(kOpPlayRecVcrCtrl30, body, 13);
}

int CNVRRecord::BeginPlayRec(uint32_t value) {
    uint8_t body[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    return Request(kOpBeginPlayRec, body, sizeof(body));
}

// ---- downloads and backups

namespace {
// The caller's head with its account fields scrambled, in the caller's copy never.
void ScrambledHead(uint8_t out[sizeof(TNvrDownloadHead)], const TNvrDownloadHead& head) {
    std::memcpy(out, &head, sizeof(head));
    // Both texts end at their terminator, which the scramble needs inside the field.
    out[8 + 32] = 0;
    out[41 + 32] = 0;
    ScrambleUserPwdRec(out);
}
}  // namespace

int CNVRRecord::StartDownload(const TNvrDownloadHead& head, const TNvrRecFile& file) {
    uint8_t body[sizeof(head) + sizeof(file)];
    ScrambledHead(body, head);
    std::memcpy(body + sizeof(head), &file, sizeof(file));
    return Request(kOpStartDownload, body, sizeof(body));
}

int CNVRRecord::StopDownloadNty(const TNvrDownloadHead& head, const TNvrRecFile& file) {
    uint8_t body[sizeof(head) + sizeof(file)];
    ScrambledHead(body, head);
    std::memcpy(body + sizeof(head), &file, sizeof(file));
    return Request(kOpStopDownload, body, sizeof(body));
}

int CNVRRecord::StopDownload(const TNvrDownloadHead& head) {
    uint8_t body[sizeof(head)];
    ScrambledHead(body, head);
    return Request(kOpStopDownloadEx, body, sizeof(body));
}

uint32_t CNVRRecord::DownloadBody(uint8_t* body, const TNvrDownloadHead& head, const TNvrRecItem* item) {
    ScrambledHead(body, head);
    const uint32_t n = Version() > kItemResultVer ? (uint32_t)sizeof(TNvrRecItem) : NVR_RECITEM_COMPACT_LEN;
    std::memset(body + sizeof(head), 0, n);  // an absent item goes as zeros
    if (item) std::memcpy(body + sizeof(head), item, n);
    return (uint32_t)sizeof(head) + n;
}

int CNVRRecord::StartDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item, uint16_t value) {
    uint8_t body[sizeof(TNvrDownloadHead) + sizeof(TNvrRecItem)];
    uint32_t n = DownloadBody(body, head, item);
    return Request(kOpStartDownload30, body, n, value);
}

int CNVRRecord::StopDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item) {
    uint8_t body[sizeof(TNvrDownloadHead) + sizeof(TNvrRecItem)];
    uint32_t n = DownloadBody(body, head, item);
    return Request(kOpStopDownload30, body, n);
}

int CNVRRecord::StartBackUp30(uint8_t kind, const TNvrRecItem* item, uint8_t b1, uint8_t b2) {
    const uint32_t n = Version() >= kItemBackupVer ? (uint32_t)sizeof(TNvrRecItem) : NVR_RECITEM_COMPACT_LEN;
    uint8_t body[1 + sizeof(TNvrRecItem) + 2] = {};
    body[0] = kind;
    if (item) std::memcpy(body + 1, item, n);
    body[1 + n] = b1;
    body[2 + n] = b2;
    // The post's code goes to the caller (a fixed 10 would report a sent request as failed).
    return Request(kOpStartBackUp30, body, n + 3);
}

int CNVRRecord::StartBackUp(const TNvrRecFile& file) { return Request(kOpStartBackUp, &file, sizeof(file)); }

int CNVRRecord::StartBackUpMulti(const TNvrRecFile* files, uint32_t count) {
    return Request(kOpStartBackUpEx, files, files ? count * (uint32_t)sizeof(TNvrRecFile) : 0);
}

int CNVRRecord::StopBackUp(const uint8_t rec[519]) { return Request(kOpStopBackUp, rec, 519); }

int CNVRRecord::DelRecord(const TNvrRecFile& file) {
    int rc = Request(kOpDelRecord, &file, sizeof(file));
    OspTaskDelay(100);  // the NVR needs the pause before the next request
    return rc;
}

int CNVRRecord::StartRecFileLock(const uint8_t rec[15]) {
    return Sync("CNVRRecord::StartRecFileLock", kOpStartRecFileLock, rec, 15);
}
int CNVRRecord::StopRecFileLock(const uint8_t rec[15]) {
    // Refused, the unlock reports the common second line alone.
    return Sync("CNVRRecord::StopRecFileLock", kOpStopRecFileLock, rec, 15, nullptr, 0, TSynBusyLines{""});
}
int CNVRRecord::StartBakRec30(const uint8_t rec[177]) { return Request(kOpStartBakRec30, rec, 177); }

int CNVRRecord::StartDvdBurn30(const TNvrRecItem* item) {
    const uint32_t n = Version() >= kItemBackupVer ? (uint32_t)sizeof(TNvrRecItem) : NVR_RECITEM_COMPACT_LEN;
    uint8_t body[sizeof(TNvrRecItem)] = {};
    if (item) std::memcpy(body, item, n);
    return Request(kOpStartDvdBurn30, body, n);
}

int CNVRRecord::DvdStateChange(uint8_t state) { return Request(kOpDvdStateChange, &state, 1); }
int CNVRRecord::StopBakRec30(const uint8_t rec[177]) { return Request(kOpStopBakRec30, rec, 177); }

namespace {
void U32Body(uint8_t body[4], uint32_t v) {
    for (int i = 0; i < 4; i++) body[i] = (uint8_t)(v >> (8 * i));
}
}  // namespace

int CNVRRecord::StopBackUp30(uint32_t value) {
    uint8_t body[4];
    U32Body(body, value);
    return Request(kOpStopBackUp30, body, 4);
}

int CNVRRecord::ClearRecList30(uint32_t value) {
    uint8_t body[4];
    U32Body(body, value);
    return Sync("CNVRRecord::ClearRecList30", kOpClearRecList30, body, 4);
}

int CNVRRecord::GetRestoreState30() { return Request(kOpGetRestoreState30, nullptr, 0); }
int CNVRRecord::GetRestoreTask30() { return Request(kOpGetRestoreTask30, nullptr, 0); }
int CNVRRecord::RemoveUnlinkTask() { return Request(kOpRemoveUnlinkTask, nullptr, 0); }
int CNVRRecord::GetBakPath30(uint8_t value) { return Request(kOpGetBakPath30, &value, 1); }

int CNVRRecord::AddBakPtRpData30(uint8_t value, const uint8_t rec[100]) {
    uint8_t body[101];
    body[0] = value;
    std::memcpy(body + 1, rec, 100);
    return Request(kOpAddBakPtRpData30, body, sizeof(body));
}

int CNVRRecord::RemoveBakPtRpData30(uint8_t value, const uint8_t rec[100]) {
    uint8_t body[101];
    body[0] = value;
    std::memcpy(body + 1, rec, 100);
    return Request(kOpRemoveBakPtRpData30, body, sizeof(body));
}

int CNVRRecord::StarRecord30(const TNvrRecFile* files, uint32_t count) {
    return Request(kOpStarRecord30, files, files ? count * (uint32_t)sizeof(TNvrRecFile) : 0);
}

int CNVRRecord::StarClearRecord30(const TNvrRecFile* files, uint32_t count) {
    return Request(kOpStarClearRecord30, files, files ? count * (uint32_t)sizeof(TNvrRecFile) : 0);
}

// ---- recording control and front-end records

int CNVRRecord::StartRecord(const uint8_t rec[16]) { return Request(kOpStartRecord, rec, 16); }
int CNVRRecord::StopRecord(const uint8_t rec[16]) { return Request(kOpStopRecord, rec, 16); }
int CNVRRecord::PauseRecord(const TNvrRecPlayReq& req) { return Request(kOpPauseRecord, &req, sizeof(req)); }
int CNVRRecord::ResumeRecord(const TNvrRecPlayReq& req) { return Request(kOpResumeRecord, &req, sizeof(req)); }
int CNVRRecord::StartDvsRec(const TNvrRecPlayReq& req) { return Request(kOpStartDvsRec, &req, sizeof(req)); }
int CNVRRecord::StopDvsRec(const TNvrRecPlayReq& req) { return Request(kOpStopDvsRec, &req, sizeof(req)); }
int CNVRRecord::PauseDvsRec(const TNvrRecPlayReq& req) { return Request(kOpPauseDvsRec, &req, sizeof(req)); }
int CNVRRecord::ResumeDvsRec(const TNvrRecPlayReq& req) { return Request(kOpResumeDvsRec, &req, sizeof(req)); }
int CNVRRecord::StartDvsPly(const TNvrRecPlayReq& req) { return Request(kOpStartDvsPly, &req, sizeof(req)); }
int CNVRRecord::StopDvsPly(const TNvrRecPlayReq& req) { return Request(kOpStopDvsPly, &req, sizeof(req)); }

int CNVRRecord::QueryDvsRec(uint16_t dev, const TNvrRecQueryCond& cond) {
    uint8_t body[4 + sizeof(cond)] = {(uint8_t)dev, (uint8_t)(dev >> 8), 0, 0};
    std::memcpy(body + 4, &cond, sizeof(cond));
    return Request(kOpQueryDvsRec, body, sizeof(body));
}

int CNVRRecord::StopDvsQueryRecord(const TNvrRecQueryCond& cond) {
    return Request(kOpStopDvsQueryRecord, &cond, sizeof(cond));
}

int CNVRRecord::DvsPlyVcrCtrl(const TNvrRecPlayReq& req, const TNcPtzCmd& cmd) {
    uint8_t body[sizeof(req) + sizeof(cmd)];
    std::memcpy(body, &req, sizeof(req));
    std::memcpy(body + sizeof(req), &cmd, sizeof(cmd));
    return Request(kOpDvsPlyVcrCtrl, body, sizeof(body));
}

namespace {
// Four u32 of the caller's first record, then the record file.
void DvsFileBody(uint8_t body[16 + sizeof(TNvrRecFile)], const uint32_t head[4], const TNvrRecFile& file) {
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < 4; i++) body[4 * k + i] = head ? (uint8_t)(head[k] >> (8 * i)) : 0;
    std::memcpy(body + 16, &file, sizeof(file));
}
}  // namespace

int CNVRRecord::StartDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) {
    uint8_t body[16 + sizeof(TNvrRecFile)];
    DvsFileBody(body, head, file);
    return Request(kOpStartDvsDLoad, body, sizeof(body));
}

int CNVRRecord::StopDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) {
    uint8_t body[16 + sizeof(TNvrRecFile)];
    DvsFileBody(body, head, file);
    return Request(kOpStopDvsDLoad, body, sizeof(body));
}

int CNVRRecord::DelDvsRec(const uint32_t head[4], const TNvrRecFile& file) {
    uint8_t body[16 + sizeof(TNvrRecFile)];
    DvsFileBody(body, head, file);
    return Request(kOpDelDvsRec, body, sizeof(body));
}

// ---- record parameters

int CNVRRecord::GetRecordParam(uint8_t* buf, uint32_t size) {
    if (!buf) return NCLIB_FAIL;
    std::vector<uint8_t> body(buf, buf + size);
    return Sync("CNVRRecord::GetRecordParam", kOpGetRecordParam, body.data(), size, buf, size);
}

int CNVRRecord::SetGlobalRecParam30(const void* rec, uint32_t size) {
    return Sync("CNVRRecord::SetGlobalRecParam30", kOpSetGlobalRecParam30, rec, rec ? size : 0);
}

int CNVRRecord::SetRecordParam(const void* rec, uint32_t size, bool wait) {
    OspPrintf(1, 0, "发送NC_NVR_SET_RECORD_CONFIG_REQ消息.\n");
    if (!rec) size = 0;
    if (!wait) return Request(kOpSetRecordParam, rec, size);
    // Waits for the reply without the wait slot or the response timer: 13 after the wait.
    return Sync("CNVRRecord::SetRecordParam", kOpSetRecordParam, rec, size);
}

int CNVRRecord::SetChnRecMode(TNcChnRecMode mode) {
    const uint32_t n = m_pLibData && m_pLibData->IsOldProtocol() ? 16 : (uint32_t)sizeof(mode);
    return Sync("CNVRRecord::SetChnRecMode", kOpSetChnRecMode, &mode, n);
}

int CNVRRecord::SetChnRecMode30(uint32_t a, uint32_t b, uint32_t c) {
    uint8_t body[3] = {(uint8_t)a, (uint8_t)b, (uint8_t)c};
    return Sync("CNVRRecord::SetChnRecMode30", kOpSetChnRecMode30, body, sizeof(body));
}

int CNVRRecord::GetRecordParamEx(uint8_t* buf, uint32_t size) {
    if (!buf) return NCLIB_FAIL;
    // The buffer is the request body and receives the reply: the body goes from a copy.
    std::vector<uint8_t> body(buf, buf + size);
    return Sync("CNVRRecord::GetRecordParam", kOpGetRecordParamEx, body.data(), size, buf, size);
}

// ---- video-synopsis tasks

namespace {
// A refused task operation reports its one line.
constexpr TSynBusyLines kTaskBusy{nullptr, nullptr};
constexpr TSynBusyLines TaskBusy(const char* line) { return {line, nullptr}; }
}  // namespace

int CNVRRecord::CreateSummaryTask(const void* rec, uint32_t size) {
    return Sync("CNVRRecord::CreateSummaryTask", kOpCreateSummaryTask, rec, rec ? size : 0, nullptr, 0, kTaskBusy);
}
int CNVRRecord::RestartSummaryTask(const TSummaryTaskInfo& task) {
    return Sync("CNVRRecord::RestartSummaryTask", kOpRestartSummaryTask, &task, sizeof(task), nullptr, 0, kTaskBusy);
}
int CNVRRecord::QueryExtractTask(const uint8_t query[38]) {
    return Sync("CNVRRecord::QueryExtractTask", kOpQueryExtractTask, query, 38, nullptr, 0,
                TaskBusy("NC_NVR_QUERY_EXTRACT_TASK_REQ!"));
}
int CNVRRecord::StopSummaryTask(const TSummaryTaskInfo& task) {
    return Sync("CNVRRecord::StopSummaryTask", kOpStopSummaryTask, &task, sizeof(task), nullptr, 0, kTaskBusy);
}
int CNVRRecord::DeleteSummaryTask(const TSummaryTaskInfo& task) {
    return Sync("CNVRRecord::DeleteSummaryTask", kOpDeleteSummaryTask, &task, sizeof(task), nullptr, 0, kTaskBusy);
}
int CNVRRecord::ChangeSummaryTaskSeq(const void* rec, uint32_t size) {
    return Sync("CNVRRecord::ChangeSummaryTaskSeq", kOpChangeSummaryTaskSeq, rec, rec ? size : 0, nullptr, 0,
                kTaskBusy);
}
int CNVRRecord::ChangeSummaryTaskAliasName(const TSummaryTaskInfo& task) {
    return Sync("CNVRRecord::ChangeSummaryTaskAliasName", kOpChangeSummaryTaskAliasName, &task, sizeof(task), nullptr,
                0, kTaskBusy);
}
int CNVRRecord::GetSingleSummaryTask(const TSummaryTaskInfo& task) {
    return Sync("CNVRRecord::GetSingleSummaryTask", kOpGetSingleSummaryTask, &task, sizeof(task), nullptr, 0,
                kTaskBusy);
}
int CNVRRecord::StopAllSummaryTask(uint8_t value) {
    return Sync("CNVRRecord::StopAllSummaryTask", kOpStopAllExtractTask, &value, 1, nullptr, 0,
                TaskBusy("CNVRRecord::Stop All SummaryTask failed!"));
}
int CNVRRecord::BatOperExtRaTask(const void* rec, uint32_t size) {
    return Sync("CNVRRecord::BatOperExtRaTask", kOpBatOperExtRaTask, rec, rec ? size : 0, nullptr, 0,
                TaskBusy("NC_NVR_BAT_OPER_EXTRA_TASK_REQ failed!"));
}
