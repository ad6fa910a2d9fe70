// The file store of reverse play: each key-frame group is written forwards into its own
// temporary file (20-byte header, then a 20-byte record and the I420 picture per frame) and
// read back from the end of the file. The files live in a private folder made for the
// store and are removed with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "media/transport/medianet_types.h"

class CVxvReverseFileStore {
public:
    static constexpr u32 kMaxFramesPerFile = 75;
    static constexpr u32 kHeaderBytes = 20;

    CVxvReverseFileStore();
    ~CVxvReverseFileStore();
    CVxvReverseFileStore(const CVxvReverseFileStore&) = delete;
    CVxvReverseFileStore& operator=(const CVxvReverseFileStore&) = delete;

    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    // 1 when stored, 0 when not.
    s32 SaveToFile2(const u8* pbyPic, u32 dwLen, u32 dwFrameId, u32 dwTimeStamp, BOOL32 bKey, u32 dwWidth,
                    u32 dwHeight);
    // Reads the next picture backwards into pbyOut (dwCap bytes). *pdwLen = width x height x 2.
    s32 ReadFromFile(u8* pbyOut, u32 dwCap, u32* pdwLen, u32* pdwKey, u32* pdwTimeStamp, u32* pdwStep);
    // Finishes an open write file (step 0), as when the kept frames are exhausted.
    void FinishWriteFile();
    // Closes both files and restarts both indexes at 0; the files written are removed.
    void ResetReverseStore();

    const std::string& Folder() const { return m_strDir; }
    std::string FileName(u32 dwIndex) const;

private:
    void CloseWrite(u32 dwStep);
    void RemoveFiles();

    std::mutex m_readLock;
    std::mutex m_storeLock;
    std::string m_strDir;
    FILE* m_fWrite = nullptr;
    FILE* m_fRead = nullptr;
    u32 m_dwWriteIndex = 0;
    u32 m_dwReadIndex = 0;
    u32 m_dwHighestIndex = 0;
    u32 m_dwFramesInWrite = 0;
    u32 m_dwFramesLeft = 0;
    u32 m_adwWriteHdr[5] = {};
    u32 m_adwReadHdr[5] = {};
    u32 m_dwPrevFirstId = 0xFFFFFFFFu;
    u32 m_dwCurFirstId = 0xFFFFFFFFu;
    u32 m_dwLastIdWritten = 0;
    u32 m_dwReadStep = 0;
    std::atomic<float> m_fSpeed{1.0f};  // set by the writing thread, read by both
};
