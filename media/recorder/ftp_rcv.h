// The client side of one record download: its UDP socket, the transfer state, the receive
// window with acknowledgements and resend requests, frame reassembly and the output file.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/record/file_facade.h"
#include "media/recorder/ftp_msg.h"
#include "media/recorder/rp_types.h"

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
};

// Settings of the download (defaults as given).
extern std::atomic<u32> g_dwRpDownRcvTimeout;   // 200 ms
extern std::atomic<u32> g_dwRpDownSndTimeout;   // 2000 ms
extern std::atomic<u32> g_dwRpUdpCmdDropRatio;  // 0 %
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
    void StopFtpRcv();
    void EndWrite();
    void CloseRcv();
    void StartAckTask();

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
        u8 data[kFtpMaxDataBody];
    };

    u16 SendPack(const u8* data, u32 len);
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
    void CleanBuff(u32 count);
    u16 WriteFrameData(const u8* pack, u32 len, u32 sn);
    u16 GenFileNameAndOpen();
    u16 NextFileName(char* out);
    void StopFile();
    void AckTask();

    int m_hLocalSocket = -1;
    std::atomic<u32> m_dwSsid{0};
    TNetAddr m_tLocal{};
    sockaddr_in m_tRemote{};
    std::atomic<bool> m_bStopCalled{false};
    std::atomic<bool> m_bClosed{true};
    bool m_bEndCBCalled = false;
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
    u16 m_wFileIndex = 0;

    std::thread m_ackTask;
};
