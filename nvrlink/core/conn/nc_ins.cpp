#include "nvrlink/core/conn/nc_ins.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <exception>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_nat_probe.h"
#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "nvrlink/core/debug/nclib_text.h"

namespace {

uint32_t BodyU32(const CMessage* msg) {
    uint32_t v = 0;
    if (msg->content && msg->length >= 4) memcpy(&v, msg->content, 4);
    return v;
}

bool IsSyncNormalEvent(uint16_t e) {
    return e == NVR_NC_GET_CONFIG_ACK || e == NVR_NC_GET_CONFIG_NACK || e == NVR_NC_GET_RESETINFO_ACK ||
           e == NVR_NC_GET_RESETINFO_NACK || e == NVR_NC_RECOVER_ADMINPWD_ACK || e == NVR_NC_RECOVER_ADMINPWD_NACK;
}

}  // namespace

void DispatchEvent(CNCInsCfg* cfg, CNvrMsg* msg, uint16_t key) {
    if (msg->GetEvent() == 0) NcLogError("DispatchEvent: Invalid event id.\n");
    IDispEvent* disp = cfg->m_pcManager ? cfg->m_pcManager->FindDispByEvent(key) : nullptr;
    int handled = disp ? disp->HandleEvent(key, msg) : 0;
    if (cfg->GetState() == NCSTATE_LOGOUT && !handled)
        NcLogWarning("CNCLibApp::DispEvent: 未登录状态，接受到消息，但是没有找到处理函数，没有分发 %s(%d)\n",
                     NcLibEventName(key), key);
}

void DispatchEventEx(CNCInsCfg* cfg, CNvrMsgExt* msg, uint16_t key) {
    if (msg->GetEvent() == 0) NcLogError("DispatchEvent: Invalid event id.\n");
    IDispEvent* disp = cfg->m_pcManager ? cfg->m_pcManager->FindDispByEvent(key) : nullptr;
    int handled = disp ? disp->HandleEventEx(key, msg) : 0;
    if (!handled && cfg->GetState() != NCSTATE_LOGOUT)
        NcLogInfo("Long message %s(%d) of %u bytes: no handler took it.\n", NcLibEventName(key), key,
                  msg->GetWireLen());
}

void CNCIns::InstanceEntry(CMessage* msg) {
    uint16_t event = msg->event;
    if (event != EV_NCLIB_NATMSG_TIMER) {
        if (event <= 10000)
            NcLogDebug("[Entry] received %s(%d) ! (Osp)\n", OspEventDesc(event) ? OspEventDesc(event) : "", event);
        else if (event <= 45000 && (g_dwNcLibPrintMask & 2))
            NcLogDebug("[Entry] received: %s(%d) ! (nvr)\n", NcLibEventName(event), event);
        else if (event > 45000 && (g_dwNcLibPrintMask & 8))
            NcLogDebug("[Entry] received: %s(%d) ! (Inter)\n", NcLibEventName(event), event);
    }
    CNCInsCfg* cfg = NcLibGetInsCfg(GetInsID());
    if (!cfg) {
        NcLogError("InstanceEntry, 接受到业务消息，但是没有创建CNCInsCfg对象.\n");
        return;
    }
    std::lock_guard<CInsLock> lk(cfg->InsLock());
    try {
        Entry(msg, cfg);
    } catch (const std::exception&) {
        // Only real errors are caught: a cancelled task must be left to unwind.
        NcLogError("InstanceEntry, exception occur.\n");
    }
}

