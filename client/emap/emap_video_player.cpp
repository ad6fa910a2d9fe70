/*
 * Drives one camera's stream through requests to the NVR and the messages that answer them. Play
 * stores the wanted camera, and TryStartPlay compares it with the current one to choose between a
 * start, a stop and nothing. The picture begins only when the NVR's notice reaches StartPlay,
 * which sets the receive addresses, starts the decoder and sets m_bPlaying. Failures that may pass
 * arm a timer that runs TryStartPlay again. CreateWindows has to come before Play, because the
 * start uses the play window and the registration needs the host.
 */
#include "client/emap/emap_video_player.h"

#include <cstring>

#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_view_toolbar.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/liveview/pane_env.h"
#include "client/liveview/pane_ports.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint32_t kResultOk = 0, kResultTimeout = 1, kResultRefused = 51;
constexpr int kNvrSynchronised = 4;
constexpr uint16_t kConPortVersion = 7680;
constexpr uint8_t kForwarded = 1, kDirect = 2;
constexpr int kTextNotLoggedIn = 41141, kTextNoChannel = 41147, kTextDecoderFailed = 41140, kCaptionNotice = 41007;
constexpr int kToolbarMinHeight = 80;
constexpr DWORD kTitleColour = 0xFFFFFFFF;
// The play window and the tool bar are children of one host and overlap at the lower edge;
// WS_CLIPSIBLINGS keeps one from painting over the other.
constexpr UINT kWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT kWindowExStyle = WS_EX_APPWINDOW | WS_EX_STATICEDGE;
// Byte 5 of the channel record (its index) and byte 15 (audio present).
constexpr size_t kChnIndexAt = 5, kChnAudioAt = 15;
constexpr size_t kSecondStreamAt = 80;

// NVR instances run from 1 to 128; 0 stands for no NVR throughout this class.
bool ValidIns(uint8_t ins) { return ins >= 1 && ins <= 128; }

// The status text of a show state; none for none.
CTextNo StatusText(int state) {
    static constexpr struct {
        int state;
        CTextNo text;
    } kTexts[] = {{EMAP_SHOW_OFFLINE, TextNo(281)},
                  {EMAP_SHOW_REFUSED, TextNo(41143)},
                  {EMAP_SHOW_STOPPED, TextNo(41144)},
                  {EMAP_SHOW_FAILED, TextNo(41145)},
                  {EMAP_SHOW_NO_RIGHT, TextNo(41146)}};
    // States without a row, such as EMAP_SHOW_NORMAL and EMAP_SHOW_NO_DEVICE, end in the empty
    // CTextNo, and UpdateTitle then adds no status.
    for (const auto& t : kTexts)
        if (t.state == state) return t.text;
    return CTextNo();
}

}  // namespace

uint16_t EMapVideoBackPort(uint8_t transfer, uint16_t version, uint16_t base, uint8_t dev, uint8_t chn) {
    return PaneBackPorts(transfer, version, base, dev, chn).wVideo;
}

uint16_t EMapAudioBackPort(uint16_t version, uint16_t base, uint8_t dev) {
    // The audio port is asked for without a channel, so 0 is passed, and with the forwarded mode.
    return PaneBackPorts(kForwarded, version, base, dev, 0).wAudio;
}

RECT EMapFitVideo(const RECT& c, double aspect) {
    const int w = c.right - c.left, h = c.bottom - c.top;
    // An empty control or an aspect of 0 or less gives the control's own rectangle, which also
    // keeps the divisions below from dividing by zero.
    if (aspect <= 0 || w <= 0 || h <= 0) return c;
    // A control narrower than the video takes the full width: 600 x 600 at aspect 1.5 gives a
    // height of 400 with 100 free above and below. A wider one takes the full height: 1000 x 600
    // gives a width of 900 with 50 free on each side.
    if (double(w) / h <= aspect) {
        const int vh = int(w / aspect);
        const int top = c.top + (h - vh) / 2;
        return {c.left, top, c.right, top + vh};
    }
    const int vw = int(h * aspect);
    const int left = c.left + (w - vw) / 2;
    return {left, c.top, left + vw, c.bottom};
}

