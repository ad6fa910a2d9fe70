/*
 * Moves a pane's browse record through idle, requested and viewing, keeping the play window, the
 * view table and the NVR in step with it. BrowseEncoder books the view and sets PANE_REQUESTED
 * once StartPlayReq has sent the request; the NVR's answer comes later through OnBeginViewNty,
 * where StartPlay and a key frame request lead to PANE_VIEWING. A refusal or timeout comes through
 * OnBeginViewRes instead. The methods share the record behind m_pInfo, whose wResult holds the
 * reason of the last failure, and the play window behind m_pPlayWnd; both are null before
 * attaching and after detaching. The target in the record must outlive the stop calls, because the
 * stop request is built from it.
 */
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/pane_controls.h"

#include <arpa/inet.h>

#include <cstring>

#include "client/liveview/pane_ports.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint16_t kPortSplitVersion = 5120;
// From this version on, transmission mode 1 needs a port base read from the NVR; for older ones
// the base stays 0 (see StartPlay).
constexpr uint16_t kConPortVersion = 7680;
// The gap must be larger than this: a start exactly 2000 ms after the last one is still queued.
constexpr uint32_t kStartSpacingMs = 2000;
constexpr uint32_t kOverLimitText = 424;
constexpr int kFullVolume = 255;
// NVR refusals of a start after which the pane keeps its camera (the operator may try again).
constexpr uint16_t kFirstKeptTargetError = 50001, kLastKeptTargetError = 50006;

bool ValidIns(uint16_t ins) { return ins >= 1 && ins <= 128; }

// Takes the address in network byte order, as in_addr stores it, so no bytes are swapped. The
// zeroed buffer makes a failed conversion return an empty string.
std::string IpText(uint32_t netOrder) {
    in_addr a{netOrder};
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

void LogSwitchInfo(const TBrowseParam& p) {
    // The field names do not tell their use: dwReserved8 carries the IPv4 address, wReserved12 the
    // port, and byReserved15 the audio flag that StartPlayReq tests. The temporary string of
    // IpText lives until the call ends, so its c_str() stays valid for the log.
    NcLogInfo("SwitchInfo Src: IP = %s, Port = %d, SecVideo = %d, Audio = %d\n", IpText(p.tSrc.dwReserved8).c_str(),
              p.tSrc.wReserved12, p.tSrc.bySending, p.tSrc.byReserved15);
    NcLogInfo("SwitchInfo Dst: IP = %s, Port = %d, SecVideo = %d, Audio = %d\n", IpText(p.tDst.dwReserved8).c_str(),
              p.tDst.wReserved12, p.tDst.bySending, p.tDst.byReserved15);
    NcLogInfo("SwitchInfo: Mode = %d, TraMode = %d, ScreeID = %d, ChnType = %d\n", p.abyReserved[BP_MODE],
              p.abyReserved[BP_TRAMODE], p.abyReserved[BP_SCREEID], p.abyReserved[BP_CHNTYPE]);
}

}  // namespace

// Shared by the panes and written only after a request was really sent to an NVR of the spaced
// types.
uint32_t CMonitorBodyPaneUI::s_dwLastStartTick = 0;

void CMonitorBodyPaneUI::AttachPlayWnd(IPanePlayWnd* wnd, TPaneBrowseInfo* info) {
    m_pPlayWnd = wnd;
    m_pInfo = info;
    m_nPaneIndex = wnd ? wnd->Index() : -1;
    // Pane 0 gets window id 4 and pane 63 gets id 67. This id, not the index, selects the receive
    // port and the port entry in StartPlayReq and StopNvrStream.
    if (m_pInfo) m_pInfo->nWndId = m_nPaneIndex + 4;
    if (wnd) wnd->SetPane(this);
    // The cast is unchecked, so the control of this name has to be a CMonitorBodyPanePlayRgnUI.
    // When it is not found the null passes through the cast and the step is skipped.
    if (auto* rgn = static_cast<CMonitorBodyPanePlayRgnUI*>(FindPaneControl("MonitorBodyPanePlayRgn")))
        rgn->SetPlayWnd(wnd);
}

// Only unlinks the pane: no stop request goes to the NVR and the record keeps its state.
// Afterwards StopView, StopBrowse and ClearBrowse return at once for want of a record, so a view
// that has to end must be stopped before this call.
void CMonitorBodyPaneUI::DetachPlayWnd() {
    if (m_pPlayWnd) m_pPlayWnd->SetPane(nullptr);
    if (auto* rgn = static_cast<CMonitorBodyPanePlayRgnUI*>(FindPaneControl("MonitorBodyPanePlayRgn")))
        rgn->SetPlayWnd(nullptr);
    m_pPlayWnd = nullptr;
    m_pInfo = nullptr;
    m_nPaneIndex = -1;
}

