// The client side of one record download: its UDP socket, the transfer state, the receive
// window with acknowledgements and resend requests, frame reassembly and the output file.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/record/file_facade.h"
#include "media/recorder/ftp_msg.h"
#include "media/recorder/ftp_rtp_state.h"
#include "media/recorder/rp_types.h"

class CVxvMediaRcv;
struct TFrameHdr;

typedef void (*PFRPFTPRCVCB)(u32 status, u32 ssid, u32 curTime, u32 userData);
typedef void (*PFRPFTPFILECB)(u32 ssid, const char* name, u32 length);

struct TFtpUdpRcvParam {
    u8 m_abyUserId[36];
    TNetAddr m_tLocalAddr;
    TNetAddr m_tRemoteAddr;
    PFRPFTPRCVCB m_pRcvCallBack;
    u32 m_dwUserData;
    char m_abyLocalFilePath[255];
    char m_abyLocalFileName[257];
    u32 m_dwGran;
    u32 m_dwStartTime;
    u32 m_dwStopTime;
    char m_abyRequestFilePath[255];
    char m_abyRequestFileName[257];
    u32 m_bSmallFile;
    u8 m_abyProxyUserData[16];
    u32 m_dwProxyUserDataLen;
    s32 m_nCutfilelen;
    s32 m_nCutTimeLen;
    void* pfCallback;
    u32 m_dwRcvBuf;
    s32 m_nSpeedLimit;
    PFRPFTPFILECB pfFileCallBack;
    u32 m_bAutoCutFileName_AddOne;
};

enum : u32 {
    RCV_STATUS_INIT = 0,
    RCV_STASTU_ADD_FRAME_ERROR = 3,
    RCV_STATUS_WAIT_STREAM_PROPERTY = 5,
    RCV_STATUS_SND_PROPERTY_ACK = 6,
    RCV_STATUS_WAIT_FRAME_DATA = 7,
    RCV_STATUS_TIMEOUT = 9,
    RCV_STATUS_CLOSE = 10,
    Rcv_STATUS_RCV_END = 11,
    RCV_STATUS_REQ_INVALID = 12,
    RCV_STATUS_PROBE = 13,
    RCV_DATA_TYPE = 14,
    RCV_STATUS_SERVER_REFUSE = 15,
    RCV_STATUS_WRITE_FILE = 16,
};

// Settings of the download (defaults as given).
extern std::atomic<u32> g_dwRpDownRcvTimeout;    // 200 ms
extern std::atomic<u32> g_dwRpDownSndTimeout;    // 2000 ms
extern std::atomic<u32> g_dwRpUdpCmdDropRatio;   // 0 %
extern std::atomic<u32> g_dwRpUdpDataDropRatio;  // 0 %, stored and printed only
extern std::atomic<s32> g_nSndSpeedLimit;        // -1, stored and printed only
// Test switch: above 0, every media information announces three streams, two of them audio.
extern std::atomic<int> g_n_rpftp_debug_2a;
constexpr u32 MAX_NUM_RP_FTP_LOOP_SEND = 100;
constexpr u32 kFtpWindowSlots = 2048;

class CRpFtpRcv {
public:
    CRpFtpRcv();
    virtual ~CRpFtpRcv();
    CRpFtpRcv(const CRpFtpRcv&) = delete;
    CRpFtpRcv& operator=(const CRpFtpRcv&) = delete;

    u16 Create(const TNetAddr& local, u32 ssid);
    u16 StartFtpRcv(TFtpUdpRcvParam* param, u32 probeInterval);
    // One datagram read from the socket, with the address it came from.
    u16 MsgDeal(const u8* data, u32 len, const sockaddr_in& from);
    void CheckRepeatSend();
    // The receive task's print at debug level 100.
    void PrintRcvtaskInfo(u32 pass) const;
    void StopFtpRcv();
    void EndWrite();
    void CloseRcv();
    void StartAckTask();
    // Frame callbacks of the media receivers of an RTP packet download (context: the receiver).
    static void FrameCallBackVideo(TFrameHdr* frame, uintptr_t context);
    static void FrameCallBackAduio0(TFrameHdr* frame, uintptr_t context);
    static void FrameCallBackAduio1(TFrameHdr* frame, uintptr_t context);
    // Takes one assembled frame onto the time line (frame null with flush: writes the list).
    void FrameCallBackHandle(TFrameHdr* frame, u8 streamIdx, bool audio, bool flush);

    int Socket() const { return m_hLocalSocket; }
    u32 Ssid() const { return m_dwSsid; }
    void SetSsid(u32 ssid) { m_dwSsid = ssid; }
    const TNetAddr& Local() const { return m_tLocal; }
    u32 Status() const { return m_emRcvStatus; }
    bool Closed() const { return m_bClosed; }

private:
    struct TSlot {
        u32 inUse = 0;
        u32 asked = 0;
        u32 sn = 0;
        u32 size = 0;
        u64 time = 0;   // RTP packet messages only
        u8 stream = 0;  // RTP packet messages only
        u8 data[kFtpMaxDataBody];
    };

