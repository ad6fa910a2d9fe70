#include "media/recorder/rec_asf_mgr.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "media/recorder/rec_asf.h"
#include "media/recorder/rp_print.h"

namespace {

constexpr int kMaxFolderMgr = 50;
constexpr size_t kMaxWriters = 512;
constexpr size_t kFrameBufSize = 0x200000;

struct TFolderMgr {
    std::string folder;
    std::unique_ptr<CRecAsfMgr> mgr;
};
std::vector<TFolderMgr> g_folderMgrs;

u16 AddFolderManager(const std::string& folder) {
    if (g_folderMgrs.size() >= static_cast<size_t>(kMaxFolderMgr)) return RPCTRL_NO_SLOT;
    auto mgr = std::make_unique<CRecAsfMgr>(static_cast<int>(g_folderMgrs.size()));
    if (const u16 ret = mgr->Start()) return ret;
    g_folderMgrs.push_back({folder, std::move(mgr)});
    return 0;
}

}  // namespace

u64 AsfGetSysTime() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

CRecAsfMgr::CRecAsfMgr(int index) : m_nIndex(index), m_frameBuf(kFrameBufSize) {}

CRecAsfMgr::~CRecAsfMgr() { Stop(); }

u16 CRecAsfMgr::Start() {
    Stop();
    m_bStop = false;
    try {
        m_task = std::thread([this] { Task(); });
    } catch (...) {
        return RPCTRL_TASK_CREATE;
    }
    for (int i = 0; i < 100 && !m_bRunning; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!m_bRunning) {
        Stop();
        return RPCTRL_TASK_NOT_RUNNING;
    }
    return 0;
}

void CRecAsfMgr::Stop() {
    if (m_task.joinable()) {
        m_bStop = true;
        m_task.join();
    }
    m_bPending = false;
    std::lock_guard<std::mutex> g(m_slotLock);
    m_slots.clear();
}

void CRecAsfMgr::Signal() { m_bPending = true; }

int CRecAsfMgr::UsedNum() const {
    std::lock_guard<std::mutex> g(m_slotLock);
    return static_cast<int>(m_slots.size());
}

u16 CRecAsfMgr::Bind(CRecAsf* writer, u32 timeoutMs) {
    std::unique_lock<std::mutex> g(m_cmdLock);
    if (m_bBindPending) RP_ERR("LastCmd: %d not executed\n", 1);
    m_pBindWriter = writer;
    m_bBindPending = true;
    m_bBindDone = false;
    m_bPending = true;
    if (m_ack.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return m_bBindDone; })) return m_wBindResult;
    if (m_bBindPending) {
        m_bBindPending = false;
        RP_ERR("[REC] RecAsfMgr:%d SendCmd:%d fail, timeout:%u\n", m_nIndex, 1, timeoutMs);
        return RPERR_CMD_TIMEOUT;
    }
    // Taken but not answered yet: give the task five more seconds.
    m_ack.wait_for(g, std::chrono::seconds(5), [this] { return m_bBindDone; });
    RP_LOG(RP_INFO_CMD, "[REC] recasfmgr:%d wait for bind command 5 sec\n", m_nIndex);
    return m_bBindDone ? m_wBindResult : static_cast<u16>(RPERR_CMD_TIMEOUT);
}

u16 CRecAsfMgr::Remove(CRecAsf* writer) {
    std::lock_guard<std::mutex> g(m_slotLock);
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
        if (*it == writer) {
            m_slots.erase(it);
            return 0;
        }
    RP_ERR("[REC] RecAsfMgr:%d writer not found\n", m_nIndex);
    return RPCTRL_NOT_IN_MGR;
}

void CRecAsfMgr::SysCmdProcess() {
    std::lock_guard<std::mutex> g(m_cmdLock);
    if (!m_bBindPending) return;
    m_bBindPending = false;
    u16 result = 0;
    {
        std::lock_guard<std::mutex> s(m_slotLock);
        if (m_slots.size() >= kMaxWriters) {
            RP_ERR("[REC] RecAsfMgr:%d array is Full.\n", m_nIndex);
            result = RPCTRL_NO_SLOT;
        } else {
            m_slots.push_back(m_pBindWriter);
            RP_LOG(RP_INFO_CMD, "[CRecAsfMgr::SysCmdProcess]RECASF_CMD_BIND, pcAsf->SetRecId(%d).\n",
                   static_cast<int>(m_slots.size() - 1));
            m_pBindWriter->SetRecId(this, static_cast<int>(m_slots.size() - 1));
        }
    }
    m_wBindResult = result;
    m_bBindDone = true;
    m_ack.notify_all();
}

