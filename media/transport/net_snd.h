// Send engine of one sender: time stamps, packetisation per payload type, the library's header
// extension, and smooth sending through the RTP layer's send ring.
#pragma once

#include <memory>
#include <vector>

#include "media/transport/payload_cipher.h"
#include "media/transport/rtcp.h"
#include "media/transport/rtp.h"

struct TSndStatus {
    u8 m_byMediaType;
    u32 m_dwMaxFrameSize;
    u32 m_dwNetBand;
    u32 m_dwFrameID;
    u8 m_byFrameRate;
    BOOL32 m_b4K;
    TNetSndParam m_tSendAddr;
};

struct TSndStatistics {
    u32 m_dwPackSendNum;
    u32 m_dwFrameNum;
    u32 m_dwFrameLoseNum;
};

struct TAdvancedSndInfo {
    u32 m_dwMaxPackNum;
    BOOL32 m_bRepeatSend;
    u16 m_wBufTimeSpan;
    u8 m_byLocalActivePT;
    BOOL32 m_bEncryption;
    u8 m_byEncryptMode;
    u16 m_wKeySize;
};

struct TSockRawInfo {
    u32 m_bRaw;
    u32 m_dwRawAddr;
    u32 m_dwRawPort;
};

class CVxvNetSnd {
public:
    CVxvNetSnd() = default;
    ~CVxvNetSnd() { Release(); }
    CVxvNetSnd(const CVxvNetSnd&) = delete;
    CVxvNetSnd& operator=(const CVxvNetSnd&) = delete;

    u16 Create(u32 dwMaxFrameSize, u32 dwNetBand, u8 ucFrameRate, u8 ucMediaType, u32 dwSSRC);
    u16 SetNetSndParam(const TNetSndParam& t);
    u16 GetNetSndParam(TNetSndParam* p) const;
    u16 GetSndSocketInfo(TSockRawInfo* pRtp, TSockRawInfo* pRtcp) const;
    u16 RemoveNetSndLocalParam();
    u16 SetSndInfo(u32 dwNetBand, u8 ucFrameRate);
    u16 ResetFrameId();
    u16 ResetSSRC(u32 dwSSRC);
    u16 ResetRSFlag(u16 wBufTimeSpan, BOOL32 bRepeatSnd);
    u16 Send(TFrameHdr* ptFrame, BOOL32 bSendNow);
    u16 SendRtpPack(TRtpPack* ptPack, BOOL32 bKeepHeader, BOOL32 bSend);
    u16 SendRtcpReport();
    u16 GetStatus(TSndStatus* p) const;
    u16 GetStatistics(TSndStatistics* p) const;
    u16 GetAdvancedSndInfo(TAdvancedSndInfo* p) const;
    u16 SelfTestSend(s32 nFrameLen, s32 nSndNum, s32 nSpan);
    // Payload protection of the packets the engine builds (H.265 packets and forwarded ones
    // aside): a key of 8 bytes for DES (cipher 0), 16, 24 or 32 for AES (cipher 1), with the
    // DesCipher or VxvAES mode; a null key turns it off. ERROR_SND_PARAM for a key the
    // cipher cannot take.
    u16 SetEncryptKey(const u8* pbyKey, u16 wKeyLen, u8 byCipher, s32 nMode);
    // The payload type every built packet carries instead of its own; 0 for none.
    u16 SetActivePT(u8 byLocalActivePT);

    // Pacing values, for the status commands and tests.
    u32 PacketsPerFrame() const { return m_dwPacksPerFrame; }
    u32 FrameBudget() const { return m_dwFrameBudget; }
    u16 LoopUnits() const { return m_wRLBUnitNum; }
    u32 RingUnits() const { return m_b4K ? 1600 : 400; }

private:
    void Release();
    // The steps of SetNetSndParam, which undoes them when one fails.
    u16 ApplyNetSndParam(const TNetSndParam& t);
    void ComputePacing(u32 dwBand);
    u16 Packetise(TFrameHdr* f);
    u16 WritePack(TRtpPack& p, BOOL32 bDirect, bool bCountErrors);
    // Enciphers the packet's payload when a key is set; 0 or ERROR_ENCRYPT_FRAME.
    u16 EncryptRtpData(TRtpPack& p);
    // Counts the frame as lost and skips a sequence number, so the receiver sees the gap.
    u16 DropFrame(u16 wErr);
    // Writes one packet of a packetised video frame through the send ring.
    u16 WriteFramePack(u8 byPayload, bool bMark, u8* pData, u32 dwLen);
    u16 FlushFrame(u16 rc);
    u16 SendAudio(TFrameHdr* f);
    u16 SendData(TFrameHdr* f);
    u16 SendMpeg(TFrameHdr* f, bool mp3);
    u16 SendH261(TFrameHdr* f);
    u16 SendH263(TFrameHdr* f);
    u16 SendH264(TFrameHdr* f);
    u16 SendSvacH265(TFrameHdr* f, bool h265);

    std::unique_ptr<CVxvRtp> m_pcRtp;
    std::unique_ptr<CVxvRtcp> m_pcRtcp;
    bool m_b4K = false;
    bool m_bSmooth = false;
    u8 m_byMediaType = 0;
    u32 m_dwMaxFrameSize = 0;
    u32 m_dwNetBand = 0;
    u8 m_byFrameRate = 25;
    u32 m_dwPacksPerFrame = 0;
    u32 m_dwFrameBudget = 0;
    uint64_t m_dwFrameBytes = 0;
    BOOL32 m_bRepeat = 0;
    u16 m_wBufTimeSpan = 0;
    u16 m_wRLBUnitNum = 0;
    u32 m_dwFrameId = 0;
    u32 m_dwRtpTs = 0;
    u32 m_dwFrameTs = 0;
    u8 m_byLastEbit = 0;
    u32 m_adwExt[3]{};
    u16 m_wLastSeq = 0xFFFF;
    bool m_bHaveForwarded = false;
    u16 m_wLastForwardSeq = 0;
    TSndStatus m_tStatus{};
    TSndStatistics m_tStats{};
    TPayloadKey m_tKey;
    u8 m_byLocalActivePT = 0;
    std::vector<u8> m_vEncryptOut;
    // The packetisation table of the current H.261 or H.263 frame.
    std::vector<s32> m_vTable;
};
