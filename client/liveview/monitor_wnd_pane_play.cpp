#include "client/liveview/monitor_wnd_pane_play.h"
#include "client/liveview/monitor_body_pane.h"
#include "client/liveview/safe_file_name.h"

#include <arpa/inet.h>

#include <cstring>
#include <filesystem>
#include <new>

#include "compat/win32/win32_window.h"
#include "nvrlink/core/nclib_log.h"

CMonitorWndPanePlay::~CMonitorWndPanePlay()
{
    if (m_recorder.IsRecording())
        m_recorder.StopRec();
    StopTransfer();
    ReleaseDecoder();
}

int CMonitorWndPanePlay::CreateDecoder()
{
    ReleaseDecoder();
    m_pDecoder = new (std::nothrow) CNcVxvDecoderAdapter();
    if (!m_pDecoder)
        return 0;
    int rc = m_pDecoder->CreateDecoder(false, m_hWnd);
    if (rc == 0)
        ReleaseDecoder();
    return rc;
}

void CMonitorWndPanePlay::ReleaseDecoder()
{
    if (!m_pDecoder)
        return;
    m_pDecoder->Stop();
    delete m_pDecoder;
    m_pDecoder = nullptr;
    m_bPlaying = false;
}

void CMonitorWndPanePlay::SetDecodeAllFrames()
{
    if (m_pDecoder)
        m_pDecoder->DecodeAllFrames();
}

int CMonitorWndPanePlay::SetNetParam(const TMediaRcvAddr& addr)
{
    if (!m_pDecoder)
        return 0;
    m_pDecoder->SetNetParam(addr);
    return 1;
}

void CMonitorWndPanePlay::SetAudioMute(bool mute)
{
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder)
        m_pDecoder->m_pVxvDecoder->SetAudioMute(mute ? 1 : 0);
}

void CMonitorWndPanePlay::SetAudioVolume(int volume)
{
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder)
        m_pDecoder->m_pVxvDecoder->SetAudioVolume((uint8_t)volume);
}

bool CMonitorWndPanePlay::StartPlay()
{
    if (!m_pDecoder)
        return false;
    m_bPlaying = m_pDecoder->Play(true, m_bAudioVideo) != 0;
    m_tBaseStatis = TDecoderStatis{};
    if (m_bPlaying) {
        GetStatis(&m_tBaseStatis);
        EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
    }
    return m_bPlaying;
}

void CMonitorWndPanePlay::StopPlay()
{
    if (m_pDecoder)
        m_pDecoder->Stop();
    m_bPlaying = false;
}

void CMonitorWndPanePlay::ClearWindow()
{
    if (m_pDecoder && m_pDecoder->m_pVxvDecoder)
        m_pDecoder->m_pVxvDecoder->ClearWindow();
}

void CMonitorWndPanePlay::SetTarget(uint16_t ins, uint8_t dev, uint8_t chn, uint8_t minor)
{
    m_wNvrInsId = ins;
    m_byDevId = dev;
    m_byChnId = chn;
    m_byMinor = minor;
}

