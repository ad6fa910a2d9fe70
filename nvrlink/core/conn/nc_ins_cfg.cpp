#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_p2p_hook.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {
constexpr uint32_t kOwnSrc = MAKEIID(0, 0xFFFB);

void Drain(SEMHANDLE s) {
    while (s && OspSemTakeByTime(s, 0)) {
    }
}

std::atomic<bool> g_bLeaving{false};
// The longest wait for an answer while the client leaves.
constexpr uint32_t kLeavingAnswerMs = 300;
}  // namespace

void CNCInsCfg::SetLeaving(bool on) { g_bLeaving = on; }

bool CNCInsCfg::Leaving() { return g_bLeaving.load(); }

bool CNCInsCfg::InLibraryTask() {
    TASKHANDLE t = g_cNcLibApp.hAppTask;
    TASKHANDLE self = OspTaskSelfHandle();  // a new reference: released below
    bool same = t && self == t;
    if (self) OspTaskHandleClose(self);
    return same;
}

namespace {

// The words senders read without the lock lie together, from dwNode to dwOwnIID.
constexpr size_t kSharedFrom = offsetof(TNcConInfo, dwNode);
constexpr size_t kSharedTo = offsetof(TNcConInfo, dwOwnIID) + sizeof(uint32_t);
static_assert(offsetof(TNcConInfo, dwNvrIID) == kSharedFrom + 4 && kSharedTo == kSharedFrom + 12,
              "dwNode, dwNvrIID and dwOwnIID lie together");

}  // namespace

void ClearForConnect(TNcConInfo* info) {
    const uint32_t closing = info->dwClosing;
    // A connect task still dialing keeps its handle: the instance starts no second one
    // before it has ended.
    const TASKHANDLE task = info->hConnectTask;
    auto* bytes = reinterpret_cast<char*>(info);
    memset(bytes, 0, kSharedFrom);
    memset(bytes + kSharedTo, 0, sizeof(*info) - kSharedTo);
    StoreShared(info->dwNode, 0);
    StoreShared(info->dwNvrIID, 0);
    StoreShared(info->dwOwnIID, 0);
    info->dwClosing = closing;
    info->hConnectTask = task;
}

void CopyForConnect(const TNcConInfo& from, TNcConInfo* to) {
    const auto* src = reinterpret_cast<const char*>(&from);
    auto* dst = reinterpret_cast<char*>(to);
    memcpy(dst, src, kSharedFrom);
    memcpy(dst + kSharedTo, src + kSharedTo, sizeof(from) - kSharedTo);
    to->dwNode = LoadShared(from.dwNode);
    to->dwNvrIID = LoadShared(from.dwNvrIID);
    to->dwOwnIID = LoadShared(from.dwOwnIID);
}

namespace {
std::atomic<uint32_t> g_dwNextConnectGen{1};
uint32_t NextConnectGen() { return g_dwNextConnectGen.fetch_add(1); }
}  // namespace

uint32_t CNCInsCfg::NewConnectGeneration() {
    m_dwConnectGen = NextConnectGen();
    return m_dwConnectGen;
}

CNCInsCfg::CNCInsCfg(TNcConInfo* info)
    : m_wInsId(info ? info->wInsId : 0), m_ptConInfo(info), m_dwConnectGen(NextConnectGen()) {
    m_cSock5.Clear();
    Reset();
    InitOspSem();
    m_pcLibData = new (std::nothrow) CNCLibData(this);
    if (!m_pcLibData) NcLibConsole("NCLIB: new nclibdata object failed.\n");
    m_pcManager = new (std::nothrow) CManagerDisp(this, m_pcLibData);
    if (!m_pcManager) NcLibConsole("NCLIB: new dispmanager object failed.\n");
    m_dwPortBase = NcLibPortBase();
}