    TSlot& SlotAt(u32 i) { return m_ptBufPack[(static_cast<u32>(m_dwCurIndex) + i) % kFtpWindowSlots]; }
    const TSlot& SlotAt(u32 i) const { return m_ptBufPack[(static_cast<u32>(m_dwCurIndex) + i) % kFtpWindowSlots]; }
    u16 SendPack(const u8* data, u32 len);
    void PrintSentHeads(const u8* data, u32 len) const;
    void NoteSpeed(u32 bytes);
    u16 SendReqPack();
    u16 SendProbePack();
    void SndAck(u16 result, u32 sn);
    void FlushAck();
    void SndDirect(u32 type, u32 sn, bool keepPending);
    void ResetPending();
    void Report(u32 status, u32 curTime);
    u32 CurTime(u32 ms) const { return m_tParam.m_dwStartTime + ms / 1000; }
    void RcvStreamProperty(const TFtpMsgHead& h, const u8* body, u32 len);
    void RcvMediaInfo(const TFtpMsgHead& h, const u8* body, u32 len);
    u16 RcvData(const TFtpMsgHead& h, const u8* body, u32 len);
    void RcvRefuse();
    std::string PlainFileName() const;
    void CleanBuff(u32 count);
    // RTP packet downloads.
    u16 CreateMediaRcv();
    void Release();
    u32 RtpGroupLength(u32 run) const;
    u32 CleanRtpBuff(u32 count);
    u8 GetMedianetRecIndex(const TSlot& slot);
    u8 CheckAndGetMediaInfo(const u8* body, u32 len);
    void InsertFrameToListByTs(TFtpFrameNode&& node);
    void WriteFromList(bool flush);
    u32 IsCutFile(TFtpFrameNode& node);
    void AddFileStream(const TFtpFrameNode& node);
    u16 WriteRtpFrame(const TFtpFrameNode& node);
    u16 AddStreamInfoToFile();
    u16 StartFile(const char* name);
    u16 CutAndStartNextFile();
    void ResetTimeLine();
    u16 WriteFrameData(const u8* pack, u32 len, u32 sn);
    u16 GenFileNameAndOpen();
    u16 NextFileName(char* out);
    // Closes the file; a download stopped before the sender's end (stopped) leaves any earlier
    // file of its name as it was.
    u16 StopFile(bool stopped = false);
    void AckTask();

    int m_hLocalSocket = -1;
    std::atomic<u32> m_dwSsid{0};
    TNetAddr m_tLocal{};
    sockaddr_in m_tRemote{};
    std::atomic<bool> m_bStopCalled{false};
    std::atomic<bool> m_bClosed{true};
    bool m_bEndCBCalled = false;
    bool m_bSenderEnded = false;  // the sender's end message came: the download is whole
    TFtpUdpRcvParam m_tParam{};
    std::atomic<u32> m_emRcvStatus{RCV_STATUS_INIT};
    u8 m_DownloadType = 0;
    u8 m_byServerVer = 0;
    bool m_bStreamPropertyRcved = false;
    bool m_bMediaInfoRcved = false;
    u32 m_dwLastRcvSn = 0;
    u32 m_dwRepeatSndNum = 0;
    u64 m_qwLastSendMs = 0;
    u32 m_dwProbeInterval = 0;
    u16 m_wReqTimes = 0;

    std::recursive_mutex m_hSemAckSync;  // the pending datagram and the last one sent
    std::vector<u8> m_abyPackBuf;
    std::vector<u8> m_abyLastSent;

    std::vector<TSlot> m_ptBufPack;
    s32 m_dwCurIndex = -1;
    u32 m_dwCurSn = 0;
    u32 m_dwMaxSn = 0;
    u32 m_dwLastPackSn = 0;

    u32 m_dwRcvPackTs_ms = 0;
    u32 m_dwLastGranTime = 0;

    std::vector<u8> m_pFrameBuf;
    u32 m_dwFrameLen = 0;
    u32 m_dwFrameId = 0;
    u32 m_dwPacks = 0;
    u32 m_dwTimeStamp = 0;
    std::vector<TFtpStreamProperty> m_atStream;
    VXMFILEWRITER m_hWriter = nullptr;
    char m_achFileName[525] = {};
    // This download opened a file of the plain name (local path and file name).
    bool m_bOpenedPlainName = false;
    // Where the current file is written while an earlier file of its name is kept (empty: in
    // place): it replaces the earlier file only once it has been written to its end.
    std::string m_sSideName;
    // A frame of the current file could not be written (its disk is full).
    bool m_bWriteFailed = false;
    // Closes the side file: it takes the earlier file's place (`whole`) or goes.
    void EndSideFile(bool whole);
    u16 m_wFileIndex = 0;

    std::thread m_ackTask;
    u64 m_qwSpeedStart = 0, m_qwSpeedBytes = 0;

    // RTP packet downloads: three media receivers assemble the frames (video, audio 0, 1).
    std::unique_ptr<CVxvMediaRcv> m_CVMedianetRcv;
    std::unique_ptr<CVxvMediaRcv> m_CAMedianetRcv[2];
    TFtpRtpState m_tRtp;
    bool m_bRecvKey = false;
};