void CNCIns::Entry(CMessage* msg, CNCInsCfg* cfg) {
    const TNcLibTimings t = NcLibGetTimings();
    switch (msg->event) {
        case OSP_DISCONNECT:
            // A late notice of a node this object never watched (the slot's earlier object,
            // or an earlier connection) would tear down the connection that is running now.
            if (uint32_t node = BodyU32(msg); node && node != cfg->WatchedNode()) {
                NcLogInfo("OSP_DISCONNECT of node %u, not the node %u of instance %d: ignored.\n", node,
                          cfg->WatchedNode(), GetInsID());
                return;
            }
            OnDisconnect(cfg);
            return;
        case EV_NCLIB_NATMSG_TIMER:
            // A timer message that was already queued when the connection left the login (and
            // its timer was killed) must not start the timer again.
            if (cfg->GetState() < NCSTATE_LOGIN) return;
            SetTimer(EV_NCLIB_NATMSG_TIMER, (s32)t.dwNatTimerMs);
            if (cfg->m_ptConInfo->tSock5.dwUseProxy)
                TryNatSendDetectPackProxy(cfg, 0);
            else
                TryNatSendDetectPack(cfg, 0);
            return;
        case EV_NCLIB_SET_RSPMSG_TIMER: SetTimer(EV_NCLIB_RSPMSG_TIMER_TIMEOUT, (s32)BodyU32(msg)); return;
        case EV_NCLIB_KILL_TIMER: {
            uint32_t timer = BodyU32(msg);
            KillTimer(timer);
            NcLogDebug("Kill Timer %s(%d), Instance id: %d\n", NcLibEventName((uint16_t)timer), (int)timer, GetInsID());
            return;
        }
        case EV_NCLIB_CONNECT_TIMER:
            (void)t;
            OnConnectTimer(cfg);
            return;
        case EV_NCLIB_CONNECT_RESULT: OnConnectResult(msg, cfg); return;
        case EV_NCLIB_SET_DELAY_TIMER: {
            auto m = std::make_unique<CNvrMsg>(msg->length, msg->content);
            uint32_t delay = m->GetMsgLen() >= 2 ? LoadLe16(m->GetMsgBody()) : 0;
            SetTimer(EV_NCLIB_DELAY_TIMER, (s32)delay, ((uint32_t)m->GetEvent() << 16) | m->GetValue());
            return;
        }
        case EV_NCLIB_DELAY_TIMER: {
            KillTimer(EV_NCLIB_DELAY_TIMER);
            uint32_t param = BodyU32(msg);
            auto m = std::make_unique<CNvrMsg>();
            m->SetEvent(NVR_NVR_STOPREC_TEST_REQ);
            m->SetValue((uint16_t)param);
            uint8_t body[2];
            StoreLe16(body, (uint16_t)(param >> 16));
            m->SetMsgBody(body, 2);
            DispatchEvent(cfg, m.get(), NVR_NVR_STOPREC_TEST_REQ);
            return;
        }
        case EV_NCLIB_CHECK_TIMER: OnCheckTimer(msg); return;
        default: break;
    }
    if (cfg->TakeStale(msg->event)) {
        NcLogInfo("Reply %s(%d) of a request whose caller gave up: dropped.\n", NcLibEventName(msg->event), msg->event);
        return;
    }
    switch (cfg->GetState()) {
        case NCSTATE_IDLE:
        case NCSTATE_LOGOUT: ProcIdleStateMessage(msg, cfg); break;
        case NCSTATE_NORMAL: ProcNormalStateMessage(msg, cfg); break;
        case NCSTATE_LOGIN:
            if (IsSyncNormalEvent(msg->event) ||
                (msg->event == EV_NCLIB_RSPMSG_TIMER_TIMEOUT && cfg->IsWaitingFor(NVR_NC_GET_CONFIG_ACK)))
                ProcNormalStateMessage(msg, cfg);
            else
                ProcSyncStateMessage(msg, cfg);
            break;
        default:
            NcLogError("GetState InstanceEntry, 接受到业务消息，但是当前CNCInsCfg状态不处理此消息. %d\n",
                       (int)cfg->GetState());
            break;
    }
}

void CNCIns::OnDisconnect(CNCInsCfg* cfg) {
    OspPrintf(1, 0, "[Info] Received OSP_DISCONNECT! Quit!\n");
    NcLogError("++++++++++++++Dis InsId = %d+++++++++++++++++\n", GetInsID());
    if (!cfg->IsClosing()) {
        const TNcP2PConnector* p2p = NcLibGetP2PConnector();
        if (void* proxy = cfg->P2PProxy(false); proxy && p2p) p2p->pfnProxyClose(proxy);
    }
    cfg->SemReleaseSyn(1);
    cfg->SetState(NCSTATE_IDLE);
    if (cfg->m_pcManager) cfg->m_pcManager->PostToGui(WM_NCLIB_DISC_OSP_NTY, NCLIB_ERROR, 0);
    cfg->Disconnect(false);
}