CNCInsCfg::~CNCInsCfg() {
    if (void* proxy = m_pP2PProxy.exchange(nullptr)) {
        if (const TNcP2PConnector* p2p = NcLibGetP2PConnector()) p2p->pfnProxyDelete(proxy);
    }
    delete m_pcManager;
    m_pcManager = nullptr;
    delete m_pcLibData;
    m_pcLibData = nullptr;
    ReleaseOspSem();
    m_cSock5.Release();
}

const TNcConInfo* CNCInsCfg::TableRecord() const {
    CNCInsCfg* cfg = NcLibGetInsCfg(GetInsId());
    return cfg ? cfg->m_ptConInfo : nullptr;
}

// Asks the NVR through the record dispatcher of the manager: a request of 153 bytes whose
// head names the channel, answered into the same buffer (the entry behind the head).
int CNCInsCfg::FetchRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) {
    IManagerDisp* manager = m_pcManager;
    INVRRecord* rec = manager ? manager->GetNVRRecord() : nullptr;
    if (!rec) return NCLIB_NOT_CONNECTED;
    uint8_t buf[NCLIB_RECPARAM_REQ_LEN] = {dvsId, 2, 0, 0, 1, chnId, 0, 0};
    int rc = rec->GetRecordParamEx(buf, sizeof(buf));
    if (rc == 0) memcpy(out, buf + 8, NCLIB_RECPARAM_ITEM);
    return rc;
}

void SetInsConnValue(uint16_t insId, uint32_t value) {
    if (insId < 1 || insId > NCLIB_MAX_INS) return;
    if (CNCInsCfg* cfg = NcLibGetInsCfg(insId)) cfg->m_bUserLogin = value;
}

void* CNCInsCfg::P2PProxy(bool create) {
    void* proxy = m_pP2PProxy.load();
    const TNcP2PConnector* p2p = NcLibGetP2PConnector();
    if (proxy || !create || !p2p) return proxy;
    void* made = p2p->pfnProxyNew();
    if (!made) return nullptr;
    if (!m_pP2PProxy.compare_exchange_strong(proxy, made)) {
        p2p->pfnProxyDelete(made);
        return proxy;
    }
    return made;
}

void CNCInsCfg::Reset() {
    SetState(NCSTATE_IDLE);
    memset(&m_tNcConnect, 0, sizeof(m_tNcConnect));
    ClearWaiting();
    m_dwRspTimeout = NcLibGetTimings().dwRspTimeoutMs;
    m_wNatPos = 0;
}

// Creates the three semaphores, or brings existing ones back to their initial states.
// Existing semaphores are not deleted: a requester may still be inside a wait on them.
int CNCInsCfg::InitOspSem() {
    if (!m_semWaitMsg && !OspSemBCreate(&m_semWaitMsg)) {
        m_semWaitMsg = nullptr;
        NcLogError("InitOspSem: 创建串行等待信号量m_semWaitMsg失败!\n");
        return 0;
    }
    if ((!m_semSynObject && !OspSemBCreate(&m_semSynObject)) ||
        (!m_semSynObject2 && !OspSemBCreate(&m_semSynObject2))) {
        NcLogError("InitOspSem: 创建同步接口信号量m_semSynObject失败!\n");
        return 0;
    }
    Drain(m_semWaitMsg);
    OspSemGive(m_semWaitMsg);
    Drain(m_semSynObject);
    Drain(m_semSynObject2);
    return 1;
}

void CNCInsCfg::ReleaseOspSem() {
    for (SEMHANDLE* s : {&m_semSynObject, &m_semWaitMsg, &m_semSynObject2}) {
        if (*s) {
            OspSemGive(*s);
            OspSemDelete(*s);
            *s = nullptr;
        }
    }
}

bool CNCInsCfg::PostToOwn(uint16_t event, const void* body, uint16_t len) {
    return OspPost(OwnIID(), event, body, len, 0, kOwnSrc, 0, 2000) == OSP_OK;
}

