#include "media/recorder/disk_check.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "media/recorder/rec_asf_mgr.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/rp_print.h"

namespace {

std::unique_ptr<CDiskStateCheck> g_pcDiskStateCheck;
bool g_bStarted = false;

// The library's partition tables: per-partition checkers and their alarm levels.
struct TPartitionTable {
    char names[32][256];
    u32 count;
    u32 lvl1[32], lvl2[32];
    u32 alarmed1[32], alarmed2[32];
    CDiskCheck* checkers[32];
} g_tPartitions;

}  // namespace

CDiskStateCheck::~CDiskStateCheck() { Stop(); }

u16 CDiskStateCheck::Create(PFDISKSTATECB callback, u32 context) {
    Stop();
    m_pfCallback = callback;
    m_dwContext = context;
    m_bStop = false;
    try {
        m_task = std::thread([this] { Task(); });
    } catch (...) {
        Stop();
        return 0xFFFF;
    }
    return 0;
}

void CDiskStateCheck::Stop() {
    if (m_task.joinable()) {
        m_bStop = true;
        m_task.join();
    }
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = 0; i < kSlots; ++i) {
        m_adwState[i] = 1;
        m_astrName[i].clear();
        m_adwTimeOut[i] = 15;
        m_apcCheck[i] = nullptr;
    }
}

u16 CDiskStateCheck::RemovePartition(const char* name) {
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = 0; i < kSlots; ++i)
        if (!m_astrName[i].empty() && m_astrName[i] == name) {
            m_astrName[i].clear();
            m_adwTimeOut[i] = 15;
            m_adwState[i] = 1;
            m_apcCheck[i] = nullptr;
            return 0;
        }
    return 2057;
}

void CDiskStateCheck::Print() {
    std::lock_guard<std::mutex> g(m_lock);
    for (int i = 0; i < kSlots; ++i) {
        if (m_astrName[i].empty()) continue;
        RpPrintf("Partition: %s CurState: %d TimeOut:%d\n", m_astrName[i].c_str(), m_adwState[i], m_adwTimeOut[i]);
        for (int k = 0; k < 32; ++k)
            if (g_tPartitions.checkers[k] && g_tPartitions.checkers[k] == m_apcCheck[i])
                RpPrintf("Partition: %s CheckTime: %d AlarmOneSpace: %d AlarmOne: %d AlarmTwoSpace: %d AlarmTwo: %d\n",
                         m_astrName[i].c_str(), m_adwTimeOut[i], g_tPartitions.lvl1[k], g_tPartitions.alarmed1[k],
                         g_tPartitions.lvl2[k], g_tPartitions.alarmed2[k]);
        RpPrintf("------------------------------------------\n");
    }
}

void CDiskStateCheck::Task() {
    u32 passes = 0;
    while (!m_bStop) {
        for (int i = 0; i < kSlots && !m_bStop; ++i) {
            bool online = true;
            std::string name;
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_astrName[i].empty() || !m_apcCheck[i]) continue;
                name = m_astrName[i];
                const u32 start = m_apcCheck[i]->m_dwProgress;
                const u64 t0 = AsfGetSysTime();
                online = false;
                while (!m_bStop) {
                    if (m_apcCheck[i]->m_dwProgress != start) {
                        online = true;
                        break;
                    }
                    if (AsfGetSysTime() - t0 > static_cast<u64>(m_adwTimeOut[i]) * 1000) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                }
            }
            if (!online && m_adwState[i] == 1 && m_pfCallback) {
                RpPrintf("[DISK:%s] Offline\n", name.c_str());
                m_pfCallback(4, name.c_str(), 0xFFFFFFFF, m_dwContext);
                m_adwState[i] = 0;
            } else if (online && m_adwState[i] == 0 && m_pfCallback) {
                RpPrintf("[DISK:%s] Online\n", name.c_str());
                m_pfCallback(5, name.c_str(), 0xFFFFFFFF, m_dwContext);
                m_adwState[i] = 1;
            }
        }
        if (++passes % 20 == 0) RpPrintf("DiskCheckState Task is running..............\n");
        for (int i = 0; i < 10 && !m_bStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    RpPrintf("DiskCheckState Task is Eixted.\n");
}

