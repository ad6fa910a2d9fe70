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
    // bCreate (with bWrite) creates the file when it does not exist.
    bool Open(const std::string& strPath, bool bWrite, bool bCreate = false);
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

// The descriptor pairs of the block files of folder partitions ("<folder>/bk<n>"), one
// cache per store instance: a block's file is opened when its first reference is taken and
// closed with its last. The first descriptor reads, the second writes.
class CBlockFdCache {
public:
    static constexpr uint8_t NONE = 0xFF;
    static constexpr uint32_t PAIRS = 128;
    // The pair number, or NONE when all pairs are in use or the file cannot be opened.
    // Mode 2 opens both descriptors for reading only; any other mode opens the second for
    // writing as well and creates the file when it does not exist yet.
    uint8_t Open(const std::string& strPartPath, uint32_t dwBlk, uint32_t dwMode);
    void Close(uint8_t byPair);
    const CRpdFile* Reader(uint8_t byPair) const { return byPair < PAIRS ? &m_aRead[byPair] : nullptr; }
    const CRpdFile* Writer(uint8_t byPair) const { return byPair < PAIRS ? &m_aWrite[byPair] : nullptr; }

private:
    CRpdFile m_aRead[PAIRS];
    CRpdFile m_aWrite[PAIRS];
};

#endif
