#include "media/recorder/ftp_rcv.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_media_type.h"
#include "media/recorder/rp_print.h"
#include "media/transport/media_rcv.h"

std::atomic<u32> g_dwRpDownRcvTimeout{200};
std::atomic<u32> g_dwRpDownSndTimeout{2000};
std::atomic<u32> g_dwRpUdpCmdDropRatio{0};
std::atomic<u32> g_dwRpUdpDataDropRatio{0};
std::atomic<s32> g_nSndSpeedLimit{-1};

namespace {

constexpr u32 kAckDatagramLimit = 320;

u64 NowMs() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// What the side file of a download adds to its name, before the kind's extension.
constexpr const char* kSideMark = ".part";

bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The description of a stream from a received stream property entry.
u16 ConstructStreamProperty(TStreamProperty* p, TFtpStreamProperty e) {
    if (!p) return RPFTP_ERR_NULL;
    TRpStreamDesc d{};
    if (e.m_byMediaType == 101) {
        e.m_byMediaType = 34;
        d.m_bH263Plus = 1;
    }
    d.m_byMediaType = e.m_byMediaType;
    d.m_dwWidth = e.m_wWidth;
    d.m_dwHeight = e.m_wHeight;
    d.m_dwBitrate = e.m_dwBitRate;
    const u16 ret = RPC_ConstructStreamProp(p, &d);
    if (ret) return ret;
    p->byStreamNumber = e.m_byStreamID;
    p->dwAverageBitrate = e.m_dwBitRate;
    p->dwFrameRate = 0;
    return 0;
}

}  // namespace

CRpFtpRcv::CRpFtpRcv() {
    m_tParam.m_dwRcvBuf = 131072;
    m_tParam.m_nSpeedLimit = -1;
}

CRpFtpRcv::~CRpFtpRcv() {
    m_bStopCalled = true;
    if (m_ackTask.joinable()) m_ackTask.join();
    Release();
    m_CVMedianetRcv.reset();
    for (auto& r : m_CAMedianetRcv) r.reset();
    if (m_hWriter) File_Close(m_hWriter);
    m_hWriter = nullptr;
    // A download that never ended leaves any earlier file of its name as it was.
    EndSideFile(false);
    if (m_hLocalSocket >= 0) close(m_hLocalSocket);
}

