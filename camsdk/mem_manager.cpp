#include "camsdk/mem_manager.h"

#include <new>

#include "camsdk/trace.h"

namespace camsdk {

namespace {
constexpr size_t kSizes[3] = {40960, 4096, 1024};
constexpr int kCounts[3] = {16, 64, 256};
}  // namespace

CMemeryManager& CMemeryManager::Instance() {
    static CMemeryManager* m = new CMemeryManager();  // lives to the process end
    return *m;
}

int CMemeryManager::Normalise(int cls) { return (cls == 1 || cls == 2) ? cls : 3; }
size_t CMemeryManager::BlockSize(int cls) { return kSizes[Normalise(cls) - 1]; }
int CMemeryManager::BlockCount(int cls) { return kCounts[Normalise(cls) - 1]; }
CMemeryManager::TPool& CMemeryManager::Pool(int cls) { return m_pools[Normalise(cls) - 1]; }
const CMemeryManager::TPool& CMemeryManager::Pool(int cls) const { return m_pools[Normalise(cls) - 1]; }

void CMemeryManager::Create() {
    std::lock_guard<std::mutex> lk(m_lock);
    if (m_bExists) {
        TraceDebug("CMemeryManager is Init");
        return;
    }
    for (int c = 1; c <= 3; ++c) {
        TPool& p = Pool(c);
        int n = BlockCount(c);
        p.blocks.reset(new std::unique_ptr<char[]>[size_t(n)]);
        p.busy.reset(new uint32_t[size_t(n)]());
        for (int i = 0; i < n; ++i) p.blocks[size_t(i)].reset(new (std::nothrow) char[BlockSize(c)]);
    }
    m_bExists = true;
}

void CMemeryManager::Free() {
    TraceInfo("CMemeryManager Release");
    std::lock_guard<std::mutex> lk(m_lock);
    m_bExists = false;
    for (TPool& p : m_pools) {
        p.blocks.reset();
        p.busy.reset();
    }
}

bool CMemeryManager::Exists() const {
    std::lock_guard<std::mutex> lk(m_lock);
    return m_bExists;
}

int32_t CMemeryManager::Claim(int cls) {
    std::lock_guard<std::mutex> lk(m_lock);
    TPool& p = Pool(cls);
    if (!p.blocks) return -1;
    for (int i = 0; i < BlockCount(cls); ++i) {
        if (p.blocks[size_t(i)] && !p.busy[size_t(i)]) {
            p.busy[size_t(i)] = 1;
            return i;
        }
    }
    return -1;
}

char* CMemeryManager::Address(int cls, int32_t index) const {
    std::lock_guard<std::mutex> lk(m_lock);
    const TPool& p = Pool(cls);
    if (!p.blocks || index < 0 || index >= BlockCount(cls)) return nullptr;
    return p.blocks[size_t(index)].get();
}

bool CMemeryManager::IsBusy(int cls, int32_t index) const {
    std::lock_guard<std::mutex> lk(m_lock);
    const TPool& p = Pool(cls);
    if (!p.busy || index < 0 || index >= BlockCount(cls)) return false;
    return p.busy[size_t(index)] != 0;
}

TBlockPair CMemeryManager::lock(int sendClass, int rcvClass) {
    TBlockPair pair;
    pair.sendClass = Normalise(sendClass);
    pair.rcvClass = Normalise(rcvClass);
    pair.sendIndex = Claim(sendClass);
    pair.rcvIndex = Claim(rcvClass);
    TraceInfo("CMemeryManager::lock memery sendIndex = %d, rcvIndex = %d  ", pair.sendIndex, pair.rcvIndex);
    return pair;
}

void CMemeryManager::unlock(const TBlockPair& pair) {
    {
        std::lock_guard<std::mutex> lk(m_lock);
        TPool& s = Pool(pair.sendClass);
        if (s.busy && pair.sendIndex >= 0 && pair.sendIndex < BlockCount(pair.sendClass))
            s.busy[size_t(pair.sendIndex)] = 0;
        TPool& r = Pool(pair.rcvClass);
        if (r.busy && pair.rcvIndex >= 0 && pair.rcvIndex < BlockCount(pair.rcvClass))
            r.busy[size_t(pair.rcvIndex)] = 0;
    }
    TraceInfo("CMemeryManager::unlock memery sendIndex = %d, rcvIndex = %d  ", pair.sendIndex, pair.rcvIndex);
}

char* CMemeryManager::GetSendMem(const TBlockPair& pair) const { return Address(pair.sendClass, pair.sendIndex); }
char* CMemeryManager::GetRcvMem(const TBlockPair& pair) const { return Address(pair.rcvClass, pair.rcvIndex); }

CBlockPairGuard::CBlockPairGuard(int sendClass, int rcvClass)
    : m_pair(CMemeryManager::Instance().lock(sendClass, rcvClass)) {}
CBlockPairGuard::~CBlockPairGuard() { CMemeryManager::Instance().unlock(m_pair); }
char* CBlockPairGuard::Send() const { return CMemeryManager::Instance().GetSendMem(m_pair); }
char* CBlockPairGuard::Rcv() const { return CMemeryManager::Instance().GetRcvMem(m_pair); }

}  // namespace camsdk
