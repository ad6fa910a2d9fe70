#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_debug_cmd.h"

#include <arpa/inet.h>

#include <cstring>
#include <new>

#include <google/protobuf/stubs/common.h>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/msg/name_table.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"

// The application lives until the process ends: OSP's task may still run an instance while
// static objects are destroyed at exit, so it is never destroyed under it.
CNCLibApp& g_cNcLibApp = *new CNCLibApp();

namespace {
uint32_t g_dwPortBase = NCLIB_PORT_BASE_DEFAULT;
bool g_bInited = false;
bool g_bAppCreated = false;
}  // namespace

uint32_t NcLibPortBase() { return g_dwPortBase; }

CNCLibApp::CNCLibApp() = default;

CNCLibApp::~CNCLibApp() {
    for (int i = 0; i < 255; i++) {
        delete m_apInsCfg[i];
        m_apInsCfg[i] = nullptr;
        delete m_apConInfo[i];
        m_apConInfo[i] = nullptr;
        delete m_apRetiredCfg[i];
        delete m_apRetiredInfo[i];
    }
}

CNCInsCfg* NcLibGetInsCfg(uint16_t insId) {
    if (insId > NCLIB_MAX_INS) return nullptr;
    CNCInsCfg* cfg = g_cNcLibApp.m_apInsCfg[insId];
    return (cfg && !cfg->IsClosing()) ? cfg : nullptr;
}

uint16_t CNCLibApp::FindFreeSlot() {
    for (uint16_t i = 1; i <= NCLIB_MAX_CLIENT_INS; i++) {
        if (!m_apConInfo[i]) return i;
        if (m_apConInfo[i]->dwClosing) {
            RetireSlot(i);
            return i;
        }
    }
    NcLogError("CNCLibApp::NewNvrInstance: no more NVRs can be managed.\n");
    return NCLIB_INVALID_INS;
}

// A closing instance's objects may still be in use when its slot is reclaimed: the instance
// task or a caller's thread may have found them just before the closing mark and be inside
// a handler. They leave the table at once but are deleted only when the slot is reclaimed
// the next time, and only after whoever still holds their lock has let go. A connect task
// still dialing for them holds them too: the last of the two deletes them.
void CNCLibApp::RetireSlot(uint16_t slot) {
    if (CNCInsCfg* old = m_apRetiredCfg[slot])
        NcLibLetGoOfInsCfg(old);
    else
        delete m_apRetiredInfo[slot];
    m_apRetiredCfg[slot] = m_apInsCfg[slot];
    m_apRetiredInfo[slot] = m_apConInfo[slot];
    m_apInsCfg[slot] = nullptr;
    m_apConInfo[slot] = nullptr;
}

void NcLibLetGoOfInsCfg(CNCInsCfg* cfg) {
    if (!cfg || !cfg->LetGo()) return;
    // Also a handler that let go of the lock for a wait is still inside.
    cfg->InsLock().LockWhenIdle();
    cfg->InsLock().unlock();
    TNcConInfo* info = cfg->m_ptConInfo;
    // A connect task's result the instance never took (the slot was released meanwhile) left
    // its handle here; the task itself has ended, it held the object.
    if (info && info->hConnectTask) OspTaskHandleClose(info->hConnectTask);
    delete cfg;
    delete info;
}

uint16_t CNCLibApp::NewNvrInstance() {
    uint16_t slot = FindFreeSlot();
    if (slot == NCLIB_INVALID_INS) return NCLIB_INVALID_INS;
    auto* info = new (std::nothrow) TNcConInfo();
    CNCInsCfg* cfg = nullptr;
    if (info) {
        memset(info, 0, sizeof(*info));
        info->wInsId = slot;
        info->dwOwnIID = MAKEIID(NCLIB_APP_ID, slot);
        cfg = new (std::nothrow) CNCInsCfg(info);
    }
    if (!info || !cfg) {
        delete info;
        NcLogError("CNCLibApp::NewNvrInstance failed: new CNCInsCfg failed!\n");
        return NCLIB_INVALID_INS;
    }
    m_apConInfo[slot] = info;
    m_apInsCfg[slot] = cfg;
    return slot;
}

int CNCLibApp::StartConnect(uint16_t insId) {
    CNCInsCfg* cfg = m_apInsCfg[insId];
    if (!cfg) return 0;
    cfg->SetState(NCSTATE_CONN);
    int rc = OspPost(MAKEIID(NCLIB_APP_ID, insId), EV_NCLIB_CONNECT_TIMER, nullptr, 0, 0, MAKEIID(0, 0xFFFB), 0, 2000);
    NcLogError("Connect nvr ++ wInsId = %d\t dwLoacalIID = %d++++\n", insId, (int)MAKEIID(NCLIB_APP_ID, insId));
    if (rc != OSP_OK) {
        cfg->SetState(NCSTATE_IDLE);
        return 0;
    }
    return 1;
}