CEMapVideoPlayerUI::CEMapVideoPlayerUI(CNCDataEMapManagerEx* manager, TEMapVideoEnv env)
    : m_pData(manager), m_env(std::move(env)) {}

// Only the windows are destroyed here, the tool bar first because it is attached to the play
// window. The stop request, the end of a call and the unregistering are the work of Close.
CEMapVideoPlayerUI::~CEMapVideoPlayerUI() {
    if (m_pToolbar && m_pToolbar->GetHWND()) ::DestroyWindow(m_pToolbar->GetHWND());
    if (m_pPlay && m_pPlay->GetHWND()) ::DestroyWindow(m_pPlay->GetHWND());
}

LPVOID CEMapVideoPlayerUI::GetInterface(const char* name) {
    if (std::strcmp(name, "EmapVideoPlayer") == 0) return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void CEMapVideoPlayerUI::GetChannel(uint8_t out[3]) {
    out[0] = m_tCurChn.byNvr;
    out[1] = m_tCurChn.byDev;
    out[2] = m_tCurChn.byChn;
}

// May be called again: a window that still exists is kept, and one that Close removed is made
// anew. Both start hidden; StartPlay shows the play window and PlaceToolbar the bar.
bool CEMapVideoPlayerUI::CreateWindows(HWND host) {
    m_hHost = host;
    if (!m_pPlay) {
        m_pPlay = std::make_unique<CEMapMediaCtrlUI>(this, m_pData, m_env);
        m_pPlay->Create(host, nullptr, kWindowStyle, kWindowExStyle, m_rcItem);
        ::ShowWindow(m_pPlay->GetHWND(), SW_HIDE);
    }
    if (!m_pToolbar) {
        m_pToolbar = std::make_unique<CEMapViewToolbarUI>(this, m_pData);
        const RECT rc{m_rcItem.left, m_rcItem.bottom - CEMapViewToolbarUI::kHeight, m_rcItem.right, m_rcItem.bottom};
        m_pToolbar->Create(host, nullptr, kWindowStyle, kWindowExStyle, rc);
        ::ShowWindow(m_pToolbar->GetHWND(), SW_HIDE);
        m_pToolbar->AttachMediaWindow(m_pPlay.get());
    }
    m_bPlaying = 0;
    return true;
}

void CEMapVideoPlayerUI::RegisterHost(uint8_t ins, bool on) {
    if (!m_env.registerWnd || !m_hHost || !ValidIns(ins)) return;
    m_env.registerWnd(ins, m_hHost, on);
    // Remembers the instance so that Close can unregister it; 0 means nothing is registered.
    m_byRegistered = on ? ins : 0;
}

// The return value is true whatever happens to the request; the outcome shows later in the show
// state and the title.
bool CEMapVideoPlayerUI::Play(uint8_t ins, uint8_t dev, uint8_t chn) {
    m_tWantChn = {ins, dev, chn};
    m_bRestartAfterStop = 0;
    if (ValidIns(ins) && m_env.nvr && m_env.nvr->NvrExists(ins)) RegisterHost(ins, true);
    TryStartPlay();
    FitVideo(0, 0);
    SetVisible(true);
    return true;
}

void CEMapVideoPlayerUI::RetryLater() {
    if (GetManager()) GetManager()->SetTimer(this, kTimerRetry, kRetryMs);
}

// m_tCurChn is the camera last asked for and m_tWantChn the one the user chose. If they are equal,
// a start is sent unless the picture already plays. If they differ while one plays, the old stream
// is stopped first, and the reply to that stop comes back here. A result of 0 from either request
// means try again after kRetryMs, 2000 ms.
void CEMapVideoPlayerUI::TryStartPlay() {
    const uint32_t quality = m_pData ? m_pData->m_dwViewQuality : 0;
    int sent = 1;
    if (m_tCurChn == m_tWantChn) {
        if (!m_tCurChn.byNvr || !m_tCurChn.byDev || m_bPlaying) return;
        sent = StartPlayReq(m_tCurChn, quality);
    } else if (m_bPlaying) {
        sent = StopPlayReq();
    } else if (!m_tWantChn.byNvr || !m_tWantChn.byDev) {
        UpdateTitle();
        return;
    } else {
        sent = StartPlayReq(m_tWantChn, quality);
    }
    if (!sent) RetryLater();
}

// Returns 0 when the attempt is to be repeated and 1 once the request was handed to StartMonitor.
// A StartMonitor error also returns 1 and is reported through EMAP_SHOW_FAILED.
int CEMapVideoPlayerUI::StartPlayReq(const TEMapChn& chn, uint32_t quality) {
    IPaneEnv* nvr = m_env.nvr;
    if (!nvr || !ValidIns(chn.byNvr) || !nvr->NvrExists(chn.byNvr)) return 0;
    const uint8_t ins = chn.byNvr;
    std::string alias;
    const bool second = quality == 1 && nvr->DvsHasMinorStream(ins, chn.byDev, &alias);
    // Taken over before the online checks, so that the title names the new camera even if it can't
    // start and a retry finds both channels equal.
    m_tCurChn = chn;
    if (chn.byNvr && chn.byDev && !nvr->DvsInList(ins, chn.byDev)) m_nShowState = EMAP_SHOW_NO_DEVICE;
    UpdateTitle();
    if (!nvr->IsDvsOnline(ins, chn.byDev)) {
        SetShowState(nvr->DvsInList(ins, chn.byDev) ? EMAP_SHOW_OFFLINE : EMAP_SHOW_NO_DEVICE);
        return 0;
    }
    // The start of this buffer is copied into p.tSrc below, so that structure must not outgrow
    // these 16 bytes.
    uint8_t rec[16] = {};
    TDevChnNo dst{};
    if (!nvr->GetEncChnInfo(ins, chn.byDev, chn.byChn, rec) || !nvr->GetPortEntry(ins, m_wViewId, &dst)) {
        SetShowState(EMAP_SHOW_NO_DEVICE);
        return 0;
    }
    // The second stream is requested as the next channel index: for channel 3 the request carries
    // 4, while m_tCurChn stays at 3. OnStartPlayNtf accepts both numbers for that reason.
    if (second) rec[kChnIndexAt] = uint8_t(chn.byChn + 1);
    NcLogDebug("---------------\n");
    NcLogDebug("准备创建解码器...\n");
    NcLogDebug("---------------\n");
    // A retry may find the decoder of the previous attempt, so it is removed and each attempt
    // starts with a new one.
    if (m_pPlay->HasDecoder()) m_pPlay->DeleteDecoder();
    if (!m_pPlay->CreateDecoder()) {
        NcLogError("(CDlgVideoPlayer::StartPlayReq)创建解码器失败\n");
        if (m_env.message) m_env.message(LangStr(kTextDecoderFailed), LangStr(kCaptionNotice));
        return 0;
    }
    m_pPlay->SetChannel(chn.byNvr, chn.byDev, chn.byChn, m_wViewId);
    TBrowseParam p{};
    std::memcpy(&p.tSrc, rec, sizeof p.tSrc);
    p.tDst = dst;
    // Audio is requested only if it isn't closed and the channel record reports it. The mode is
    // kept because OnStartPlayNtf needs it when the notice comes.
    m_byExchangeMode = !nvr->AudioClosed() && rec[kChnAudioAt] ? EMAP_XMODE_AV : EMAP_XMODE_VIDEO;
    p.abyReserved[0] = m_byExchangeMode;
    NcLogInfo("CDlgVideoPlayer::StartPlayReq 申请码流, 码流模式%d----\n", m_byExchangeMode);
    nvr->TryNat(ins, dst.wReserved12);
    if (nvr->StartMonitor(ins, p) != 0) SetShowState(EMAP_SHOW_FAILED);
    return 1;
}

// For the replies, wParam holds the result in its low word and the NVR in the byte above; lParam
// holds the view in its low word and an error code in its high word. So wParam 0x00050033 with
// lParam 0x00070002 is result 51 from NVR 5 for view 2 with code 7. For WM_NCLIB_BEG_VIEW_NTY
// lParam is a pointer instead.
int CEMapVideoPlayerUI::OnNclibMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const uint32_t result = wParam & 0xFFFF;
    const uint8_t ins = uint8_t(wParam >> 16);
    const uint16_t view = uint16_t(lParam & 0xFFFF);
    switch (msg) {
        case WM_NCLIB_ENC_CHA_PAR_CHA_NTY: UpdateTitle(); break;
        case WM_NCLIB_BEG_VIEW_RES:
            if (result == kResultOk && view == m_wViewId && ins == m_tCurChn.byNvr) {
                SetShowState(EMAP_SHOW_NORMAL);
            } else if (result == kResultRefused && view == m_wViewId) {
                const uint16_t code = uint16_t(uint32_t(lParam) >> 16);
                NcLogInfo("CDlgVideoPlayer: the NVR refused the stream, code %d\n", code);
                if (m_env.message && m_env.nvr) m_env.message(m_env.nvr->ErrorText(code), LangStr(kCaptionNotice));
                // Sent here because Close asks for a stop only while m_bPlaying is set, and before
                // Close because that clears the current channel.
                StopPlayReq();
                Close();
            } else if (result == kResultTimeout) {
                // A timeout isn't matched to a view. If the wanted camera already plays, the retry
                // ends in TryStartPlay without a request.
                RetryLater();
            }
            break;
        case WM_NCLIB_END_VIEW_RES:
            if (result == kResultOk && view == m_wViewId) {
                if (ins == m_tCurChn.byNvr) NcLogInfo("CDlgVideoPlayer::OnStopPlayReq 停止浏览成功\n");
                // With the flag set the local play ends first, so m_bPlaying is 0 and the
                // TryStartPlay below asks for a start instead of another stop.
                if (m_bRestartAfterStop) {
                    m_bRestartAfterStop = 0;
                    StopLocalPlay();
                }
                TryStartPlay();
            } else if (result == kResultRefused && view == m_wViewId && ins == m_tCurChn.byNvr) {
                NcLogInfo("CDlgVideoPlayer::OnStopPlayReq停止浏览失败, ErrCode %d, 停止浏览\n",
                          int(uint32_t(lParam) >> 16));
            } else if (result == kResultTimeout) {
                NcLogInfo("CDlgVideoPlayer::OnStopPlayReq停止浏览失败, Timeout, 停止浏览\n");
                RetryLater();
            }
            break;
        case WM_NCLIB_BEG_VIEW_NTY: {
            const auto* nty = reinterpret_cast<const TBrowseParam*>(lParam);
            // ChnIdx is one byte, so only the low byte of m_wViewId is compared; the view numbers
            // have to stay within 0 to 255 to be told apart.
            if (nty && nty->tDst.ChnIdx == uint8_t(m_wViewId)) OnStartPlayNtf(ins, nty);
            break;
        }
        default: break;
    }
    return 0;
}