void CRecAsfMgr::Task() {
    m_bRunning = true;
    const u32 period = RpSysParam().m_dwTaskPeriod;
    u64 expected = AsfGetSysTime();
    u32 passes = 0;
    // Runs one operation on every bound writer; a writer that unbinds itself moves the next
    // one into its slot, so the index advances only when the slot still holds the same writer.
    auto forEach = [this](auto&& op) {
        for (size_t i = 0;;) {
            CRecAsf* w;
            {
                std::lock_guard<std::mutex> g(m_slotLock);
                if (i >= m_slots.size()) break;
                w = m_slots[i];
            }
            op(w);
            std::lock_guard<std::mutex> g(m_slotLock);
            if (i < m_slots.size() && m_slots[i] == w) ++i;
        }
    };
    while (!m_bStop) {
        const u64 now = AsfGetSysTime();
        m_qwClock = now;
        u32 delay = static_cast<u32>(now - expected);
        if (delay >= 4000000001u) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (delay > m_dwMaxDelay) m_dwMaxDelay = delay;
        if (delay > 800) {
            delay = 0;
            expected = now;
        }
        if (period && delay < period) std::this_thread::sleep_for(std::chrono::milliseconds(period));
        if (m_bPending.exchange(false)) {
            SysCmdProcess();
            forEach([](CRecAsf* w) { w->CmdProcess(); });
            continue;
        }
        forEach([expected](CRecAsf* w) {
            if (const u16 ret = w->RecProcess(expected)) RP_ERR("[REC] RecProcess return:%d\n", ret);
        });
        expected += period ? period : 1;
        if (period && ++passes % (5000 / period) == 0)
            RP_LOG(RP_INFO_TASKCHECK, "[REC] RecAsfTask(%d) is running..............\n", m_nIndex);
    }
    RpPrintf("[REC] RecAsfMgrTask(%d) is Eixted.\n", m_nIndex);
    m_bRunning = false;
}

u16 RpCreateManagers(const TRPSysParam& p) {
    for (u32 d = 0; d < p.m_dwDirNum && d < RP_MAX_DIR; ++d) {
        const std::string folder(p.m_achDir[d], strnlen(p.m_achDir[d], 255));
        if (folder.empty()) continue;
        for (u32 i = 0; i < p.m_dwMgrPerDir; ++i) {
            if (AddFolderManager(folder)) {
                RpPrintf("[TASK] Add Task dir:%s failed.\n", folder.c_str());
                break;
            }
            RpPrintf("[TASK] Add Task dir:%s success.\n", folder.c_str());
        }
    }
    for (u32 i = 0; i < p.m_dwMgrPerDir; ++i) {
        if (const u16 ret = AddFolderManager("")) {
            RpPrintf("[TASK] Add Default Task dir:NULL failed.\n");
            return ret;
        }
        RpPrintf("[TASK] Add Default Task dir:NULL success.\n");
    }
    return 0;
}

void RpDestroyManagers() { g_folderMgrs.clear(); }

CRecAsfMgr* RpSelectManager(const char* recordFolder, std::string* folderOut) {
    TFolderMgr* pick = nullptr;
    for (TFolderMgr& f : g_folderMgrs) {
        if (strncmp(f.folder.c_str(), recordFolder, f.folder.size()) != 0) continue;
        if (!pick || f.mgr->UsedNum() < pick->mgr->UsedNum()) pick = &f;
    }
    if (!pick) return nullptr;
    if (folderOut) *folderOut = pick->folder;
    return pick->mgr.get();
}

CRecAsfMgr* RpManager(int index) {
    return index >= 0 && static_cast<size_t>(index) < g_folderMgrs.size()
               ? g_folderMgrs[static_cast<size_t>(index)].mgr.get()
               : nullptr;
}

std::string RpManagerFolder(int index) {
    return index >= 0 && static_cast<size_t>(index) < g_folderMgrs.size()
               ? g_folderMgrs[static_cast<size_t>(index)].folder
               : std::string();
}

u32 RpMaxTaskDelay() {
    u32 m = 0;
    for (TFolderMgr& f : g_folderMgrs) m = std::max(m, f.mgr->MaxDelay());
    return m;
}