bool CNCInsCfg::DropNode(uint32_t node) {
    uint32_t& held = m_ptConInfo->dwNode;
    uint32_t gone = node;
    if (node ? __atomic_compare_exchange_n(&held, &gone, 0u, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)
             : (gone = TakeShared(held)) != 0) {
        OspDisconnectTcpNode(gone);
        return true;
    }
    return false;
}

int CNCInsCfg::PostNvrMsg(uint32_t len, uint16_t event, const void* body, uint16_t value) {
    const bool ext = len > NVRMSG_MAX_BODY;
    // Only the header and the body travel: the message is built in a buffer of its wire
    // form, as CNvrMsg (or CNvrMsgExt) would hold it, without clearing the rest of one.
    uint8_t shortBuf[NVRMSG_MAX_LEN];
    std::unique_ptr<uint8_t[]> extBuf;
    uint8_t* wire = shortBuf;
    if (ext) {
        extBuf.reset(new (std::nothrow) uint8_t[NVRMSGEXT_MAX_LEN]);
        if (!extBuf) return NCLIB_NOT_CONNECTED;
        wire = extBuf.get();
    }
    const uint32_t maxBody = ext ? NVRMSGEXT_MAX_BODY : NVRMSG_MAX_BODY;
    if (!body) len = 0;
    if (len > maxBody) len = maxBody;
    // Requests leave from the client's threads while a disconnect or a new connect rewrites the
    // connection's record: its addresses and node are read once, whole.
    const uint16_t insId = GetInsId();
    const uint8_t connByte = m_tNcConnect.byConnByte;
    const uint32_t nvrIid = LoadShared(m_ptConInfo->dwNvrIID), node = LoadShared(m_ptConInfo->dwNode);
    const uint32_t ownIid = OwnIID();
    memset(wire, 0, NVRMSG_HEAD_LEN);
    StoreLe16(wire + 2 * NVRHEAD_INSID, insId);
    StoreLe16(wire + 2 * NVRHEAD_VALUE, value);
    StoreLe16(wire + 2 * NVRHEAD_CONNBYTE, connByte);
    StoreLe16(wire + 2 * NVRHEAD_EVENT, event);
    StoreLe16(wire + 2 * NVRHEAD_MSGLEN, (uint16_t)len);
    if (len) memcpy(wire + NVRMSG_HEAD_LEN, body, len);
    const uint32_t wireLen = NVRMSG_HEAD_LEN + len;
    int rc = OspPost(nvrIid, event, wire, (u16)wireLen, node, ownIid, 0, 2000);
    m_dwSendTick = OspTickGet();
    if (rc != OSP_OK) {
        NcLogError(ext ? "[P2NVR] OspPost CLibMsgExt failed，发送OSP消息失败。\n"
                       : "[P2NVR] OspPost failed，发送OSP消息失败。\n");
        DropNode(node);
        if (m_pcManager) m_pcManager->PostToGui(WM_NCLIB_DISC_OSP_NTY, 0, 1);
        return NCLIB_NOT_CONNECTED;
    }
    if (g_dwNcLibPrintMask & 1) {
        NcLogDebug(ext ? "[P2NVR] CLibMsgExt wEvent %s(%d), wLen=%d\n" : "[P2NVR] wEvent %s(%d), wLen=%d\n",
                   NcLibEventName(event), event, (int)wireLen);
        if (IsWaiting())
            NcLogDebug(ext ? "[P2NVR] CLibMsgExt Wait ACK: %s(%d)\n \n" : "[P2NVR] Wait ACK: %s(%d)\n \n",
                       NcLibEventName(FirstWaiting()), FirstWaiting());
    }
    return NCLIB_OK;
}

