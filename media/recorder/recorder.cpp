#include "media/recorder/recorder.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_print.h"

namespace {

// The caller's stop reason for the writer's.
u16 StopReason(u32 writerReason) {
    struct TRow {
        u32 writer;
        u16 caller;
    };
    static constexpr TRow kRows[] = {{0, STOPREASON_REQUEST},
                                     {RPCTRL_FORMAT_CHANGE, STOPREASON_FORMAT_CHG},
                                     {ASF_ERR_PACKET_WRITE, STOPREASON_WRITE_ERROR},
                                     {RPCTRL_SSRC_CHANGE, STOPREASON_SSRC_CHG}};
    for (const TRow& r : kRows)
        if (r.writer == writerReason) return r.caller;
    return STOPREASON_OTHER;
}

// Keeps the process-wide callback state at the writer's code while a callback runs.
class CCallbackState {
public:
    explicit CCallbackState(u32 code) { RpSetRecCallbackState(static_cast<u8>(code)); }
    ~CCallbackState() { RpSetRecCallbackState(0); }
    CCallbackState(const CCallbackState&) = delete;
    CCallbackState& operator=(const CCallbackState&) = delete;
};

}  // namespace

CRecorder::~CRecorder() {
    if (!m_bFree) Release();
}

u16 CRecorder::Create() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_bFree) return RPERR_REC_IN_USE;
    u16 ret = 0;
    if (!m_pcAsf) {
        m_pcAsf = std::make_unique<CRecAsf>();
        ret = m_pcAsf->Init(0, m_dwRecorderID);
    }
    if (!ret) ret = m_pcAsf->SetCallback(&CRecorder::RecCallbackProcess, this);
    m_bFree = false;
    m_bReleased = false;
    if (ret) {
        ReleaseLocked();
        return ret;
    }
    memset(&m_tStartParam, 0, sizeof m_tStartParam);
    m_pfStateCB = nullptr;
    m_dwStateContext = 0;
    return 0;
}

u16 CRecorder::SetNetRcvParam(const TRecNetRcvParam* p) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    if (!p || !m_pcAsf) return RPERR_NULL_POINTER;
    m_tNetParam = *p;
    m_bNetParamKept = true;
    RpPrintf("[%s]m_byAudioNum=%d(max:%d),m_byNum=%d(max:%d).\n", "CRecorder::SetNetRcvParam", p->m_byAudioNum, 2,
             p->m_byNum, 3);
    if (p->m_bNVR == 1) {
        m_bNetParamKept = false;
        return RPERR_PARAM;
    }
    for (u8 i = 0; i < p->m_byNum && i < 3; ++i) {
        u16 ret = 0;
        if (!m_apcRcv[i]) {
            m_apcRcv[i] = std::make_unique<CVxvMediaRcv>();
            m_atContext[i] = {i, this};
            const bool audio = i < p->m_byAudioNum;
            const u32 maxSize = audio ? 2048 : (p->m_b4K ? 0x200000 : 0x80000);
            if (!audio && p->m_b4K)
                RpPrintf("[%s]set max video frame size is 2M for 4k.\n", "CRecorder::SetNetRcvParam");
            ret =
                m_apcRcv[i]->Create(maxSize, &CRecorder::NetFrameRcvProc, reinterpret_cast<uintptr_t>(&m_atContext[i]));
            if (!ret && !audio) ret = m_apcRcv[i]->Enable4KFrame(1);
        }
        if (!ret) {
            TLocalNetParam local{};
            local.m_tLocalNet.m_dwRTPAddr = p->m_atRcvAddr[i].m_dwIp;
            local.m_tLocalNet.m_wRTPPort = p->m_atRcvAddr[i].m_wPort;
            local.m_tLocalNet.m_dwRTCPAddr = p->m_atRcvAddr[i].m_dwIp;
            local.m_tLocalNet.m_wRTCPPort = static_cast<u16>(p->m_atRcvAddr[i].m_wPort + 1);
            local.m_dwRtcpBackAddr = p->m_atBackAddr[i].m_dwIp;
            local.m_wRtcpBackPort = p->m_atBackAddr[i].m_wPort;
            ret = m_apcRcv[i]->SetNetRcvLocalParam(local, 1);
            if (!ret) ApplySender(i);
        }
        if (ret) {
            m_bNetParamKept = false;
            memset(&m_tNetParam, 0, sizeof m_tNetParam);
            return ret;
        }
    }
    if (m_bRSSet)
        for (u8 i = 0; i < p->m_byNum && i < 3; ++i) {
            if (!m_apcRcv[i]) return RPERR_NO_OBJECT;
            if (const u16 ret = m_apcRcv[i]->ResetRSFlag(m_tRSParam.m_atRSParam[i], m_tRSParam.m_abRepeatSnd[i]))
                return ret;
        }
    m_pcAsf->SetAudioNum(p->m_byAudioNum);
    return 0;
}

void CRecorder::ApplySender(u8 i) {
    if (!m_apcRcv[i]) return;
    const TNetAddr& s = m_atSender[i];
    m_apcRcv[i]->SetNetRcvSender(s.m_dwIp, s.m_wPort, s.m_wPort ? static_cast<u16>(s.m_wPort + 1) : 0);
}