// Returns taken before wResult is reset below give their code to the caller alone; after that
// point the code is stored in the record too. A return of BROWSE_OK does not mean that video is
// playing, since the NVR's answer is still to come.
uint16_t CMonitorBodyPaneUI::BrowseEncoder(uint16_t ins, uint16_t dev, uint16_t chn, bool major, bool changeAlways,
                                           bool delayActive, bool keepDecoder, bool keepWantedStream) {
    NcLogInfo(
        "BrowseEncoder Called, NvrInsID = %d, DevID = %d, ChnId = %d, Major = %d, ChangeAlways = %d, "
        "DelayActive = %d, KeepDecoder = %d\n",
        ins, dev, chn, major, changeAlways, delayActive, keepDecoder);
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return BROWSE_NO_RECORD;
    // The 16-bit ids are tested before the casts to uint8_t further down. Without this a device id
    // of 257 would be cut to 1 and another camera would be browsed.
    if (ins == PANE_NO_INSTANCE || dev >= PANE_NO_DEVICE || chn >= PANE_NO_CHANNEL || !m_pEnv->HasMainWindow())
        return BROWSE_INVALID_TARGET;
    if (!m_pEnv->NvrExists(ins) || m_pEnv->ConnectState(ins) != 4) return BROWSE_NVR_NOT_READY;
    uint16_t version = m_pEnv->NvrVersion(ins);
    // Window ids 19 to 67 are pane indexes 15 to 63, so an NVR older than this version can serve
    // only panes 0 to 14 of that range.
    if (info->nWndId >= 19 && info->nWndId <= 67 && version < kPortSplitVersion) return BROWSE_OLD_NVR_PANE;
    // A queued browse leaves the view table and the record untouched. When the queue does not take
    // it, the browse goes on at once.
    if (delayActive && m_pEnv->QueueDelayedBrowse(m_nPaneIndex, ins, (uint8_t)dev, (uint8_t)chn, major, changeAlways))
        return BROWSE_DEFERRED;

    NcLogInfo("BrowseEncoder Called, Step 1 Begin\n");
    // A forced browse of the very stream that is already viewed does not restart it. If its device
    // has gone offline the view is stopped instead, and the target stays in the record because
    // StopView does not erase it.
    if (changeAlways && info->nState == PANE_VIEWING && info->wNvrInsId == ins && info->byDevId == dev &&
        info->byChnId == chn && major == (info->byMinor == 0)) {
        if (m_pEnv->IsDvsOnline(ins, (uint8_t)dev)) return BROWSE_ALREADY_VIEWING;
        StopView(keepDecoder);
        RefreshTitle();
        return BROWSE_DEVICE_GONE;
    }
    NcLogInfo("BrowseEncoder Called, Step 1 End\n");

    // The view table is keyed by the NVR's local id, while the calls to the NVR use the instance
    // id ins. IsChnMain holds the stream that is wanted, which need not be the one granted.
    TPaneViewInfo entry{};
    entry.byPaneNo = (uint8_t)m_nPaneIndex;
    entry.byNvrId = (uint8_t)m_pEnv->NvrLocalId(ins);
    entry.byDevId = (uint8_t)dev;
    entry.byChnId = (uint8_t)chn;
    entry.IsChnMain = major ? 1 : 0;
    info->wResult = BROWSE_OK;
    // A result of -1 means the device is over its view limit, and the title text becomes the
    // channel name with the reason in brackets. Other results below 1 are plain refusals; a
    // booking succeeded only from 1 upwards.
    int set = m_pEnv->SetPaneViewInfo(entry, changeAlways);
    if (set == -1) {
        info->wResult = BROWSE_DEVICE_OVER_LIMIT;
        info->strText = m_pEnv->ChnDisplayName(ins, (uint8_t)dev, (uint8_t)chn) + "(" +
                        m_pEnv->LangText(TextNo(kOverLimitText)) + ")";
        RefreshTitle();
        return BROWSE_DEVICE_OVER_LIMIT;
    }
    if (set < 1) {
        info->wResult = BROWSE_VIEW_REFUSED;
        return BROWSE_VIEW_REFUSED;
    }
    // The entry is read back because the table decides the real stream: a wish for the major
    // stream can come back with useMinor set. From here on useMinor, not major, selects what is
    // requested.
    bool useMinor = false;
    if (!m_pEnv->GetPaneViewInfo(&entry, &useMinor)) {
        info->wResult = BROWSE_VIEW_UNREADABLE;
        return BROWSE_VIEW_UNREADABLE;
    }
    NcLogInfo("Ins = %d, DevId = %d, EncID = %d, WantMajor = %d, RealMajor = %d\n", ins, entry.byDevId, entry.byChnId,
              entry.IsChnMain, !useMinor);
    // Both the wish and the real stream must match for the browse to be dropped. Example: the
    // major stream was wanted but the minor granted, so IsChnMain is 1 and byMinor is 1. The same
    // request is unchanged while useMinor stays true; once the table grants the major stream,
    // byMinor no longer matches and the browse goes on.
    const TPaneViewInfo& copy = info->tView;
    if (copy.byNvrId == entry.byNvrId && copy.byDevId == entry.byDevId && copy.byChnId == entry.byChnId &&
        copy.IsChnMain == entry.IsChnMain && info->byMinor == (useMinor ? 1 : 0) && !changeAlways) {
        info->wResult = BROWSE_UNCHANGED;
        return BROWSE_UNCHANGED;
    }
    if (entry.byNvrId == 0 || entry.byDevId == 0) {
        info->wResult = BROWSE_NO_NVR_OR_DEVICE;
        return BROWSE_NO_NVR_OR_DEVICE;
    }

    if (!m_pEnv->IsDvsOnline(ins, (uint8_t)dev)) {
        NcLogInfo("BrowseEncoder Called, Step 7 begin\n");
        if (info->nState == PANE_VIEWING) {
            StopBrowse(false, false);
            info->nState = PANE_IDLE;
        } else if (changeAlways) {
            ClearBrowse(keepWantedStream);
        }
        // Set after the clearing above, because ClearBrowse, which StopBrowse also calls, puts
        // wResult back to BROWSE_OK.
        info->wResult = BROWSE_DEVICE_OFFLINE;
    } else if (!m_pEnv->CheckChnRight(ins, (uint8_t)dev, (uint8_t)chn, version < kPortSplitVersion, false)) {
        info->wResult = BROWSE_NO_RIGHT;
        if (info->nState == PANE_VIEWING) StopView(keepDecoder);
        // The refused view is still recorded with its target, so the pane goes on naming the
        // camera that the user may not see.
        info->tView = entry;
        SetBrowseTarget(ins, useMinor ? 1 : 0, (uint8_t)dev, (uint8_t)chn);
        RefreshTitle();
        return BROWSE_NO_RIGHT;
    } else {
        // StartPlayReq accepts only an idle pane, so a running view has to end first. With
        // keepDecoder the decoder is left in place for the next start to reuse.
        if (info->nState == PANE_VIEWING)
            StopView(keepDecoder);
        else if (changeAlways)
            ClearBrowse(keepWantedStream);
        bool sent = false;
        if (m_pEnv->IsTypeCode20Or33(ins)) {
            uint32_t now = m_pEnv->TickCount();
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
            // 0x00000100 it gives 512 ms, which is too soon.
            if (now - s_dwLastStartTick > kStartSpacingMs) {
                sent = StartPlayReq(ins, (uint8_t)dev, (uint8_t)chn, useMinor);
                // A start that failed does not move the time, so it does not hold back the next
                // pane.
                if (sent) s_dwLastStartTick = now;
            } else {
                // Too soon after another start: hand the browse to the monitor window's
                // delayed queue rather than report a request that was never sent.
                bool queued = m_pEnv->QueueDelayedBrowse(m_nPaneIndex, ins, (uint8_t)dev, (uint8_t)chn, major, true);
                info->wResult = queued ? BROWSE_DEFERRED : BROWSE_START_REFUSED;
            }
        } else {
            sent = StartPlayReq(ins, (uint8_t)dev, (uint8_t)chn, useMinor);
        }
        if (sent) {
            info->nState = PANE_REQUESTED;
            info->tView = entry;
        }
    }
    // The clearing above may have reset the wish, so it is written again whether or not a request
    // was sent. It can differ from byMinor, which holds the real stream.
    info->tView.IsChnMain = major ? 1 : 0;
    // The target is kept even when the device is offline or the start failed; ResumeBrowse needs
    // it to browse the pane again.
    SetBrowseTarget(ins, useMinor ? 1 : 0, (uint8_t)dev, (uint8_t)chn);
    RefreshTitle();
    return info->wResult;
}