void CEMapVideoPlayerUI::OnStartPlayNtf(uint8_t ins, const TBrowseParam* nty) {
    if (!nty || ins != m_tCurChn.byNvr) return;
    const uint8_t dev = nty->tSrc.tDevNo.byDevId, chn = nty->tSrc.ChnIdx;
    if (dev != m_tCurChn.byDev) {
        NcLogInfo("\n\nCDlgVideoPlayer::OnStartPlayNtf 接收到的源设备id:%d, 用户浏览设备id:%d. \n\n\n", dev,
                  m_tCurChn.byDev);
        return;
    }
    // Channel 3 accepts 3 and 4, the latter being its second stream.
    if (chn != m_tCurChn.byChn && chn != m_tCurChn.byChn + 1) return;
    TBrowseParam r = *nty;
    switch (r.abyReserved[0]) {
        case EMAP_XMODE_NONE: NcLogInfo("CDlgVideoPlayer::OnStartPlayNtf交换模式: 0-都不传\n"); break;
        case EMAP_XMODE_VIDEO:
            NcLogInfo("CDlgVideoPlayer::OnStartPlayNtf交换模式: 1-视频\n");
            // A notice of video only is given the mode that was requested: if audio and video were
            // asked for, StartPlay gets 3 and switches the sound on. The change is made in the
            // copy r, since the notice itself is const.
            r.abyReserved[0] = m_byExchangeMode;
            StartPlay(r);
            break;
        case EMAP_XMODE_AUDIO: NcLogInfo("CDlgVideoPlayer::OnStartPlayNtf交换模式: 2-音频\n"); break;
        case EMAP_XMODE_AV:
            NcLogInfo("CDlgVideoPlayer::OnStartPlayNtf交换模式: 3-音视频\n");
            StartPlay(r);
            break;
        default: break;
    }
    TDevChnNo key{};
    key.tDevNo.byDevId = dev;
    key.tDevNo.byDevType = 2;
    key.bValid = 1;
    key.ChnIdx = chn;
    // A decoder can't build a picture from the middle of a group of frames, so a key frame is
    // requested to shorten the wait for the first one.
    if (m_env.nvr->SendKeyFrameCmd(ins, key) != 0)
        NcLogError("(CDlgVideoPlayer::OnStartPlayNtf)向(%d-%d-%d)发送关键帧请求失败\n", ins, dev, chn);
}