int CNCLibApp::ConnectNVR(uint16_t insId, const char* addr, uint16_t port, uint8_t mode, const TNcSock5Block* proxy) {
    if (insId > NCLIB_MAX_INS || !m_apConInfo[insId] || !m_apInsCfg[insId]) {
        NcLogError("Instance 没有创建.\n ");
        return 0;
    }
    std::lock_guard<CInsLock> lk(m_apInsCfg[insId].load()->InsLock());
    TNcConInfo* info = m_apConInfo[insId];
    ClearForConnect(info);
    // The result of a connect task still dialing the earlier record is stale: the connect
    // event waits for that task to end and starts a fresh one.
    m_apInsCfg[insId].load()->NewConnectGeneration();
    in_addr a{};
    info->dwNVRIP = (addr && inet_pton(AF_INET, addr, &a) == 1) ? a.s_addr : 0;
    if (addr) strncpy(info->achAddr, addr, sizeof(info->achAddr) - 1);
    info->wPort = port;
    info->wInsId = insId;
    StoreShared(info->dwNvrIID, NCLIB_NVR_IID);
    StoreShared(info->dwOwnIID, MAKEIID(NCLIB_APP_ID, insId));
    info->byConnMode = mode;
    if (proxy) info->tSock5 = *proxy;
    return StartConnect(insId);
}

int CNCLibApp::ConnectNVRByP2P(uint16_t insId, const char* id1, uint16_t port, const char* id2) {
    if (!id1 || !id2 || insId < 1 || insId > NCLIB_MAX_INS) return 0;
    if (!m_apConInfo[insId] || !m_apInsCfg[insId]) {
        NcLogError("Instance 没有创建\n ");
        return 0;
    }
    std::lock_guard<CInsLock> lk(m_apInsCfg[insId].load()->InsLock());
    TNcConInfo* info = m_apConInfo[insId];
    ClearForConnect(info);
    // The result of a connect task still dialing the earlier record is stale: the connect
    // event waits for that task to end and starts a fresh one.
    m_apInsCfg[insId].load()->NewConnectGeneration();
    info->wPort = port;
    info->wInsId = insId;
    StoreShared(info->dwNvrIID, NCLIB_NVR_IID);
    StoreShared(info->dwOwnIID, MAKEIID(NCLIB_APP_ID, insId));
    info->byConnMode = 2;
    info->dwP2P = 1;
    strncpy(info->achP2PId1, id1, sizeof(info->achP2PId1) - 1);
    strncpy(info->achP2PId2, id2, sizeof(info->achP2PId2) - 1);
    return StartConnect(insId);
}

int CNCLibApp::QuitAll() {
    for (int i = 1; i <= NCLIB_MAX_INS; i++)
        if (m_apConInfo[i] && m_apInsCfg[i]) m_apInsCfg[i].load()->Disconnect(true);
    return 0;
}

int CNCLibApp::OnConnected(uint16_t insId) {
    CNCInsCfg* cfg = m_apInsCfg[insId];
    TNcConInfo* info = m_apConInfo[insId];
    if (!cfg || !info) return 0;
    const uint32_t node = LoadShared(info->dwNode);
    int rc = OspNodeDiscCBReg(node, NCLIB_APP_ID, insId);
    if (rc != 0) {
        char text[INET_ADDRSTRLEN] = {};
        in_addr a{};
        a.s_addr = info->dwNVRIP;
        inet_ntop(AF_INET, &a, text, sizeof(text));
        NcLogError("CNCLibApp::ConnectNVR%s) OspNodeDiscCBReg failed!\n", text);
        if (rc == 7) NcLogError("NVR建立连接后立即被断链！\n");
        OspDisconnectTcpNode(node);
        cfg->SetState(NCSTATE_IDLE);
        if (cfg->m_pcManager) cfg->m_pcManager->PostToGui(WM_NCLIB_CONNECTNVR_NTY, NCLIB_TIMEOUT, 22);
        return 0;
    }
    cfg->SetWatchedNode(node);
    cfg->m_tNcConnect.dwLocalIp = info->dwLocalIp;
    cfg->SetState(NCSTATE_LOGOUT);
    if (cfg->m_pcManager) cfg->m_pcManager->PostToGui(WM_NCLIB_CONNECTNVR_NTY, NCLIB_OK, 0);
    return 1;
}