int CNCInsCfg::PostRequest(uint16_t count, const uint16_t* events, uint16_t event, uint32_t len, const void* body,
                           uint16_t value, uint32_t timeoutMs) {
    if (IsClosing()) return NCLIB_NOT_CONNECTED;
    if (count > 0) {
        if (GetState() <= NCSTATE_CONN) return NCLIB_NOT_CONNECTED;
        BeginWaiting(count, events);
        if (GetState() <= NCSTATE_CONN) return NCLIB_NOT_CONNECTED;
        uint32_t timeout = timeoutMs && timeoutMs < m_dwRspTimeout ? timeoutMs : m_dwRspTimeout;
        if (OspPost(OwnIID(), EV_NCLIB_SET_RSPMSG_TIMER, &timeout, sizeof(timeout), 0, kOwnSrc, 0, 2000) != OSP_OK) {
            NcLogError("[P2NVR] OspPost failed，设定超时检查失败，可能导致系统出错。\n");
            DropNode();
            if (m_pcManager) m_pcManager->PostToGui(WM_NCLIB_DISC_OSP_NTY, 0, 1);
            return NCLIB_NOT_CONNECTED;
        }
    }
    return PostNvrMsg(len, event, body, value);
}

int CNCInsCfg::BeginWaiting(uint16_t count, const uint16_t* events) {
    if (!OspSemTakeByTime(m_semWaitMsg, 0)) {
        NcLogInfo("BeginWaiting: 无等待获取消息等待信号量失败, 开始等待(10s)...\n");
        NcLogInfo("BeginWaiting: 正在等待：%s(%d)\n", NcLibEventName(FirstWaiting()), FirstWaiting());
        const TNcLibTimings& t = NcLibGetTimings();
        bool got = false;
        // While the client leaves, the request goes out at once as after a slot that stayed
        // busy: its own answer is then not awaited.
        for (uint32_t i = 0; i < t.dwSlotWaitSteps && !got && !Leaving(); i++)
            got = OspSemTakeByTime(m_semWaitMsg, t.dwWaitStepMs);
        if (!got && Leaving()) {
            NcLogInfo("BeginWaiting: the client is closing, sent without waiting: %s(%d)\n",
                      NcLibEventName(count && events ? events[0] : 0), count && events ? events[0] : 0);
            return 1;
        }
        if (!got) {
            NcLogWarning("BeginWaiting: 延时等待获取消息等待信号量失败, 已经自动解锁\n");
            return 1;
        }
        NcLogInfo("BeginWaiting: 延时等待获取消息等待信号量成功.");
    }
    if (count > 3) {
        NcLogError("BeginWaiting 等待消息超过3个，只等待前三个消息！\n");
        count = 3;
    }
    std::lock_guard<std::mutex> g(m_waitMutex);
    for (int i = 0; i < 3; i++) m_awWaitMsg[i] = (i < count && events) ? events[i] : 0;
    m_wWaitSerial = 0;
    m_bStaleTookAwaited = false;
    return 1;
}

void CNCInsCfg::ClearWaiting() {
    std::lock_guard<std::mutex> g(m_waitMutex);
    memset(m_awWaitMsg, 0, sizeof(m_awWaitMsg));
}

void CNCInsCfg::EndWaiting() {
    ClearWaiting();
    if (m_semWaitMsg) OspSemGive(m_semWaitMsg);
}

bool CNCInsCfg::IsWaitingFor(uint16_t event) {
    std::lock_guard<std::mutex> g(m_waitMutex);
    for (uint16_t w : m_awWaitMsg)
        if (w && w == event) return true;
    return false;
}

bool CNCInsCfg::IsWaiting() {
    std::lock_guard<std::mutex> g(m_waitMutex);
    return m_awWaitMsg[0] || m_awWaitMsg[1] || m_awWaitMsg[2];
}

uint16_t CNCInsCfg::FirstWaiting() {
    std::lock_guard<std::mutex> g(m_waitMutex);
    for (uint16_t w : m_awWaitMsg)
        if (w) return w;
    return 0;
}

