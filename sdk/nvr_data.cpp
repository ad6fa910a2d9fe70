#include "sdk/nvr_data.h"

#include <arpa/inet.h>

#include <cstring>
#include <new>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/encoder_adapter.h"
#include "sdk/port_manager.h"

namespace recsdk {

CNvrData::CNvrData(uint8_t nvrId) : m_byNvrId(nvrId) { OspSemBCreate(&m_hReqSem); }

void CNvrData::ClearRecordLists() {
    m_vecRecordItems.clear();
    m_vecRecordIds.clear();
    m_vecRecordAlarms.clear();
    m_vecRecordTags.clear();
}

CNvrData::~CNvrData() {
    StopAudio();
    delete m_pAudioAdapter;
    if (m_hReqSem) OspSemDelete(m_hReqSem);
}

CNCLibData* CNvrData::GetLibData() const {
    CNCInsCfg* cfg = NcLibGetInsCfg(m_byNvrId);
    return cfg ? cfg->m_pcLibData : nullptr;
}

IManagerDisp* CNvrData::GetManagerDisp() const { return NcLibGetManagerDisp(m_byNvrId); }

std::string CNvrData::AddressText() const {
    if (m_achIp[0]) return std::string(m_achIp, strnlen(m_achIp, sizeof(m_achIp)));
    in_addr a{};
    CNCLibData* lib = GetLibData();
    a.s_addr = lib ? lib->GetNvrIp() : m_dwIp;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof(text));
    return text;
}

int CNvrData::StartAudio(int32_t sourceMode, bool encoderChoice, uint32_t localPort) {
    m_nAudioSourceMode = sourceMode;
    if (m_dwAudioPort && m_dwAudioPort != localPort) CPortManager::Get()->ReleasePort(m_dwAudioPort);
    m_dwAudioPort = localPort;
    delete m_pAudioAdapter;
    m_pAudioAdapter = new (std::nothrow) CVxvEncoderAdapter;
    if (!m_pAudioAdapter) return 0;
    if (!m_pAudioAdapter->Init(encoderChoice, sourceMode)) {
        delete m_pAudioAdapter;
        m_pAudioAdapter = nullptr;
        return 0;
    }
    CNCLibData* lib = GetLibData();
    const uint32_t ip = lib ? lib->GetNvrIp() : m_dwIp;
    const uint16_t port = lib ? lib->GetNvrPort() : m_wPort;
    const int started = m_pAudioAdapter->StartSend(ip, port, static_cast<uint16_t>(localPort));
    if (sourceMode == 0) return started;
    if (!started) return 0;
    m_pAudioAdapter->SetVolume(0);
    m_pAudioAdapter->SetMute(false);
    return 1;
}

int CNvrData::StopAudio() {
    if (m_byCallTarget == 255 || !m_pAudioAdapter) return 0;
    if (m_nAudioSourceMode != 0) {
        m_pAudioAdapter->SetMute(true);
        m_pAudioAdapter->SetVolume(0);
    }
    if (m_pAudioAdapter->IsSending()) m_pAudioAdapter->StopSend();
    delete m_pAudioAdapter;
    m_pAudioAdapter = nullptr;
    return 1;
}

int CNvrData::SetAudioVolume(uint8_t volume) { return m_pAudioAdapter ? m_pAudioAdapter->SetVolume(volume) : 0; }

int CNvrData::GetAudioVolume(uint8_t* volume) { return m_pAudioAdapter ? m_pAudioAdapter->GetVolume(volume) : 0; }

int CNvrData::SendAudioFrame(const uint8_t* data, uint32_t len, uint32_t frameWord) {
    if (!m_pAudioAdapter || m_byCallTarget == 255 || m_nAudioSourceMode != 0) return 60002;
    if (m_pAudioAdapter->IsSending()) return m_pAudioAdapter->SendAudioFrame(data, len, frameWord);
    return -1;
}

void CNvrData::AddTrackItem(const NORV_RECSDK::TSDK_TrackeItemInfo& item) {
    std::lock_guard<std::mutex> g(m_trackLock);
    m_vecTrackItems.push_back(item);
}

int CNvrData::GetTrackItemCount() {
    std::lock_guard<std::mutex> g(m_trackLock);
    return static_cast<int>(m_vecTrackItems.size());
}

bool CNvrData::GetTrackItem(int index, NORV_RECSDK::TSDK_TrackeItemInfo* out) {
    std::lock_guard<std::mutex> g(m_trackLock);
    if (index < 0 || static_cast<size_t>(index) >= m_vecTrackItems.size()) return false;
    *out = m_vecTrackItems[static_cast<size_t>(index)];
    return true;
}

}  // namespace recsdk
