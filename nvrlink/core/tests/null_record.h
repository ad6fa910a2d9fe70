// A record dispatcher for tests that refuses every operation with 10; a stand-in
// derives from it and answers only the operations it is about.
#ifndef NVRLINK_CORE_TESTS_NULL_RECORD_H
#define NVRLINK_CORE_TESTS_NULL_RECORD_H

#include "nvrlink/core/dispatch/disp_interfaces.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class CNullRecord : public INVRRecord {
public:
    int QueryRecord(TNvrRecQueryCond& cond) override { return 10; }
    int StopQueryRecord() override { return 10; }
    int QueryDetailRecord(const uint32_t* taskIds, uint32_t count) override { return 10; }
    int GetRecTagContent(const uint8_t req[99]) override { return 10; }
    int SetRecTagContent(const uint8_t req[99]) override { return 10; }
    int TagRecTag(const void* req, uint32_t size) override { return 10; }
    int GetRecMonthList30(const uint8_t req[8], uint16_t value) override { return 10; }
    int QueryDvsEvent30(const uint8_t req[15], uint16_t value) override { return 10; }
    int QueryDvsEventExt(const uint8_t req[30], uint16_t value) override { return 10; }
    int GetSingleMontionObj(const uint8_t req[531]) override { return 10; }
    int IntelligentQueryRecord(const uint8_t req[1624], uint16_t value) override { return 10; }
    int SetRecTagContent30(const TRecTagInfo& tag, uint16_t value) override { return 10; }
    int DelRecTagContent30(const TRecTagInfo& tag) override { return 10; }
    int StartPlay(const TNvrRecPlayReq& req) override { return 10; }
    int StopPlay(const TNvrRecPlayReq& req) override { return 10; }
    int StartMultiPlay(const void* rec, uint32_t size) override { return 10; }
    int StopMultiPlay(const void* rec, uint32_t size) override { return 10; }
    int StartSyncMultiPlay(const void* rec, uint32_t size) override { return 10; }
    int BeginSyncMultiPlay(const void* rec, uint32_t size) override { return 10; }
    int StopSyncMultiPlay(const void* rec, uint32_t size) override { return 10; }
    int PlayVcrCtrl(const TNcPtzCmd& cmd, uint16_t param) override { return 10; }
    int SyncPlyVcr20(const uint8_t rec[7]) override { return 10; }
    int StartPlayRec30(const void* rec, uint32_t size, uint16_t value) override { return 10; }
    int StartInstantPlay(const void* rec, uint32_t size, uint16_t value) override { return 10; }
    int StartPlayKf(const void* rec, uint32_t size, uint16_t value) override { return 10; }
    int StopPlayRec30(uint32_t taskId, uint16_t value) override { return 10; }
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) override { return 10; }
    int BeginPlayRec(uint32_t value) override { return 10; }
    int StartDownload(const TNvrDownloadHead& head, const TNvrRecFile& file) override { return 10; }
    int StopDownloadNty(const TNvrDownloadHead& head, const TNvrRecFile& file) override { return 10; }
    int StopDownload(const TNvrDownloadHead& head) override { return 10; }
    int StartDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item, uint16_t value) override { return 10; }
    int StopDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item) override { return 10; }
    int StartBackUp30(uint8_t kind, const TNvrRecItem* item, uint8_t b1, uint8_t b2) override { return 10; }
    int StartBackUp(const TNvrRecFile& file) override { return 10; }
    int StartBackUpMulti(const TNvrRecFile* files, uint32_t count) override { return 10; }
    int StopBackUp(const uint8_t rec[519]) override { return 10; }
    int DelRecord(const TNvrRecFile& file) override { return 10; }
    int StartRecFileLock(const uint8_t rec[15]) override { return 10; }
    int StopRecFileLock(const uint8_t rec[15]) override { return 10; }
    int StartBakRec30(const uint8_t rec[177]) override { return 10; }
    int StartDvdBurn30(const TNvrRecItem* item) override { return 10; }
    int DvdStateChange(uint8_t state) override { return 10; }
    int StopBakRec30(const uint8_t rec[177]) override { return 10; }
    int StopBackUp30(uint32_t value) override { return 10; }
    int ClearRecList30(uint32_t value) override { return 10; }
    int GetRestoreState30() override { return 10; }
    int GetRestoreTask30() override { return 10; }
    int RemoveUnlinkTask() override { return 10; }
    int GetBakPath30(uint8_t value) override { return 10; }
    int AddBakPtRpData30(uint8_t value, const uint8_t rec[100]) override { return 10; }
    int RemoveBakPtRpData30(uint8_t value, const uint8_t rec[100]) override { return 10; }
    int StarRecord30(const TNvrRecFile* files, uint32_t count) override { return 10; }
    int StarClearRecord30(const TNvrRecFile* files, uint32_t count) override { return 10; }
    int StartRecord(const uint8_t rec[16]) override { return 10; }
    int StopRecord(const uint8_t rec[16]) override { return 10; }
    int PauseRecord(const TNvrRecPlayReq& req) override { return 10; }
    int ResumeRecord(const TNvrRecPlayReq& req) override { return 10; }
    int GetRecordParam(uint8_t* buf, uint32_t size) override { return 10; }
    int SetGlobalRecParam30(const void* rec, uint32_t size) override { return 10; }
    int SetRecordParam(const void* rec, uint32_t size, bool wait) override { return 10; }
    int SetChnRecMode(TNcChnRecMode mode) override { return 10; }
    int SetChnRecMode30(uint32_t a, uint32_t b, uint32_t c) override { return 10; }
    int StartDvsRec(const TNvrRecPlayReq& req) override { return 10; }
    int StopDvsRec(const TNvrRecPlayReq& req) override { return 10; }
    int PauseDvsRec(const TNvrRecPlayReq& req) override { return 10; }
    int ResumeDvsRec(const TNvrRecPlayReq& req) override { return 10; }
    int QueryDvsRec(uint16_t dev, const TNvrRecQueryCond& cond) override { return 10; }
    int StopDvsQueryRecord(const TNvrRecQueryCond& cond) override { return 10; }
    int StartDvsPly(const TNvrRecPlayReq& req) override { return 10; }
    int StopDvsPly(const TNvrRecPlayReq& req) override { return 10; }
    int DvsPlyVcrCtrl(const TNvrRecPlayReq& req, const TNcPtzCmd& cmd) override { return 10; }
    int StartDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) override { return 10; }
    int StopDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) override { return 10; }
    int DelDvsRec(const uint32_t head[4], const TNvrRecFile& file) override { return 10; }
    int CreateSummaryTask(const void* rec, uint32_t size) override { return 10; }
    int RestartSummaryTask(const TSummaryTaskInfo& task) override { return 10; }
    int QueryExtractTask(const uint8_t query[38]) override { return 10; }
    int StopSummaryTask(const TSummaryTaskInfo& task) override { return 10; }
    int DeleteSummaryTask(const TSummaryTaskInfo& task) override { return 10; }
    int ChangeSummaryTaskSeq(const void* rec, uint32_t size) override { return 10; }
    int ChangeSummaryTaskAliasName(const TSummaryTaskInfo& task) override { return 10; }
    int GetSingleSummaryTask(const TSummaryTaskInfo& task) override { return 10; }
    int StopAllSummaryTask(uint8_t value) override { return 10; }
    int BatOperExtRaTask(const void* rec, uint32_t size) override { return 10; }
};
#pragma GCC diagnostic pop

#endif
