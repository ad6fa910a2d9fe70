// One stream of the UDP-to-ASF converter: a medianet receiver on a loopback port pair that
// owns no socket; its packets are fed in through the input function medianet registered
// for the port, and its frames go to the converter. The process-wide tables of registered
// inputs and of the loopback ports in use live here too.
#pragma once

#include <memory>

#include "media/transport/medianet_types.h"

class CVxvMediaRcv;
class CGenAsf;

// Results of the converter.
constexpr u16 U2A_ERR_NOT_CREATED = 7301;
constexpr u16 U2A_ERR_PARAM = 7302;
constexpr u16 U2A_ERR_NO_SEM = 7305;
constexpr u16 U2A_ERR_NO_MEMORY = 7306;
constexpr u16 U2A_ERR_MEDIA_TYPE = 7307;
constexpr u16 U2A_ERR_AUDIO_CHANGED = 7308;
constexpr u16 U2A_ERR_REG_FULL = 7309;
constexpr u16 U2A_ERR_REG_NOT_FOUND = 7310;
constexpr u16 U2A_ERR_NO_INPUT = 7311;
constexpr u16 U2A_ERR_NO_PORT = 7312;
constexpr u16 U2A_ERR_NOTHING = 7313;
constexpr u16 U2A_ERR_STOPPED = 7314;
constexpr u16 U2A_ERR_WAIT_KEY = 7315;

constexpr u16 kU2aFirstPort = 13000;
constexpr u32 kU2aPorts = 1000;
constexpr u32 kU2aMaxRegistrations = 256;
constexpr u32 kU2aMaxFrame = 0x80000;

// The functions medianet calls for the injected sockets.
s32 U2aRegSocket(TExtEndPoint* ptEndPoint, PEXTINPUTPROC pfInput, void* pSocket);
s32 U2aUnregSocket(TExtEndPoint* ptEndPoint, PEXTINPUTPROC pfInput, void* pSocket);
u32 U2aRegistrations();

class CFrameRecv {
public:
    CFrameRecv();
    ~CFrameRecv();
    CFrameRecv(const CFrameRecv&) = delete;
    CFrameRecv& operator=(const CFrameRecv&) = delete;

    u16 Create(CGenAsf* pcOwner, u8 byIndex);
    u16 Input(u8* pbyPacket, u32 dwLen);
    void Reset();
    u16 RtpPort() const { return m_wRtpPort; }

private:
    static void FrameProc(TFrameHdr* ptFrame, uintptr_t dwContext);

    CGenAsf* m_pcOwner = nullptr;
    std::unique_ptr<CVxvMediaRcv> m_pcRcv;
    u16 m_wRtpPort = 0;
    u16 m_wRtcpPort = 0;
    u8 m_byIndex = 255;
    PEXTINPUTPROC m_pfInput = nullptr;
    void* m_pSocket = nullptr;
};
