#include "client/devicecfg/dvs_live_preview.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/devicecfg/dvs_video_page.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint32_t kResultOk = 0, kResultRefused = 51;
constexpr uint32_t kViewFailedCode = 53507;
constexpr uint8_t kRelayed = 1, kDirect = 2;
constexpr uint8_t kVideoOnly = 1, kVideoAndAudio = 3;
constexpr size_t kChnIndexAt = 5, kChnAudioAt = 15;
constexpr uint32_t kPortFormV2 = 5120, kPortFormV3 = 7680;
constexpr int kClosePumpRounds = 999;
constexpr uint8_t kPayloadMap[] = {106, 106, 0, 34, 0, 31, 97, 97};
constexpr TRSParam kVideoResend{200, 500, 800, 2000}, kAudioResend{40, 40, 40, 80};
constexpr int kAdaptiveRate = 2;

// The marks painted over each decoded frame: called on the decoder's drawing thread.
class CPreviewOverlay : public IVideoAddDraw {
public:
    void OnVideoDraw(uintptr_t dc) override {
        if (CWndAreasEdit* edit = m_pEdit.load()) edit->Draw(reinterpret_cast<corvane::draw::DrawContext*>(dc));
    }
    std::atomic<CWndAreasEdit*> m_pEdit{nullptr};
};

struct TPreviewState {
    CWndAreasEdit* wnd = nullptr;
    std::unique_ptr<CNcVxvDecoderAdapter> decoder;
    uint8_t previewed = 0;
    // The device and channel the running stream was asked for: the stop names them.
    uint8_t askedDev = 0, askedChn = 0;
    UINT_PTR stopTimer = 0;
    HWND timerWnd = nullptr;
    CPreviewOverlay overlay;
};

TPreviewState& State() {
    static TPreviewState s;
    return s;
}

bool HasDecoder() { return State().decoder && State().decoder->m_pVxvDecoder; }

HWND DialogOf(CDvsVideoPage* page) { return page ? page->DialogWnd() : nullptr; }

void KillStopTimer(HWND dialog) {
    TPreviewState& s = State();
    if (s.stopTimer) ::KillTimer(s.timerWnd ? s.timerWnd : dialog, CDlgDvsCfgMain::kStopTimer);
    s.stopTimer = 0;
    s.timerWnd = nullptr;
}

}  // namespace

void CDlgDvsCfgMain::Reset() {
    TPreviewState& s = State();
    s.overlay.m_pEdit = nullptr;
    s.decoder.reset();
    s.wnd = nullptr;
    s.previewed = s.askedDev = s.askedChn = 0;
    s.stopTimer = 0;
    s.timerWnd = nullptr;
}

void CDlgDvsCfgMain::SetPreviewWindow(CWndAreasEdit* wnd) {
    State().wnd = wnd;
    if (HasDecoder() && wnd && ::IsWindow(*wnd)) {
        State().decoder->SetPlayHwnd(*wnd);
        State().overlay.m_pEdit = wnd;
    }
}

uint8_t CDlgDvsCfgMain::PreviewedDevice() { return State().previewed; }
bool CDlgDvsCfgMain::StopPending() { return State().stopTimer != 0; }
CNcVxvDecoderAdapter* CDlgDvsCfgMain::Decoder() { return State().decoder.get(); }

uint16_t CDlgDvsCfgMain::BackPort(uint8_t transfer, uint32_t version, uint16_t relayBase, uint8_t dev, uint8_t chn) {
    if (transfer == kDirect) return uint16_t(4 * chn - 5535);
    if (version < kPortFormV2) return uint16_t(2 * dev + chn - 14538);
    if (version < kPortFormV3) return uint16_t(3 * dev + 2 * chn - 14539);
    return uint16_t(3 * dev + 2 * chn + relayBase - 3);
}