// Needs both the record and the play window. An exception and a return of 0 both count as failure:
// whatever was built is released and the reason goes into wResult.
bool CMonitorBodyPaneUI::CreatePlayDecoder() {
    int rc = 0;
    try {
        rc = m_pPlayWnd->CreateDecoder();
    } catch (...) {
        NcLogError("CMonitorBodyPaneUI::StartPlayReq CreateDecoder Failed!!\n");
        m_pPlayWnd->ReleaseDecoder();
        m_pInfo->wResult = BROWSE_DECODER_EXCEPTION;
        return false;
    }
    if (rc == 0) {
        NcLogError("StartPlayReq pane%d 创建解码器失败\n", m_nPaneIndex);
        m_pPlayWnd->ReleaseDecoder();
        m_pInfo->wResult = BROWSE_DECODER_FAILED;
        return false;
    }
    // With -1 only the audio decoder is missing, so the start goes on and the pane can still show
    // the picture.
    if (rc == -1) NcLogInfo("StartPlayReq pane%d 创建音频解码器失败\n", m_nPaneIndex);
    return true;
}

// Returns true only when the NVR accepted the request, and leaves nState to the caller. If the
// request is refused, a decoder created here stays with the play window and the next start finds
// it through HasDecoder.
bool CMonitorBodyPaneUI::StartPlayReq(uint16_t ins, uint8_t dev, uint8_t chn, bool minor) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || info->nState != PANE_IDLE || !m_pPlayWnd) return false;
    if (!m_pEnv->MemoryOk()) {
        info->wResult = BROWSE_LOW_MEMORY;
        return false;
    }
    bool hadDecoder = m_pPlayWnd->HasDecoder();
    if (!hadDecoder) {
        // A pane that still has its decoder skips this probe. A result of 0 means the port is
        // taken and ends the start; a negative one means that the test itself could not be made,
        // which is logged and does not stop the start.
        int probe = m_pEnv->ProbeVideoPort(PaneVideoPort(m_pEnv->MediaPortBase(), info->nWndId));
        if (probe == 0) {
            info->wResult = BROWSE_PORT_IN_USE;
            return false;
        }
        if (probe < 0) NcLogInfo("(StartPlayReq)pane%d 创建SOCKET失败，无法检测视频接收端口\n", m_nPaneIndex);
    }
    if (!m_pEnv->NvrExists(ins)) return false;
    // This buffer is copied as raw bytes into p.tSrc below, so that structure must not grow beyond
    // 16 bytes.
    uint8_t chnRec[16] = {};
    TDevChnNo dst{};
    if (!m_pEnv->GetEncChnInfo(ins, dev, chn, chnRec) || !m_pEnv->GetPortEntry(ins, info->nWndId, &dst)) {
        info->wResult = BROWSE_NO_CHANNEL_OR_PORT;
        return false;
    }
    if (!hadDecoder && !CreatePlayDecoder()) return false;
    m_pPlayWnd->SetDecodeAllFrames();
    m_pPlayWnd->SetStreamStopped(false);
    SetBrowseTarget(ins, minor ? 1 : 0, dev, chn);
    RefreshTitle();

    TBrowseParam& p = info->tParam;
    p = TBrowseParam{};
    std::memcpy(&p.tSrc, chnRec, sizeof p.tSrc);
    // Must agree with wantIdx in OnBeginViewNty: the minor stream of channel 3 goes out with index
    // 4. If the two rules drift apart, the reply is rejected as a mismatch.
    if (minor) p.tSrc.ChnIdx = (uint8_t)(chn + 1);
    p.tDst = dst;
    uint8_t mode = XMODE_VIDEO;
    // Audio is asked for only if it is not closed on the client and the source reports it;
    // otherwise the exchange is video only.
    if (!m_pEnv->AudioClosed() && p.tSrc.byReserved15) mode = XMODE_AV;
    p.abyReserved[BP_MODE] = mode;

    if (!m_pEnv->IsP2PConnected(ins)) m_pEnv->TryNat(ins, dst.wReserved12);
    NcLogInfo("CMonitorBodyPaneUI::StartPlayReq call StartMonitor, PaneID = %d\n", m_nPaneIndex);
    LogSwitchInfo(p);
    if (m_pEnv->StartMonitor(ins, p) != 0) {
        info->wResult = BROWSE_START_REFUSED;
        return false;
    }
    return true;
}

