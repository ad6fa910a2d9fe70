/*
 * Shows one channel's live picture through an exchange of requests and answers with the NVR.
 * StartLiveView makes the decoder, checks the device and channel and sends the monitor request;
 * decoding begins only later, when the begin-view notice reaches OnBeginViewNty, which sets the
 * receive ports and plays. The end-view response releases the decoder, while WM_DESTROY sends the
 * stop request and ends the registration. The pending flag ties these steps together: while it is
 * set, neither a start nor a stop goes out.
 */
#include "client/settings/virtual/video_drag_mosaic.h"

#include <cmath>
#include <cstring>

#include "compat/win32/win32_automation.h"
#include "media/codec/decoder_types.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint8_t kModeVideo = 1, kModeAudio = 2, kModeBoth = 3;
// Places in TBrowseParam::abyReserved. The request fills both bytes and the begin-view notice is
// read at the same places.
constexpr size_t kModeAt = 0, kBackChannelAt = 1;
constexpr uint8_t kBackChannel = 1;
constexpr size_t kChnAudioAt = 15;
constexpr uint16_t kOldVersion = 5120, kConPortVersion = 7680;
constexpr uint32_t kResultOk = 0;
constexpr int kLogRefusedCode = 53507;
constexpr int kDecodeMode = 2;
constexpr float kDecodeSpeed = 1.0f;
// Payload numbers of the streams and the ones the decoder reads them as, in pairs.
constexpr uint8_t kPayloadPairs[] = {106, 106, 0, 34, 0, 31, 97, 97};
constexpr TRSParam kVideoResend{200, 500, 800, 2000};
constexpr TRSParam kAudioResend{40, 40, 40, 80};
constexpr int kDefaultPicW = 352, kDefaultPicH = 288;
constexpr int kFitOffsetX = 8, kFitOffsetY = 30;  // the preview's frame and caption
constexpr uint32_t kBlack = 0xFF000000;

// The RTCP back port of a stream the NVR forwards.
uint16_t BackPort(uint16_t version, uint16_t base, uint8_t dev, uint8_t chn) {
    // Device 1, channel 0 shows how the three ranges line up: 50998 + 2 = 51000 for old versions,
    // 50997 + 3 = 51000 for the middle ones and base + 3 - 3 = base for the newest. A device takes
    // two ports in the first form and three in the others.
    if (version < kOldVersion) return uint16_t(50998 + chn + 2 * dev);
    if (version < kConPortVersion) return uint16_t(50997 + 3 * dev + 2 * chn);
    return uint16_t(base + 3 * dev + 2 * chn - 3);
}

}  // namespace

RECT FitPictureRect(int w, int h, int picW, int picH) {
    // A side that is zero or negative would break the divisions below, so the whole area is
    // returned, with negative sides raised to 0.
    if (w <= 0 || h <= 0 || picW <= 0 || picH <= 0) return RECT{0, 0, std::max(w, 0), std::max(h, 0)};
    int fw = w, fh = h;
    // The ratios are compared by cross-multiplying in 64 bits, which avoids rounding and overflow.
    // For a 352 x 288 picture in 400 x 400, 140800 > 115200, so the width is kept and the height
    // becomes 327.
    if (int64_t(picW) * h > int64_t(w) * picH)
        fh = int(std::lround(double(w) * picH / picW));
    else
        fw = int(std::lround(double(h) * picW / picH));
    // In the same example half of the spare 73 rows is 36.5, rounded to 37, which gives {0, 37,
    // 400, 364}.
    const int x = int(std::lround((w - fw) / 2.0)), y = int(std::lround((h - fh) / 2.0));
    return RECT{x, y, x + fw, y + fh};
}

CVideoDragMosaic::CVideoDragMosaic(uint32_t key, TDragMosaicEnv env) : m_dwKey(key), m_env(std::move(env)) {}

// Covers a pane that goes away without having received its end-view response, the other place
// where the decoder is released.
CVideoDragMosaic::~CVideoDragMosaic() { ReleaseDecoder(); }