void CNCIns::OnConnectTimer(CNCInsCfg* cfg) {
    TNcConInfo* info = cfg->m_ptConInfo;
    NcLogError("ins [Entry--Enter] EV_NCLIB_CONNECT_TIMER  insID = %d \n", GetInsID());
    KillTimer(EV_NCLIB_CONNECT_TIMER);
    KillTimer(EV_NCLIB_CHECK_TIMER);
    if (!info || info->dwClosing) return;
    uint32_t state = cfg->GetState();
    if (!info->hConnectTask && state <= NCSTATE_CONN) {
        if (cfg->IsWaiting()) cfg->EndWaiting();
        char name[160];
        snprintf(name, sizeof(name), "ConnectNVR %s", info->achAddr);
        // The task holds the object while it dials: a slot reclaimed meanwhile keeps it for the task.
        cfg->Hold();
        // Each connect task has a generation of its own: the result of an earlier one is never its.
        cfg->m_dwTaskGen = cfg->NewConnectGeneration();
        cfg->m_bDialing = true;
        info->hConnectTask = OspTaskCreate(NclibConnectNVR, name, 100, 1048576, (uintptr_t)cfg, 0);
        if (!info->hConnectTask) {
            // The connect stays asked: the event comes round again and tries once more.
            cfg->m_bDialing = false;
            NcLibLetGoOfInsCfg(cfg);
            NcLogError("ins EV_NCLIB_CONNECT_TIMER insID = %d: the connect task could not start\n", GetInsID());
            SetTimer(EV_NCLIB_CONNECT_TIMER, (s32)NcLibGetTimings().dwConnectRetryMs);
        }
    } else {
        SetTimer(EV_NCLIB_CONNECT_TIMER, (s32)NcLibGetTimings().dwConnectRetryMs);
    }
    NcLogError("ins [Entry--Out] EV_NCLIB_CONNECT_TIMER  insID = %d \n", GetInsID());
}

void CNCIns::OnConnectResult(CMessage* msg, CNCInsCfg* cfg) {
    TNcConInfo* info = cfg->m_ptConInfo;
    uint32_t node = BodyU32(msg);
    uint32_t gen = 0;
    if (msg->content && msg->length >= 8) memcpy(&gen, msg->content + 4, 4);
    // The connect task has ended: its handle is released here, in the task that made it. A
    // result of another object's task (the slot was reclaimed meanwhile) touches nothing.
    if (info && info->hConnectTask && gen == cfg->m_dwTaskGen) {
        OspTaskHandleClose(info->hConnectTask);
        info->hConnectTask = nullptr;
    }
    if (!info || info->dwClosing) return;
    if (gen != cfg->ConnectGeneration()) {
        // Superseded after it was sent (connected anew or disconnected meanwhile): its node is
        // nobody's now, whether the connection still holds it or a new connect cleared it.
        if (node && !cfg->DropNode(node)) OspDisconnectTcpNode(node);
        return;
    }
    if (node == 0) {
        cfg->SetState(NCSTATE_IDLE);
        if (cfg->m_pcManager) cfg->m_pcManager->PostToGui(WM_NCLIB_CONNECTNVR_NTY, NCLIB_TIMEOUT, info->wFailReason);
        return;
    }
    g_cNcLibApp.OnConnected(GetInsID());
    NcLogDebug("进入超时检查计时器,开始计时!\n");
    const TNcLibTimings t = NcLibGetTimings();
    if (cfg->m_dwCheckFailCount <= 1) {
        NcLogDebug("进入超时检查计时器,每15s一次开始计时!\n");
        SetTimer(EV_NCLIB_CHECK_TIMER, (s32)t.dwCheckMs, GetInsID());
    } else {
        NcLogDebug("进入超时检查计时器,每60s一次开始计时!\n");
        SetTimer(EV_NCLIB_CHECK_TIMER, (s32)t.dwCheckLongMs, GetInsID());
    }
}

