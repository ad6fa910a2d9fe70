// Records of one NVR: search, month lists, events and tags; playback with VCR control
// and synchronised play; downloads and backups; record parameters.
#ifndef NVRLINK_DISPATCH_NVR_RECORD_H
#define NVRLINK_DISPATCH_NVR_RECORD_H

#include "nvrlink/dispatch/disp_base.h"

class CNVRRecord : public CDispBase<INVRRecord, CNVRRecord> {
public:
    // Item forms by NVR version: full items in results and downloads above 12821, in
    // backups from 12821 on.
    static constexpr uint16_t kItemResultVer = 12821;
    static constexpr uint16_t kItemBackupVer = 12821;

    int QueryRecord(TNvrRecQueryCond& cond) override;
    int StopQueryRecord() override;
    int QueryDetailRecord(const uint32_t* taskIds, uint32_t count) override;
    int GetRecTagContent(const uint8_t req[99]) override;
    int SetRecTagContent(const uint8_t req[99]) override;
    int TagRecTag(const void* req, uint32_t size) override;
    int GetRecMonthList30(const uint8_t req[8], uint16_t value) override;
    int QueryDvsEvent30(const uint8_t req[15], uint16_t value) override;
    int QueryDvsEventExt(const uint8_t req[30], uint16_t value) override;
    int GetSingleMontionObj(const uint8_t req[531]) override;
    int IntelligentQueryRecord(const uint8_t req[1624], uint16_t value) override;
    int SetRecTagContent30(const TRecTagInfo& tag, uint16_t value) override;
    int DelRecTagContent30(const TRecTagInfo& tag) override;

