#include "client/liveview/monitor_wnd_pane_play.h"

#include <new>

#include "compat/win32/win32_window.h"

CMonitorWndPanePlay::~CMonitorWndPanePlay()
{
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