// Returns -1 only for a reply that names another stream; 0 covers both a started view and a reply
// that was ignored or could not be played. The instance is in bits 16 to 23 of wParam, so
// 0x00050000 means instance 5.
int CMonitorBodyPaneUI::OnBeginViewNty(uint32_t wParam, const TBrowseParam* reply) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return 0;
    uint16_t ins = (uint16_t)((wParam >> 16) & 0xFF);
    // The reply must name the stream this pane asked for: the minor stream of channel c
    // travels with index c + 1, the same index as the major stream of channel c + 1.
    uint8_t wantIdx = (uint8_t)(info->byChnId + info->byMinor);
    if (!reply || ins != info->wNvrInsId || reply->tSrc.tDevNo.byDevId != info->byDevId ||
        reply->tSrc.ChnIdx != wantIdx) {
        info->wResult = BROWSE_REPLY_MISMATCH;
        return -1;
    }
    TBrowseParam r = *reply;
    uint8_t mode = r.abyReserved[BP_MODE];
    bool started = false;
    switch (mode) {
        case XMODE_NONE: NcLogInfo("Pane%d OnBeginViewNty交换模式: 0-都不传\n", m_nPaneIndex); return 0;
        case XMODE_VIDEO:
        case XMODE_AV:
            NcLogInfo(mode == XMODE_VIDEO ? "Pane%d OnBeginViewNty交换模式: 1-视频\n"
                                          : "Pane%d OnBeginViewNty交换模式: 3-音视频\n",
                      m_nPaneIndex);
            // The requested mode replaces the one in the copy, so StartPlay sets up audio by what
            // the pane asked for. A video reply (1) to an audio and video request (3) therefore
            // still switches audio on. The local variable mode keeps the reply's own value for the
            // tests below.
            r.abyReserved[BP_MODE] = info->tParam.abyReserved[BP_MODE];
            // A late or repeated reply finds the pane idle or already viewing and must not start
            // the decoder again.
            if (info->nState != PANE_REQUESTED) return 0;
            // A stream carried by the P2P proxy reaches the receive port only once the proxy
            // knows it; the proxy carries the video of a video-only exchange.
            if (mode == XMODE_VIDEO && r.abyReserved[BP_SCREEID] == SCREEN_P2P &&
                !m_pEnv->P2PAddStream(ins, wantIdx, info->byDevId, r.tDst.wReserved12, false)) {
                NcLogInfo("Video AddStream failed\n");
                m_pEnv->P2PDelStream(ins, info->byChnId, info->byDevId, false);
                return 0;
            }
            started = StartPlay(r);
            if (started && mode == XMODE_VIDEO) m_pEnv->PostPaneRefresh(m_nPaneIndex);
            break;
        case XMODE_AUDIO:
            // Audio uses the port two above the video port: 6000 for video gives 6002. This reply
            // never starts playing; that is left to the video replies.
            if (r.abyReserved[BP_SCREEID] == SCREEN_P2P)
                m_pEnv->P2PAddStream(ins, info->byChnId, info->byDevId, (uint16_t)(r.tDst.wReserved12 + 2), true);
            NcLogInfo("Pane%d OnBeginViewNty交换模式: 2-音频\n", m_nPaneIndex);
            return 0;
        default: return 0;
    }
    if (!started) return 0;
    for (auto& series : m_aSensor) series.clear();  // a new view, new sensor values
    // A decoder that joins a running stream can build no picture until a key frame arrives, so one
    // is requested at once. The pane counts as viewing only after this command was accepted.
    if (!SendKeyFrame("OnBeginViewNty")) return 0;
    info->nState = PANE_VIEWING;
    RefreshTitle();
    AudioByFocus();
    return 0;
}