bool CDlgDvsCfgMain::OnPreviewMessage(CDvsVideoPage* page, const TNotifyUI& msg) {
    if (msg.pSender || !msg.sType.IsEmpty()) return false;
    // Every page sees the dialog's messages: the page whose editor takes the picture answers
    // them, so that one tick sends one request and one announcement plays once.
    if (!page || page->Editor() != State().wnd) return false;
    const uint32_t result = uint32_t(msg.wParam) & 0xFFFF;
    switch (msg.dwTimestamp) {
        case WM_TIMER:
            if (msg.wParam == kPreviewTimer) {
                OnPreviewTimer(page);
            } else if (msg.wParam == kStopTimer && StopPending()) {
                // No answer to the stop: the preview may start again.
                KillStopTimer(DialogOf(page));
            }
            break;
        case WM_NCLIB_BEG_VIEW_RES: OnBeginViewRes(result, uintptr_t(msg.lParam)); break;
        case WM_NCLIB_BEG_VIEW_NTY:
            OnBeginViewNty(reinterpret_cast<const TBrowseParam*>(msg.lParam), result, page);
            break;
        case WM_NCLIB_END_VIEW_RES: OnEndViewRes(result, uintptr_t(msg.lParam), page); break;
        default: break;
    }
    return false;
}

void CDlgDvsCfgMain::OnPreviewTimer(CDvsVideoPage* page) {
    if (!page) return;
    CWndAreasEdit* wnd = State().wnd;
    const uint8_t dev = page->Context().dvsId;
    if (wnd && ::IsWindow(*wnd) && ::IsWindowVisible(*wnd) && (State().previewed == 0 || State().previewed == dev))
        StartLiveViewReq(wnd, page);
    else
        StopLiveViewReq(page);
}

bool CDlgDvsCfgMain::CreatePreviewDecoder(CWndAreasEdit* wnd) {
    TPreviewState& s = State();
    s.decoder = std::make_unique<CNcVxvDecoderAdapter>();
    if (!s.decoder->CreateDecoder(false, *wnd)) {
        UikitLogError("(CDlgDvsCfgMain)创建解码器失败\n");
        return false;
    }
    UikitLogInfo("(CDlgDvsCfgMain)创建解码器成功\n");
    CVxvDecoder* dec = s.decoder->m_pVxvDecoder;
    dec->SetVideoPayloadMap(kPayloadMap, int(sizeof kPayloadMap / 2));
    dec->ResetVideoRSFlag(kVideoResend, g_bNcNetRetrans);
    dec->ResetAudioRSFlag(kAudioResend, g_bNcNetRetrans);
    return true;
}

bool CDlgDvsCfgMain::StartLiveViewReq(CWndAreasEdit* wnd, CDvsVideoPage* page) {
    TPreviewState& s = State();
    if (StopPending()) return true;
    if (!wnd || !page) return false;
    // An adapter whose decoder could not be made is made again.
    if (HasDecoder()) {
        s.decoder->SetPlayHwnd(*wnd);
    } else if (!CreatePreviewDecoder(wnd)) {
        UikitLogError("[CDlgDvsCfgMain::StartLiveViewReq]创建解码器失败\n");
        return false;
    }
    s.overlay.m_pEdit = wnd;
    s.decoder->SetDrawCallBack(&s.overlay);
    if (s.previewed) return true;
    const TDvsCfgEnv* env = page->Env();
    const TDvsPageContext& ctx = page->Context();
    if (!page->NvrOk() || !env) return false;
    if (env->lowBandwidth && env->lowBandwidth(ctx.insId)) {
        UikitLogInfo("[CDlgDvsCfgMain::StartLiveViewReq]当前带宽低，不能进行视频浏览!----\n");
        return false;
    }
    TDvsCfgDevice dev;
    if (!env->device || !env->device(ctx.insId, ctx.dvsId, &dev) || !dev.online) {
        UikitLogInfo("[CDlgDvsCfgMain::StartLiveViewReq]设备不在线或不存在，不能进行视频浏览!----\n");
        return false;
    }
    uint8_t chn[16] = {};
    if (!env->encChnInfo || !env->encChnInfo(ctx.insId, ctx.dvsId, ctx.chnId, chn)) {
        UikitLogInfo("[CDlgDvsCfgMain::StartLiveViewReq]获取不到设备通道信息，不能进行视频浏览!----\n");
        return false;
    }
    // A device with a second stream is previewed from it.
    if (dev.secondStream == 1) chn[kChnIndexAt] = uint8_t(chn[kChnIndexAt] + 1);
    uint8_t dst[16] = {};
    if (!env->monitorDst || !env->monitorDst(ctx.insId, kPreviewDst, dst)) {
        UikitLogInfo("[CDlgDvsCfgMain::StartLiveViewReq]没有浏览目的地址，不能进行视频浏览!----\n");
        return false;
    }
    TBrowseParam req{};
    std::memcpy(&req.tSrc, chn, sizeof req.tSrc);
    std::memcpy(&req.tDst, dst, sizeof req.tDst);
    req.abyReserved[0] = chn[kChnAudioAt] ? kVideoAndAudio : kVideoOnly;
    if (env->tryNat) env->tryNat(ctx.insId, req.tDst.wReserved12);
    if (!env->startMonitor || env->startMonitor(ctx.insId, req) != 0) {
        UikitLogError("[前端参数设置]发送开启浏览请求失败，不能进行视频浏览!----\n");
        return false;
    }
    s.askedDev = ctx.dvsId;
    s.askedChn = ctx.chnId;
    UikitLogInfo("[前端参数设置]----ID:%d----- 发送开启浏览请求成功----\n", ctx.dvsId);
    return true;
}

