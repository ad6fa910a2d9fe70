// NVR simulator on OSP for tests: it accepts the client's node, answers register and
// login, the data synchronisation after login, logout, and any request a test adds to its
// table of request events and replies. Faults (NACKs, silence, delays, dropped nodes) are
// injected per request event. One simulator per process, as OSP application 19.
#ifndef TESTING_NVRSIM_NVR_SIM_H
#define TESTING_NVRSIM_NVR_SIM_H

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/osp/osp.h"

namespace nvrsim {

constexpr uint16_t kSimAppId = 19;
constexpr int kSessions = 64;

struct TSimUser {
    std::string name;
    std::string password;
    uint8_t byId = 1;
};

struct TSimDevice {
    uint8_t byId = 1;           // 1..128 encoders
    uint8_t byType = 2;         // kind (PB_TYPE_DVS)
    std::string alias;
    bool bOnline = true;
    uint32_t dwIp = 0;
    uint8_t byChannels = 1;
};

struct TSimConfig {
    uint16_t wVersion = 0x3214;     // protocol version in the register reply
    uint8_t byTypeCode = 40;        // NVR type code in the trailer
    uint8_t byNvrKind = 1;          // NVR kind in the connection block
    uint8_t byConnByte = 7;
    uint8_t byThroughNat = 0;       // the client is to send NAT detect packets
    uint16_t wRemotePort = 0;       // the NVR's port for detect packets
    uint16_t wMaxDev = 128;
    bool bHwRev = false;
    uint16_t wRefuseCause = 3;      // NACK cause for a wrong user or password
    uint8_t byRefuse96 = 0, byRefuse100 = 0;
    std::vector<TSimUser> users{{"admin", "admin123", 1}};
    std::vector<TSimDevice> devices{{1, 2, "cam-1", true, 0x0100000a, 1}, {2, 2, "cam-2", false, 0x0200000a, 1}};
    uint32_t dwDiskBytes = 3457;
    uint32_t dwPartitionBytes = 9730;
    uint32_t dwGroupBytes = 545;
    uint32_t adwCrop[4] = {1, 2, 3, 4};
};

enum class EFault { None, Nack, Silent, Delay, DropNode };
struct TSimFault {
    EFault eKind = EFault::None;
    uint16_t wCause = 1;
    uint32_t dwDelayMs = 0;
    int nTimes = -1;                // -1 every time, else how many more times
};

// One message from the simulator's point of view (body after the 24-byte header).
struct TSimRequest {
    uint16_t wEvent;
    uint16_t wValue;
    uint16_t wConnByte;
    std::vector<uint8_t> body;
    int nSession;
};

class CNvrSim;
struct TSimSession {
    int nIndex = 0;
    uint32_t dwNode = 0;
    uint32_t dwClientIid = 0;
    bool bLoggedIn = false;
};

// Handler of one request event: sends the replies through the simulator.
using TSimHandler = std::function<void(CNvrSim& sim, TSimSession& session, const TSimRequest& req)>;

class CNvrSim {
public:
    static CNvrSim& Instance();

    // Starts OSP when needed, the simulator application and the listen node; returns the
    // port, 0 on failure.
    uint16_t Start();
    uint16_t Port() const { return m_wPort; }
    void Configure(const TSimConfig& config);
    TSimConfig Config();

    void SetFault(uint16_t requestEvent, const TSimFault& fault);
    void ClearFaults();
    void SetHandler(uint16_t requestEvent, TSimHandler handler);

    // Replies from handlers: the header carries `value` and `result`.
    void Reply(TSimSession& s, uint16_t event, const void* body, uint32_t len, uint16_t value = 0,
               uint16_t result = 0, uint16_t connWord = 0, uint16_t maxDevWord = 0);
    // Sends raw bytes as an OSP message of `event` to the session's client.
    void SendRaw(int session, uint16_t event, const void* bytes, uint32_t len);
    void DropNode(int session);

    // Requests received so far (all sessions), and the latest logged-in session.
    std::vector<TSimRequest> Requests();
    int WaitRequest(uint16_t event, int timeoutMs, int count = 1);
    int LastSession();
    int SessionsLoggedIn();

    // Called by the simulator's instances.
    void OnMessage(uint16_t insId, CMessage* msg);

private:
    CNvrSim();
    void InstallDefaults();
    void Deliver(TSimSession& s, uint16_t event, std::vector<uint8_t> wire, uint32_t delayMs);
    void DelayLoop();

    std::mutex m_mutex;
    TSimConfig m_tConfig;
    std::map<uint16_t, TSimFault> m_mFaults;
    std::map<uint16_t, TSimHandler> m_mHandlers;
    std::vector<TSimRequest> m_vRequests;
    TSimSession m_atSessions[kSessions + 1];
    int m_nLastSession = 0;
    uint16_t m_wPort = 0;
    bool m_bStarted = false;
    struct TDelayed {
        uint64_t qwAt;
        uint32_t dwNode;
        uint32_t dwDst;
        uint32_t dwSrc;
        uint16_t wEvent;
        std::vector<uint8_t> wire;
    };
    std::vector<TDelayed> m_vDelayed;
    SEMHANDLE m_hDelaySem = nullptr;
};

// Builders of reply bodies shared by the default handlers and tests.
std::vector<uint8_t> BuildDevListPb(const std::vector<TSimDevice>& devs);
std::vector<uint8_t> BuildDevListBin(const std::vector<TSimDevice>& devs, uint32_t stateBytes);
std::vector<uint8_t> BuildWire(uint16_t insId, uint16_t value, uint16_t connWord, uint16_t event, uint16_t result,
                               uint16_t maxDevWord, const void* body, uint32_t len);

}  // namespace nvrsim

#endif