void CMonitorBodyPaneUI::AudioByFocus() {
    if (IsFocusPane())
        StartAudioDec();
    else
        StopAudioDec();
}

// Uses the record without a test, so one must be attached. The index follows the same channel plus
// minor rule as the start request, and who only names the caller in the log.
bool CMonitorBodyPaneUI::SendKeyFrame(const char* who) {
    TPaneBrowseInfo* info = m_pInfo;
    TDevChnNo key{};
    key.tDevNo.byDevId = info->byDevId;
    key.tDevNo.byDevType = 2;
    key.tDevNo.byModelIdx = 0;
    key.tDevNo.byChnNum = 0;
    key.bValid = 1;
    key.ChnIdx = (uint8_t)(info->byChnId + info->byMinor);
    if (m_pEnv->SendKeyFrameCmd(info->wNvrInsId, key) != 0) {
        NcLogInfo("CMonitorBodyPaneUI::%s 向(%d-%d-%d)发送关键帧请求失败\n", who, info->wNvrInsId, key.tDevNo.byDevId,
                  key.ChnIdx);
        return false;
    }
    return true;
}

// Binds the decoder to its ports and starts it; the stream must already have been requested. It
// does not change nState. OnBeginViewNty passes the NVR's reply, ResumeBrowse the parameters
// stored in the record.
bool CMonitorBodyPaneUI::StartPlay(const TBrowseParam& reply) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || !m_pPlayWnd || !ValidIns(info->wNvrInsId) || !m_pEnv->NvrExists(info->wNvrInsId)) return false;
    uint16_t ins = info->wNvrInsId;
    uint16_t version = m_pEnv->NvrVersion(ins);
    TPaneRcvInput in;
    in.wDstPort = reply.tDst.wReserved12;
    in.byTraMode = reply.abyReserved[BP_TRAMODE];
    in.tSocks = m_pEnv->Socks5(ins, info->nWndId);
    in.dwNvrIp = m_pEnv->NvrAddress(ins);
    uint8_t dev = reply.tSrc.tDevNo.byDevId;
    NcLogInfo("CMonitorBodyPaneUI::StartPlay Set Port: TranMode = %d\n", in.byTraMode);
    // The mode tells where the stream comes from and so which address the return ports belong to:
    // 1 is forwarded by the NVR, 2 comes straight from the device. In other modes the return
    // address and ports keep their initial values.
    if (in.byTraMode == 1) {
        uint16_t base = 0;
        // Version 7679 goes on with base 0 and asks nothing; version 7680 must deliver its base,
        // or the start fails.
        if (version >= kConPortVersion && !m_pEnv->GetConPortBase(ins, &base)) {
            info->wResult = BROWSE_NO_PORT_CONFIG;
            return false;
        }
        in.dwBackIp = m_pEnv->NvrAddress(ins);
        in.tBack = PaneBackPorts(1, version, base, dev, reply.tSrc.ChnIdx);
        NcLogInfo("Pane%d, 视频接收转发码流, 端口: %d\n", m_nPaneIndex, in.tBack.wVideo);
    } else if (in.byTraMode == 2) {
        in.dwBackIp = m_pEnv->DeviceAddress(ins, dev);
        in.tBack = PaneBackPorts(2, version, 0, dev, reply.tSrc.ChnIdx);
        NcLogInfo("Pane%d, 视频接收直传码流, 端口: %d\n", m_nPaneIndex, in.tBack.wVideo);
        NcLogInfo("Pane%d, 音频接收直传码流, 端口: %d\n", m_nPaneIndex, in.tBack.wAudio);
    }
    NcLogInfo("BrowseEncoder Called, Step 10 begin\n");
    // Only 0 ends the start; -1 is logged and playing goes on. The ports, margins and audio
    // settings are all handed over before the play window's own StartPlay.
    int net = m_pPlayWnd->SetNetParam(PaneRcvAddr(in));
    if (net == 0) {
        NcLogError("CMonitorBodyPaneUI::StartPlay pane%d SetSoftWareDecInfo failed\n", m_nPaneIndex);
        info->wResult = BROWSE_NET_PARAM_FAILED;
        return false;
    }
    if (net == -1)
        NcLogInfo("CMonitorBodyPaneUI::StartPlay pane%d SetSoftWareDecInfo failed bRest = -1\n", m_nPaneIndex);
    TShowMargins margins;
    if (m_pEnv->GetShowMargins(ins, &margins)) m_pPlayWnd->SetShowMargins(margins);
    // Modes 2 and 3 include audio, mode 1 does not.
    m_pPlayWnd->SetAudioVideo(reply.abyReserved[BP_MODE] > 1);
    // A start comes up unmuted and at full volume. The callers then use AudioByFocus, so that a
    // pane without the focus falls silent again.
    m_pPlayWnd->SetAudioMute(false);
    m_pPlayWnd->SetAudioVolume(kFullVolume);
    m_pPlayWnd->SetSensorOverlay(false);
    ResetVolumeSlider();
    if (!m_pPlayWnd->StartPlay()) {
        info->wResult = BROWSE_PLAY_FAILED;
        return false;
    }
    NcLogInfo("BrowseEncoder Called, Step 10.5 end\n");
    return true;
}

