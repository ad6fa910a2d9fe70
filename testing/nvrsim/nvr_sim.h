// NVR simulator on OSP for tests: it accepts the client's node, answers register and
// login, the data synchronisation after login, logout, and any request found in its table
// of request events and replies. Faults (NACKs, silence, delays, dropped nodes) are
// injected per request event.
//
// One process hosts the simulator application (OSP application 19) and one listen node.
// Several simulators can live in it: each is one simulated NVR with its own configuration,
// handlers, faults and request log, and a session belongs to the simulator whose users
// hold the user name of its register request (the first simulator made when none does).
// The standalone program `nvrsim` runs one simulator in a process of its own.
#ifndef TESTING_NVRSIM_NVR_SIM_H
#define TESTING_NVRSIM_NVR_SIM_H

#include <cstdint>
#include <functional>
#include <initializer_list>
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
    uint8_t byNvrRights = 0x7F;  // low byte of the NVR rights word of its login record
};

struct TSimDevice {
    uint8_t byId = 1;    // 1..128 encoders
    uint8_t byType = 2;  // kind (PB_TYPE_DVS)
    std::string alias;
    bool bOnline = true;
    uint32_t dwIp = 0;
    uint8_t byChannels = 1;
    uint8_t byAudioDecoders = 0;  // a device with audio decoders takes talk-back calls
    // Audio encoders, serial ports, PTZ camera inputs and alarm inputs and outputs of the
    // device record (--device-caps).
    uint8_t byAudioEncoders = 0;
    uint8_t bySerialPorts = 0;
    uint8_t byCameraInputs = 0;
    uint8_t byAlarmInputs = 0;
    uint8_t byAlarmOutputs = 0;
    // The video encoding blocks (items 8, 10, 28, 30, 33, 34) as an encoder of our own
    // reports them (--video-blocks), else counting bytes like every other item.
    bool bVideoBlocks = false;
    bool bSecondStream = false;        // the device record says it sends a second stream (--second-stream)
    std::string typeName = "IPC2100";  // the model text of the device record
    // The resolution every channel delivers, as the NVR's resource list gives it.
    uint16_t wVideoWidth = 704;
    uint16_t wVideoHeight = 576;
    bool bTaken = false;  // a decoder online and in use (state 4 of the decoder list)
    // The channel rights the login record gives the account on each channel (1 record,
    // 2 live view, 4 control).
    uint8_t byChnRights = 7;
};

struct TSimConfig {
    uint16_t wVersion = 0x3214;  // protocol version in the register reply
    uint8_t byTypeCode = 40;     // NVR type code in the trailer
    uint8_t byLoginFlag = 1;     // flag byte of the trailer (it locks the platform type)
    uint8_t byPlanFunction = 0;  // last byte of the trailer: the NVR keeps area plans
    uint8_t byNvrKind = 1;       // NVR kind in the connection block
    uint8_t byConnByte = 7;
    uint8_t byThroughNat = 0;  // the client is to send NAT detect packets
    uint16_t wRemotePort = 0;  // the NVR's port for detect packets
    uint16_t wMaxDev = 128;
    bool bHwRev = false;
    uint16_t wRefuseCause = 3;  // NACK cause for a wrong user or password
    uint8_t byRefuse96 = 0, byRefuse100 = 0;
    std::vector<TSimUser> users{{"admin", "admin123", 1}};
    std::vector<TSimDevice> devices{{1, 2, "cam-1", true, 0x0100000a, 1}, {2, 2, "cam-2", false, 0x0200000a, 1}};
    // Decoders of the TV wall (numbers 129..255), their channels the wall's outputs; with
    // decoders the sixteen wall schemes show cameras on those outputs.
    std::vector<TSimDevice> decoders;
    uint32_t dwDiskBytes = 3457;
    uint32_t dwPartitionBytes = 9730;
    uint32_t dwGroupBytes = 545;
    uint32_t adwCrop[4] = {1, 2, 3, 4};
};

// Faults of a request event (Nack, Silent, DropNode) or of a reply (Delay; Short sends the
// first half of the reply's body, Garble the body with every byte inverted). Delay, Short and
// Garble set on a request event act on its answer, the first reply its handler sends; set on
// a reply event, on every reply of that event.
enum class EFault { None, Nack, Silent, Delay, DropNode, Short, Garble };
struct TSimFault {
    EFault eKind = EFault::None;
    uint16_t wCause = 1;
    uint32_t dwDelayMs = 0;
    int nTimes = -1;  // -1 every time, else how many more times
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

// Reply tables kept in their own source files. A table defined at namespace scope,
//     const nvrsim::CSimReplyTable kAlarmReplies{{NC_NVR_..._REQ, handler}, ...};
// answers its request events in every simulator, unless a test sets a handler of its own.
// A request event may stand in one table only.
struct TSimReplyRow {
    uint16_t wEvent;
    TSimHandler fnHandler;
};
class CSimReplyTable {
public:
    CSimReplyTable(std::initializer_list<TSimReplyRow> rows);
};
// The handler of the reply tables for `requestEvent`, or an empty one.
TSimHandler FindTableHandler(uint16_t requestEvent);
// A handler that answers with one reply event, the request's caller value echoed, and a
// fixed body.
TSimHandler ReplyWith(uint16_t replyEvent, std::vector<uint8_t> body = {});
// A handler that answers with one reply event carrying the request's own body.
TSimHandler ReplyEcho(uint16_t replyEvent);

class CNvrSim {
public:
    // The first simulator of the process, made on first use.
    static CNvrSim& Instance();
    CNvrSim();
    ~CNvrSim();
    CNvrSim(const CNvrSim&) = delete;
    CNvrSim& operator=(const CNvrSim&) = delete;

