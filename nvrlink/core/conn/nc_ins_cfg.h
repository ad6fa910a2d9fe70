// Connection object of one NVR: owns its data cache and manager dispatcher, the SOCKS5
// connector, and the semaphores that turn the asynchronous exchange with the NVR into
// synchronous requests (one awaited request per NVR at a time).
#ifndef NVRLINK_CORE_NC_INS_CFG_H
#define NVRLINK_CORE_NC_INS_CFG_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/ins_lock.h"
#include "nvrlink/core/conn/nc_raw_socket.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/msg/nc_records.h"
#include "nvrlink/core/conn/sock5_proxy.h"
#include "nvrlink/core/data/nclib_data_owner.h"
#include "platform/osp/osp.h"

class CManagerDisp;
class CNCLibData;

// Register request body: the connection block with the NVR's address at 13, then the login
// record with its user name and password scrambled as the NVR expects.
void BuildRegisterBody(const TNcConnect& conn, uint32_t nvrIp, const TNcLoginInfo& login,
                       uint8_t out[NC_REGISTER_REQ_LEN]);

// The connection record's addresses and node are read by senders on the client's threads while
// the instance task, a connect or a disconnect rewrites them: they are read and written whole,
// without a lock a sender would have to take (the instance task calls into the client holding
// the instance lock).
inline uint32_t LoadShared(const uint32_t& v) { return __atomic_load_n(&v, __ATOMIC_RELAXED); }
inline void StoreShared(uint32_t& v, uint32_t x) { __atomic_store_n(&v, x, __ATOMIC_RELAXED); }
inline uint32_t TakeShared(uint32_t& v) { return __atomic_exchange_n(&v, 0u, __ATOMIC_RELAXED); }
// Clears the record for a new connect, the shared words whole; a released slot's closing mark
// and the handle of a connect task still running stay.
void ClearForConnect(TNcConInfo* info);
// The connect task's own copy of the record, the shared words read whole.
void CopyForConnect(const TNcConInfo& from, TNcConInfo* to);

class CNCInsCfg : public INcDataOwner {
public:
    explicit CNCInsCfg(TNcConInfo* info);
    ~CNCInsCfg() override;
    CNCInsCfg(const CNCInsCfg&) = delete;
    CNCInsCfg& operator=(const CNCInsCfg&) = delete;

    // True on the library's OSP application task (where every NVR instance runs).
    static bool InLibraryTask();

    // The client is leaving (its close sequence runs): from then on no request of any NVR
    // waits for a busy wait slot or for its answer, so that closing never waits on an NVR
    // that does not answer. Requests are still sent. The library's start clears it.
    static void SetLeaving(bool on);
    static bool Leaving();

    // The instance's connection state: held by its task while it handles a message and by
    // a caller's connect or disconnect, so neither sees the other's half-done changes. It is
    // let go while the release of a requester waits (SemReleaseSyn, Disconnect's pause).
    CInsLock& InsLock() { return m_insLock; }

    // The slot's number, fixed for the object's life (a new connect clears the record).
    uint16_t GetInsId() const override { return m_wInsId; }
    bool IsClosing() const { return m_dwClosing.load() != 0; }
    void SetClosing(bool on) { m_dwClosing = on ? 1 : 0; }
    // The address-kind byte of the connection, which the NVR's network configuration
    // notifications (item 12) overwrite.
    void SetAddrKindByte(uint8_t kind) { m_byAddrKind = kind; }
    uint8_t GetAddrKindByte() const { return m_byAddrKind; }
    uint32_t GetState() const override { return m_dwState.load(); }
    void SetState(uint32_t s) override { m_dwState = s; }