void CNCIns::OnCheckTimer(CMessage* msg) {
    KillTimer(EV_NCLIB_CHECK_TIMER);
    CNCInsCfg* cfg = NcLibGetInsCfg((uint16_t)(BodyU32(msg) & 0xff));
    if (!cfg || cfg->m_dwCheckSuppress) return;
    uint32_t state = cfg->GetState();
    if (state == NCSTATE_NORMAL || state == NCSTATE_IDLE) return;
    cfg->m_dwCheckFailCount++;
    NcLogError("NCLIB连接状态延时检查，状态不对。InsId: %d, State: %d(0 idle 1 conn 2 logout 3 login 4 normal)\n",
               cfg->GetInsId(), (int)state);
    cfg->Disconnect(true);
    if (cfg->m_pcManager) cfg->m_pcManager->PostToGui(WM_NCLIB_DISC_OSP_NTY, NCLIB_TIMEOUT, 0, 0, 14);
}

bool CNCIns::MatchAwaited(uint16_t event, CNCInsCfg* cfg) {
    if (!cfg->IsWaitingFor(event)) return false;
    KillTimer(EV_NCLIB_RSPMSG_TIMER_TIMEOUT);
    cfg->EndWaiting();
    return true;
}

uint16_t CNCIns::TimeoutMessage(CNCInsCfg* cfg, CNvrMsg* out, int marker) {
    KillTimer(EV_NCLIB_RSPMSG_TIMER_TIMEOUT);
    uint16_t first = cfg->FirstWaiting();
    if (!first) {
        NcLogError("Wait RSPMSG timeout, but Cm_awWaitMsg is EMPTY! fileline: %d \n", marker);
        return 0;
    }
    NcLogInfo("Wait RSPMSG timeout, ACK: %s\n", NcLibEventName(first));
    out->SetEvent(EV_NCLIB_RSPMSG_TIMER_TIMEOUT);
    out->SetValue(cfg->WaitSerial());
    cfg->EndWaiting();
    return first;
}

void CNCIns::ProcIdleStateMessage(CMessage* msg, CNCInsCfg* cfg) {
    uint16_t event = msg->event;
    if (event == NVR_NC_REGISTER_ACK || event == NVR_NC_REGISTER_NACK) {
        StoreShared(cfg->m_ptConInfo->dwNvrIID, msg->srcid);
        MatchAwaited(event, cfg);
        auto m = std::make_unique<CNvrMsg>(msg->length, msg->content);
        DispatchEvent(cfg, m.get(), event);
        return;
    }
    if (event == EV_NCLIB_RSPMSG_TIMER_TIMEOUT) {
        auto m = std::make_unique<CNvrMsg>();
        if (uint16_t key = TimeoutMessage(cfg, m.get(), 854)) DispatchEvent(cfg, m.get(), key);
        return;
    }
    NcLogError("event InstanceEntry, 接受到业务消息，但是当前CNCInsCfg状态不处理此消息. %d\n", event);
}

void CNCIns::ProcNormalStateMessage(CMessage* msg, CNCInsCfg* cfg) {
    uint16_t event = msg->event;
    if (event == EV_NCLIB_RSPMSG_TIMER_TIMEOUT) {
        auto m = std::make_unique<CNvrMsg>();
        if (uint16_t key = TimeoutMessage(cfg, m.get(), 615)) DispatchEvent(cfg, m.get(), key);
        return;
    }
    if (MatchAwaited(event, cfg))
        NcLogDebug("----------Recv Msg TimeTicket = %d  -----------\n", (int)(OspTickGet() - cfg->m_dwSendTick.load()));
    else
        NcLogDebug("Received Not WAITING msg: %s(%d)\n", NcLibEventName(event), event);
    int form = NvrNormalRouteForm(event, msg->length);
    if (form == 0) {
        auto m = std::make_unique<CNvrMsg>(msg->length, msg->content);
        DispatchEvent(cfg, m.get(), event);
    } else if (form == 1) {
        auto m = std::make_unique<CNvrMsgExt>(msg->length, msg->content);
        DispatchEventEx(cfg, m.get(), event);
    } else {
        NcLogInfo("ProcNormalStateMessage Received msg: %s(%d)\n", NcLibEventName(event), event);
        NcLogInfo("Long Message Return \n");
    }
}