void CVideoDragMosaic::InitWindow() {
    // Registration precedes the start request so that the dispatchers already know the window when
    // the answers come. The flag makes WM_DESTROY end only a registration that was made.
    if (m_env.registerWnd && Ins() >= 1 && Ins() <= 128) {
        m_env.registerWnd(Ins(), m_hWnd, true);
        m_bRegistered = true;
    }
    StartLiveView();
}

bool CVideoDragMosaic::CreateDecoder() {
    if (m_pAdapter) return true;
    m_pAdapter = std::make_unique<CNcVxvDecoderAdapter>();
    const int made = m_pAdapter->CreateDecoder(false, m_hWnd);
    // A zero result and a missing decoder object both count as failure. The adapter is dropped
    // then, so the next start tries again from the beginning.
    if (made == 0 || !m_pAdapter->m_pVxvDecoder) {
        NcLogError("(CDlgDvsCfgMain)创建解码器失败\n");
        m_pAdapter.reset();
        return false;
    }
    NcLogInfo("(CDlgDvsCfgMain)创建解码器成功\n");
    CVxvDecoder* d = m_pAdapter->m_pVxvDecoder;
    const bool resend = m_env.resendOn && m_env.resendOn();
    // The count is in pairs, not bytes: the eight bytes of the table make four.
    d->SetVideoPayloadMap(kPayloadPairs, int(sizeof kPayloadPairs / 2));
    d->ResetVideoRSFlag(kVideoResend, resend);
    d->ResetAudioRSFlag(kAudioResend, resend);
    m_pAdapter->SetDrawCallBack(this);
    return true;
}

void CVideoDragMosaic::ReleaseDecoder() {
    if (!m_pAdapter) return;
    if (m_pAdapter->m_pVxvDecoder) m_pAdapter->m_pVxvDecoder->ClearWindow();
    m_pAdapter->Stop();
    m_pAdapter.reset();
}

void CVideoDragMosaic::StartLiveView() {
    if (m_bStartPending) return;
    // The decoder comes before the checks, so a start that is turned down below leaves an idle one
    // behind; the pane stays black because Decoding() is still false.
    if (!CreateDecoder()) return;
    const uint8_t ins = Ins(), dev = Dev(), chn = Chn();
    if (ins < 1 || ins > 128 || !m_env.nvrKnown || !m_env.nvrKnown(ins)) return;
    if (m_env.lowBandwidth && m_env.lowBandwidth(ins)) {
        NcLogInfo("低带宽，不进行视频浏览\n");
        return;
    }
    if (!m_env.devOnline || !m_env.devOnline(ins, dev)) {
        NcLogInfo("设备不在线，或者不存在，不能进行放像\n");
        return;
    }
    uint8_t rec[16] = {};
    if (!m_env.chnRecord || !m_env.chnRecord(ins, dev, chn, rec)) {
        NcLogInfo("放像时获取通道信息失败，不能进行放像\n");
        return;
    }
    TDevInfo info;
    if (m_env.devRecord) m_env.devRecord(ins, dev, &info);
    NcLogInfo("-0-----------------------------------------ChnId = %d \n", chn);
    TBrowseParam param;
    // The channel record opens with the source's device and channel number, so its head is copied
    // as it stands.
    std::memcpy(&param.tSrc, rec, sizeof param.tSrc);
    // Without the play-window record the request would have no destination, so none is sent.
    if (!m_env.playWndRecord || !m_env.playWndRecord(ins, byPlayIndex, &param.tDst)) return;
    param.abyReserved[kModeAt] = rec[kChnAudioAt] ? kModeBoth : kModeVideo;
    param.abyReserved[kBackChannelAt] = kBackChannel;
    if (m_env.tryNat) m_env.tryNat(ins, param.tDst.wReserved12);
    // Zero means the request went out. The pending flag is set only after that, so a failed start
    // can be repeated at once.
    if (!m_env.startMonitor || m_env.startMonitor(ins, param) != 0) {
        NcLogError("开启视频浏览失败，不能进行视频浏览---\n");
        return;
    }
    m_bStartPending = true;
}