uint16_t NcLibInit(uint32_t portBase) {
    // A client that starts (again) waits for its NVRs as usual.
    CNCInsCfg::SetLeaving(false);
    g_dwPortBase = (portBase < 10000 || portBase > 65118) ? NCLIB_PORT_BASE_DEFAULT : portBase;
    if (!IsOspInitd()) OspInit(0, 2505, nullptr, 512, 1024);
    if (g_bAppCreated) return NCLIB_APP_FAILED;
    OspSetLogLevel(NCLIB_APP_ID, 7, 7);
    if (g_cNcLibApp.CreateApp("NCLIBAPP", NCLIB_APP_ID, 80, 5000, 204800) != OSP_OK) return NCLIB_APP_FAILED;
    g_bAppCreated = true;
    OspSetLogLevel(NCLIB_APP_ID, 100, 100);
    NcLibRegWmNames();
    NcLibRegEventDesc();
    NcLibRegDebugCmds();
    NcLibLoadDecoderModels((NcLibProgramDir() + "/" + NCLIB_SETTINGS_FILE).c_str());
    g_bInited = true;
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    return NCLIB_OK;
}

uint16_t NcLibQuit() {
    g_cNcLibApp.QuitAll();
    if (g_bAppCreated) g_cNcLibApp.QuitApp();
    if (IsOspInitd()) OspQuit();
    g_bAppCreated = false;
    NcLibFreeWmNames();
    // The protobuf run-time is not shut down here: it cannot be started again in the same
    // process, and the schemas' default instances are released at program exit.
    g_bInited = false;
    return NCLIB_OK;
}

int NcLibConnectNvr(uint32_t ip, uint16_t insId, uint16_t port, uint8_t mode, const TNcSock5Block* proxy) {
    if (ip == 0) ip = htonl(INADDR_LOOPBACK);
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = ip;
    inet_ntop(AF_INET, &a, text, sizeof(text));
    return g_cNcLibApp.ConnectNVR(insId, text, port, mode, proxy);
}

uint16_t NcLibTryNat(uint16_t insId, TNcLoginInfo login) {
    CNCInsCfg* cfg = NcLibGetInsCfg(insId);
    uint16_t rc = cfg ? (uint16_t)cfg->TryNat(login) : NCLIB_ERROR;
    memset(&login, 0, sizeof(login));
    return rc;
}

uint16_t NcLibSyncLibData(uint16_t insId) {
    CNCInsCfg* cfg = NcLibGetInsCfg(insId);
    return cfg ? cfg->SyncLibData() : 0;
}

IManagerDisp* NcLibGetManagerDisp(uint16_t insId) {
    CNCInsCfg* cfg = NcLibGetInsCfg(insId);
    return cfg ? cfg->m_pcManager : nullptr;
}

uint16_t NcLibDisconnectNvr(uint16_t insId) {
    if (CNCInsCfg* cfg = NcLibGetInsCfg(insId)) {
        if (cfg->m_pcLibData) cfg->m_pcLibData->ClearAll();
        cfg->Disconnect(true);
    }
    return 0;
}

uint16_t NcLibClearNvrData(uint16_t insId) {
    if (CNCInsCfg* cfg = NcLibGetInsCfg(insId))
        if (cfg->m_pcLibData) cfg->m_pcLibData->ClearAll();
    return 0;
}

uint16_t NcLibStreamPortTryNat(uint16_t insId, uint16_t port) {
    CNCInsCfg* cfg = NcLibGetInsCfg(insId);
    return cfg ? (uint16_t)cfg->StreamPortTryNat(port) : 0;
}

void* NcLibGetNcProxy(uint16_t insId) {
    CNCInsCfg* cfg = NcLibGetInsCfg(insId);
    return cfg ? cfg->P2PProxy(false) : nullptr;
}

void NcLibSetLeaving(bool on) { CNCInsCfg::SetLeaving(on); }

bool NcLibLeaving() { return CNCInsCfg::Leaving(); }

void NcLibReleaseInstance(uint16_t insId) {
    if (insId > NCLIB_MAX_INS) return;
    CNCInsCfg* cfg = g_cNcLibApp.m_apInsCfg[insId];
    if (cfg) cfg->SetClosing(true);
    TNcConInfo* info = g_cNcLibApp.m_apConInfo[insId];
    if (!info) return;
    // The instance task reads the record's flag while it handles a message, under this lock.
    if (cfg) {
        std::lock_guard<CInsLock> lk(cfg->InsLock());
        info->dwClosing = 1;
    } else {
        info->dwClosing = 1;
    }
}