void CNCIns::ProcSyncStateMessage(CMessage* msg, CNCInsCfg* cfg) {
    uint16_t event = msg->event;
    CManagerDisp* mgr = cfg->m_pcManager;
    if (!mgr) return;
    if (event == EV_NCLIB_RSPMSG_TIMER_TIMEOUT) {
        auto m = std::make_unique<CNvrMsg>();
        if (TimeoutMessage(cfg, m.get(), 752)) mgr->OnHandleSyncLibData(m.get());
        return;
    }
    if (MatchAwaited(event, cfg))
        NcLogDebug("----------Recv Msg TimeTicket = %d  -----------\n", (int)(OspTickGet() - cfg->m_dwSendTick.load()));
    else
        NcLogDebug("Received Not WAITING msg: %s(%d)\n", NcLibEventName(event), event);
    if (NvrSyncRouteForm(event, msg->length) == 1) {
        auto m = std::make_unique<CNvrMsgExt>(msg->length, msg->content);
        mgr->OnHandleSyncLibDataExt(m.get());
    } else {
        if (msg->length > NVRMSG_MAX_BODY) {
            NcLogInfo("OnHandleSyncLibData Received msg: %s(%d)\n", NcLibEventName(event), event);
            NcLogInfo("Long Message Return \n");
        }
        auto m = std::make_unique<CNvrMsg>(msg->length, msg->content);
        mgr->OnHandleSyncLibData(m.get());
    }
}

namespace {

// However a connect task ends (a stale result, a released object, an unwinding, a result
// that could not be posted), it lets go of its own handle and of the dialing mark itself,
// under the instance lock. Only a result the instance takes hands the handle over to it: until
// the instance has taken that result, the connect event starts no second task beside it.
class CTaskEnd {
public:
    explicit CTaskEnd(CNCInsCfg* cfg) : m_pCfg(cfg) {}
    ~CTaskEnd() {
        {
            std::lock_guard<CInsLock> lk(m_pCfg->InsLock());
            Now();
        }
        NcLibLetGoOfInsCfg(m_pCfg);
    }
    CTaskEnd(const CTaskEnd&) = delete;
    CTaskEnd& operator=(const CTaskEnd&) = delete;
    // Under the instance lock; once only (a later connect task may own the slot afterwards).
    void Now() {
        if (m_bDone) return;
        m_bDone = true;
        m_pCfg->m_bDialing = false;
        TASKHANDLE own = m_pCfg->m_ptConInfo->hConnectTask;
        m_pCfg->m_ptConInfo->hConnectTask = nullptr;
        if (own) OspTaskHandleClose(own);
    }
    // The instance's result handler lets go of the handle.
    void HandOver() { m_bDone = true; }

private:
    CNCInsCfg* m_pCfg;
    bool m_bDone = false;
};

uint32_t DialNvr(CNCInsCfg* cfg, TNcConInfo* info, uint16_t* reason, uint32_t* localIp);

}  // namespace

// The task's parameter is the connection object it holds (CNCInsCfg::Hold), let go at its end.
void* NclibConnectNVR(void* param) {
    CNCInsCfg* cfg = static_cast<CNCInsCfg*>(param);
    CTaskEnd end{cfg};
    // The object was released before the dial: nobody takes a result (the slot's next object
    // must not).
    if (cfg->IsClosing()) return nullptr;

    TNcConInfo* shared = cfg->m_ptConInfo;
    // The connection's record as the connect asked for it: a disconnect or a new connect
    // changes the shared record under the instance lock while this task dials.
    TNcConInfo copy;
    uint32_t gen;
    {
        std::lock_guard<CInsLock> lk(cfg->InsLock());
        CopyForConnect(*shared, &copy);
        gen = cfg->m_dwTaskGen;
    }
    TNcConInfo* info = &copy;
    uint32_t localIp = 0;
    uint16_t reason = 0;
    uint32_t node = DialNvr(cfg, info, &reason, &localIp);
    uint32_t result[2] = {0, gen};
    std::unique_lock<CInsLock> lk(cfg->InsLock());
    // The dial is over: a disconnect from here on releases the connector itself.
    cfg->m_bDialing = false;
    info = shared;
    const bool stale = info->dwClosing || cfg->IsClosing() || cfg->ConnectGeneration() != gen;
    if (stale) {
        // Nobody wants what this dial set up: the proxy's control connections go with it (a
        // disconnect meanwhile left the connector to the task), and the connect event may
        // start the next task.
        cfg->m_cSock5.Release();
        end.Now();
    }
    if (info->dwClosing || cfg->IsClosing()) {
        lk.unlock();
        if (node) OspDisconnectTcpNode(node);
        return nullptr;
    }
    if (stale) {
        // Disconnected or connected anew meanwhile: the result answers nobody.
        if (node) OspDisconnectTcpNode(node);
        return nullptr;
    }
    info->dwNVRIP = copy.dwNVRIP;
    if (reason != 24) {
        StoreShared(info->dwNode, node);
        info->dwLocalIp = localIp;
        if (!node && !reason) reason = 14;
    }
    info->wFailReason = reason;
    if (node) {
        cfg->m_tNcConnect.dwLocalIp = localIp;
        cfg->m_tNcConnect.byClientKind = 0x80;
    }
    OspPrintf(1, 0, "--------NclibConnectNVR() after connect pcConInfo->dwLocalIp = 0x%x", info->dwLocalIp);
    info->dwConnectCount++;
    if (!node) NcLogError("CNCLibApp::ConnectNVR%s failed!\n", IpToStr(info->dwNVRIP));
    result[0] = node;
    if (cfg->PostToOwn(EV_NCLIB_CONNECT_RESULT, result, sizeof(result))) end.HandOver();
    return nullptr;
}