u16 CRecorder::SetNetSender(u8 index, TNetAddr sender) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    if (index >= 3) return RPERR_PARAM;
    m_atSender[index] = sender;
    ApplySender(index);
    return 0;
}

u16 CRecorder::SetRSParam(const TRecRSParam* p) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    if (!p) return RPERR_NULL_POINTER;
    for (u8 i = 0; i < m_tNetParam.m_byNum && i < 3; ++i)
        if (m_apcRcv[i])
            if (const u16 ret = m_apcRcv[i]->ResetRSFlag(p->m_atRSParam[i], p->m_abRepeatSnd[i])) return ret;
    m_tRSParam = *p;
    m_bRSSet = true;
    return 0;
}

u16 CRecorder::SetRecStateCallback(PFRECSTATECB callback, u32 context) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    m_pfStateCB = callback;
    m_dwStateContext = context;
    return 0;
}

u16 CRecorder::SetRecFileLength(u32 mib, u32 keyFrame) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    if (!m_pcAsf) return RPERR_NULL_POINTER;
    if (m_pcAsf->SetRecFileLength(mib)) return RPERR_PARAM;
    m_pcAsf->SetCutByKeyFrame(keyFrame);
    return 0;
}

u16 CRecorder::StartRec(const TRecStartParam* p) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    RpPrintf("[CRecorder::StartRec]m_bFree=%d,m_bReleased=%d.\n", m_bFree, m_bReleased);
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    TRecAsfStartParam s{};
    memcpy(s.m_achRecPath, p->m_achRecPath, sizeof s.m_achRecPath);
    memcpy(s.m_achRecName, p->m_achRecName, sizeof s.m_achRecName);
    s.m_achRecPath[255] = s.m_achRecName[255] = 0;
    s.m_dwStartTime = p->m_dwStartTime;
    s.m_bSmallFile = p->m_bSmallFile;
    s.m_dwTimeInterval = p->m_dwTimeInterval * 1000;
    s.m_bAddOne = p->m_bAddOne;
    m_tStartParam = *p;
    if (!p->m_bNoNetRcv && m_bNetParamKept && m_tNetParam.m_byNum > 0 && !m_tNetParam.m_bNVR) {
        RpPrintf("[CRecorder::StartRec]StartNetRcv. \n");
        for (u8 i = 0; i < m_tNetParam.m_byNum && i < 3; ++i) {
            if (!m_apcRcv[i]) return RPERR_NULL_POINTER;
            if (const u16 ret = m_apcRcv[i]->StartRcv()) return ret;
        }
    }
    const u16 ret = m_pcAsf->Start(s);
    if (ret) {
        RpPrintf("[CRecorder::StartRec]m_pcAsf->Start failed, wRet=%d. \n", ret);
        return ret;
    }
    RpPrintf("[CRecorder::StartRec]start rec %s%s.\n", s.m_achRecPath, s.m_achRecName);
    return 0;
}

u16 CRecorder::StopReceivers(bool checkResults) {
    if (m_tStartParam.m_bNoNetRcv || !m_bNetParamKept || m_tNetParam.m_byNum == 0 || m_tNetParam.m_bNVR) return 0;
    for (auto& r : m_apcRcv)
        if (r) {
            const u16 ret = r->StopRcv();
            if (ret && checkResults) return ret;
        }
    for (auto& r : m_apcRcv)
        if (r) {
            RpPrintf("[rpctrl]stoprec: before removenetreclocalparam\n");
            const u16 ret = r->RemoveNetRcvLocalParam();
            if (ret && checkResults) {
                RpPrintf("[rpctrl]stoprec: remove medianet local rec fail:%d\n", ret);
                return ret;
            }
        }
    return 0;
}

u16 CRecorder::StopRec(bool lock) {
    std::unique_lock<std::recursive_mutex> g(m_lock, std::defer_lock);
    if (lock) g.lock();
    RpPrintf("[CRecorder::StopRec]recorder %u\n", m_dwRecorderID);
    if (m_bFree || m_bReleased || !m_pcAsf) return RPERR_REC_NOT_USED;
    if (!m_pcAsf->IsPreRecording())
        if (const u16 ret = StopReceivers(true)) return ret;
    const u16 ret = m_pcAsf->Stop();
    if (ret) RpPrintf("m_pcAsf->Stop error, ret:%d\n", ret);
    return ret;
}

u16 CRecorder::StopPreRec(bool lock) {
    std::unique_lock<std::recursive_mutex> g(m_lock, std::defer_lock);
    if (lock) g.lock();
    if (m_bFree || m_bReleased) return RPERR_REC_NOT_USED;
    if (!m_pcAsf) return RPERR_NO_OBJECT;
    if (m_pcAsf->IsRecording()) return RPERR_RECORDING;
    StopReceivers(false);
    return m_pcAsf->PreRecStop();
}

u16 CRecorder::Release() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_bFree) return RPERR_REC_NOT_USED;
    return ReleaseLocked();
}

