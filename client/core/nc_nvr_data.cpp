#include "client/core/nc_nvr_data.h"

#include <new>

#include "client/core/nc_audio_enc_adapter.h"
#include "media/codec/encoder.h"

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

// The library's connection object of a usable instance, or null.
CNCInsCfg* LiveInstance(unsigned insId) {
    if (insId > 254) return nullptr;
    return NcLibGetInsCfg(static_cast<uint16_t>(insId));
}

}  // namespace

CNcNvrData::CNcNvrData(const TNvrInfo& record, uint8_t insId) : TNvrInfo(record), m_byInsId(insId) {}

CNcNvrData::~CNcNvrData() { delete m_pAudioEnc; }

bool CNcNvrData::StartBroadcastEncoder() {
    delete m_pAudioEnc;
    m_pAudioEnc = new (std::nothrow) CNcAudioEncAdapter();
    if (!m_pAudioEnc) return false;
    if (!m_pAudioEnc->Create(true)) {
        delete m_pAudioEnc;
        m_pAudioEnc = nullptr;
        return false;
    }
    // The talk-back audio leaves from the first port of media entry 0 of the connection: the
    // range's first port, which no live or playback stream uses.
    if (CNCLibData* data = GetLibData()) {
        m_dwSendIp = data->GetNvrIp();
        m_wSendPort = data->GetNvrPort();
        TNcChnPort entry{};
        if (data->GetChnMediaAddr(0, &entry) == 1) m_wLocalSendPort = entry.wFirstPort;
    }
    if (!m_pAudioEnc->Start(m_dwSendIp, m_wSendPort, m_wLocalSendPort, m_bRelay != 0, m_dwRelayIp, m_wRelayPort))
        return false;
    m_pAudioEnc->SetVolume(m_byCallVolume);
    m_pAudioEnc->SetMute(false);
    return true;
}

bool CNcNvrData::StopBroadcastEncoder() {
    if (m_byCallState != 2) return false;
    m_byCallState = m_byCallDvsId = m_byCallChnId = 0;
    if (!m_pAudioEnc) return false;
    if (m_pAudioEnc->m_bSending) {
        if (m_pAudioEnc->m_pVxvEncoder && m_pAudioEnc->m_bCreated) {
            m_pAudioEnc->m_pVxvEncoder->SetAudioMute(1);
            m_pAudioEnc->m_pVxvEncoder->SetAudioVolume(0);
        }
        m_pAudioEnc->Stop();
    }
    m_dwSendIp = 0;
    m_wSendPort = m_wLocalSendPort = 0;
    m_bRelay = 0;
    m_dwRelayIp = 0;
    m_wRelayPort = 0;
    delete m_pAudioEnc;
    m_pAudioEnc = nullptr;
    return true;
}

int CNcNvrData::SetCallVolume() {
    if (m_pAudioEnc && m_pAudioEnc->m_pVxvEncoder && m_pAudioEnc->m_bCreated)
        m_pAudioEnc->m_pVxvEncoder->SetAudioVolume(m_byCallVolume);
    return 1;
}

CNCLibData* CNcNvrData::GetLibData() const {
    CNCInsCfg* cfg = LiveInstance(m_byInsId);
    if (!cfg || !cfg->m_pcManager || m_byInsId == 0) return nullptr;
    return cfg->m_pcLibData;
}

IManagerDisp* CNcNvrData::GetManagerDisp() const {
    CNCInsCfg* cfg = LiveInstance(m_byInsId);
    return cfg ? cfg->m_pcManager : nullptr;
}

void CNcNvrData::ClearViewFlag(int view) {
    if (view >= 1 && view <= 15) m_dwViewFlags &= ~(1u << (view - 1));
}

int CNcNvrData::StopPaneCall() {
    if (m_pVoiceCallPane && m_pfnStopPaneCall) return m_pfnStopPaneCall(m_pVoiceCallPane, m_byInsId);
    if (m_pMapCallCtrl && m_pfnStopMapCall) return m_pfnStopMapCall(m_pMapCallCtrl);
    return 0;
}

int CNcNvrData::StopCall() {
    if (m_byCallState == 1) return StopPaneCall();
    if (m_byCallState == 2) return StopBroadcastEncoder() ? 1 : 0;
    return 0;
}

INCLibData* NcGetLibData(uint16_t insId) {
    CNCInsCfg* cfg = LiveInstance(insId);
    return cfg ? cfg->m_pcLibData : nullptr;
}