u16 CRpFtpRcv::Create(const TNetAddr& local, u32 ssid) {
    if (local.m_dwIp == 0 || local.m_wPort == 0) return RPFTP_ERR_NULL;
    if (m_emRcvStatus != RCV_STATUS_INIT) return RPFTP_ERR_CLOSED;
    m_dwSsid = ssid;
    if (m_hLocalSocket >= 0) close(m_hLocalSocket);
    m_hLocalSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_hLocalSocket < 0) return RPFTP_ERR_SEND;
    int one = 1;
    setsockopt(m_hLocalSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = local.m_dwIp;
    a.sin_port = htons(local.m_wPort);
    if (bind(m_hLocalSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(m_hLocalSocket);
        m_hLocalSocket = -1;
        return RPFTP_ERR_SEND;
    }
    int size = 2 << 20;
    setsockopt(m_hLocalSocket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(m_hLocalSocket, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    m_bClosed = false;
    m_bStreamPropertyRcved = false;
    m_tLocal = local;
    m_dwCurIndex = -1;
    m_dwCurSn = 0;
    if (const u16 ret = CreateMediaRcv()) {
        RpPrintf("[RpFtpRcv]media receivers not created:%d\n", ret);
        close(m_hLocalSocket);
        m_hLocalSocket = -1;
        m_bClosed = true;
        return ret;
    }
    return 0;
}

void CRpFtpRcv::StartAckTask() {
    if (!m_ackTask.joinable()) m_ackTask = std::thread([this] { AckTask(); });
}

u16 CRpFtpRcv::StartFtpRcv(TFtpUdpRcvParam* p, u32 probeInterval) {
    if (!p) return RPFTP_ERR_NULL;
    if (p->m_dwRcvBuf == 0) p->m_dwRcvBuf = 131072;
    if (p->m_nSpeedLimit == 0) p->m_nSpeedLimit = -1;
    if (p->m_dwRcvBuf / 2000 < 4) p->m_dwRcvBuf = 8000;
    if (p->m_dwRcvBuf / 2000 > 1024) p->m_dwRcvBuf = 2048000;
    if (p->m_nSpeedLimit != -1 && p->m_nSpeedLimit < 20480) p->m_nSpeedLimit = 20480;
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    ResetTimeLine();
    if (const u16 ret = CreateMediaRcv()) return ret;  // made by Create; a receiver without them gets them here
    m_tParam = *p;
    m_bOpenedPlainName = false;
    m_tParam.m_dwGran *= 1000;
    m_bEndCBCalled = false;
    m_bSenderEnded = false;
    m_ptBufPack.assign(kFtpWindowSlots, TSlot());
    if (RpMemPrintOn())
        RpPrintf("[RpFtpRcv]window of %u slots, %u bytes\n", kFtpWindowSlots,
                 kFtpWindowSlots * static_cast<u32>(sizeof(TSlot)));
    char* path = m_tParam.m_abyLocalFilePath;
    path[sizeof m_tParam.m_abyLocalFilePath - 1] = 0;
    const size_t n = strlen(path);
    const bool slash = n > 0 && (path[n - 1] == '/' || path[n - 1] == '\\');
    if (n < 1 || n > 254 || (!slash && n > 253)) return 2055;
    if (!slash) strcat(path, "/");
    m_tParam.m_abyLocalFileName[sizeof m_tParam.m_abyLocalFileName - 1] = 0;
    const size_t fn = strlen(m_tParam.m_abyLocalFileName);
    if (fn < 1 || fn > 254) return 2065;
    if (!p->m_tLocalAddr.m_dwIp || !p->m_tLocalAddr.m_wPort || !p->m_tRemoteAddr.m_dwIp || !p->m_tRemoteAddr.m_wPort)
        return 2086;
    if (p->m_dwProxyUserDataLen > 16) return 2111;
    m_dwProbeInterval = probeInterval;
    m_tRemote = sockaddr_in{};
    m_tRemote.sin_family = AF_INET;
    m_tRemote.sin_addr.s_addr = p->m_tRemoteAddr.m_dwIp;
    m_tRemote.sin_port = htons(p->m_tRemoteAddr.m_wPort);
    ResetPending();
    if (probeInterval == 0) {
        const u16 ret = SendReqPack();
        m_bStopCalled = false;
        return ret;
    }
    std::vector<u8> d(m_abyPackBuf);
    FtpPutHead(d, {0, m_dwSsid, kFtpHeadLen, MSG_TYPE_PROBE});
    const u16 ret = SendPack(d.data(), static_cast<u32>(d.size()));
    m_emRcvStatus = RCV_STATUS_PROBE;
    m_bStopCalled = false;
    return ret;
}

void CRpFtpRcv::ResetPending() {
    m_abyPackBuf.assign(m_tParam.m_abyProxyUserData, m_tParam.m_abyProxyUserData + m_tParam.m_dwProxyUserDataLen);
}

u16 CRpFtpRcv::SendPack(const u8* data, u32 len) {
    if (!data || !len) return RPFTP_ERR_NULL;
    if (m_hLocalSocket < 0) return RPFTP_ERR_SEND;
    static thread_local std::minstd_rand rng{std::random_device{}()};
    if (g_dwRpUdpCmdDropRatio && rng() % 100 < g_dwRpUdpCmdDropRatio) return 0;  // test switch: dropped send
    const ssize_t n =
        sendto(m_hLocalSocket, data, len, 0, reinterpret_cast<const sockaddr*>(&m_tRemote), sizeof m_tRemote);
    if (g_n_rpftp_debug == 18) PrintSentHeads(data, len);
    m_qwLastSendMs = NowMs();
    m_abyLastSent.assign(data, data + std::min<u32>(len, 3000));
    return n == static_cast<ssize_t>(len) ? 0 : RPFTP_ERR_SEND;
}

u16 CRpFtpRcv::SendReqPack() {
    std::error_code ec;
    if (!Exists(m_tParam.m_abyLocalFilePath) && !std::filesystem::create_directory(m_tParam.m_abyLocalFilePath, ec))
        return 2053;
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    TFtpReqPackBody b;
    b.m_dwStartTime = m_tParam.m_dwStartTime;
    b.m_dwStopTime = m_tParam.m_dwStopTime;
    b.m_bSmallFile = m_tParam.m_bSmallFile;
    b.m_abyRequestFilePath.assign(m_tParam.m_abyRequestFilePath, strnlen(m_tParam.m_abyRequestFilePath, 255));
    b.m_abyRequestFileName.assign(m_tParam.m_abyRequestFileName, strnlen(m_tParam.m_abyRequestFileName, 255));
    b.m_abyUserId.assign(reinterpret_cast<const char*>(m_tParam.m_abyUserId),
                         strnlen(reinterpret_cast<const char*>(m_tParam.m_abyUserId), 35));
    ResetPending();
    const u32 size =
        39 + static_cast<u32>(b.m_abyRequestFilePath.size() + b.m_abyRequestFileName.size() + b.m_abyUserId.size());
    std::vector<u8> d(m_abyPackBuf);
    FtpPutHead(d, {0, m_dwSsid, size, MSG_TYPE_REQUEST});
    FtpPutRequestBody(d, b);
    if (SendPack(d.data(), static_cast<u32>(d.size()))) RpPrintf("[RpFtpRcv]send request failed\n");
    m_dwCurIndex = -1;
    m_dwLastPackSn = 0;
    m_dwMaxSn = 0;
    m_wReqTimes = 0;
    m_emRcvStatus = RCV_STATUS_WAIT_STREAM_PROPERTY;
    return 0;
}

u16 CRpFtpRcv::SendProbePack() {
    if (m_dwProbeInterval == 0 || m_hLocalSocket < 0) return 0;
    const ssize_t n =
        sendto(m_hLocalSocket, kFtpRawProbe, 5, 0, reinterpret_cast<const sockaddr*>(&m_tRemote), sizeof m_tRemote);
    return n == 5 ? 0 : RPFTP_ERR_SEND;
}

void CRpFtpRcv::SndAck(u16 result, u32 sn) {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (result) {
        SndDirect(MSG_TYPE_SEND_DATA_END, sn, false);
        m_emRcvStatus = Rcv_STATUS_RCV_END;
        Report(Rcv_STATUS_RCV_END, CurTime(m_dwRcvPackTs_ms));
        return;
    }
    if (m_abyPackBuf.size() + kFtpHeadLen >= kAckDatagramLimit) {
        SendPack(m_abyPackBuf.data(), static_cast<u32>(m_abyPackBuf.size()));
        ResetPending();
    }
    FtpPutHead(m_abyPackBuf, {sn, m_dwSsid, kFtpHeadLen, MSG_TYPE_ACK});
}

void CRpFtpRcv::FlushAck() {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (m_abyPackBuf.size() >= m_tParam.m_dwProxyUserDataLen + kFtpHeadLen) {
        SendPack(m_abyPackBuf.data(), static_cast<u32>(m_abyPackBuf.size()));
        ResetPending();
    }
}

void CRpFtpRcv::SndDirect(u32 type, u32 sn, bool keepPending) {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    ResetPending();
    FtpPutHead(m_abyPackBuf, {sn, m_dwSsid, kFtpHeadLen, type});
    SendPack(m_abyPackBuf.data(), static_cast<u32>(m_abyPackBuf.size()));
    if (!keepPending) ResetPending();
}

void CRpFtpRcv::Report(u32 status, u32 curTime) {
    if (status == Rcv_STATUS_RCV_END) m_bEndCBCalled = true;
    if (m_tParam.m_pRcvCallBack) m_tParam.m_pRcvCallBack(status, m_dwSsid, curTime, m_tParam.m_dwUserData);
}

u16 CRpFtpRcv::MsgDeal(const u8* data, u32 len, const sockaddr_in& from) {
    // The caller's thread restarts a receiver the receive task still serves: the sender, the
    // parameters and the window change under this lock, so a datagram sees either download whole.
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    const u32 st = m_emRcvStatus;
    if (st == RCV_STATUS_CLOSE || st == RCV_STATUS_SERVER_REFUSE) return RPFTP_ERR_CLOSED;
    // Only the sender this transfer asked may speak to it.
    if (from.sin_addr.s_addr != m_tRemote.sin_addr.s_addr || from.sin_port != m_tRemote.sin_port)
        return RPFTP_ERR_CLOSED;
    const u32 prefix = m_tParam.m_dwProxyUserDataLen;
    if (!data || len < prefix + kFtpHeadLen) return RPFTP_ERR_SHORT;
    TFtpMsgHead h{};
    FtpGetHead(data + prefix, len - prefix, &h);
    if (h.Ssid != m_dwSsid) return 0;
    m_dwLastRcvSn = h.Sn;
    const u8* body = data + prefix + kFtpHeadLen;
    const u32 bodyLen = len - prefix - kFtpHeadLen;
    switch (h.MsgType) {
        case MSG_TYPE_PROBE:
            if (st == RCV_STATUS_PROBE) SndDirect(MSG_TYPE_PROBE_ACK, 0, true);
            return 0;
        case MSG_TYPE_PROBE_ACK:
            if (st == RCV_STATUS_PROBE) return SendReqPack();
            return 0;
        case MSG_TYPE_STREAM_PROPERTY: RcvStreamProperty(h, body, bodyLen); return 0;
        case MSG_TYPE_MEDIA_INFO: RcvMediaInfo(h, body, bodyLen); return 0;
        case MSG_TYPE_FRAME_DATA:
        case MSG_TYPE_UDP_PACKET: return RcvData(h, body, bodyLen);
        case MSG_TYPE_SEND_DATA_END:
            m_bSenderEnded = true;
            m_emRcvStatus = Rcv_STATUS_RCV_END;
            SndDirect(MSG_TYPE_SEND_DATA_END, h.Sn, false);
            Report(Rcv_STATUS_RCV_END, CurTime(m_dwRcvPackTs_ms));
            return 0;
        case MSG_TYPE_CHECK_PARAM: {
            u16 code = 0;
            FtpGetCheckParam(body, bodyLen, &code);
            m_dwRepeatSndNum = 0;
            m_emRcvStatus = RCV_STATUS_REQ_INVALID;
            Report(RCV_STATUS_REQ_INVALID, code);
            return 0;
        }
        case MSG_TYPE_REFUSE: RcvRefuse(); return 0;
        default: return 0;
    }
}

void CRpFtpRcv::RcvStreamProperty(const TFtpMsgHead& h, const u8* body, u32 len) {
    std::vector<TFtpStreamProperty> entries;
    const u16 parsed = FtpGetStreamProperties(body, len, &entries);
    const u8 type = entries.empty() ? 0 : static_cast<u8>(entries[0].DownloadType());
    const u8 ver = entries.empty() ? 0 : static_cast<u8>(entries[0].Version());
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (m_bStreamPropertyRcved && type == m_DownloadType && ver == m_byServerVer) {
        SndAck(0, h.Sn);
        return;
    }
    m_dwCurIndex = -1;
    m_dwLastPackSn = 0;
    m_bStreamPropertyRcved = true;
    m_DownloadType = type;
    m_byServerVer = ver;
    if (type <= 2 || type == 6) Report(RCV_DATA_TYPE, 1);
    u16 ret = GenFileNameAndOpen();
    if (!ret && (type == 0 || type == 1 || type == 6)) {
        ret = parsed;
        if (!ret) {
            m_atStream = entries;
            ret = AddStreamInfoToFile();
        }
    } else if (!ret && type == 2) {
        ret = AddStreamInfoToFile();
    } else if (!ret) {
        ret = 2041;  // PS, MP4 and other downloads are not written
    }
    if (!ret) {
        m_dwLastPackSn = h.Sn;
        m_dwRepeatSndNum = 0;
    } else {
        RpPrintf("[RpFtpRcv]output file set-up failed:%d\n", ret);
    }
    SndDirect(MSG_TYPE_ACK, h.Sn, true);
    m_emRcvStatus = RCV_STATUS_SND_PROPERTY_ACK;
}

void CRpFtpRcv::RcvMediaInfo(const TFtpMsgHead& h, const u8* body, u32 len) {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    const bool before = m_bMediaInfoRcved;
    const u8 changed = CheckAndGetMediaInfo(body, len);
    if (!before) {
        m_bMediaInfoRcved = true;
        SndDirect(MSG_TYPE_ACK, h.Sn, true);
        m_dwLastPackSn = h.Sn;
        return;
    }
    if (!changed) {
        SndAck(0, h.Sn);
        return;
    }
    // Other streams: a new file; the sender's repeat, which then matches, is acknowledged.
    ++m_wFileIndex;
    for (bool& added : m_tRtp.m_abStreamAdded) added = false;
    u16 ret = GenFileNameAndOpen();
    if (!ret) ret = AddStreamInfoToFile();
    if (ret) RpPrintf("[RpFtpRcv]new file for the changed streams failed:%d\n", ret);
}

u16 CRpFtpRcv::AddStreamInfoToFile() {
    if (!m_hWriter) return 2004;
    u16 ret = 0;
    if (m_DownloadType == 2) {
        TContentDescriptionProperty content{};
        File_SetContentProperty(&content, m_hWriter);
        ret = File_BeginWriting(m_hWriter);
        if (!ret) ++m_wReqTimes;
        return ret;
    }
    for (const TFtpStreamProperty& e : m_atStream) {
        TStreamProperty prop{};
        ret = ConstructStreamProperty(&prop, e);
        if (ret) {
            RpPrintf("[RpFtpRcv]stream %d media type %d skipped\n", e.m_byStreamID, e.m_byMediaType);
            continue;
        }
        ret = File_AddStream(&prop, m_hWriter);
    }
    // The file layer takes frames only after its header is set up.
    if (!ret) ret = File_BeginWriting(m_hWriter);
    return ret;
}

u16 CRpFtpRcv::RcvData(const TFtpMsgHead& h, const u8* body, u32 len) {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (m_ptBufPack.empty()) return RPERR_RP_NOT_INITIAL;
    m_dwRepeatSndNum = 0;
    const u32 sn = h.Sn;
    NoteSpeed(len);
    if (g_n_rpftp_debug == 4)
        RpPrintf("[RcvData]sn %u cur sn %u index %d max sn %u\n", sn, m_dwCurSn, m_dwCurIndex, m_dwMaxSn);
    if (m_dwCurIndex < 0) {
        if (sn != 1 && sn != 2) return 0;
        m_dwCurIndex = 0;
        m_dwCurSn = sn;
    }
    if (sn < m_dwCurSn) {
        SndAck(0, sn);
        FlushAck();
        return 0;
    }
    if (sn - m_dwCurSn >= kFtpWindowSlots) return 0;
    TSlot& slot = m_ptBufPack[(static_cast<u32>(m_dwCurIndex) + sn - m_dwCurSn) % kFtpWindowSlots];
    if (slot.inUse) {
        SndAck(0, sn);
        return 0;
    }
    if (len > kFtpMaxDataBody) return RPFTP_ERR_DATA;
    TFtpUdpPacket packet{};
    if (h.MsgType == MSG_TYPE_UDP_PACKET) {
        if (FtpGetUdpPacket(body, len, &packet)) return RPFTP_ERR_SHORT;
        m_emRcvStatus = RCV_STATUS_WAIT_FRAME_DATA;
        SndAck(0, sn);
        FlushAck();
        slot.time = packet.m_qwTime;
        slot.stream = packet.m_byStreamID;
        body = packet.m_pPacket;
        len = packet.m_dwLen;
    }
    slot.inUse = 1;
    slot.sn = sn;
    slot.size = len;
    if (len) memcpy(slot.data, body, len);
    if (sn > m_dwMaxSn) m_dwMaxSn = sn;
    u32 run = 0;
    while (run < kFtpWindowSlots && SlotAt(run).inUse) ++run;
    if (m_DownloadType == 2) run = RtpGroupLength(run);
    CleanBuff(run);
    if (m_ptBufPack.empty()) return 0;
    for (u32 s = m_dwCurSn; s < m_dwMaxSn; ++s) {
        TSlot& miss = m_ptBufPack[(static_cast<u32>(m_dwCurIndex) + s - m_dwCurSn) % kFtpWindowSlots];
        if (!miss.inUse && !miss.asked) {
            SndDirect(MSG_TYPE_RESEND, s, true);
            miss.asked = 1;
        }
    }
    return 0;
}

void CRpFtpRcv::CleanBuff(u32 count) {
    if (m_DownloadType == 2) {
        const u32 done = CleanRtpBuff(count);
        m_dwCurSn += done;
        m_dwCurIndex = static_cast<s32>((static_cast<u32>(m_dwCurIndex) + done) % kFtpWindowSlots);
        return;
    }
    if (!(m_DownloadType == 0 || m_DownloadType == 1 || m_DownloadType == 6)) return;
    u32 done = 0;
    for (; done < count; ++done) {
        TSlot& s = m_ptBufPack[(static_cast<u32>(m_dwCurIndex) + done) % kFtpWindowSlots];
        if (!s.inUse) break;
        if (m_dwLastPackSn != 0 && s.sn != m_dwLastPackSn + 1) {
            SndAck(RPFTP_ERR_DATA, m_dwLastPackSn);
            break;
        }
        if (m_emRcvStatus < RCV_STATUS_WAIT_FRAME_DATA) m_emRcvStatus = RCV_STATUS_WAIT_FRAME_DATA;
        const u16 ret = WriteFrameData(s.data, s.size, s.sn);
        m_dwLastPackSn = s.sn;
        s.inUse = 0;
        s.asked = 0;
        SndAck(ret, s.sn);
        if (ret) {
            ++done;
            break;
        }
    }
    m_dwCurSn += done;
    m_dwCurIndex = static_cast<s32>((static_cast<u32>(m_dwCurIndex) + done) % kFtpWindowSlots);
}

u16 CRpFtpRcv::WriteFrameData(const u8* data, u32 len, u32 sn) {
    TFtpFramePackHead p{};
    if (FtpGetFramePack(data, len, &p)) return RPFTP_ERR_NULL;
    if (g_nInfoType & 0x800)
        RpPrintf("[WriteFrameData]sn %u frame %u size %u pack %d/%d data %d time %u key %u stream %d\n", sn,
                 p.m_dwFrameId, p.m_dwFrameSize, p.m_byPackNo, p.m_byPackCount, p.m_wPackDataSize, p.m_dwTimeStamp,
                 p.m_bKeyFrame, p.m_byStreamID);
    if (m_dwLastPackSn != 0 && sn != m_dwLastPackSn + 1) return 0;
    if (p.m_byPackNo == 1) {
        if (m_dwPacks) RpPrintf("[WriteFrameData]frame %u incomplete\n", m_dwFrameId);
        m_dwFrameLen = 0;
        m_dwPacks = 0;
        u32 want = std::max<u32>(p.m_dwFrameSize, 131072);
        if (m_pFrameBuf.size() < want) {
            want = (want + 4095) & ~4095u;
            m_pFrameBuf.assign(std::min<u32>(want, 2097152), 0);
            if (RpMemPrintOn())
                RpPrintf("[CheckAndMallocFrameBuf]frame buffer %u bytes\n", static_cast<u32>(m_pFrameBuf.size()));
        }
        m_dwFrameId = p.m_dwFrameId;
    } else {
        if (p.m_byPackNo != m_dwPacks + 1) RpPrintf("[WriteFrameData]pack %d after %u\n", p.m_byPackNo, m_dwPacks);
        if (p.m_dwFrameId != m_dwFrameId || m_pFrameBuf.empty()) return RPFTP_ERR_NULL;
    }
    if (m_dwFrameLen + p.m_wPackDataSize > m_pFrameBuf.size()) return RPFTP_ERR_NULL;
    memcpy(m_pFrameBuf.data() + m_dwFrameLen, p.m_pData, p.m_wPackDataSize);
    m_dwFrameLen += p.m_wPackDataSize;
    ++m_dwPacks;
    if (p.m_byPackNo != p.m_byPackCount) return 0;
    if (m_dwFrameLen != p.m_dwFrameSize)
        RpPrintf("[WriteFrameData]frame %u: %u of %u bytes\n", p.m_dwFrameId, m_dwFrameLen, p.m_dwFrameSize);
    u16 duration = 40;
    for (const TFtpStreamProperty& e : m_atStream)
        if (e.m_byStreamID == p.m_byStreamID) {
            duration = static_cast<u16>(e.m_dwDuration);
            break;
        }
    const u16 ret = File_WriteSample(p.m_byStreamID, m_pFrameBuf.data(), m_dwFrameLen, p.m_bKeyFrame == 1,
                                     p.m_dwTimeStamp, duration, nullptr, m_hWriter);
    m_dwFrameLen = 0;
    m_dwPacks = 0;
    m_dwTimeStamp = p.m_dwTimeStamp;
    m_dwRcvPackTs_ms = p.m_dwTimeStamp;
    if (ret) {
        m_emRcvStatus = RCV_STASTU_ADD_FRAME_ERROR;
        m_bWriteFailed = true;
        Report(RCV_STASTU_ADD_FRAME_ERROR, CurTime(p.m_dwTimeStamp));
        return ret;
    }
    if (p.m_dwTimeStamp >= m_dwLastGranTime + m_tParam.m_dwGran) {
        m_dwLastGranTime = p.m_dwTimeStamp;
        Report(m_emRcvStatus, CurTime(p.m_dwTimeStamp));
    }
    return 0;
}

u16 CRpFtpRcv::NextFileName(char* out) {
    const char* name = m_tParam.m_abyLocalFileName;
    const size_t n = strlen(name);
    const std::string ext = n >= 4 ? std::string(name + n - 4) : std::string();
    const std::string base(name, n >= 4 ? n - 4 : n);
    const char* add = ext == ".asf" ? ".asf" : ext == ".mp4" ? ".mp4" : "";
    const char* path = m_tParam.m_abyLocalFilePath;
    if (m_tParam.m_bAutoCutFileName_AddOne) {
        if (m_wFileIndex == 0)
            snprintf(out, 525, "%s%s%s", path, base.c_str(), add);
        else
            snprintf(out, 525, "%s%s-%d%s", path, base.c_str(), m_wFileIndex, add);
    } else {
        const u32 start = m_tParam.m_dwStartTime + (m_wFileIndex ? m_tRtp.m_dwCurFileStartTime / 1000 : 0);
        const time_t t = static_cast<time_t>(start);
        struct tm lt {};
        localtime_r(&t, &lt);
        snprintf(out, 525, "%s%s_%4d%02d%02d%02d%02d%02d%s", path, base.c_str(), lt.tm_year + 1900, lt.tm_mon + 1,
                 lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, add);
    }
    return Exists(out) ? RPERR_FILE_EXIST : 0;
}

u16 CRpFtpRcv::StopFile(bool stopped) {
    if (!m_hWriter) {
        RpPrintf("[RpFtpRcv]StopFile: no file open\n");
        return 0;
    }
    const u16 ended = File_EndWriting(m_hWriter);
    if (ended) RpPrintf("[RpFtpRcv]File_EndWriting:%d\n", ended);
    const u16 ret = File_Close(m_hWriter);
    if (ret) RpPrintf("[RpFtpRcv]File_Close:%d\n", ret);
    m_hWriter = nullptr;
    const bool whole = ended == 0 && ret == 0 && !m_bWriteFailed;
    if (!m_sSideName.empty()) {
        EndSideFile(whole && !stopped);
    } else if (!whole && Exists(m_achFileName)) {
        // A file this download made and could not write to its end (a full disk) would pass
        // for the whole download: it goes, and the failure reported stands alone.
        if (remove(m_achFileName) != 0) RpPrintf("[RpFtpRcv]delete %s failed\n", m_achFileName);
    }
    return ret;
}

void CRpFtpRcv::EndSideFile(bool whole) {
    if (m_sSideName.empty()) return;
    const std::string side = m_sSideName;
    m_sSideName.clear();
    if (whole && rename(side.c_str(), m_achFileName) == 0) return;
    if (whole) RpPrintf("[RpFtpRcv]rename %s to %s failed\n", side.c_str(), m_achFileName);
    if (Exists(side.c_str()) && remove(side.c_str()) != 0) RpPrintf("[RpFtpRcv]delete %s failed\n", side.c_str());
}

u16 CRpFtpRcv::GenFileNameAndOpen() {
    if (m_hWriter) {
        FrameCallBackHandle(nullptr, 0, false, true);
        StopFile();
    }
    NextFileName(m_achFileName);
    m_sSideName.clear();
    m_bWriteFailed = false;
    if (Exists(m_achFileName)) {
        if (m_wReqTimes) return RPERR_FILE_EXIST;
        // The earlier file stays until this download has written its own to the end (a full
        // disk or a failed write must not cost the operator both): the download goes to a
        // side file of the same kind beside it first.
        const std::string name = m_achFileName;
        const size_t dot = name.rfind('.');
        const bool kind = dot != std::string::npos && name.find('/', dot) == std::string::npos;
        m_sSideName = kind ? name.substr(0, dot) + kSideMark + name.substr(dot) : name + kSideMark;
        if (Exists(m_sSideName.c_str()) && remove(m_sSideName.c_str()) != 0) {
            m_sSideName.clear();
            return 2063;
        }
    }
    const char* target = m_sSideName.empty() ? m_achFileName : m_sSideName.c_str();
    if (const u16 ret = VxmFile_Open(target, 0, static_cast<u32>(time(nullptr)), &m_hWriter)) {
        m_sSideName.clear();
        return ret;
    }
    if (m_sSideName.empty() && PlainFileName() == m_achFileName) m_bOpenedPlainName = true;
    if (m_tParam.pfFileCallBack)
        m_tParam.pfFileCallBack(m_dwSsid, m_achFileName, static_cast<u32>(strlen(m_achFileName)));
    return 0;
}

void CRpFtpRcv::RcvRefuse() {
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (m_emRcvStatus == RCV_STATUS_INIT || m_bClosed) return;
    m_emRcvStatus = RCV_STATUS_SERVER_REFUSE;
    m_bClosed = true;
    m_ptBufPack.clear();
    Report(RCV_STATUS_SERVER_REFUSE, CurTime(m_dwRcvPackTs_ms));
    // Only a file this download made goes: an earlier download's file of that name stays.
    if (!m_bOpenedPlainName) return;
    const std::string name = PlainFileName();
    if (Exists(name.c_str()) && remove(name.c_str()) != 0) RpPrintf("[RpFtpRcv]delete %s failed\n", name.c_str());
}

std::string CRpFtpRcv::PlainFileName() const {
    return std::string(m_tParam.m_abyLocalFilePath) + m_tParam.m_abyLocalFileName;
}

void CRpFtpRcv::PrintSentHeads(const u8* data, u32 len) const {
    for (u32 off = m_tParam.m_dwProxyUserDataLen; off + kFtpHeadLen <= len; off += kFtpHeadLen) {
        TFtpMsgHead h{};
        FtpGetHead(data + off, len - off, &h);
        RpPrintf("[SendPack]sn %u ssid %u size %u %s\n", h.Sn, h.Ssid, h.DataSize, FtpMsgTypeName(h.MsgType));
        if (h.MsgType != MSG_TYPE_ACK) break;  // only acknowledgements share a datagram
    }
}

void CRpFtpRcv::NoteSpeed(u32 bytes) {
    if (g_n_rpftp_debug != 1) return;
    const u64 now = NowMs();
    if (!m_qwSpeedStart) m_qwSpeedStart = now;
    m_qwSpeedBytes += bytes;
    if (now - m_qwSpeedStart >= 10000) {
        RpPrintf("download aver speed:%u KB/S\n",
                 static_cast<u32>(m_qwSpeedBytes * 1000 / (now - m_qwSpeedStart) / 1024));
        m_qwSpeedStart = now;
        m_qwSpeedBytes = 0;
    }
}

void CRpFtpRcv::PrintRcvtaskInfo(u32 pass) const {
    RpPrintf("[RpFtpRcvTask]pass %u ssid %u status %u type %d cur sn %u max sn %u last sn %u repeats %u\n", pass,
             m_dwSsid.load(), m_emRcvStatus.load(), m_DownloadType, m_dwCurSn, m_dwMaxSn, m_dwLastPackSn,
             m_dwRepeatSndNum);
}

void CRpFtpRcv::CheckRepeatSend() {
    const u32 st = m_emRcvStatus;
    if (st == RCV_STATUS_INIT || st == RCV_STATUS_CLOSE || st == Rcv_STATUS_RCV_END || st == RCV_STATUS_REQ_INVALID ||
        st == RCV_STATUS_SERVER_REFUSE)
        return;
    std::lock_guard<std::recursive_mutex> g(m_hSemAckSync);
    if (m_dwRepeatSndNum <= MAX_NUM_RP_FTP_LOOP_SEND) {
        if (NowMs() - m_qwLastSendMs >= g_dwRpDownSndTimeout) {
            ++m_dwRepeatSndNum;
            if (m_abyPackBuf.size() < m_tParam.m_dwProxyUserDataLen + kFtpHeadLen) m_abyPackBuf = m_abyLastSent;
            if (g_n_rpftp_debug == 18)
                RpPrintf("[CheckRepeatSend]ssid %u repeat %u\n", m_dwSsid.load(), m_dwRepeatSndNum);
            if (!m_abyPackBuf.empty()) SendPack(m_abyPackBuf.data(), static_cast<u32>(m_abyPackBuf.size()));
        }
    } else if (m_tParam.m_pRcvCallBack) {
        m_emRcvStatus = RCV_STATUS_TIMEOUT;
        Report(RCV_STATUS_TIMEOUT, CurTime(m_dwRcvPackTs_ms));
    }
}

void CRpFtpRcv::AckTask() {
    u32 cycles = 0;
    while (!m_bStopCalled) {
        const u32 st = m_emRcvStatus;
        if (st == RCV_STATUS_WAIT_STREAM_PROPERTY) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (++cycles >= 10) {
                cycles = 0;
                if (m_emRcvStatus == RCV_STATUS_WAIT_STREAM_PROPERTY) SendReqPack();
            }
        } else if (st == RCV_STATUS_PROBE) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (++cycles >= 5) {
                cycles = 0;
                SendProbePack();
            }
        } else if (st == RCV_STATUS_SND_PROPERTY_ACK) {
            SndAck(0, m_dwLastRcvSn);
            FlushAck();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else if (st == RCV_STATUS_WAIT_FRAME_DATA) {
            FlushAck();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void CRpFtpRcv::StopFtpRcv() {
    m_bStreamPropertyRcved = false;
    m_dwRcvPackTs_ms = 0;
    m_tRtp.m_bVidFirst = false;
    for (TFtpRtpState::TAudio& a : m_tRtp.m_atAudio) a.first = false;
    m_bRecvKey = false;
    m_bStopCalled = true;
    // The acknowledgement task ends within one cycle; waiting for it replaces a fixed sleep.
    if (m_ackTask.joinable() && m_ackTask.get_id() != std::this_thread::get_id()) m_ackTask.join();
    m_emRcvStatus = RCV_STATUS_INIT;
    m_atStream.clear();
}

void CRpFtpRcv::EndWrite() {
    if (m_bClosed) return;
    if (m_hWriter) {
        FrameCallBackHandle(nullptr, 0, false, true);
        StopFile(!m_bSenderEnded);
    }
    m_bRecvKey = false;
    m_emRcvStatus = Rcv_STATUS_RCV_END;
    SndDirect(MSG_TYPE_SEND_DATA_END, m_dwLastRcvSn, false);
    m_bClosed = true;
    m_ptBufPack.clear();
    if (m_tParam.m_pRcvCallBack && !m_bEndCBCalled) Report(Rcv_STATUS_RCV_END, CurTime(m_dwRcvPackTs_ms));
}

void CRpFtpRcv::CloseRcv() {
    SndDirect(MSG_TYPE_SEND_DATA_END, m_dwLastRcvSn, false);
    if (m_hLocalSocket >= 0) close(m_hLocalSocket);
    m_hLocalSocket = -1;
    m_bClosed = true;
    m_emRcvStatus = RCV_STATUS_CLOSE;
}
