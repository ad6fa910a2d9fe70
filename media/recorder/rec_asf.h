// The writer of one recorder: it buffers the recorder's frames and, on the manager task it
// is bound to, writes them into record files that it names, cuts by size and closes, keeping
// the folder's "reclog.txt" and telling its recorder through an internal callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/file_facade.h"
#include "media/recorder/rec_buff.h"
#include "media/recorder/rp_types.h"

class CRecAsfMgr;

// Internal callback codes to the recorder.
enum : u32 {
    RECASF_CB_REC_START = 1,
    REC_CB_STOP = 2,
    REC_CB_PREREC_STOP = 6,
    REC_CB_FILESTART = 9,
    REC_CB_FILESTOP = 10,
    RECASF_CB_STARTTIME = 11,
    RECASF_CB_STREAM_STOP = 12,
};

// Writer commands, executed on the manager task.
enum : u32 {
    RECASF_CMD_BIND = 1,
    RECASF_CMD_UNBIND = 2,
    RECASF_CMD_REC_START = 3,
    RECASF_CMD_REC_STOP = 4,
    RECASF_CMD_PREREC_STOP = 6,
    RECASF_CMD_SETCB = 7,
};

// Record-file kinds.
enum : u32 { RECTYPE_ASF = 0, RECTYPE_ZRT = 102, RECTYPE_MP4 = 103 };

typedef void (*PFRECASFCB)(u32 code, void* data, u32 length, void* context);

struct TRecAsfStartParam {
    char m_achRecPath[256];
    char m_achRecName[256];
    u32 m_dwStartTime;
    u32 m_bSmallFile;
    u32 m_dwTimeInterval;  // ms
    u32 m_bAddOne;
};

#pragma pack(push, 4)
struct TRecAsfStopInfo {
    u32 m_dwReason;
    u32 m_dwZero;
    u64 m_qwRecBytes;
    u64 m_qwTotalBytes;  // including "reclog.txt"
    u32 m_dwFileNum;
    u32 m_dwZero2;
};
#pragma pack(pop)
static_assert(sizeof(TRecAsfStopInfo) == 32, "the writer's stop record is 32 bytes");

struct TRecAsfFileInfo {
    const char* m_pchName;
    u32 m_dwDuration;  // s; 0 at a file start
    u32 m_dwTime;      // start time at a file start, stop time at a file stop
};

class CRecAsf {
public:
    CRecAsf() = default;
    ~CRecAsf();
    CRecAsf(const CRecAsf&) = delete;
    CRecAsf& operator=(const CRecAsf&) = delete;

    // The recorder's thread.
    u16 Init(s32 buffTime, u32 recorderId);
    u16 SetRecFileLength(u32 mib);
    void SetCutByKeyFrame(u32 flag) { m_bCutByKeyFrame = flag; }
    u16 SetCallback(PFRECASFCB callback, void* context);
    u16 Start(const TRecAsfStartParam& param);
    u16 Stop();
    u16 PreRecStop();
    u16 Unbind();
    void Clear();
    void SetAudioNum(u8 audioNum);
    bool IsPreRecording() const { return m_dwRecState & 1; }
    bool IsRecording() const { return m_dwRecState & 0x10; }
    // The receive task.
    u16 InputStream(u8 streamIdx, const TFrameHdr* hdr);

    // The manager task.
    void SetRecId(CRecAsfMgr* mgr, int id);
    void CmdProcess();
    u16 RecProcess(u64 now);
    u32 RecType() const { return m_RecordType; }
    size_t Buffered() const { return m_cBuff.Buffered(); }
    TStreamStatis Statis(int stream) const { return m_cBuff.Statis(stream); }
    u32 RecorderId() const { return m_dwRecoderId; }
    int RecAsfId() const { return m_nRecAsfId; }
    CRecAsfMgr* Manager() const { return m_pcMgr; }
    // The writer's information and statistics for the debug shell.
    void PrintInfo(int slot) const;
    void PrintStatis() const;
    const char* CurFileName() const { return m_achCurFile; }

private:
    u16 SendCmdAndWaitAck(u32 code, const void* data, u32 length, u32 timeoutMs);
    u16 DoStart(const TRecAsfStartParam& param);
    u16 DoStop();
    void DoUnBind();
    u16 CheckStartParam();
    u16 GetNextRecFileName(char* out, u32 startTime);
    // The next name of a running recording that no file holds yet: the add-one numbering
    // goes on past names already taken, other names get "-1", "-2"... before the extension.
    u16 NextFreeRecFileName(char* out, u32 startTime);
    u16 StartFile(const char* name);
    u16 StopFile();
    void UpdateRecSize(bool atEnd);
    u16 WriteRecLog(const char* name, u32 durationMs);
    u16 CutFileAndStartNextFile();
    void InterStopRec(u32 stopBits, u32 reason);
    void StreamStopCheck();
    void Notify(u32 code, void* data, u32 length);

    u32 m_dwRecoderId = 0;
    CRecAsfMgr* m_pcMgr = nullptr;
    std::string m_strMgrFolder;
    int m_nRecAsfId = -1;
    u32 m_bCutByKeyFrame = 1;
    PFRECASFCB m_pfCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    VXMFILEWRITER m_hWriter = nullptr;
    bool m_bCurFileOpened = false;

    // The command slot and its acknowledgement.
    std::mutex m_cmdLock;
    std::condition_variable m_ack;
    bool m_bCmdPending = false;
    u32 m_dwCmd = 0;
    std::vector<u8> m_cmdData;
    u64 m_qwCmdSeq = 0, m_qwAckSeq = 0;
    u16 m_wAckResult = 0;

    CAsfMemMgr* m_pcMemMgr = nullptr;
    CRecBuff m_cBuff;
    u32 m_dwBuffTime = 0;
    u8 m_byAudioNum = 1;
    std::atomic<u32> m_dwRecState{0};  // set by the recorder task, read by the receiving thread
    char m_achCurFile[512] = {};
    TRecAsfStartParam m_tStart{};
    u64 m_qwRecBytes = 0, m_qwTotalBytes = 0;
    u32 m_dwRecFileNum = 0;
    u64 m_qwCurFileLength = 0;
    u32 m_dwRecFileLength = 1024;
    u64 m_qwCurFileStartTime = 0;
    u32 m_dwCurFileTs = 0;
    u32 m_dwFileInterval = 0;
    bool m_bVideoReceived = false;
    u32 m_dwKeysWithoutSets = 0;  // key frames passed over while waiting for one to begin with
    u64 m_qwStartTime = 0;
    std::atomic<u64> m_qwLastInputTime{0};  // set by the receiving thread, checked by the manager task
    u32 m_dwLastSsrcCount = 0;
    struct TStreamState {
        bool init = false;
        u8 type = 0;
        u16 width = 0, height = 0;
        u8 audioMode = 0;
    } m_atStream[3];
    u32 m_RecordType = RECTYPE_ASF;
    u32 m_dwFileNum = 0;
};