    int StartPlay(const TNvrRecPlayReq& req) override;
    int StopPlay(const TNvrRecPlayReq& req) override;
    int StartMultiPlay(const void* rec, uint32_t size) override;
    int StopMultiPlay(const void* rec, uint32_t size) override;
    int StartSyncMultiPlay(const void* rec, uint32_t size) override;
    int BeginSyncMultiPlay(const void* rec, uint32_t size) override;
    int StopSyncMultiPlay(const void* rec, uint32_t size) override;
    int PlayVcrCtrl(const TNcPtzCmd& cmd, uint16_t param = 0) override;
    int SyncPlyVcr20(const uint8_t rec[7]) override;
    int StartPlayRec30(const void* rec, uint32_t size, uint16_t value) override;
    int StartInstantPlay(const void* rec, uint32_t size, uint16_t value) override;
    int StartPlayKf(const void* rec, uint32_t size, uint16_t value) override;
    int StopPlayRec30(uint32_t taskId, uint16_t value) override;
    int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) override;
    int BeginPlayRec(uint32_t value) override;

    int StartDownload(const TNvrDownloadHead& head, const TNvrRecFile& file) override;
    int StopDownloadNty(const TNvrDownloadHead& head, const TNvrRecFile& file) override;
    int StopDownload(const TNvrDownloadHead& head) override;
    int StartDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item, uint16_t value) override;
    int StopDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item) override;
    int StartBackUp30(uint8_t kind, const TNvrRecItem* item, uint8_t b1, uint8_t b2) override;
    int StartBackUp(const TNvrRecFile& file) override;
    int StartBackUpMulti(const TNvrRecFile* files, uint32_t count) override;
    int StopBackUp(const uint8_t rec[519]) override;
    int DelRecord(const TNvrRecFile& file) override;
    int StartRecFileLock(const uint8_t rec[15]) override;
    int StopRecFileLock(const uint8_t rec[15]) override;
    int StartBakRec30(const uint8_t rec[177]) override;
    int StartDvdBurn30(const TNvrRecItem* item) override;
    int DvdStateChange(uint8_t state) override;
    int StopBakRec30(const uint8_t rec[177]) override;
    int StopBackUp30(uint32_t value) override;
    int ClearRecList30(uint32_t value) override;
    int GetRestoreState30() override;
    int GetRestoreTask30() override;
    int RemoveUnlinkTask() override;
    int GetBakPath30(uint8_t value) override;
    int AddBakPtRpData30(uint8_t value, const uint8_t rec[100]) override;
    int RemoveBakPtRpData30(uint8_t value, const uint8_t rec[100]) override;
    int StarRecord30(const TNvrRecFile* files, uint32_t count) override;
    int StarClearRecord30(const TNvrRecFile* files, uint32_t count) override;

    int GetRecordParamEx(uint8_t* buf, uint32_t size) override;
    int StartRecord(const uint8_t rec[16]) override;
    int StopRecord(const uint8_t rec[16]) override;
    int PauseRecord(const TNvrRecPlayReq& req) override;
    int ResumeRecord(const TNvrRecPlayReq& req) override;
    int GetRecordParam(uint8_t* buf, uint32_t size) override;
    int SetGlobalRecParam30(const void* rec, uint32_t size) override;
    int SetRecordParam(const void* rec, uint32_t size, bool wait) override;
    int SetChnRecMode(TNcChnRecMode mode) override;
    int SetChnRecMode30(uint32_t a, uint32_t b, uint32_t c) override;
    int StartDvsRec(const TNvrRecPlayReq& req) override;
    int StopDvsRec(const TNvrRecPlayReq& req) override;
    int PauseDvsRec(const TNvrRecPlayReq& req) override;
    int ResumeDvsRec(const TNvrRecPlayReq& req) override;
    int QueryDvsRec(uint16_t dev, const TNvrRecQueryCond& cond) override;
    int StopDvsQueryRecord(const TNvrRecQueryCond& cond) override;
    int StartDvsPly(const TNvrRecPlayReq& req) override;
    int StopDvsPly(const TNvrRecPlayReq& req) override;
    int DvsPlyVcrCtrl(const TNvrRecPlayReq& req, const TNcPtzCmd& cmd) override;
    int StartDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) override;
    int StopDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) override;
    int DelDvsRec(const uint32_t head[4], const TNvrRecFile& file) override;
    int CreateSummaryTask(const void* rec, uint32_t size) override;
    int RestartSummaryTask(const TSummaryTaskInfo& task) override;
    int QueryExtractTask(const uint8_t query[38]) override;
    int StopSummaryTask(const TSummaryTaskInfo& task) override;
    int DeleteSummaryTask(const TSummaryTaskInfo& task) override;
    int ChangeSummaryTaskSeq(const void* rec, uint32_t size) override;
    int ChangeSummaryTaskAliasName(const TSummaryTaskInfo& task) override;
    int GetSingleSummaryTask(const TSummaryTaskInfo& task) override;
    int StopAllSummaryTask(uint8_t value) override;
    int BatOperExtRaTask(const void* rec, uint32_t size) override;

    using Row = TDispEvDef<CNVRRecord>;
    // Search side.
    void OnQueryRecord(const Row& row, const TDispMsg& msg);
    void OnQueryDetailRecord(const Row& row, const TDispMsg& msg);
    void OnStopQueryRecord(const Row& row, const TDispMsg& msg);
    void OnGetRecMonthList30(const Row& row, const TDispMsg& msg);
    void OnQueryDvsEvent30(const Row& row, const TDispMsg& msg);
    void OnQueryDvsEventExt(const Row& row, const TDispMsg& msg);
    void OnMotionObjDetailNty(const Row& row, const TDispMsg& msg);
    void OnSetRecTagContent30(const Row& row, const TDispMsg& msg);
    // Playback side.
    void OnPostedAck(const Row& row, const TDispMsg& msg);
    void OnStartStopPlay(const Row& row, const TDispMsg& msg);
    void OnVcrCtrl(const Row& row, const TDispMsg& msg);
    void OnBeginSyncMultiPlay(const Row& row, const TDispMsg& msg);
    void OnStartPlayRec30(const Row& row, const TDispMsg& msg);
    void OnStartInstantPlay(const Row& row, const TDispMsg& msg);
    void OnStopPlayRec30(const Row& row, const TDispMsg& msg);
    void OnPlayProgressNty30(const Row& row, const TDispMsg& msg);
    // Downloads, backups, parameters.
    void OnStartDownload30(const Row& row, const TDispMsg& msg);
    void OnGetRecordConfig(const Row& row, const TDispMsg& msg);
    void OnBackupNty(const Row& row, const TDispMsg& msg);
    void OnDvdBurnFailedNty(const Row& row, const TDispMsg& msg);
    void OnRestoreNty(const Row& row, const TDispMsg& msg);
    void OnSynRsp(const Row& row, const TDispMsg& msg);
    void OnNothing(const Row& row, const TDispMsg& msg);
    void OnRecordNty(const Row& row, const TDispMsg& msg);
    void OnGetGlobalRecParam30(const Row& row, const TDispMsg& msg);
    void OnSetRecordParam(const Row& row, const TDispMsg& msg);
    void OnSetChnRecMode(const Row& row, const TDispMsg& msg);
    void OnSummaryTaskRsp(const Row& row, const TDispMsg& msg);
    void OnSummaryNty(const Row& row, const TDispMsg& msg);
    void OnIntelligentQueryNty(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

private:
    // The record with the reply's caller value behind `len` bytes of `data` in a zeroed
    // record of `size` bytes (the data cut to size - 2).
    int SendTagged(uint16_t wm, uint32_t result, const void* data, uint32_t len, uint32_t size, const TDispMsg& msg);
    int SendErrTagged(uint16_t wm, const TDispMsg& msg);
    uint16_t Version() const;
    uint32_t DownloadBody(uint8_t* body, const TNvrDownloadHead& head, const TNvrRecItem* item);
};

// Positional conversion of a compact 24-byte item into the full 42-byte form.
void NvrRecItemWiden(const uint8_t* compact, uint8_t full[42]);

#endif