void CEMapVideoPlayerUI::StartPlay(const TBrowseParam& nty) {
    IPaneEnv* nvr = m_env.nvr;
    const uint8_t ins = m_tCurChn.byNvr;
    const uint8_t dev = nty.tSrc.tDevNo.byDevId;
    if (dev != m_tCurChn.byDev || !nvr || !nvr->NvrExists(ins) || !nvr->HasDataCache(ins)) return;
    const uint16_t version = nvr->NvrVersion(ins);
    uint16_t base = 0;
    // From this version on the back ports need the NVR's connection port base, and without it
    // nothing can be received. Older versions go on with base 0.
    if (version >= kConPortVersion && !nvr->GetConPortBase(ins, &base)) {
        NcLogError("(CBodyMediaPane::StartPlay)获取重传端口失败\n");
        return;
    }
    TPaneRcvInput in;
    in.wDstPort = nty.tDst.wReserved12;
    in.byTraMode = nty.abyReserved[1];
    in.tSocks = nvr->Socks5(ins, m_wViewId);
    in.dwNvrIp = nvr->NvrAddress(ins);
    // Forwarded streams come from the NVR, so its address is the back address; direct ones come
    // from the device and use the device's address. Another mode leaves the back address and ports
    // as TPaneRcvInput initialises them.
    if (in.byTraMode == kForwarded) {
        in.dwBackIp = in.dwNvrIp;
        in.tBack = PaneBackPorts(kForwarded, version, base, dev, nty.tSrc.ChnIdx);
        NcLogInfo("CDlgVideoPlayer::StartPlay 接收转发码流,地址:%d,端口:%d, 码流模式%d----\n", int(in.dwBackIp),
                  in.tBack.wVideo, nty.abyReserved[0]);
    } else if (in.byTraMode == kDirect) {
        in.dwBackIp = nvr->DeviceAddress(ins, dev);
        in.tBack = PaneBackPorts(kDirect, version, base, dev, nty.tSrc.ChnIdx);
        NcLogInfo("CDlgVideoPlayer::StartPlay 接收直传码流, 端口: %d, 码流模式%d\n", in.tBack.wVideo,
                  nty.abyReserved[0]);
    }
    TEMapRecvParam recv;
    recv.tAddr = PaneRcvAddr(in);
    recv.dwExchangeMode = nty.abyReserved[0];
    if (!m_pPlay->SetRecvParam(recv)) {
        NcLogError("(CDlgVideoPlayer::StartPlay)创建解码器出错\n");
        return;
    }
    TShowMargins margins;
    // The margins go to the decoder before decoding starts; without a decoder or margins this step
    // is skipped.
    if (m_pPlay->Adapter() && m_pPlay->Adapter()->m_pVxvDecoder && nvr->GetShowMargins(ins, &margins))
        m_pPlay->Adapter()->m_pVxvDecoder->SetShowMargins(margins.left, margins.top, margins.right, margins.bottom, 0);
    m_pPlay->StartDecode();
    // Mode 1, video only, switches the sound off; modes 2 and 3 switch it on.
    m_pPlay->SetAudioOn(recv.dwExchangeMode >= EMAP_XMODE_AUDIO ? 1 : 0);
    m_pPlay->SetAudioMute(0);
    m_pPlay->SetAudioVolume(255);
    SetShowState(EMAP_SHOW_NORMAL);
    // Set only here, when the NVR has announced the stream, not when the request is sent or
    // confirmed. Until then TryStartPlay may send the start again.
    m_bPlaying = 1;
    ::ShowWindow(m_pPlay->GetHWND(), SW_SHOW);
    if (m_pToolbar) m_pToolbar->AttachMediaWindow(m_pPlay.get());
    Invalidate();
}