// The caller gave up: its awaited events become stale (their reply, if it still comes,
// is consumed without answering anyone), the wait slot is freed and the response timer
// of the abandoned request is stopped.
void CNCInsCfg::GiveUpWaiting() {
    bool had = false;
    {
        std::lock_guard<std::mutex> g(m_waitMutex);
        if (m_bStaleTookAwaited && (m_awWaitMsg[0] || m_awWaitMsg[1] || m_awWaitMsg[2])) {
            had = true;
            memset(m_awWaitMsg, 0, sizeof(m_awWaitMsg));
        } else if (m_awWaitMsg[0] || m_awWaitMsg[1] || m_awWaitMsg[2]) {
            had = true;
            TStale* slot = &m_atStale[0];
            for (TStale& s : m_atStale) {
                if (!s.awEvent[0] && !s.awEvent[1] && !s.awEvent[2]) {
                    slot = &s;
                    break;
                }
                if (s.qwExpire < slot->qwExpire) slot = &s;
            }
            memcpy(slot->awEvent, m_awWaitMsg, sizeof(m_awWaitMsg));
            slot->qwExpire = OspTickGet64() + m_dwRspTimeout;
            memset(m_awWaitMsg, 0, sizeof(m_awWaitMsg));
        }
    }
    if (had) {
        if (m_semWaitMsg) OspSemGive(m_semWaitMsg);
        uint32_t timer = EV_NCLIB_RSPMSG_TIMER_TIMEOUT;
        PostToOwn(EV_NCLIB_KILL_TIMER, &timer, sizeof(timer));
    }
}

bool CNCInsCfg::TakeStale(uint16_t event) {
    std::lock_guard<std::mutex> g(m_waitMutex);
    uint64_t now = OspTickGet64();
    for (TStale& s : m_atStale) {
        if (!s.awEvent[0] && !s.awEvent[1] && !s.awEvent[2]) continue;
        if (s.qwExpire <= now) {
            s = {};
            continue;
        }
        for (uint16_t e : s.awEvent) {
            if (e && e == event) {
                s = {};
                for (uint16_t w : m_awWaitMsg) m_bStaleTookAwaited = m_bStaleTookAwaited || (w && w == event);
                return true;
            }
        }
    }
    return false;
}

bool CNCInsCfg::WakeOfAnother(const CNcSynReply* own) {
    std::lock_guard<std::mutex> g(m_waitersMutex);
    for (CNcSynReply* t : m_vecWaiters)
        if (t != own && t->Delivered()) return true;
    return false;
}

bool CNCInsCfg::SoleWaiter(const CNcSynReply* own) {
    std::lock_guard<std::mutex> g(m_waitersMutex);
    return m_vecWaiters.size() == 1 && m_vecWaiters.front() == own;
}

