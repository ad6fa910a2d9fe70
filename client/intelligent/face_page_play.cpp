// The NVR side of the face page's monitor area: the live stream of one camera as view 99,
// requested through the NVR's live-view dispatcher and drawn by a decoder of its own.
#include <cstring>
#include <memory>

#include "client/intelligent/face_page_play.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nc_vxv_decoder_adapter.h"
#include "client/liveview/pane_browse_info.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nclib_app.h"

namespace {

constexpr uint32_t kView = 99;
constexpr size_t kMinorFlagAt = 80;  // byte of the device's cache entry
constexpr uint8_t kModeVideo = 1, kModeAudio = 2, kModeBoth = 3;
constexpr uint16_t kConPortVersion = 7680;
constexpr size_t kNtyPortAt = 28;
// Payload numbers of the streams and the ones the decoder reads them as, in pairs.
constexpr uint8_t kPayloadPairs[] = {106, 106, 0, 34, 0, 31, 97, 97};
constexpr int kMarginTop = 0, kMarginBottom = 1, kMarginLeft = 2, kMarginRight = 3;

struct TPlayState {
    HWND wnd = nullptr;
    CNcVxvDecoderAdapter decoder;
    bool haveDecoder = false;
};

// The source and destination of view 99's request for a camera's first channel.
bool BrowseParam(CNCLibData* lib, uint8_t dev, bool start, TBrowseParam* param) {
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
    TDevFullInfo info;
    const bool haveInfo = lib->GetDvsInfo(dev, &info) == 1;
    if (lib->GetEncChnInfo(0, dev, chn) != 1) return false;
    *param = TBrowseParam{};
    std::memcpy(&param->tSrc, chn, sizeof param->tSrc);
    if (start && !(haveInfo && reinterpret_cast<const uint8_t*>(&info.tInfo)[kMinorFlagAt] == 1))
        param->tSrc.ChnIdx = uint8_t(param->tSrc.ChnIdx + 1);
    uint8_t dst[16] = {};
    if (!lib->GetMonitorDst(kView, dst)) return false;
    std::memcpy(&param->tDst, dst, sizeof param->tDst);
    return true;
}

}  // namespace