namespace {

// Resolves the address when needed and dials the NVR the record names: directly, through the
// SOCKS5 proxy or over the P2P transport. The node, or 0 with the failure reason.
uint32_t DialNvr(CNCInsCfg* cfg, TNcConInfo* info, uint16_t* reasonOut, uint32_t* localIpOut) {
    const TNcLibTimings t = NcLibGetTimings();
    if (info->dwNVRIP == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* res = nullptr;
        if (getaddrinfo(info->achAddr, nullptr, &hints, &res) == 0 && res) {
            info->dwNVRIP = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
            freeaddrinfo(res);
        }
    }
    OspPrintf(1, 0, "--------NclibConnectNVR() before connect pcConInfo->dwLocalIp = 0x%x", info->dwLocalIp);
    uint32_t node = 0;
    uint32_t localIp = 0;
    uint16_t reason = 0;
    if (info->dwP2P) {
        // The stream proxy's channel first, then the node over the P2P transport.
        const TNcP2PConnector* p2p = NcLibGetP2PConnector();
        void* proxy = cfg->P2PProxy(true);
        if (p2p && proxy && p2p->pfnProxyConnect(proxy, info->achP2PId1, info->achP2PId2))
            node = p2p->pfnConnectNode(info->wPort ? info->wPort : 1730, t.wHbInterval, t.byHbCount, info->achP2PId1,
                                       info->achP2PId2);
        if (!node) reason = 24;
    } else if (info->dwNVRIP == 0) {
        reason = 14;
    } else if (info->tSock5.dwUseProxy) {
        cfg->m_cSock5.SetProxy(info->tSock5);
        node = OspConnectTcpNodeThroughSock5Proxy(&cfg->m_cSock5.Proxy(), info->dwNVRIP, info->wPort, t.wHbInterval,
                                                  t.byHbCount, t.dwConnectTimeoutMs, &localIp);
        if (node == (uint32_t)-1) node = 0;
        if (!node) {
            reason = 15;
        } else if (localIp == 0 || localIp == 0x1F000001) {
            reason = 16;
            OspDisconnectTcpNode(node);
            node = 0;
        } else {
            int count = cfg->m_cSock5.UdpAssociate(cfg->m_dwPortBase, localIp);
            if (count != CSock5Proxy::kPorts) {
                if (count == 0)
                    reason = 17;
                else if (count >= 1 && count <= 254)
                    reason = 18;
                else if (count == 255)
                    reason = 19;
                OspDisconnectTcpNode(node);
                node = 0;
            }
        }
    } else {
        node =
            OspConnectTcpNode(info->dwNVRIP, info->wPort, t.wHbInterval, t.byHbCount, t.dwConnectTimeoutMs, &localIp);
        if (node == (uint32_t)-1) node = 0;
    }
    *reasonOut = reason;
    *localIpOut = localIp;
    return node;
}

}  // namespace