void CDlgDvsCfgMain::OnBeginViewNty(const TBrowseParam* rec, uint32_t result, CDvsVideoPage* page) {
    if (!rec || !page) return;
    if (result != kResultOk) {
        UikitLogInfo("CDlgDvsCfgMain 浏览失败 源设备id:%d, 用户浏览设备id:%d, ErrCode=%d.\n", rec->tSrc.tDevNo.byDevId,
                     page->Context().dvsId, int(kViewFailedCode));
        return;
    }
    if (rec->tDst.ChnIdx != kPreviewDst) return;
    const TBrowseParam copy = *rec;
    StartReceive(copy, page);
}

void CDlgDvsCfgMain::StartReceive(const TBrowseParam& rec, CDvsVideoPage* page) {
    TPreviewState& s = State();
    const TDvsCfgEnv* env = page->Env();
    if (!HasDecoder() || !page->NvrOk() || !env) return;
    const uint8_t ins = page->Context().insId;
    const uint8_t a = rec.tSrc.tDevNo.byDevId, b = rec.tSrc.ChnIdx;
    const uint8_t kind = rec.abyReserved[0];
    TMediaRcvAddr addr{};
    addr.tVideoRtp.wPort = rec.tDst.wReserved12;
    addr.tVideoRtcp.wPort = uint16_t(rec.tDst.wReserved12 + 1);
    const uint8_t transfer = rec.abyReserved[1];
    if (transfer == kRelayed) {
        const uint32_t version = page->Version();
        uint16_t base = 0;
        if (version >= kPortFormV3 && (!env->relayPortBase || !env->relayPortBase(ins, &base))) {
            UikitLogError("[CDlgDvsCfgMain]获取重传端口失败\n");
            return;
        }
        const uint32_t ip = env->nvrMediaIp ? env->nvrMediaIp(ins) : 0;
        addr.tVideoBack = {BackPort(kRelayed, version, base, a, b), ip};
        addr.dwSenderIp = ip;
        UikitLogInfo("[CDlgDvsCfgMain]接收转发码流,地址:%u,端口:%d----\n", ip, addr.tVideoBack.wPort);
    } else if (transfer == kDirect) {
        TDvsCfgDevice dev;
        if (env->device && env->device(ins, a, &dev)) {
            const uint32_t ip = env->deviceIp ? env->deviceIp(ins, a) : 0;
            addr.tVideoBack = {BackPort(kDirect, 0, 0, a, b), ip};
            addr.dwSenderIp = ip;
            UikitLogInfo("[CDlgDvsCfgMain]接收直传码流, 端口: %d\n", addr.tVideoBack.wPort);
        }
    }
    // Through a SOCKS5 relay the stream comes from the relay, on the ports it keeps for the
    // preview's destination.
    TDvsCfgRelay relay;
    if (env->socksRelay && env->socksRelay(ins, kPreviewDst, &relay) && relay.dwProxyIp != 0) {
        addr.dwRelayMode = 1;
        addr.dwRelayIp = relay.dwProxyIp;
        addr.wRelayVideoPort = relay.wVideoPort;
        addr.wRelayAudioPort = relay.wAudioPort;
        addr.dwSenderIp = relay.dwProxyIp;
    }
    // Only video streams are played.
    if (kind == kVideoOnly || kind == kVideoAndAudio) {
        CVxvDecoder* dec = s.decoder->m_pVxvDecoder;
        dec->SetShowMargins(0, 0, 0, 0, 0);
        s.decoder->SetNetParam(addr);
        dec->SetDecodeMode(kAdaptiveRate, 1.0f);
        if (s.decoder->PlayVideo()) {
            UikitLogInfo("[CDlgDvsCfgMain] 开始浏览\n");
            s.previewed = a;
            KillStopTimer(DialogOf(page));
        }
    }
    if (HasDecoder()) {
        if (s.decoder->m_pVxvDecoder->SetDecKeyFrameOnly(0) == 0) s.decoder->m_bAudioPlay = 0;
        s.decoder->m_pVxvDecoder->SetAudioMute(1);
    }
}

