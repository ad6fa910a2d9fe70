#include "rpd_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CRpdFile::~CRpdFile() { Close(); }

CRpdFile& CRpdFile::operator=(CRpdFile&& o) noexcept {
    if (this != &o) {
        Close();
        m_nFd = o.m_nFd;
        o.m_nFd = -1;
    }
    return *this;
}

bool CRpdFile::Open(const std::string& strPath, bool bWrite) {
    Close();
    m_nFd = ::open(strPath.c_str(), (bWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    return m_nFd >= 0;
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
        if (n < 0 && errno == EINTR) continue;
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
        if (n <= 0) return false;
        nDone += size_t(n);
    }
    return true;
}

long long CRpdFile::Size() const {
    struct stat st;
    if (m_nFd < 0 || fstat(m_nFd, &st) != 0) return -1;
    return (long long)st.st_size;
}