// Builds the stop request from the target in the record, so it must run before ClearBrowse erases
// that. A refusal by the NVR is only logged and still returns true; false means that there was no
// NVR to ask.
bool CMonitorBodyPaneUI::StopNvrStream() {
    TPaneBrowseInfo* info = m_pInfo;
    uint16_t ins = info->wNvrInsId;
    if (!ValidIns(ins) || !m_pEnv->NvrExists(ins)) return false;
    TBrowseParam p{};
    m_pEnv->GetDvsBaseInfo(ins, info->byDevId, &p.tSrc);
    p.tSrc.bValid = 1;
    p.tSrc.ChnIdx = info->byChnId;
    m_pEnv->GetPortEntry(ins, info->nWndId, &p.tDst);
    p.abyReserved[BP_MODE] = XMODE_AV;
    if (m_pEnv->StopMonitor(ins, p) != 0) NcLogError("pVideoDisp->StopMonitor \n");
    return true;
}

// The mildest of the ways to end a view: the NVR is told to stop, but the target and tView stay,
// so the same camera can be started again. StopBrowse also empties the pane's entry in the view
// table and forgets the target. ClearBrowse resets the record without telling the NVR.
void CMonitorBodyPaneUI::StopView(bool keepDecoder) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info || info->nState == PANE_IDLE) return;
    // The recording is closed first, while the stream and the decoder are still there.
    if (IsLocalRecording()) {
        StopLocalRec();
        m_pPlayWnd->SetRecordMark(false);
        RefreshLocalRecordButton();
    }
    StopNvrStream();
    info->nState = PANE_IDLE;
    LeaveMouseModes();
    if (m_pPlayWnd) {
        m_pPlayWnd->EndVoiceCall(info->wNvrInsId);
        if (keepDecoder)
            m_pPlayWnd->ClearWindow();
        else
            m_pPlayWnd->ReleaseDecoder();
        m_pPlayWnd->Repaint();
    }
}

