#include "client/intelligent/fr_monitor_play_wnd.h"

#include <cstdio>

#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

constexpr uint32_t kResultOk = 0;
constexpr uint32_t kResultTimeout = 1;
constexpr uint32_t kResultRefused = 51;
constexpr size_t kNtyDevAt = 0, kNtyViewAt = 21;

}  // namespace

TFRBackPorts FRBackPorts(uint32_t version, uint16_t base, uint16_t dev, uint16_t chn, uint8_t kind) {
    TFRBackPorts p;
    if (kind == kFRStreamForwarded) {
        if (version < 5120)
            p.video = uint16_t(dev * 2 + chn + 50998);
        else if (version < 7680)
            p.video = uint16_t(dev * 3 + chn * 2 + 50997);
        else
            p.video = uint16_t(dev * 3 + chn * 2 + base - 3);
    } else if (kind == kFRStreamDirect) {
        p.video = uint16_t(chn * 4 + 60001);
    }
    p.audio = version < 7680 ? uint16_t(dev * 3 + 50998) : uint16_t(dev * 3 + base - 2);
    return p;
}

TMediaRcvAddr FRRcvAddr(const TFRRcvInput& in) {
    TMediaRcvAddr a{};
    a.tVideoRtp.wPort = in.firstPort;
    a.tVideoRtcp.wPort = uint16_t(in.firstPort + 1);
    a.tAudioRtp.wPort = uint16_t(in.firstPort + 2);
    a.tAudioRtcp.wPort = uint16_t(in.firstPort + 3);
    if (in.kind == kFRStreamForwarded) a.tVideoBack = {in.back.video, in.nvrIp};
    if (in.kind == kFRStreamDirect) a.tVideoBack = {in.back.video, in.cameraIp};
    if (in.kind == kFRStreamForwarded || in.kind == kFRStreamDirect) a.tAudioBack = {in.back.audio, in.nvrIp};
    if (in.relaySwitch != 0) {
        a.dwRelayMode = in.relaySwitch;
        a.wRelayVideoPort = in.relayPorts[1];
        a.dwRelayIp = in.relayIp;
        a.wRelayAudioPort = in.relayPorts[3];
    }
    a.dwSenderIp = in.relaySwitch == 1 ? in.relayIp : in.kind == kFRStreamDirect ? in.cameraIp : in.nvrIp;
    return a;
}

void CFRMonitorPlayWnd::MarkIdle() {
    m_bPlaying = false;
    m_nIns = m_nDev = 255;
}

void CFRMonitorPlayWnd::ClearPicture() {
    if (m_env.stopDecode) m_env.stopDecode();
}

void CFRMonitorPlayWnd::StartMonitor(int ins, int dev) {
    if (m_bPlaying && m_nIns == ins && m_nDev == dev) return;
    if (m_bPlaying) StopMonitor();
    if (ins < 1 || ins > 128 || !m_env.nvrExists || !m_env.nvrExists(ins) || !m_env.startStream) return;
    if (m_env.startStream(ins, dev) != 0) return;
    m_nIns = ins;
    m_nDev = dev;
    m_bPlaying = true;
}

void CFRMonitorPlayWnd::StopMonitor() {
    if (m_nIns == 255 || m_nDev == 255) return;
    if (!m_env.nvrExists || !m_env.nvrExists(m_nIns)) {
        NcLogInfo("(CFRContainerMonitorCtrl::StopMonitor)获取NcNvrData失败\n");
        return;
    }
    // The request logs its own failures.
    if (m_env.stopStream) m_env.stopStream(m_nIns, m_nDev);
}

LRESULT CFRMonitorPlayWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const uint32_t result = wParam & 0xFFFF;
    const int ins = (wParam >> 16) & 0xFF;
    const int view = static_cast<int>(lParam & 0xFFFF);
    if (uMsg == WM_NCLIB_BEG_VIEW_RES) {
        if ((result == kResultOk && view != kView) ||
            ((result == kResultTimeout || result == kResultRefused) && view == kView)) {
            MarkIdle();
            if (m_env.unregister) m_env.unregister(ins);
        }
    } else if (uMsg == WM_NCLIB_END_VIEW_RES) {
        if (m_env.unregister) m_env.unregister(ins);
        if (view == kView && result == kResultOk) {
            MarkIdle();
            if (m_env.stopDecode) m_env.stopDecode();
        } else if (view == kView && result == kResultRefused) {
            NcLogInfo("CFRMonitorPlayWnd 停止码流失败 Error = %d\n", int((lParam >> 16) & 0xFFFF));
        } else if (view == kView && result == kResultTimeout) {
            NcLogInfo("CFRMonitorPlayWnd 停止码流超时\n");
        }
    } else if (uMsg == WM_NCLIB_BEG_VIEW_NTY && lParam) {
        const auto* nty = reinterpret_cast<const uint8_t*>(lParam);
        if (nty[kNtyViewAt] == kView) {
            bool ok = ins == m_nIns && nty[kNtyDevAt] == m_nDev;
            if (!ok)
                NcLogInfo("CFRMonitorPlayWnd::StartPlay 接收到的源设备id:%d, 用户浏览设备id:%d\n", nty[kNtyDevAt],
                          m_nDev);
            ok = ok && m_env.startDecode && m_env.startDecode(ins, nty);
            if (!ok) MarkIdle();
        }
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}