// Returns 0 only when sending fails, which makes TryStartPlay try again. A missing camera, NVR or
// device record returns 1, as a retry is not wanted there. The local picture keeps running;
// StopLocalPlay ends it.
int CEMapVideoPlayerUI::StopPlayReq() {
    IPaneEnv* nvr = m_env.nvr;
    const uint8_t ins = m_tCurChn.byNvr;
    if (!ins || !m_tCurChn.byDev) {
        NcLogError("(CDlgVideoPlayer::StopPlayReq)m_tCurDevChn 无效\n");
        return 1;
    }
    if (!nvr || !ValidIns(ins) || !nvr->NvrExists(ins)) {
        NcLogInfo("(CDlgVideoPlayer::StopPlayReq)获取NcNvrData失败\n");
        return 1;
    }
    TBrowseParam p{};
    if (!nvr->GetDvsBaseInfo(ins, m_tCurChn.byDev, &p.tSrc)) {
        NcLogInfo("(CDlgVideoPlayer::StopPlayReq)GetEncListBase失败\n");
        return 1;
    }
    p.tSrc.bValid = 1;
    p.tSrc.ChnIdx = m_tCurChn.byChn;
    nvr->GetPortEntry(ins, m_wViewId, &p.tDst);
    // The stop names both audio and video, whichever mode the stream was started with.
    p.abyReserved[0] = EMAP_XMODE_AV;
    if (nvr->StopMonitor(ins, p) != 0) {
        NcLogError("发送停止放像请求失败\n");
        return 0;
    }
    return 1;
}