// The order matters: the stop request, the end of the call and the P2P removals all read the
// target, so ClearBrowse comes last.
void CMonitorBodyPaneUI::StopBrowse(bool pauseOnly, bool keepDecoder) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    TPaneViewInfo empty{};
    empty.byPaneNo = (uint8_t)m_nPaneIndex;
    m_pEnv->SetPaneViewInfo(empty, true);
    if (info->nState != PANE_IDLE) StopNvrStream();
    if (m_pPlayWnd) {
        m_pPlayWnd->EndVoiceCall(info->wNvrInsId);
        m_pEnv->P2PDelStream(info->wNvrInsId, info->byChnId, info->byDevId, false);
        m_pEnv->P2PDelStream(info->wNvrInsId, (uint16_t)(info->byChnId + info->byMinor), info->byDevId, true);
        if (pauseOnly) {
            // PauseBrowse acts only while the state is still PANE_VIEWING, one more reason why the
            // record is cleared after it.
            PauseBrowse();
        } else {
            if (keepDecoder) {
                m_pPlayWnd->StopPlay();
                m_pPlayWnd->ClearWindow();
            } else {
                m_pPlayWnd->ReleaseDecoder();
            }
            m_pPlayWnd->Repaint();
        }
    }
    // ClearBrowse does not touch the local id, so it is reset here.
    info->wNvrLocalId = 0;
    ClearBrowse();
}

// Sends nothing to the NVR and leaves both the view table and the decoder alone; callers that need
// those ended do it themselves. It also resets wResult, so a failure code has to be stored after
// this call.
void CMonitorBodyPaneUI::ClearBrowse(bool keepWantMajor) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    if (IsLocalRecording()) {
        StopLocalRec();
        m_pPlayWnd->SetRecordMark(false);
        RefreshLocalRecordButton();
    }
    // Saved before tView is reset, so that a new browse of the pane can keep the user's choice of
    // stream.
    int32_t wantMajor = info->tView.IsChnMain;
    info->nState = PANE_IDLE;
    info->tView = TPaneViewInfo{};
    if (keepWantMajor) info->tView.IsChnMain = wantMajor;
    info->byMinor = 0;
    info->wNvrInsId = PANE_NO_INSTANCE;
    info->byDevId = PANE_NO_DEVICE;
    info->byChnId = PANE_NO_CHANNEL;
    info->wResult = BROWSE_OK;
    info->tParam = TBrowseParam{};
    if (m_pPlayWnd) {
        m_pPlayWnd->SetTarget(PANE_NO_INSTANCE, PANE_NO_DEVICE, PANE_NO_CHANNEL, 0);
        m_pPlayWnd->SetSensorOverlay(false);
        m_pPlayWnd->SetIntelligentCallBack(false);
    }
    m_bIntelligentSuspended = false;
    SetPaneButtonActive(FindPaneControl("monitor_pane_tool_intelligent_alarm"), false);
    LeaveMouseModes();
    ResetVolumeSlider();
    RefreshTitle();
}

// The order here is ins, minor, dev, chn, while the play window takes minor last. All of them are
// plain integers, so the compiler does not notice a swap. An instance that is not valid or does
// not exist leaves the earlier local id in place.
void CMonitorBodyPaneUI::SetBrowseTarget(uint16_t ins, uint8_t minor, uint8_t dev, uint8_t chn) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    info->wNvrInsId = ins;
    info->byMinor = minor;
    info->byDevId = dev;
    info->byChnId = chn;
    if (ValidIns(ins) && m_pEnv->NvrExists(ins)) info->wNvrLocalId = m_pEnv->NvrLocalId(ins);
    if (m_pPlayWnd) m_pPlayWnd->SetTarget(ins, dev, chn, minor);
}

// The NVR is not told and the state stays PANE_VIEWING. A viewing pane without a decoder is how
// ResumeBrowse recognises a paused one.
void CMonitorBodyPaneUI::PauseBrowse() {
    if (!m_pInfo || m_pInfo->nState != PANE_VIEWING || !m_pPlayWnd) return;
    m_pPlayWnd->StopPlay();
    m_pPlayWnd->SetSensorOverlay(false);
    m_pPlayWnd->ReleaseDecoder();
}

