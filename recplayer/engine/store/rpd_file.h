// The store's file layer: one open file (a raw device, a table, an index or a block file)
// with whole-length positioned reads and writes. Closed when the object goes.
#ifndef RECPLAYER_ENGINE_STORE_RPD_FILE_H
#define RECPLAYER_ENGINE_STORE_RPD_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

class CRpdFile {
public:
    CRpdFile() = default;
    ~CRpdFile();
    CRpdFile(const CRpdFile&) = delete;
    CRpdFile& operator=(const CRpdFile&) = delete;
    CRpdFile(CRpdFile&& o) noexcept : m_nFd(o.m_nFd) { o.m_nFd = -1; }
    CRpdFile& operator=(CRpdFile&& o) noexcept;

    // Opens an existing file; bWrite asks for reading and writing, else reading only.
    bool Open(const std::string& strPath, bool bWrite);
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }
    // Bytes actually read (short at the end of the file), or -1.
    long long ReadAt(void* pBuf, size_t nLen, uint64_t qwPos) const;
    bool WriteAt(const void* pBuf, size_t nLen, uint64_t qwPos) const;
    // Size in bytes, or -1.
    long long Size() const;

private:
    int m_nFd = -1;
};

#endif