// Keeps the play window and its decoder object, so a later start finds the window ready; only
// decoding and display end.
void CEMapVideoPlayerUI::StopLocalPlay() {
    if (m_pPlay) {
        m_pPlay->StopDecode();
        if (m_pPlay->GetHWND()) ::ShowWindow(m_pPlay->GetHWND(), SW_HIDE);
    }
    m_bPlaying = 0;
    // Written directly and not through SetShowState, because UpdateTitle calls this method and
    // would be entered again.
    if (m_nShowState != EMAP_SHOW_NORMAL) m_nShowState = EMAP_SHOW_NORMAL;
    Invalidate();
}

// The stop request and the unregistering come before the channel is cleared, as StopPlayReq reads
// it. The tool bar goes before the play window it is attached to. Afterwards CreateWindows is
// needed before the next Play.
void CEMapVideoPlayerUI::Close() {
    if (GetManager()) {
        GetManager()->KillTimer(this, kTimerRetry);
        GetManager()->KillTimer(this, kTimerToolbarWait);
        GetManager()->KillTimer(this, kTimerHover);
    }
    if (m_bPlaying) StopPlayReq();
    StopLocalPlay();
    if (m_byRegistered) RegisterHost(m_byRegistered, false);
    // A call of this camera ends with its window.
    if (m_pPlay) m_pPlay->EndCall();
    if (m_pToolbar) {
        if (m_pToolbar->GetHWND()) ::DestroyWindow(m_pToolbar->GetHWND());
        m_pToolbar.reset();
    }
    m_tCurChn = TEMapChn{};
    // Without a wanted device a late reply or timer that reaches TryStartPlay sends nothing, so it
    // can't start a stream on the removed play window.
    m_tWantChn.byDev = m_tWantChn.byChn = 0;
    if (m_pPlay) {
        if (m_pPlay->GetHWND()) ::DestroyWindow(m_pPlay->GetHWND());
        m_pPlay.reset();
    }
}