// Panes of other NVRs ignore the call. No stop request is sent, and unlike in StopBrowse the
// pane's entry in the view table is not emptied.
void CMonitorBodyPaneUI::StopOnNvrDisconnect(uint16_t ins) {
    if (!m_pInfo || m_pInfo->wNvrInsId != ins) return;
    if (m_pPlayWnd) {
        // The connection is gone: the call ends here without a request to the NVR.
        m_pPlayWnd->DropVoiceCall(ins);
        m_pPlayWnd->ReleaseDecoder();
        m_pPlayWnd->Repaint();
    }
    ClearBrowse();
}

void CMonitorBodyPaneUI::ResumeBrowse() {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    if (info->nState == PANE_VIEWING && m_pPlayWnd) {
        if (!m_pPlayWnd->HasDecoder()) {
            bool memory = m_pEnv->MemoryOk();
            if (!memory) info->wResult = BROWSE_LOW_MEMORY;
            if (!memory || !CreatePlayDecoder()) {
                // The target survives this failure, so the next ResumeBrowse finds an idle pane
                // and takes the full path through BrowseEncoder below.
                info->nState = PANE_IDLE;
                RefreshTitle();
                return;
            }
            m_pPlayWnd->SetDecodeAllFrames();
        }
        // No StartMonitor is needed on this path, because PauseBrowse left the exchange with the
        // NVR running; only the local side is bound again.
        m_pEnv->TryNat(info->wNvrInsId, info->tParam.tDst.wReserved12);
        StartPlay(info->tParam);
        SendKeyFrame("ApplyKeyFrameCmd");
        AudioByFocus();
        return;
    }
    // A cleared pane has no target and is left alone. Otherwise the browse is forced and may go
    // through the delayed queue, and it asks for the stream last used (byMinor), not for the wish
    // in tView.
    if (info->wNvrInsId >= 1 && info->wNvrInsId <= 254 && info->byDevId != PANE_NO_DEVICE &&
        info->byChnId != PANE_NO_CHANNEL) {
        uint16_t rc =
            BrowseEncoder(info->wNvrInsId, info->byDevId, info->byChnId, info->byMinor == 0, true, true, false, false);
        if (BrowseResultIsFailure(rc)) {
            NcLogInfo("StartPlay BrowseEncoder failed, Err = %d, Ins = %d, Dev = %d, Chn = %d, bMajor = %d\n", rc,
                      info->wNvrInsId, info->byDevId, info->byChnId, info->byMinor == 0);
            StopRendering();
        }
    }
}

void CMonitorBodyPaneUI::StopRendering() {
    if (!m_pPlayWnd) return;
    m_pPlayWnd->ClearWindow();
    // The sensor lines belonged to the picture just cleared. The play window switches its
    // frame drawing by what its overlays need, so the draw callback follows by itself.
    m_pPlayWnd->SetSensorOverlay(false);
}

void CMonitorBodyPaneUI::OnBeginViewRes(uint32_t wParam, uint32_t lParam) {
    TPaneBrowseInfo* info = m_pInfo;
    if (!info) return;
    uint16_t result = (uint16_t)(wParam & 0xFFFF);
    if (result == 1) {
        std::string text = m_pEnv->ErrorText(result);
        NcLogInfo("浏览失败: Pane%2d Time out !!\n", m_nPaneIndex);
        ClearBrowse();
        if (m_pPlayWnd) m_pPlayWnd->ReleaseDecoder();
        // Shown last, because ClearBrowse rebuilds the title and would overwrite the text.
        ShowTitleText(text);
        return;
    }
    if (result != 51) return;
    // An lParam of 0xC3510000 gives code 50001, the first of the codes that keep the camera.
    // Results other than 1 and 51 never get here.
    uint16_t code = (uint16_t)(lParam >> 16);
    std::string text = m_pEnv->ErrorText(code);
    NcLogInfo("浏览失败: Pane%2d %s(%d) \n", m_nPaneIndex, text.c_str(), code);
    if (code >= kFirstKeptTargetError && code <= kLastKeptTargetError) {
        StopView(false);
        // StopView returns early for an idle pane without releasing anything, so the decoder is
        // released here as well.
        if (m_pPlayWnd) m_pPlayWnd->ReleaseDecoder();
        ShowTitleText(text);
    } else {
        // Any other code makes the pane forget its camera. ClearBrowse leaves the decoder alone,
        // hence the separate release.
        ClearBrowse();
        if (m_pPlayWnd) m_pPlayWnd->ReleaseDecoder();
    }
}