    // What the data cache reads and writes of its owner.
    TNcConnect& ConnBlock() override { return m_tNcConnect; }
    TNcConInfo* OwnRecord() override { return m_ptConInfo; }
    const TNcConInfo* TableRecord() const override;
    void SetCheckSuppress(uint32_t value) override { m_dwCheckSuppress = value; }
    const TNcChnPort* ChnPorts() const override { return m_atChnPort; }
    TNcChnPort* ChnPorts() override { return m_atChnPort; }
    int ChnRelayPorts(uint32_t chn, uint16_t out[4]) const override { return ReadChnRelayPorts(chn, m_cSock5, out); }
    int FetchRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) override;
    bool OnLibraryTask() const override { return InLibraryTask(); }
    uint32_t OwnIID() const { return LoadShared(m_ptConInfo->dwOwnIID); }
    // Ends the connection's node after a failed send, unless a new connect replaced it meanwhile
    // (0: whatever node the record holds); true when the record held it.
    bool DropNode(uint32_t node = 0);

    void Reset();
    int InitOspSem();
    void ReleaseOspSem();

    int PostNvrMsg(uint32_t len, uint16_t event, const void* body, uint16_t value);
    // The answer is awaited for `timeoutMs` when nonzero and shorter than the connection's
    // response time-out, else for that time-out.
    int PostRequest(uint16_t count, const uint16_t* events, uint16_t event, uint32_t len, const void* body,
                    uint16_t value, uint32_t timeoutMs = 0);
    int BeginWaiting(uint16_t count, const uint16_t* events);
    void EndWaiting();
    bool IsWaitingFor(uint16_t event);
    bool IsWaiting();
    uint16_t FirstWaiting();
    uint16_t WaitSerial() const { return m_wWaitSerial; }
    void ClearWaiting();

    // Waits for the release of a synchronous request whose reply goes to `target` (the
    // connection's own target when null). A caller whose request took the wait slot
    // (`holdsSlot`) frees it when it gives up, its awaited answer then dropped when it comes;
    // one that waits without it (a request sent without the slot, or none) leaves the slot
    // and the answer of the request holding it alone.
    int SemApplySyn(CNcSynReply* target = nullptr, bool holdsSlot = true);
    void SemReleaseSyn(int flag);
    int Disconnect(bool full);
    void KillNatTimer();
    // Opens the raw socket when needed, sends a full pass of NAT detect packets and starts
    // the NAT timer of the own instance.
    void StartNatProbe();
    // Detect packets for one stream port on demand: 1 sent, 0 not.
    int StreamPortTryNat(uint16_t port);
    int TryNat(const TNcLoginInfo& login);
    uint16_t SyncLibData();

    // The connection's own reply target (see CNcSynReply).
    void ArmReply(void* buf, uint32_t capacity) { m_cReply.Arm(buf, capacity); }
    int DeliverReply(const void* data, uint32_t len, uint16_t result) { return m_cReply.Deliver(data, len, result); }
    bool TakeReply(uint32_t* len, uint16_t* result) { return m_cReply.Take(len, result); }
    // A reply of a request whose caller gave up is the next one of its events to arrive;
    // it is consumed here so that it never answers the following request.
    bool TakeStale(uint16_t event);

    // The node this object registered for the platform's disconnect notice. A notice of
    // another node is stale: it was meant for an earlier connection of the slot.
    void SetWatchedNode(uint32_t node) { m_dwWatchedNode = node; }
    uint32_t WatchedNode() const { return m_dwWatchedNode.load(); }

    // True when the message is queued for the connection's own instance.
    bool PostToOwn(uint16_t event, const void* body, uint16_t len);
    // Unique among all connection objects, so that a result of another object's connect
    // that reaches this slot's instance is never taken for one of this object's.
    uint32_t ConnectGeneration() const { return m_dwConnectGen.load(); }
    uint32_t NewConnectGeneration();

    // The object and its record stay alive while anyone holds them: the slot's table holds
    // them from their creation to their deletion at the slot's next reclaim, and a connect
    // task for as long as it dials. Whoever lets go last deletes both (NcLibLetGoOfInsCfg).
    void Hold() { m_nHolds.fetch_add(1); }
    // True when the caller held the last hold.
    bool LetGo() { return m_nHolds.fetch_sub(1) == 1; }
    // The connect generation the running connect task was started for (under the instance lock).
    uint32_t m_dwTaskGen = 0;
    // A connect task is dialing (under the instance lock): it owns the SOCKS5 connector until
    // it is done, and releases it itself when its result is no longer wanted.
    bool m_bDialing = false;

    const uint16_t m_wInsId;
    TNcConInfo* m_ptConInfo;
    TNcConnect m_tNcConnect{};
    CNCRawSocket m_cRawSocket;
    CSock5Proxy m_cSock5;
    // The P2P stream proxy of this connection (made by the P2P connector), or null.
    void* P2PProxy(bool create);
    TNcChnPort m_atChnPort[128]{};
    std::atomic<uint8_t> m_byQuitting{0};
    std::atomic<uint8_t> m_byReiniting{0};
    SEMHANDLE m_semSynObject = nullptr;
    SEMHANDLE m_semWaitMsg = nullptr;
    SEMHANDLE m_semSynObject2 = nullptr;
    uint32_t m_dwRspTimeout = 120000;
    uint32_t m_dwSyncFailCount = 0;
    uint32_t m_dwSyncFailLimit = 10;
    uint32_t m_dwCheckFailCount = 0;
    std::atomic<uint32_t> m_nSyncDataState{0};
    CManagerDisp* m_pcManager = nullptr;
    CNCLibData* m_pcLibData = nullptr;
    uint16_t m_wNatPos = 0;
    uint32_t m_dwCheckSuppress = 0;
    uint32_t m_bUserLogin = 0;
    std::atomic<uint32_t> m_dwSendTick{0};  // set by the sender, read by the task
    uint32_t m_dwPortBase = 21000;

private:
    std::atomic<void*> m_pP2PProxy{nullptr};
    std::atomic<uint32_t> m_dwClosing{0};
    std::atomic<uint8_t> m_byAddrKind{0};
    std::atomic<uint32_t> m_dwState{0};
    std::atomic<uint32_t> m_dwConnectGen;
    std::atomic<uint32_t> m_nHolds{1};
    std::atomic<uint32_t> m_dwWatchedNode{0};
    CInsLock m_insLock;
    std::mutex m_waitMutex;  // the awaited events and the stale list
    uint16_t m_awWaitMsg[3] = {};
    uint16_t m_wWaitSerial = 0;
    struct TStale {
        uint16_t awEvent[3];
        uint64_t qwExpire;
    };
    TStale m_atStale[8] = {};
    // A stale entry took a reply of an event the current caller waits for: when that caller
    // gives up too, the reply taken was its own (the earlier caller's never came), and it
    // leaves no stale entry of its own, or each later request would lose its reply in turn.
    bool m_bStaleTookAwaited = false;
    // The connection's own reply target (for callers without one of their own), and the
    // targets whose callers wait in SemApplySyn now.
    CNcSynReply m_cReply;
    std::mutex m_waitersMutex;
    std::vector<CNcSynReply*> m_vecWaiters;
    // True when the release just taken belongs to another waiter: its reply came, ours not.
    bool WakeOfAnother(const CNcSynReply* own);
    bool SoleWaiter(const CNcSynReply* own);

    friend class CNCLibApp;
    void GiveUpWaiting();
};

#endif
