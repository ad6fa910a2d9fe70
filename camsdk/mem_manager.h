// CMemeryManager: the fixed pools of send and receive blocks in three size classes. Every
// camera operation claims one send and one receive block of its class and gives both back.
#ifndef CAMSDK_MEM_MANAGER_H
#define CAMSDK_MEM_MANAGER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace camsdk {

struct TBlockPair {
    int32_t sendIndex = -1;
    int32_t rcvIndex = -1;
    int32_t sendClass = 3;
    int32_t rcvClass = 3;
};

class CMemeryManager {
public:
    static CMemeryManager& Instance();

    void Create();  // allocates every block; a second call keeps the pools
    void Free();
    bool Exists() const;

    static size_t BlockSize(int cls);
    static int BlockCount(int cls);

    // Claims the send block, then the receive block; -1 for a block that could not be had.
    TBlockPair lock(int sendClass, int rcvClass);
    void unlock(const TBlockPair& pair);
    char* GetSendMem(const TBlockPair& pair) const;
    char* GetRcvMem(const TBlockPair& pair) const;

    // Claims one block; -1 when none is free.
    int32_t Claim(int cls);
    char* Address(int cls, int32_t index) const;
    bool IsBusy(int cls, int32_t index) const;

private:
    struct TPool {
        std::unique_ptr<std::unique_ptr<char[]>[]> blocks;
        std::unique_ptr<uint32_t[]> busy;
    };
    static int Normalise(int cls);
    TPool& Pool(int cls);
    const TPool& Pool(int cls) const;

    mutable std::mutex m_lock;
    TPool m_pools[3];
    bool m_bExists = false;
};

// Holds a claimed block pair and gives it back when the operation ends.
class CBlockPairGuard {
public:
    CBlockPairGuard(int sendClass, int rcvClass);
    ~CBlockPairGuard();
    CBlockPairGuard(const CBlockPairGuard&) = delete;
    CBlockPairGuard& operator=(const CBlockPairGuard&) = delete;
    char* Send() const;
    char* Rcv() const;
    size_t SendCap() const { return CMemeryManager::BlockSize(m_pair.sendClass); }
    size_t RcvCap() const { return CMemeryManager::BlockSize(m_pair.rcvClass); }
    const TBlockPair& Pair() const { return m_pair; }

private:
    TBlockPair m_pair;
};

}  // namespace camsdk

#endif