void CEMapVideoPlayerUI::SetShowState(int state) {
    if (m_nShowState == state) return;
    m_nShowState = state;
    UpdateTitle();
}

// The NVR's connection comes first, then the channel, then the show state: an NVR that isn't
// synchronised hides any stream error. A name "Gate" with the status "offline" gives
// "Gate(offline)"; without a status the name stands alone, and without a camera the text is empty.
void CEMapVideoPlayerUI::UpdateTitle() {
    m_sTitle.clear();
    m_sStatus.clear();
    IPaneEnv* nvr = m_env.nvr;
    const uint8_t ins = m_tCurChn.byNvr, dev = m_tCurChn.byDev;
    if (ins && dev && nvr && nvr->NvrExists(ins)) {
        uint8_t rec[16] = {};
        if (nvr->ConnectState(ins) != kNvrSynchronised) {
            m_sTitle = "[" + nvr->NvrName(ins) + "]";
            m_sStatus = LangStr(kTextNotLoggedIn);
        } else if (!nvr->GetEncChnInfo(ins, dev, m_tCurChn.byChn, rec)) {
            m_sTitle = "[" + nvr->NvrName(ins) + "]";
            m_sStatus = LangStr(kTextNoChannel);
            if (m_pPlay && m_pPlay->IsPlaying()) StopLocalPlay();
        } else {
            m_sTitle = nvr->ChnDisplayName(ins, dev, m_tCurChn.byChn);
            // The channel record was found, so "no device" no longer holds; the state becomes
            // offline or normal by what the NVR reports now.
            if (m_nShowState == EMAP_SHOW_NO_DEVICE) {
                m_nShowState = EMAP_SHOW_NORMAL;
                if (!nvr->IsDvsOnline(ins, dev)) m_nShowState = EMAP_SHOW_OFFLINE;
            }
            if (const CTextNo text = StatusText(m_nShowState)) m_sStatus = LangStrOf(text);
        }
    }
    SetText((m_sStatus.empty() ? m_sTitle : m_sTitle + "(" + m_sStatus + ")").c_str());
    Invalidate();
}

// With two positive sizes the video is fitted into an area of that size at the control's upper
// left corner; otherwise, as with 0 and 0, into the whole control. The tool bar follows the
// control, not the given size.
void CEMapVideoPlayerUI::FitVideo(int width, int height) {
    RECT rc = m_rcItem;
    if (width > 0 && height > 0) rc = {m_rcItem.left, m_rcItem.top, m_rcItem.left + width, m_rcItem.top + height};
    const RECT video = EMapFitVideo(rc, m_dAspect);
    if (m_pPlay && m_pPlay->GetHWND())
        ::MoveWindow(m_pPlay->GetHWND(), video.left, video.top, video.right - video.left, video.bottom - video.top,
                     TRUE);
    PlaceToolbar();
}

