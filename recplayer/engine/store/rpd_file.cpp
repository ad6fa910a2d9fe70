/*
 * Wraps POSIX descriptors in an owning object and keeps a fixed table of read/write pairs for
 * block files. A descriptor of -1 means closed, and every operation tests for it. Transfers carry
 * their own position and repeat until the whole length is done, so they never depend on a shared
 * file offset. The pair table has no list of free slots: a pair counts as taken while its read
 * descriptor is open. It takes no lock, so callers must serialise opening and closing of pairs.
 */
#include "rpd_file.h"
#include "rpd_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CRpdFile::~CRpdFile() { Close(); }

CRpdFile& CRpdFile::operator=(CRpdFile&& o) noexcept {
    // Without this test a self-move would close the descriptor and lose it.
    if (this != &o) {
        Close();
        m_nFd = o.m_nFd;
        o.m_nFd = -1;
    }
    return *this;
}

bool CRpdFile::Open(const std::string& strPath, bool bWrite, bool bCreate) {
    Close();
    // O_CREAT needs both flags, so a read-only open never creates a file. O_CLOEXEC keeps the
    // descriptor from leaking into programs the process executes.
    m_nFd = ::open(strPath.c_str(), (bWrite ? O_RDWR : O_RDONLY) | (bWrite && bCreate ? O_CREAT : 0) | O_CLOEXEC, 0644);
    if (m_nFd < 0) RPD_LOG(RPD_LOG_ERROR, "open fail, name:%s, errno:%d\n", strPath.c_str(), errno);
    return m_nFd >= 0;
}

uint8_t CBlockFdCache::Open(const std::string& strPartPath, uint32_t dwBlk, uint32_t dwMode) {
    uint8_t byPair = 0;
    while (byPair < PAIRS && m_aRead[byPair].IsOpen()) ++byPair;
    if (byPair == PAIRS) {
        RPD_LOG(RPD_LOG_ERROR, "no free block file descriptor for %s bk%u\n", strPartPath.c_str(), dwBlk);
        return NONE;
    }
    const std::string strName = strPartPath + "/bk" + std::to_string(dwBlk);
    RPD_LOG(RPD_LOG_DEBUG, "blockfd_open[%d] path %s\n", byPair, strName.c_str());
    const bool bWrite = dwMode != 2;
    // The write descriptor goes first: it creates a block file that does not exist yet.
    if (!m_aWrite[byPair].Open(strName, bWrite, bWrite)) {
        RPD_LOG(RPD_LOG_ERROR, "blockfd_open[%d] for write open err\n", byPair);
        return NONE;
    }
    if (!m_aRead[byPair].Open(strName, false)) {
        RPD_LOG(RPD_LOG_ERROR, "blockfd_open[%d] for read open err\n", byPair);
        // The pair already counts as free because its reader is closed; closing the writer keeps
        // it from holding a descriptor while unused.
        m_aWrite[byPair].Close();
        return NONE;
    }
    return byPair;
}

void CBlockFdCache::Close(uint8_t byPair) {
    // Also covers NONE (255), so the result of a failed Open may be passed in.
    if (byPair >= PAIRS) return;
    RPD_LOG(RPD_LOG_DEBUG, "blockfd_close[%d] \n", byPair);
    m_aRead[byPair].Close();
    m_aWrite[byPair].Close();
}

void CRpdFile::Close() {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = -1;
}

long long CRpdFile::ReadAt(void* pBuf, size_t nLen, uint64_t qwPos) const {
    if (m_nFd < 0) return -1;
    size_t nDone = 0;
    while (nDone < nLen) {
        ssize_t n = ::pread(m_nFd, static_cast<char*>(pBuf) + nDone, nLen - nDone, off_t(qwPos + nDone));
        // A signal may interrupt the call before any byte moves; the same piece is then tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // An error after some pieces discards the partial count, so a short result means end of
        // file and not a failure.
        if (n < 0) return -1;
        if (n == 0) break;
        nDone += size_t(n);
    }
    return (long long)nDone;
}

bool CRpdFile::WriteAt(const void* pBuf, size_t nLen, uint64_t qwPos) const {
    if (m_nFd < 0) return false;
    size_t nDone = 0;
    while (nDone < nLen) {
        ssize_t n = ::pwrite(m_nFd, static_cast<const char*>(pBuf) + nDone, nLen - nDone, off_t(qwPos + nDone));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure; otherwise the loop could spin without progress.
        if (n <= 0) return false;
        nDone += size_t(n);
    }
    return true;
}

long long CRpdFile::Size() const {
    struct stat st;
    if (m_nFd < 0 || fstat(m_nFd, &st) != 0) return -1;
    if (!S_ISBLK(st.st_mode)) return (long long)st.st_size;
    // A block device reports no size of its own: its end is its size.
    const off_t n = ::lseek(m_nFd, 0, SEEK_END);
    return n < 0 ? -1 : (long long)n;
}
