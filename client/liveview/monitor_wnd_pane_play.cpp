#include "client/liveview/monitor_wnd_pane_play.h"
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

void CMonitorWndPanePlay::Place(const RECT* rc)
{
    if (!m_hWnd)
        return;
    if (!rc) {
        ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, SWP_NOZORDER);
    ShowWindow(m_hWnd, SW_SHOW);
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