bool CEMapVideoPlayerUI::CursorInside() const {
    POINT p{};
    ::GetCursorPos(&p);
    // m_rcItem is in the host's client coordinates, so the screen position is converted first. The
    // right and bottom edges count as outside: for 0 to 100, x = 99 is in and x = 100 is out.
    if (m_hHost) ::ScreenToClient(m_hHost, &p);
    return p.x >= m_rcItem.left && p.x < m_rcItem.right && p.y >= m_rcItem.top && p.y < m_rcItem.bottom;
}

void CEMapVideoPlayerUI::PlaceToolbar() {
    HWND bar = m_pToolbar ? m_pToolbar->GetHWND() : nullptr;
    if (!bar) return;
    if (m_rcItem.bottom - m_rcItem.top < kToolbarMinHeight) {
        ::ShowWindow(bar, SW_SHOWNOACTIVATE);
        return;
    }
    ::MoveWindow(bar, m_rcItem.left, m_rcItem.bottom - CEMapViewToolbarUI::kHeight, m_rcItem.right - m_rcItem.left,
                 CEMapViewToolbarUI::kHeight, TRUE);
    // The bar is shown without taking the focus, and the 50 ms timer then watches for the pointer
    // to leave. Hiding the bar ends the timer, so bringing it back takes a new call of
    // UpdateHover.
    if (m_bToolbarHover) {
        if (!::IsWindowVisible(bar)) ::ShowWindow(bar, SW_SHOWNOACTIVATE);
        if (GetManager()) GetManager()->SetTimer(this, kTimerHover, kHoverMs);
        m_pToolbar->UpdateButtons();
    } else {
        ::ShowWindow(bar, SW_HIDE);
        if (GetManager()) GetManager()->KillTimer(this, kTimerHover);
    }
}

void CEMapVideoPlayerUI::UpdateHover() {
    // The pointer must be inside and the manager must name this view as the hovered one, so
    // players with different view numbers don't show their bars at once.
    m_bToolbarHover = CursorInside() && m_pData && m_pData->m_nHoverPlayWnd == int32_t(m_wViewId) ? 1 : 0;
    PlaceToolbar();
}

void CEMapVideoPlayerUI::OnVideoResolution(WPARAM wParam, LPARAM) {
    // The message carries the window whose picture size changed; those of other play windows are
    // ignored.
    if (m_pPlay && reinterpret_cast<HWND>(wParam) == m_pPlay->GetHWND()) FitVideo(0, 0);
}

void CEMapVideoPlayerUI::SetPos(RECT rc, bool needInvalidate) {
    // The base class has to store the new rectangle in m_rcItem first, because FitVideo reads it.
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    FitVideo(0, 0);
}

void CEMapVideoPlayerUI::DoEvent(TEventUI& event) {
    if (event.Type != UIEVENT_TIMER || !GetManager()) return CVerticalLayoutUI::DoEvent(event);
    switch (event.wParam) {
        case kTimerRetry:
            // The timer would repeat, so it is ended first. TryStartPlay may arm it again, and
            // ending it afterwards would drop that retry.
            GetManager()->KillTimer(this, kTimerRetry);
            TryStartPlay();
            break;
        case kTimerToolbarWait:
            GetManager()->KillTimer(this, kTimerToolbarWait);
            if (m_bPlaying)
                PlaceToolbar();
            else
                GetManager()->SetTimer(this, kTimerToolbarWait, kToolbarWaitMs);
            break;
        case kTimerHover:
            // Acts only when the pointer has crossed the edge, so the bar isn't moved and redrawn
            // at every tick.
            if (CursorInside() != (m_bToolbarHover != 0)) UpdateHover();
            break;
        default: break;
    }
}

void CEMapVideoPlayerUI::PaintText(CUiCanvas* dc) {
    // While no picture plays the title says what the video is and why it does not play.
    if (m_bPlaying || m_sText.IsEmpty() || !GetManager()) return;
    RECT rc = m_rcItem;
    CRenderEngine::DrawText(dc, GetManager(), rc, m_sText.GetData(), kTitleColour, -1,
                            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}
