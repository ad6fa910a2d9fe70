#include "scriptlog/script/zero_buffer.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

// The span of one page table. The part of a buffer after its first page lies in spans that
// nothing else uses: as long as a use does not touch it, it has no page table, and dropping
// it costs the kernel one check instead of a walk over every page.
constexpr uintptr_t kTableSpan = uintptr_t{2} << 20;
// Buffers in the ring: the kernel is called once per this many uses.
constexpr size_t kRingSize = 16;

size_t PageSize() {
    static const size_t s_nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return s_nPage;
}

// A process file descriptor of this process, for dropping many ranges in one call; -1 when
// the kernel has none. A child made by fork opens its own.
int SelfPidFd() {
    static std::mutex s_mutex;
    static pid_t s_nPid = 0;
    static int s_nFd = -1;
    std::lock_guard<std::mutex> lock(s_mutex);
    pid_t nPid = getpid();
    if (nPid != s_nPid) {
        s_nPid = nPid;
        s_nFd = static_cast<int>(syscall(SYS_pidfd_open, nPid, 0));
    }
    return s_nFd;
}

}  // namespace

CZeroBuffer::~CZeroBuffer() {
    if (m_pvMap != nullptr) {
        munmap(m_pvMap, m_nMapSize);
    }
}

char* CZeroBuffer::Acquire() {
    if (m_pFirst == nullptr) {
        // Each buffer's first page ends where a span begins; its rest fills spans of its own,
        // and the next buffer's first page is the last page of the span after them.
        size_t nPage = PageSize();
        size_t nRestSpans = m_nSize > nPage ? (m_nSize - nPage + kTableSpan - 1) / kTableSpan : 0;
        m_nStride = (nRestSpans + 1) * kTableSpan;
        size_t nMapSize = kRingSize * m_nStride + kTableSpan;
        void* pvMap =
            mmap(nullptr, nMapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (pvMap == MAP_FAILED) {
            return nullptr;
        }
        // Huge pages would make the drop clear far more than a use touched.
        madvise(pvMap, nMapSize, MADV_NOHUGEPAGE);
        uintptr_t nBoundary = (reinterpret_cast<uintptr_t>(pvMap) + nPage + kTableSpan - 1) & ~(kTableSpan - 1);
        m_pvMap = pvMap;
        m_nMapSize = nMapSize;
        m_pFirst = reinterpret_cast<char*>(nBoundary - nPage);
        m_nNext = 0;
    }
    return m_pFirst + m_nNext * m_nStride;
}

void CZeroBuffer::Release() {
    if (m_pFirst == nullptr) {
        return;
    }
    size_t nPage = PageSize();
    std::memset(m_pFirst + m_nNext * m_nStride, 0, m_nSize < nPage ? m_nSize : nPage);
    if (++m_nNext == kRingSize) {
        DropRests();
        m_nNext = 0;
    }
}

void CZeroBuffer::DropRests() {
    size_t nPage = PageSize();
    if (m_nSize <= nPage) {
        return;
    }
    size_t nRest = m_nSize - nPage;
    iovec aRanges[kRingSize];
    for (size_t i = 0; i < kRingSize; ++i) {
        aRanges[i].iov_base = m_pFirst + i * m_nStride + nPage;
        aRanges[i].iov_len = nRest;
    }
    int nPidFd = SelfPidFd();
    if (nPidFd >= 0 && syscall(SYS_process_madvise, nPidFd, aRanges, kRingSize, MADV_DONTNEED, 0) ==
                           static_cast<long>(kRingSize * nRest)) {
        return;
    }
    // A kernel that cannot drop ranges of its own process in one call: one call per range.
    for (const iovec& range : aRanges) {
        if (madvise(range.iov_base, range.iov_len, MADV_DONTNEED) != 0) {
            std::memset(range.iov_base, 0, range.iov_len);
        }
    }
}