void CVideoDragMosaic::StopLiveView() {
    if (m_bStartPending) return;
    const uint8_t ins = Ins(), dev = Dev();
    if (!m_env.nvrKnown || !m_env.nvrKnown(ins)) {
        NcLogError("(CDlgDvsCfgMain::StopLiveViewReq)获取NcNvrData失败\n");
        return;
    }
    TDevInfo info;
    // The stop builds its source from the device record, not from the channel record as the start
    // does, so this lookup has to succeed.
    if (!m_env.devRecord || !m_env.devRecord(ins, dev, &info)) {
        NcLogError("(CDlgDvsCfgMain::StopLiveViewReq)GetEncListBase失败\n");
        return;
    }
    TBrowseParam param;
    // A channel the device record does not have gives a request naming no channel: none is sent.
    if (MakeDevChnNo(&param.tSrc, Chn(), info) != 1) {
        NcLogError("(CDlgDvsCfgMain::StopLiveViewReq)通道 %d 不在设备 %d 上，不发送停止浏览请求\n", Chn(), dev);
        return;
    }
    if (m_env.playWndRecord) m_env.playWndRecord(ins, byPlayIndex, &param.tDst);
    // The stop names video and audio together, whichever of them the start asked for.
    param.abyReserved[kModeAt] = kModeBoth;
    if (!m_env.stopMonitor || m_env.stopMonitor(ins, param) != 0)
        NcLogError("[前端参数设置]发送停止浏览请求失败，不能进行视频浏览!----\n");
}

void CVideoDragMosaic::OnBeginViewNty(uint32_t result, const TBrowseParam* nty) {
    if (!nty) return;
    if (result != kResultOk) {
        NcLogInfo("CDlgDvsCfgMain 浏览失败 源设备id:%d, 用户浏览设备id:%d, ErrCode=%d.\n", nty->tSrc.tDevNo.byDevId,
                  Dev(), kLogRefusedCode);
        return;
    }
    // A notice for another play window is not this pane's.
    if (nty->tDst.ChnIdx != byPlayIndex) return;
    const uint8_t ins = Ins();
    if (!m_pAdapter || !m_pAdapter->m_pVxvDecoder || nty->tSrc.tDevNo.byDevId != Dev() || !m_env.nvrKnown ||
        !m_env.nvrKnown(ins))
        return;
    const uint8_t mode = nty->abyReserved[kModeAt];
    const uint8_t dev = nty->tSrc.tDevNo.byDevId, chn = nty->tSrc.ChnIdx;
    const uint16_t port = nty->tDst.wReserved12;
    const uint32_t nvrIp = m_env.nvrAddress ? m_env.nvrAddress(ins) : 0;
    TMediaRcvAddr addr{};
    // Four consecutive ports follow from the first: 6000 would give video RTP 6000 and RTCP 6001,
    // audio RTP 6002 and RTCP 6003.
    addr.tVideoRtp = {port, 0};
    addr.tVideoRtcp = {uint16_t(port + 1), 0};
    addr.tAudioRtp = {uint16_t(port + 2), 0};
    addr.tAudioRtcp = {uint16_t(port + 3), 0};
    addr.dwSenderIp = nvrIp;
    if (nty->abyReserved[kBackChannelAt] == kBackChannel) {
        const uint16_t version = m_env.nvrVersion ? m_env.nvrVersion(ins) : 0;
        uint16_t base = 0;
        // Only the newest port formula uses the base. If it can't be read, the method ends before
        // the decoder gets any address.
        if (version >= kConPortVersion && (!m_env.conPortBase || !m_env.conPortBase(ins, &base))) {
            NcLogError("[CDlgDvsCfgMain]获取重传端口失败\n");
            return;
        }
        addr.tVideoBack = {BackPort(version, base, dev, chn), nvrIp};
    }
    if (mode != kModeVideo && mode != kModeBoth) return;
    CVxvDecoder* d = m_pAdapter->m_pVxvDecoder;
    d->SetShowMargins(0, 0, 0, 0, 0);
    m_pAdapter->SetNetParam(addr);
    d->SetDecodeMode(kDecodeMode, kDecodeSpeed);
    if (!m_pAdapter->PlayVideo()) return;
    NcLogInfo("[CDlgDvsCfgMain] 开始浏览\n");
    d->SetAudioMute(TRUE);
    TDevChnNo key{};
    key.tDevNo.byDevId = dev;
    key.tDevNo.byDevType = 2;
    key.bValid = 1;
    key.ChnIdx = chn;
    // Decoding can begin only at a key frame, so one is requested now instead of waiting for the
    // next regular one.
    if (m_env.sendKeyFrame) m_env.sendKeyFrame(ins, key);
}