int CNCInsCfg::SemApplySyn(CNcSynReply* target, bool holdsSlot) {
    if (m_byQuitting || m_byReiniting) return 0;
    NcLibNoteSynWait();
    CNcSynReply* own = target ? target : &m_cReply;
    {
        std::lock_guard<std::mutex> g(m_waitersMutex);
        m_vecWaiters.push_back(own);
    }
    if (g_bNcLibDebug) NcLogDebug("CNCInsCfg::SemApplySyn begin.\n");
    bool repair = false;
    if (OspSemTakeByTime(m_semSynObject, 0)) {
        NcLogDebug("无等待同步信号量就返回，有同步信号量的非法解锁。\n");
        if (!OspSemTakeByTime(m_semSynObject, 0))
            NcLogDebug("m_semSynObject释放信号量失败，具体原因不明，信号量将进行初始化\n");
        repair = true;
    }
    if (!OspSemGive(m_semSynObject2))
        NcLogDebug("m_semSynObject2 释放信号量失败，具体原因不明，信号量将进行初始化\n");
    else
        repair = true;
    const TNcLibTimings& t = NcLibGetTimings();
    bool ok = false;
    bool quit = false;
    // While the client leaves, an answer is given one short wait at most (a healthy NVR's
    // answer comes within it); a caller already waiting gives up after its current step.
    bool leftOnce = false;
    for (uint32_t i = 0; i < t.dwWaitSteps && !ok && !quit; i++) {
        const bool leaving = Leaving();
        if (m_byQuitting || (leaving && leftOnce)) {
            quit = true;
            break;
        }
        leftOnce = leaving;
        if (OspSemTakeByTime(m_semSynObject, leaving ? std::min(t.dwWaitStepMs, kLeavingAnswerMs) : t.dwWaitStepMs)) {
            if (m_byQuitting || m_byReiniting) {
                OspSemGive(m_semSynObject);
                quit = true;
            } else if (own->Pending()) {
                // Released by a reply handler that had no reply for this caller (an
                // unsolicited or repeated answer): keep waiting for the own reply. A release
                // meant for another dispatcher's waiter is handed on to it.
                if (WakeOfAnother(own)) {
                    OspSemGive(m_semSynObject);
                    OspTaskDelay(1);
                }
                NcLogDebug("无等待同步信号量就返回，有同步信号量的非法解锁。\n");
            } else {
                ok = true;
            }
        }
    }
    if (repair) {
        NcLogDebug(OspSemTakeByTime(m_semSynObject2, 0) ? "重新初始化m_semSynObject2成功\n"
                                                        : "信号量m_semSynObject2状态正确\n");
        // A release still pending on the reply semaphore is drained, unless another caller of
        // this NVR waits on it too: that release may be its reply.
        if (SoleWaiter(own))
            NcLogDebug(OspSemTakeByTime(m_semSynObject, 0) ? "重新初始化m_semSynObject成功\n"
                                                           : "信号量m_semSynObject状态正确\n");
    }
    if (!ok) {
        // The caller leaves: no reply may be written for it and its reply may not answer
        // the next request.
        own->Abandon();
        OspSemTakeByTime(m_semSynObject2, 0);  // withdraw the "a waiter exists" token
        if (holdsSlot) GiveUpWaiting();
        if (!quit) NcLogError("SemApplySyn: 申请同步接口信号量超时，同步接口没有正确接受到回馈消息. \n");
    }
    {
        std::lock_guard<std::mutex> g(m_waitersMutex);
        std::erase(m_vecWaiters, own);
    }
    if (g_bNcLibDebug) NcLogDebug("CNCInsCfg::SemApplySyn end.\n");
    return ok ? 1 : 0;
}

void CNCInsCfg::SemReleaseSyn(int flag) {
    // Only semaphores are touched from here on: the waits do not keep the instance locked.
    CInsLock::CLetGo letGo(m_insLock);
    if (g_bNcLibDebug) NcLogDebug("CNCInsCfg::SemReleaseSyn.\n");
    OspTaskDelay(10);
    OspTaskDelay(10);
    if (g_bNcLibDebug) NcLogDebug("SemReleaseSyn wait");
    if (m_semSynObject2 && flag == 0) {
        const TNcLibTimings& t = NcLibGetTimings();
        bool got = false;
        for (uint32_t i = 0; i < t.dwReleaseWaitSteps && !got; i++)
            got = OspSemTakeByTime(m_semSynObject2, t.dwWaitStepMs);
        if (got) {
            NcLogDebug("OspSemTakeByTime(m_semSynObject2) OK  MsgWait = %s(%d)  \n", NcLibEventName(FirstWaiting()),
                       FirstWaiting());
            OspTaskDelay(10);
        } else {
            NcLogWarning("收到非法消息,业务多回了消息   MsgWait = %s(%d)  \n", NcLibEventName(FirstWaiting()),
                         FirstWaiting());
        }
    }
    if (m_semSynObject) {
        OspTaskDelay(10);
        OspSemGive(m_semSynObject);
    }
}