void RpResetPartitions() {
    for (int i = 0; i < 32; ++i) {
        snprintf(g_tPartitions.names[i], sizeof g_tPartitions.names[i], "nopartion");
        g_tPartitions.lvl1[i] = g_tPartitions.lvl2[i] = 0xFFFFFFFF;
        g_tPartitions.alarmed1[i] = g_tPartitions.alarmed2[i] = 0;
        g_tPartitions.checkers[i] = nullptr;
    }
    g_tPartitions.count = 0;
}

void RpDiskCheckStart(PFDISKSTATECB callback, u32 context) {
    if (!g_pcDiskStateCheck) g_pcDiskStateCheck = std::make_unique<CDiskStateCheck>();
    if (g_pcDiskStateCheck->Create(callback, context)) RpPrintf("[RPInit]g_pcDiskStateCheck->Create() fail.\n");
    g_bStarted = true;
}

void RpDiskCheckStop() {
    RPDeleteCheckPartion("");
    g_pcDiskStateCheck.reset();
    g_bStarted = false;
}

void diskmgr() {
    if (!g_pcDiskStateCheck) return;
    RpPrintf("======DISK MGR======\n");
    g_pcDiskStateCheck->Print();
}

void RpPrintPartitions() {
    RpPrintf("[rpctrl]check partion num :[%d]\n", g_tPartitions.count);
    for (u32 i = 0; i < g_tPartitions.count && i < 32; ++i) {
        RpPrintf("[rpctrl]check partion name:[%s]\n", g_tPartitions.names[i]);
        RpPrintf("[rpctrl]check partion level one space:[%d]\n", g_tPartitions.lvl1[i]);
        RpPrintf("[rpctrl]check partion level two space:[%d]\n", g_tPartitions.lvl2[i]);
        RpPrintf("[rpctrl]check partion level one alarmed:[%d]\n", g_tPartitions.alarmed1[i]);
        RpPrintf("[rpctrl]check partion level two alarmed:[%d]\n", g_tPartitions.alarmed2[i]);
        RpPrintf("------------------------------------------\n");
    }
    RpPrintf("Now partion is %s\n", g_tPartitions.names[0]);
}

u16 diskstate(const char* partition, u32 timeoutMs) {
    const char* name = partition ? partition : "";
    CDiskCheck* c = nullptr;
    for (CDiskCheck* k : g_tPartitions.checkers)
        if (k && k->m_strPartition == name) c = k;
    u16 ret = 2057;
    if (c) {
        const u32 start = c->m_dwProgress;
        ret = 2058;
        for (u32 waited = 0; waited <= timeoutMs; waited += 10) {
            if (c->m_dwProgress != start) {
                ret = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    RpPrintf(ret == 0 ? "disk %s online\n" : "disk %s offline\n", name);
    return ret;
}

u16 RPDeleteCheckPartion(const char* name) {
    if (!g_bStarted) return RPERR_RP_NOT_INITIAL;
    if (!name) return RPERR_NULL_POINTER;
    RpPrintf("[RPDeleteCheckPartion] pchPartionName=%s !\n", name);
    if (strnlen(name, 256) >= 256) return 2043;
    for (int i = 0; i < 32; ++i) {
        CDiskCheck* c = g_tPartitions.checkers[i];
        if (!c || c->m_strPartition != name) continue;
        if (g_pcDiskStateCheck)
            if (const u16 ret = g_pcDiskStateCheck->RemovePartition(name))
                RpPrintf("[RPCTRL]delete disk fail:%d\n", ret);
        delete c;
        g_tPartitions.checkers[i] = nullptr;
        return 0;
    }
    return 2057;
}