    // Starts OSP when needed, the simulator application and the listen node (on `port`, 0
    // for any free one) once per process; returns the port, 0 on failure.
    uint16_t Start(uint16_t port = 0);
    uint16_t Port() const;
    void Configure(const TSimConfig& config);
    TSimConfig Config();
    // Back to the default configuration, no faults, no handlers of its own and an empty
    // request log; the nodes of its sessions are dropped.
    void Reset();
    bool HasUser(const std::string& name);

    void SetFault(uint16_t requestEvent, const TSimFault& fault);
    void ClearFaults();
    // How many times faults of `kind` were applied to a request or reply since the simulator
    // was made (a fault that was set but never met its event counts nothing). A reset keeps
    // the counts, as the request log file keeps its lines.
    uint64_t FaultsApplied(EFault kind);
    // A handler of this simulator only; it takes the place of the reply tables' handler.
    void SetHandler(uint16_t requestEvent, TSimHandler handler);

    // Replies from handlers: the header carries `value` and `result`.
    void Reply(TSimSession& s, uint16_t event, const void* body, uint32_t len, uint16_t value = 0, uint16_t result = 0,
               uint16_t connWord = 0, uint16_t maxDevWord = 0);
    // Sends a notification of `event` with this body (and result word) to every logged-in
    // session of this simulator; returns how many it reached.
    int Notify(uint16_t event, const void* body, uint32_t len, uint16_t result = 0);
    // Sends raw bytes as an OSP message of `event` to the session's client.
    void SendRaw(int session, uint16_t event, const void* bytes, uint32_t len);
    void DropNode(int session);
    // Marks the session logged in or out (the login and logout handlers do).
    void SetLoggedIn(TSimSession& s, bool on);

    // Requests this simulator received so far (all its sessions), and its latest session.
    std::vector<TSimRequest> Requests();
    int WaitRequest(uint16_t event, int timeoutMs, int count = 1);
    int LastSession();
    int SessionsLoggedIn();

    // Called by the process's simulator host for every request of a session of this simulator.
    void Handle(TSimSession& s, const TSimRequest& req);
    // Called with every request as it comes in, in order, before faults and handlers; a
    // reset keeps it.
    void SetRequestObserver(std::function<void(const TSimRequest&)> observer);

private:
    std::mutex m_mutex;
    TSimConfig m_tConfig;
    std::map<uint16_t, TSimFault> m_mFaults;
    uint64_t m_anApplied[size_t(EFault::Garble) + 1] = {};
    std::map<uint16_t, TSimHandler> m_mHandlers;
    std::vector<TSimRequest> m_vRequests;
    int m_nLastSession = 0;
    std::function<void(const TSimRequest&)> m_fnObserver;
};

// Builders of reply bodies shared by the default handlers and tests.
std::vector<uint8_t> BuildDevListPb(const std::vector<TSimDevice>& devs);
std::vector<uint8_t> BuildDevListBin(const std::vector<TSimDevice>& devs, uint32_t stateBytes);
// The decoder list: one state byte per decoder number after `base`, then the records.
std::vector<uint8_t> BuildDecListBin(const std::vector<TSimDevice>& decs, uint32_t stateBytes, uint32_t base);
// The decoder channel records (75 bytes: device, channel at 5, name at 40).
std::vector<uint8_t> BuildDecChnList(const std::vector<TSimDevice>& decs);
// The encoder channel records of every device's channels (68 bytes each), with the names
// that renames gave.
std::vector<uint8_t> BuildEncChnList(const std::vector<TSimDevice>& devs);
std::vector<uint8_t> BuildWire(uint16_t insId, uint16_t value, uint16_t connWord, uint16_t event, uint16_t result,
                               uint16_t maxDevWord, const void* body, uint32_t len);
// An alarm notification of the NVR in its long form (797 bytes): start (end 0) or end
// (1), alarm type, origin and its detail, start and end time.
std::vector<uint8_t> BuildAlarmNotice(uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t start,
                                      uint32_t stop);
// The NVR's alarm linkage notice to the client that follows an alarm notification: the same
// record with the alarm's time at 17 (a started alarm's start), then the channel pairs it
// links (channel, device), here the first channel of the origin device, none for an alarm of
// the NVR itself (origin 0).
std::vector<uint8_t> BuildAlarmLinkNotice(const std::vector<uint8_t>& alarm);
// An alarm at the NVR as every session hears it: the alarm notification, then its linkage
// notice. Returns the sessions the first reached.
int NotifyAlarm(CNvrSim& sim, uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t now);
// The alarm notification alone, as an NVR sends it that links nothing to the client.
int NotifyAllAlarm(CNvrSim& sim, uint8_t end, uint32_t type, uint8_t origin, uint8_t detail, uint32_t now);
// The user name of a register request body ("" when the body is too short).
std::string RegisterUserName(const std::vector<uint8_t>& body);
std::string RegisterPassword(const std::vector<uint8_t>& body);

}  // namespace nvrsim

#endif