u16 CRecorder::ReleaseLocked() {
    if (m_bReleased) return RPERR_REC_NOT_USED;
    if (m_pcAsf) {
        if (const u16 ret = StopRec(false)) RpPrintf("[CRecorder::Release] stoprec fail:%d\n", ret);
        if (const u16 ret = StopPreRec(false)) RpPrintf("[CRecorder::Release] stopprerec fail:%d\n", ret);
        const u16 ret = m_pcAsf->Unbind();
        if (ret && ret != RPCTRL_NOT_BOUND) {
            RpPrintf("[CRecorder::Release] unbind fail:%d\n", ret);
            return ret;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& r : m_apcRcv) r.reset();
    m_pcAsf.reset();
    memset(&m_tStartParam, 0, sizeof m_tStartParam);
    memset(&m_tNetParam, 0, sizeof m_tNetParam);
    m_bNetParamKept = false;
    for (auto& c : m_atContext) c = {};
    m_pfStateCB = nullptr;
    m_dwStateContext = 0;
    m_bRSSet = false;
    for (auto& s : m_atSender) s = {};
    m_bFree = true;
    m_bReleased = true;
    return 0;
}

u16 CRecorder::StopNetRcvOnError() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (!m_pcAsf) return RPERR_NULL_POINTER;
    if (!m_pcAsf->IsPreRecording()) StopReceivers(false);
    return 0;
}

void CRecorder::NetFrameRcvProc(TFrameHdr* frame, uintptr_t context) {
    if (RpDebugLevel(1)) {
        RpPrintf("[NetFrameRcvProc] g_dwRecPfLevel == 1,return-\n");
        return;
    }
    const TRcvContext* c = reinterpret_cast<const TRcvContext*>(context);
    if (!c || !c->recorder || !frame) {
        RpPrintf("[NetFrameRcvProc] dwContext == 0,return-\n");
        return;
    }
    if (RpSysParam().m_bRateStat) RpCountFrameIn(frame->m_dwDataSize);
    c->recorder->InputFrame(c->index, frame);
}

u16 CRecorder::InputFrame(u8 streamIdx, const TFrameHdr* frame) {
    CRecAsf* w = m_pcAsf.get();
    if (!w) {
        RpPrintf("[FrameDataProcess]pcAsf is null,return.\n");
        return RPERR_NULL_POINTER;
    }
    return w->InputStream(streamIdx, frame);
}

void CRecorder::RecCallbackProcess(u32 code, void* data, u32 length, void* context) {
    CRecorder* self = static_cast<CRecorder*>(context);
    const PFRECSTATECB cb = self->m_pfStateCB;
    const u32 ctx = self->m_dwStateContext;
    const CCallbackState running(code);
    if (code == REC_CB_FILESTOP) {
        const TRecStartParam& s = self->m_tStartParam;
        const TRecAsfFileInfo* info = static_cast<const TRecAsfFileInfo*>(data);
        if (s.m_pfFileCB && info)
            s.m_pfFileCB(self->m_dwRecorderID,
                         s.m_bSmallFile == 1 ? info->m_dwTime : reinterpret_cast<uintptr_t>(info->m_pchName),
                         s.m_dwFileCBContext);
        return;
    }
    if (!cb) return;
    switch (code) {
        case RECASF_CB_REC_START: {
            u8 zero = 0;
            cb(self->m_dwRecorderID, RECORDER_REC_START, &zero, 1, ctx);
            break;
        }
        case REC_CB_STOP: {
            if (length < sizeof(TRecAsfStopInfo)) return;
            const TRecAsfStopInfo* in = static_cast<const TRecAsfStopInfo*>(data);
            RpPrintf("[CRecorder::RecCallbackProcess]Rec is stopped. Reason:%d TotalLen:%u\n", in->m_dwReason,
                     static_cast<u32>(in->m_qwTotalBytes));
            TRecStopInfo out{};
            out.m_wReason = StopReason(in->m_dwReason);
            out.m_qwTotalBytes = in->m_qwTotalBytes;
            cb(self->m_dwRecorderID, RECORDER_REC_STOP, &out, sizeof out, ctx);
            break;
        }
        case REC_CB_PREREC_STOP: {
            const u32 reason = data ? *static_cast<const u32*>(data) : 0;
            u16 r = reason == 0 ? 0 : reason == RPCTRL_FORMAT_CHANGE ? 1 : 2;
            cb(self->m_dwRecorderID, RECORDER_PREREC_STOP, &r, 2, ctx);
            break;
        }
        case REC_CB_FILESTART: cb(self->m_dwRecorderID, RECORDER_FILE_START, nullptr, 0, ctx); break;
        case RECASF_CB_STARTTIME: cb(self->m_dwRecorderID, RECORDER_FILE_STARTTIME, data, 4, ctx); break;
        case RECASF_CB_STREAM_STOP:
            RpPrintf("[CRecorder::RecCallbackProcess]RECASF_CB_STREAM_STOP m_pfStatCB(RECORDER_STREAM_STOP).\n");
            cb(self->m_dwRecorderID, RECORDER_STREAM_STOP, nullptr, 0, ctx);
            break;
        default: break;
    }
}
