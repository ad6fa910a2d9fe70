// One channel of the P2P module: an OSP instance that carries one ICE call, negotiated
// with the peer through relay messages of the signalling server.
#ifndef NVRLINK_P2P_P2P_CHANNEL_H
#define NVRLINK_P2P_P2P_CHANNEL_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <string>

#include "nvrlink/p2p/ice_agent_pool.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_signal.h"

constexpr u16 P2P_APP_ID = 10;

enum : u32 {
    CHN_FREE = 0,
    CHN_CREATED = 1,
    CHN_CALLING = 2,
    CHN_ANSWERING = 3,
    CHN_NEGOTIATING = 4,
    CHN_CONNECTED = 5,
    CHN_FAILED = 6,
    CHN_CLOSING = 7,
};

enum : u16 {
    EV_CHN_START = 0,
    EV_ICE_GATHERING = 1,
    EV_ICE_CONNECTED = 2,
    EV_ICE_GATHER_DONE = 3,
    EV_ICE_FAILED = 4,  // also the close timer
    EV_ICE_READY = 5,
    EV_ICE_SELECTED_PAIR = 6,
    EV_ICE_WRITABLE = 7,
    EV_RELAY_MESSAGE = 24,
};
constexpr u32 CHN_CLOSE_TIMER = 4;

// The wait of a caller for its channel's negotiation. A wake that comes before the wait
// starts is kept for it (the negotiation can end before the caller waits).
class TP2POneWaiterEvent {
public:
    // 0 when woken within ms, -1 on time-out or when another thread already waits.
    int Wait(uint32_t ms);
    void Signal();
    void Reset();

private:
    std::mutex m_lock;
    std::condition_variable m_cond;
    int m_nCount = 1;
    bool m_bPending = false;
};

// An incoming call, queued on the binding of its service.
struct TP2PConnectReq {
    int reliable = 0;
    int role = 0;
    TIceServerInfo server{};
    std::string remoteSdp;
    TP2PPeerBlock peer{};
    int valid = 1;
};

struct TP2PServiceBind {
    uint32_t ip = 0;
    uint16_t port = 0;
    std::string desc;
    int listenChannel = -1;
    int capacity = 64;
    SEMHANDLE requestSem = nullptr;
    std::mutex queueLock;
    std::deque<TP2PConnectReq> requests;
    std::deque<int> accepted;
};

class CIceChannelInfo : public CInstance {
public:
    void InstanceEntry(CMessage* msg) override;
    void InstanceExit() override { DestoryChannel(); }

    int PrepareCall();
    int PrepareAnswer(const TP2PPeerBlock& peer);
    int DestoryChannel();
    int SetRemoteSdp(const char* sdp);
    // State changes made by the channel API's callers.
    void SetState(u32 state) { NextState(state, "state"); }
    void ChannelLog(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Held by the instance's task while it handles an event and by the channel API while
    // it changes the channel's call.
    std::recursive_mutex m_tLock;
    std::atomic<int> m_nChannel{-1};
    std::atomic<int> m_nIceHandle{-1};
    std::atomic<TP2PSession*> m_ptSession{nullptr};
    TP2POneWaiterEvent m_tWaiter;
    uint32_t m_dwServiceIp = 0;
    uint16_t m_wServicePort = 0;
    std::string m_strDesc;
    std::string m_strRemoteId;
    std::string m_strToken;
    TIceServerInfo m_tServer{};
    std::atomic<int> m_nReliable{0};
    std::atomic<int> m_nRole{0};
    std::string m_strRemoteSdp;
    int m_nLogSwitch = 1;

private:
    void OnIceEvent(u16 event);
    void OnRelayMessage(CMessage* msg);
    int SendStartCall();
    int SendAnswerCall();
    int SendStopCall();
    int StartNegotiate();
    void ReportNegotiation(bool failed);
};

// Call documents.
std::string BuildStartCall(uint32_t serviceIp, uint16_t servicePort, int role, int reliable,
                           const TIceServerInfo& server, const TP2PDeviceInfo& device, const std::string& sdp);
std::string BuildStartCallRsp(int role, const std::string& sdp);
bool ParseStartCall(const std::string& doc, uint32_t* ip, uint16_t* port, TP2PConnectReq* req);
std::string BuildReport(const TP2PDeviceInfo& device, uint16_t servicePort, const std::string& remoteId, bool failed,
                        bool relayed);

// The pool: channel lookup, bindings, the identity and the module's hooks.
class CP2PChannelPool {
public:
    CIceChannelInfo* m_aInstance[P2P_MAX_CHANNELS] = {};
    std::atomic<u32> m_dwInited{0};
    std::mutex m_tInstanceLock;
    std::mutex m_tBindLock;
    std::list<TP2PServiceBind*> m_lBindings;
    std::atomic<int> m_nClient{0};
    std::mutex m_tIdLock;
    TP2PDeviceInfo m_tDevice{};
    std::string m_strLocalId;
    std::atomic<u32> m_dwIceFetched{0};
};

CP2PChannelPool& P2PPool();
CIceChannelInfo* P2PChannel(int channel);  // null for an unknown channel
TP2PDeviceInfo P2PDeviceInfo();
// A free channel taken (state 1) with the given reliable value and role, or -1.
int TakeFreeChannel(int reliable, int role);
// Queues an incoming call on the binding of its service; false when nobody bound it.
bool QueueIncomingCall(uint32_t ip, uint16_t port, const TP2PConnectReq& req);
// True when the calling peer is a user of the account this client is logged in as.
bool PeerBelongsToAccount(const std::string& peer, const std::string& account);

#endif
