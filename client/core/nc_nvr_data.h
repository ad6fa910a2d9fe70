// One NVR of the address book that has a client library instance: its stored record plus
// the instance number, the user's channel rights and the state of a call with the NVR.
// Windows reach the NVR's data cache and dispatchers through it; both getters return null
// whenever the NVR has no usable library instance.
#pragma once

#include <cstdint>

#include "client/core/nc_data.h"

class CNcAudioEncAdapter;
class CNCLibData;
class INCLibData;
class IManagerDisp;

constexpr uint8_t NC_INVALID_INS = 255;

class CNcNvrData : public TNvrInfo {
public:
    CNcNvrData(const TNvrInfo& record, uint8_t insId);
    virtual ~CNcNvrData();

    CNCLibData* GetLibData() const;
    IManagerDisp* GetManagerDisp() const;
    void ClearViewFlag(int view);
    // Asks the window that owns the current voice call to end it; 0 when none does.
    int StopPaneCall();
    // Ends the NVR's voice call (through its owner window) or its broadcast (the encoder
    // stops); non-zero when one was ended.
    int StopCall();
    // Broadcast to the NVR: the talk-back encoder sends to the NVR's address.
    bool StartBroadcastEncoder();
    bool StopBroadcastEncoder();
    int SetCallVolume();

    void* m_pChnPriTable = nullptr;
    uint8_t m_byInsId;
    uint32_t m_dwViewFlags = 0;
    uint8_t m_byCallState = 0;
    uint8_t m_byCallChnId = 0;
    uint8_t m_byCallDvsId = 0;
    CNcAudioEncAdapter* m_pAudioEnc = nullptr;
    uint32_t m_dwSendIp = 0;
    uint16_t m_wSendPort = 0;
    uint16_t m_wLocalSendPort = 0;
    uint32_t m_bRelay = 0;
    uint32_t m_dwRelayIp = 0;
    uint16_t m_wRelayPort = 0;
    uint8_t m_byCallVolume = 0;
    // The owners of a voice call; each ends it through its stop function.
    void* m_pVoiceCallPane = nullptr;
    void* m_pMapCallCtrl = nullptr;
    int (*m_pfnStopPaneCall)(void* pane, uint8_t insId) = nullptr;
    int (*m_pfnStopMapCall)(void* ctrl) = nullptr;
};

// The data cache of a library instance through its abstract interface; null when the
// instance has none.
INCLibData* NcGetLibData(uint16_t insId);