TFRPlayEnv FacePlayEnv(std::function<CNcLocalDataCenter*()> dataCenter) {
    auto state = std::make_shared<TPlayState>();
    auto nvr = [dataCenter](int ins) -> CNcNvrData* {
        CNcLocalDataCenter* dc = dataCenter();
        return dc && ins >= 1 && ins <= 128 ? dc->GetNvrData(uint16_t(ins)) : nullptr;
    };
    auto video = [nvr, state](int ins) -> IVideoDisp* {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* m = data ? data->GetManagerDisp() : nullptr;
        IVideoDisp* v = m ? m->GetVideoDisp() : nullptr;
        if (v && state->wnd) v->SetWnd(reinterpret_cast<uintptr_t>(state->wnd));
        return v;
    };
    TFRPlayEnv env;
    env.attach = [state](HWND wnd) {
        state->wnd = wnd;
        const int made = state->decoder.CreateDecoder(false, wnd);
        state->haveDecoder = made == 1 || made == -1;
        if (made == 1) NcLogInfo("(CFRContainerMonitorCtrl::InitContainerMonitorInfo)创建解码器成功\n");
        if (made == -1) NcLogInfo("(CFRContainerMonitorCtrl::InitContainerMonitorInfo)创建音频解码器失败，但仍继续\n");
        if (!state->haveDecoder) {
            NcLogInfo("(CFRContainerMonitorCtrl::InitContainerMonitorInfo)创建解码器失败\n");
            return;
        }
        if (CVxvDecoder* d = state->decoder.m_pVxvDecoder) {
            d->SetVideoPayloadMap(kPayloadPairs, int(sizeof kPayloadPairs / 2));
            // Lost video packets are asked for again as the library's resend switch says, lost
            // audio packets always (as in the live panes).
            d->ResetVideoRSFlag(TRSParam{200, 500, 800, 2000}, g_bNcNetRetrans);
            d->ResetAudioRSFlag(TRSParam{40, 40, 40, 80}, 1);
        }
    };
    env.nvrExists = [nvr](int ins) { return nvr(ins) != nullptr; };
    env.startStream = [nvr, video](int ins, int dev) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        TBrowseParam param;
        if (!lib || !BrowseParam(lib, uint8_t(dev), true, &param)) return -1;
        const bool audio =
            !(g_pNcGlobal && g_pNcGlobal->GetAudioClose()) && reinterpret_cast<const uint8_t*>(&param.tSrc)[15];
        param.abyReserved[BP_MODE] = audio ? kModeBoth : kModeVideo;
        IVideoDisp* v = video(ins);
        if (!v) return -1;
        NcLogInfo("CFRContainerMonitorCtrl::StartMonitor 申请码流, 码流模式%d----\n", param.abyReserved[BP_MODE]);
        NcLibStreamPortTryNat(uint16_t(ins), param.tDst.wReserved12);
        return v->StartMonitor(param, 0);
    };
    env.stopStream = [nvr, video](int ins, int dev) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        if (!lib) {
            NcLogInfo("(CFRContainerMonitorCtrl::StopMonitor)获取NcNvrData失败\n");
            return -1;
        }
        IVideoDisp* v = video(ins);
        TDevInfo base;
        if (lib->GetDvsBaseInfo(uint8_t(dev), &base) != 1) {
            NcLogInfo("(CFRContainerMonitorCtrl::StopMonitor)GetEncListBase失败\n");
            return -1;
        }
        TBrowseParam param;
        if (!BrowseParam(lib, uint8_t(dev), false, &param) || !v) return -1;
        param.abyReserved[BP_MODE] = kModeBoth;
        const int rc = v->StopMonitor(param, 0);
        if (rc != 0) NcLogInfo("发送停止码流请求失败\n");
        return rc;
    };
    env.unregister = [nvr, state](int ins) {
        CNcNvrData* data = nvr(ins);
        IManagerDisp* m = data ? data->GetManagerDisp() : nullptr;
        IVideoDisp* v = m ? m->GetVideoDisp() : nullptr;
        if (v && state->wnd) v->UnSetWnd(reinterpret_cast<uintptr_t>(state->wnd));
    };
    env.startDecode = [nvr, state](int ins, const uint8_t* nty) {
        CNcNvrData* data = nvr(ins);
        CNCLibData* lib = data ? data->GetLibData() : nullptr;
        if (!lib || !state->haveDecoder) return false;
        TBrowseParam reply;
        std::memcpy(&reply, nty, sizeof reply);
        const uint8_t mode = reply.abyReserved[BP_MODE], kind = reply.abyReserved[BP_TRAMODE];
        const uint8_t dev = reply.tSrc.tDevNo.byDevId, chn = reply.tSrc.ChnIdx;
        const uint32_t version = lib->GetNvrVersion();
        uint16_t base = 0;
        if (version >= kConPortVersion) {
            IManagerDisp* m = data->GetManagerDisp();
            INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
            uint8_t rec[6] = {};
            if (!disp || disp->GetNcConPortInfo30(rec) != 0) {
                NcLogInfo("CFRMonitorPlayWnd::SetAndStartDeocode 获取重传端口失败\n");
                return false;
            }
            std::memcpy(&base, rec, sizeof base);
        }
        TFRRcvInput in;
        std::memcpy(&in.firstPort, nty + kNtyPortAt, sizeof in.firstPort);
        in.mode = mode;
        in.kind = kind;
        in.nvrIp = lib->GetNvrIp();
        TDevInfo info;
        if (kind == kFRStreamDirect && lib->GetDvsBaseInfo(dev, &info) == 1) in.cameraIp = info.dwIpAddr;
        in.back = FRBackPorts(version, base, dev, chn, kind);
        TNcSock5Block block{};
        if (lib->GetConnProxyBlock(&block) == 1 && block.dwUseProxy) {
            in.relaySwitch = 1;
            in.relayIp = block.dwProxyIp;
            lib->GetChnRelayPorts(kView, in.relayPorts);
        }
        if (kind == kFRStreamForwarded)
            NcLogInfo("CFRMonitorPlayWnd::SetAndStartDeocode 接收转发码流,地址:%d,端口:%d, 码流模式%d----\n",
                      int(in.nvrIp), int(in.back.video), int(mode));
        if (kind == kFRStreamDirect)
            NcLogInfo("CFRMonitorPlayWnd::SetAndStartDeocode 接收直传码流, 端口: %d, 码流模式%d\n", int(in.back.video),
                      int(mode));
        state->decoder.SetNetParam(FRRcvAddr(in));
        // The NVR's display margins (kept as top, bottom, left, right) cut the picture's edges.
        uint32_t margins[4] = {};
        lib->GetShowMargins(margins);
        if (CVxvDecoder* d = state->decoder.m_pVxvDecoder)
            d->SetShowMargins(int(margins[kMarginLeft]), int(margins[kMarginTop]), int(margins[kMarginRight]),
                              int(margins[kMarginBottom]), 0);
        NcLogInfo("CFRMonitorPlayWnd::SetAndStartDeocode 设置句柄 %d\n", int(reinterpret_cast<intptr_t>(state->wnd)));
        if (!state->decoder.SetPlayHwnd(state->wnd))
            NcLogInfo("CFRMonitorPlayWnd::SetAndStartDeocode 设置句柄失败 %d\n",
                      int(reinterpret_cast<intptr_t>(state->wnd)));
        if (mode == 0) return true;
        if (state->decoder.Play(mode == kModeVideo || mode == kModeBoth, mode == kModeAudio || mode == kModeBoth) == 0)
            return false;
        IManagerDisp* m = data->GetManagerDisp();
        if (IVideoDisp* v = m ? m->GetVideoDisp() : nullptr) {
            TDevChnNo key{};
            key.tDevNo.byDevId = dev;
            key.tDevNo.byDevType = 2;
            key.bValid = 1;
            key.ChnIdx = chn;
            TNcChnEntry entry;
            std::memcpy(static_cast<void*>(&entry), &key, sizeof entry);
            if (v->SendKeyFrameCmd(entry) != 0)
                NcLogInfo("CFRMonitorPlayWnd::StartPlay(%d-%d-%d)发送关键帧请求失败\n", ins, dev, chn);
        }
        return true;
    };
    env.stopDecode = [state] {
        if (!state->haveDecoder) return;
        state->decoder.Stop();
        if (state->decoder.m_pVxvDecoder) state->decoder.m_pVxvDecoder->ClearWindow();
    };
    return env;
}