bool CDlgDvsCfgMain::StopLiveViewReq(CDvsVideoPage* page) {
    TPreviewState& s = State();
    if (StopPending() || s.previewed == 0 || !page) return true;
    const TDvsCfgEnv* env = page->Env();
    const uint8_t ins = page->Context().insId;
    if (!page->NvrOk() || !env) {
        UikitLogInfo("(CDlgDvsCfgMain::StopLiveViewReq)获取NcNvrData失败\n");
        return true;
    }
    // The stream of the device previewed is stopped, also once the page shows another one.
    TDvsCfgDevice dev;
    if (!env->device || !env->device(ins, s.askedDev, &dev)) {
        UikitLogInfo("(CDlgDvsCfgMain::StopLiveViewReq)GetEncListBase失败\n");
        return true;
    }
    TBrowseParam req{};
    req.tSrc.tDevNo.byDevType = 255;
    uint8_t no[4] = {};
    if (env->devNo && env->devNo(ins, s.askedDev, no)) {
        std::memcpy(&req.tSrc.tDevNo, no, sizeof no);
        req.tSrc.bValid = 1;
        req.tSrc.ChnIdx = s.askedChn;
    }
    uint8_t dst[16] = {};
    if (env->monitorDst) env->monitorDst(ins, kPreviewDst, dst);
    std::memcpy(&req.tDst, dst, sizeof req.tDst);
    req.abyReserved[0] = kVideoAndAudio;
    if (!env->stopMonitor || env->stopMonitor(ins, req) != 0) {
        UikitLogError("[前端参数设置]发送停止浏览请求失败，不能进行视频浏览!----\n");
        return false;
    }
    UikitLogInfo("[前端参数设置]---ID:%d---- 发送停止浏览请求成功----\n", s.previewed);
    s.timerWnd = DialogOf(page);
    s.stopTimer = ::SetTimer(s.timerWnd, kStopTimer, kStopWaitMs, nullptr);
    if (!s.stopTimer) s.stopTimer = kStopTimer;
    return true;
}

void CDlgDvsCfgMain::OnEndViewRes(uint32_t result, uintptr_t user, CDvsVideoPage* page) {
    if (!HasDecoder() || user != kPreviewDst) return;
    if (result == kResultOk) {
        if (State().decoder->m_bAudioPlay) State().decoder->m_pVxvDecoder->StopAudioDec();
        StopPreviewDecoder(page);
    } else if (result == kResultRefused) {
        KillStopTimer(DialogOf(page));
    }
}

void CDlgDvsCfgMain::OnBeginViewRes(uint32_t result, uintptr_t user) {
    if (user == kPreviewDst && result == kResultRefused) KillStopTimer(nullptr);
}

void CDlgDvsCfgMain::StopPreviewDecoder(CDvsVideoPage* page) {
    TPreviewState& s = State();
    if (s.decoder) {
        s.overlay.m_pEdit = nullptr;
        if (s.decoder->m_pVxvDecoder) s.decoder->m_pVxvDecoder->ClearWindow();
        s.decoder->Stop();
        UikitLogInfo("[ISupportVideoPage] 停止浏览\n");
        s.decoder.reset();
    }
    s.previewed = 0;
    KillStopTimer(DialogOf(page));
}

void CDlgDvsCfgMain::ClosePreview(CDvsVideoPage* page) {
    HWND dialog = DialogOf(page);
    if (dialog) ::KillTimer(dialog, kPreviewTimer);
    if (!StopPending()) {
        StopLiveViewReq(page);
        // The answer to the stop may already wait in the queue.
        MSG m;
        for (int i = 0; i < kClosePumpRounds && StopPending(); ++i) {
            if (!::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) break;
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    KillStopTimer(dialog);
    StopPreviewDecoder(page);
}