void CVideoDragMosaic::FitToPicture(LPARAM size) {
    int pw = LOWORD(size), ph = HIWORD(size);
    if (pw == 0 || ph == 0) {
        pw = kDefaultPicW;
        ph = kDefaultPicH;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The fitted rectangle is relative to the client area and is then shifted into the parent. For
    // 400 x 400 and an unknown picture size, {0, 37, 400, 364} puts the window at (8, 67) with
    // size 400 x 327.
    const RECT r = FitPictureRect(client.right - client.left, client.bottom - client.top, pw, ph);
    ::SetWindowPos(m_hWnd, nullptr, r.left + kFitOffsetX, r.top + kFitOffsetY, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER);
}

void CVideoDragMosaic::PaintBlack() {
    // BeginPaint and EndPaint are needed even when nothing is drawn: they validate the window, and
    // without them WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    // The decoder draws each picture over the whole window; until then it stays black.
    if (!Decoding()) {
        corvane::win32::SurfaceLock lock;
        if (corvane::win32::LockWindowSurface(m_hWnd, &lock)) {
            for (int y = 0; y < lock.height; ++y) std::fill_n(lock.pixels + size_t(y) * lock.pitch, lock.width, kBlack);
            corvane::win32::UnlockWindowSurface(m_hWnd, true);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CVideoDragMosaic::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_PAINT: PaintBlack(); return 0;
        // Reports the background as erased, so it isn't filled between pictures and doesn't
        // flicker.
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        // The parent gets the mouse messages, with lParam still in this window's client
        // coordinates.
        case WM_LBUTTONUP: ::PostMessageA(::GetParent(m_hWnd), uMsg, wParam, lParam); return 0;
        case WM_NCLIB_DISC_OSP_NTY: CloseWith(2); return 0;
        case WM_NCLIB_BEG_VIEW_RES: m_bStartPending = false; return 0;
        case WM_NCLIB_END_VIEW_RES:
            // The low word of lParam is the play index; the end of another pane's stream must not
            // release this decoder.
            if ((lParam & 0xFFFF) == byPlayIndex) {
                ReleaseDecoder();
                NcLogInfo("[ISupportVideoPage] 停止浏览\n");
                m_bStartPending = false;
            }
            return 0;
        case WM_NCLIB_BEG_VIEW_NTY:
            OnBeginViewNty(uint32_t(wParam & 0xFFFF), reinterpret_cast<const TBrowseParam*>(lParam));
            return 0;
        case WM_VIDEO_RESOLUTION_CHANGED:
            if (bFitVideo) FitToPicture(lParam);
            return 0;
        case WM_DESTROY:
            // The stop request goes first, while the window is still registered; the message then
            // continues to the base class.
            StopLiveView();
            if (m_bRegistered && m_env.registerWnd) m_env.registerWnd(Ins(), m_hWnd, false);
            m_bRegistered = false;
            break;
        default: break;
    }
    return CDialogBase::HandleMessage(uMsg, wParam, lParam);
}