int CNCInsCfg::Disconnect(bool full) {
    std::lock_guard<CInsLock> lk(m_insLock);
    if (m_tNcConnect.byThroughNat) KillNatTimer();
    // A dialing task still uses the connector: it releases it itself on its stale result.
    if (m_ptConInfo->tSock5.dwUseProxy && !m_bDialing) m_cSock5.Release();
    SetState(NCSTATE_IDLE);
    m_dwConnectGen = NextConnectGen();  // a connect task still running drops its result
    // A connect still waiting for the running task to end is not made any more.
    uint32_t connectTimer = EV_NCLIB_CONNECT_TIMER;
    PostToOwn(EV_NCLIB_KILL_TIMER, &connectTimer, sizeof(connectTimer));
    if (full) {
        DropNode();
    }
    StoreShared(m_ptConInfo->dwNvrIID, 0);
    // The record is cleared before the release of a waiting requester, which lets go of the
    // instance lock while it waits: a connect made meanwhile keeps its own SOCKS5 block.
    const bool connectTask = m_ptConInfo->hConnectTask != nullptr;
    memset(&m_ptConInfo->tSock5, 0, sizeof(m_ptConInfo->tSock5));
    if (connectTask) {
        SemReleaseSyn(0);
        if (m_semWaitMsg) OspSemGive(m_semWaitMsg);
    }
    if (!full) {
        memset(&m_tNcConnect, 0, sizeof(m_tNcConnect));
        ClearWaiting();
        m_dwRspTimeout = NcLibGetTimings().dwRspTimeoutMs;
        m_byQuitting = 1;
        SemReleaseSyn(1);
        {
            CInsLock::CLetGo letGo(m_insLock);
            OspTaskDelay(50);
        }
        m_byQuitting = 0;
        m_byReiniting = 1;
        InitOspSem();
        m_byReiniting = 0;
    }
    return 1;
}

void CNCInsCfg::KillNatTimer() {
    uint32_t timer = EV_NCLIB_NATMSG_TIMER;
    PostToOwn(EV_NCLIB_KILL_TIMER, &timer, sizeof(timer));
}

void BuildRegisterBody(const TNcConnect& conn, uint32_t nvrIp, const TNcLoginInfo& login,
                       uint8_t out[NC_REGISTER_REQ_LEN]) {
    TNcConnect c = conn;
    c.dwAddr = nvrIp;
    TNcLoginInfo l = login;
    ScrambleUserPwdRec(&l);
    memcpy(out, &c, sizeof(c));
    memcpy(out + sizeof(c), &l, sizeof(l));
    memset(&l, 0, sizeof(l));
}

int CNCInsCfg::TryNat(const TNcLoginInfo& login) {
    m_tNcConnect.byConnMode = m_ptConInfo->byConnMode;
    NcLogInfo("注册前 穿nat端口: wRemotePort = %d\n", m_tNcConnect.wRemotePort);
    uint8_t body[NC_REGISTER_REQ_LEN];
    BuildRegisterBody(m_tNcConnect, m_ptConInfo->dwNVRIP, login, body);
    StoreShared(m_ptConInfo->dwNvrIID, NCLIB_NVR_IID);
    const uint16_t awaited[3] = {NVR_NC_REGISTER_ACK, NVR_NC_REGISTER_NACK, 0};
    int rc = PostRequest(2, awaited, NC_NVR_REGISTER_REQ, sizeof(body), body, 0);
    memset(body, 0, sizeof(body));
    return rc;
}

uint16_t CNCInsCfg::SyncLibData() {
    if (GetState() < NCSTATE_LOGIN) {
        NcLogError("CNCInsCfg::SyncLibData failed: 还未登录，不能同步数据\n");
        return NCLIB_NOT_LOGIN;
    }
    m_dwSyncFailLimit = 10;
    m_dwSyncFailCount = 0;
    SetState(NCSTATE_LOGIN);
    m_nSyncDataState = 1;
    NcLogInfo("(CNCInsCfg::SyncLibData)启动同步\n");
    return m_pcManager ? (uint16_t)m_pcManager->DoSyncData(1) : 0;
}