void CMonitorWndPanePlay::Repaint()
{
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CMonitorWndPanePlay::GetStatis(TDecoderStatis* statis) const
{
    if (!m_pDecoder || !m_pDecoder->m_pVxvDecoder)
        return false;
    return m_pDecoder->m_pVxvDecoder->GetDecoderStatis(statis) == 0;
}

std::string CMonitorWndPanePlay::SnapshotFileName(const std::string& chnName, time_t now)
{
    const std::string name = SafeFileNamePart(chnName);
    struct tm t{};
    localtime_r(&now, &t);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d.jpg", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return name + "_" + stamp;
}

bool CMonitorWndPanePlay::SnapshotToFolder(std::string* folder, const std::string& chnName, time_t now)
{
    if (!m_bPlaying || !m_pDecoder || !m_pDecoder->m_pVxvDecoder || !folder || folder->empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    // The folder text may come without its closing separator: the picture belongs inside it.
    std::string path = *folder;
    if (path.back() != '/')
        path += '/';
    path += SnapshotFileName(chnName, now);
    CVxvDecoder* d = m_pDecoder->m_pVxvDecoder;
    d->GrabPic(0, 0);
    int rc = d->SaveLastFrameAsJpeg(path.c_str(), 1);
    NcLogInfo("Snap image: %s, ret = %d\n", path.c_str(), rc);
    if (rc != 0)
        return false;
    *folder = path;
    return true;
}

void CMonitorWndPanePlay::Place(const RECT* rc, bool fourPanes)
{
    if (!m_hWnd)
        return;
    if (!rc) {
        ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    m_rcRegion = *rc;
    m_bFourPanes = fourPanes;
    const RECT r = FitPlayRect(*rc, m_nDisplayMode, m_nVideoW, m_nVideoH, fourPanes);
    SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    ShowWindow(m_hWnd, SW_SHOW);
}

void CMonitorWndPanePlay::SetRecordMark(bool on)
{
    m_overlay.Update([&](TPaneOverlayState& s) { s.bRecordMark = on; });
    EnableFrameDraw(CPaneOverlay::NeedsDrawing(m_overlay.Get()));
}

bool CMonitorWndPanePlay::EnableFrameDraw(bool on)
{
    if (!m_pDecoder || !m_bPlaying)
        return false;
    return m_pDecoder->SetDrawCallBack(on ? this : nullptr);
}

void CMonitorWndPanePlay::OnVideoDraw(uintptr_t value)
{
    DrawOverFrame(reinterpret_cast<corvane::draw::DrawContext*>(value));
}

void CMonitorWndPanePlay::DrawOverFrame(corvane::draw::DrawContext* dc)
{
    // Drawing is switched on only while an overlay needs it (at the start of playing and at
    // every change of the overlays), so there is no first frame to switch it off again.
    CPaneOverlay::Draw(m_overlay.Get(), dc);
}

CPaneLossWatch::EAction CMonitorWndPanePlay::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    constexpr UINT kReduceDue = 6067, kResolution = 7001, kLossTimer = 1023;
    if (msg == kReduceDue) {
        if (m_bPlaying)
            m_loss.SetPending();
        return CPaneLossWatch::NONE;
    }
    if (msg == kResolution) {
        m_overlay.Update([](TPaneOverlayState& s) { s.bRectDrawing = false; });
        if ((HWND)wParam == m_hWnd) {
            const uint32_t v = (uint32_t)lParam;
            if ((v & 0xFFFF) != 0 && v > 0xFFFF) {
                m_nVideoW = (int)(v & 0xFFFF);
                m_nVideoH = (int)(v >> 16);
            } else {
                m_nVideoW = 352;
                m_nVideoH = 288;
            }
            if (m_rcRegion.right > m_rcRegion.left)
                Place(&m_rcRegion, m_bFourPanes);
            m_loss.Restart();
            if (m_hWnd)
                SetTimer(m_hWnd, kLossTimer, 2000, nullptr);
        }
        return CPaneLossWatch::NONE;
    }
    if (msg == WM_TIMER && wParam == kLossTimer) {
        TDecoderStatis st{};
        GetStatis(&st);
        const CPaneLossWatch::EAction a = m_loss.Sample(st.m_dwVideoRecvFrame, st.m_dwVideoLoseFrame);
        if (m_hWnd)
            SetTimer(m_hWnd, kLossTimer, 1000, nullptr);
        if (a != CPaneLossWatch::NONE && m_pPane)
            static_cast<CMonitorBodyPaneUI*>(m_pPane)->OnLossVerdict(a, (uint32_t)m_loss.LastLost());
        return a;
    }
    return CPaneLossWatch::NONE;
}

bool CMonitorWndPanePlay::StartTransfer(uint16_t port)
{
    return m_pDecoder && m_pDecoder->StartTransfer(port, htonl(INADDR_LOOPBACK)) != 0;
}

void CMonitorWndPanePlay::StopTransfer()
{
    if (m_pDecoder && m_pDecoder->m_bTransfer)
        m_pDecoder->StopTransfer();
}

bool CMonitorWndPanePlay::DecoderSize(uint32_t* width, uint32_t* height) const
{
    TDecoderStatis st{};
    if (!GetStatis(&st))
        return false;
    *width = st.m_dwWidth;
    *height = st.m_dwHeight;
    return true;
}
