#include "nvrlink/core/conn/nc_syn_reply.h"

#include <atomic>
#include <cstring>

#include "nvrlink/core/debug/nclib_log.h"

void CNcSynReply::Arm(void* buf, uint32_t capacity) {
    std::lock_guard<std::mutex> g(m_lock);
    m_pBuf = buf;
    m_dwCap = buf ? capacity : 0;
    m_dwLen = 0;
    m_wResult = 0;
    m_bArmed = true;
    m_bDone = false;
}

int CNcSynReply::Deliver(const void* data, uint32_t len, uint16_t result) {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_bArmed) {
        NcLogWarning("Reply for a request whose caller no longer waits: dropped.\n");
        return 0;
    }
    const uint32_t n = len < m_dwCap ? len : m_dwCap;
    if (n && data && m_pBuf) std::memcpy(m_pBuf, data, n);
    m_dwLen = n;
    m_wResult = result;
    m_bArmed = false;
    m_bDone = true;
    return 1;
}

bool CNcSynReply::Take(uint32_t* len, uint16_t* result) {
    std::lock_guard<std::mutex> g(m_lock);
    const bool done = m_bDone;
    if (len) *len = m_dwLen;
    if (result) *result = m_wResult;
    m_bDone = false;
    m_bArmed = false;
    m_pBuf = nullptr;
    return done;
}

bool CNcSynReply::Pending() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bArmed && !m_bDone;
}

bool CNcSynReply::Delivered() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bDone;
}

void CNcSynReply::Abandon() {
    std::lock_guard<std::mutex> g(m_lock);
    m_bArmed = false;
    m_pBuf = nullptr;
}

namespace {
std::atomic<TNcSynWaitHook> g_pfnSynWaitHook{nullptr};
thread_local const char* t_pszSynWho = nullptr;
}  // namespace

void NcLibSetSynWaitHook(TNcSynWaitHook hook) { g_pfnSynWaitHook = hook; }

void NcLibNoteSynWait() {
    if (TNcSynWaitHook hook = g_pfnSynWaitHook.load()) hook(t_pszSynWho ? t_pszSynWho : "");
}

CNcSynWho::CNcSynWho(const char* who) : m_pszOuter(t_pszSynWho) { t_pszSynWho = who; }
CNcSynWho::~CNcSynWho() { t_pszSynWho = m_pszOuter; }
