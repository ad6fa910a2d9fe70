/*
 * Keeps pictures of 12 bits per pixel in numbered files, one for each key-frame group, and returns
 * each file's pictures from last to first. SaveToFile2 fills the file at the write index while
 * ReadFromFile follows with its own index and removes files it has used up. Each side has its own
 * lock, so both can run at once; the completion field in the file header tells the reader when a
 * file may be used.
 */
#include "media/codec/reverse_file_store.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/codec/codec_log.h"

namespace {
constexpr u32 kRecordBytes = 20;

std::string MakePrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/vxv-reverse-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    // mkdtemp replaces the X characters in place, hence the writable, terminated copy. On failure
    // the empty name keeps SaveToFile2 from opening files.
    if (!mkdtemp(buf.data())) {
        DecPrintf(0, "<CVxvVideoDec> cannot create the reverse play folder %s\n", templ.c_str());
        return std::string();
    }
    return std::string(buf.data());
}
}  // namespace

CVxvReverseFileStore::CVxvReverseFileStore() : m_strDir(MakePrivateFolder()) {}

CVxvReverseFileStore::~CVxvReverseFileStore() {
    ResetReverseStore();
    // rmdir removes only an empty folder, so the reset above has to delete the files first.
    if (!m_strDir.empty()) rmdir(m_strDir.c_str());
}

std::string CVxvReverseFileStore::FileName(u32 dwIndex) const {
    char name[32];
    std::snprintf(name, sizeof(name), "/%u.reserve", dwIndex);
    return m_strDir + name;
}

// Called with m_storeLock held; without an open file it does nothing and the write index stays.
void CVxvReverseFileStore::CloseWrite(u32 dwStep) {
    if (!m_fWrite) return;
    m_adwWriteHdr[0] = 1;
    m_adwWriteHdr[3] = m_dwFramesInWrite;
    m_adwWriteHdr[4] = dwStep;
    // Rewinding writes out the buffered pictures before the header is replaced, so the completion
    // mark does not reach the file ahead of them.
    std::rewind(m_fWrite);
    std::fwrite(m_adwWriteHdr, sizeof(u32), 5, m_fWrite);
    std::fclose(m_fWrite);
    m_fWrite = nullptr;
    m_dwFramesInWrite = 0;
    ++m_dwWriteIndex;
}

s32 CVxvReverseFileStore::SaveToFile2(const u8* pbyPic, u32 dwLen, u32 dwFrameId, u32 dwTimeStamp, BOOL32 bKey,
                                      u32 dwWidth, u32 dwHeight) {
    const uint64_t n = uint64_t(dwWidth) * dwHeight * 3 / 2;
    if (!pbyPic || !dwWidth || !dwHeight || n > dwLen) return 0;
    std::lock_guard<std::mutex> lock(m_storeLock);
    if (bKey && !m_strDir.empty()) {
        // The step is the distance from the last stored id to this key frame's id; the other
        // closes pass 0.
        CloseWrite(dwFrameId - m_dwLastIdWritten);
        m_fWrite = std::fopen(FileName(m_dwWriteIndex).c_str(), "wb+");
        if (m_fWrite) {
            if (m_dwWriteIndex > m_dwHighestIndex) m_dwHighestIndex = m_dwWriteIndex;
            // The first field stays 0 until CloseWrite, so the reader turns an unfinished file
            // away.
            const u32 hdr[5] = {0, dwWidth, dwHeight, 0, 0};
            std::memcpy(m_adwWriteHdr, hdr, sizeof(hdr));
            std::fwrite(m_adwWriteHdr, sizeof(u32), 5, m_fWrite);
            m_dwPrevFirstId = m_dwCurFirstId;
            m_dwCurFirstId = dwFrameId;
        }
    }
    if (!m_fWrite) return 0;
    if (m_dwFramesInWrite >= kMaxFramesPerFile) {
        DecPrintf(0, "关键帧的间隔大于75帧，不支持:%d:\n", static_cast<int>(m_dwFramesInWrite));
        return 0;
    }
    // Every picture of a file has the size of its header.
    if (dwWidth != m_adwWriteHdr[1] || dwHeight != m_adwWriteHdr[2]) return 0;
    DecPrintf(0, "<SaveYUVToFile3>:%d\n", static_cast<int>(m_dwFramesInWrite));
    const u32 rec[5] = {dwFrameId, dwTimeStamp, dwWidth, dwHeight, bKey ? 1u : 0u};
    std::fwrite(rec, sizeof(u32), 5, m_fWrite);
    std::fwrite(pbyPic, 1, static_cast<size_t>(n), m_fWrite);
    ++m_dwFramesInWrite;
    m_dwLastIdWritten = dwFrameId;
    // Groups may arrive latest first: if the previous file began at id 100 and this one at 75,
    // picture 99 completes the group, and the file is closed without waiting for another key
    // frame.
    if (dwFrameId + 1 == m_dwPrevFirstId) {
        DecPrintf(0, "[SaveToFile2] close file m_dwWriteFileName:%d m_dwFrameNum %d\n",
                  static_cast<int>(m_dwWriteIndex), static_cast<int>(m_dwFramesInWrite));
        CloseWrite(0);
    } else if (m_fSpeed >= 8.0f) {
        // At this speed a file ends after one picture, and following pictures that are not key
        // frames find no open file and are refused.
        CloseWrite(0);
    }
    return 1;
}

void CVxvReverseFileStore::FinishWriteFile() {
    std::lock_guard<std::mutex> lock(m_storeLock);
    if (!m_fWrite) return;
    DecPrintf(30, "[ReadFromPlayBuf]m_dwWriteFileName :%d \n", static_cast<int>(m_dwWriteIndex));
    CloseWrite(0);
}

s32 CVxvReverseFileStore::ReadFromFile(u8* pbyOut, u32 dwCap, u32* pdwLen, u32* pdwKey, u32* pdwTimeStamp,
                                       u32* pdwStep) {
    if (!pbyOut || !pdwLen) return 0;
    std::lock_guard<std::mutex> lock(m_readLock);
    auto openRead = [this]() -> bool {
        m_fRead = std::fopen(FileName(m_dwReadIndex).c_str(), "rb");
        if (!m_fRead) return false;
        // A header cut short, as in a file just created, is zeroed and so counts as unfinished.
        if (std::fread(m_adwReadHdr, sizeof(u32), 5, m_fRead) != 5) std::memset(m_adwReadHdr, 0, sizeof(m_adwReadHdr));
        return true;
    };
    if (!m_fRead) {
        if (!openRead()) {
            DecPrintf(30, "<ReadFromFile> m_fRead文件打开失败:%d\n", static_cast<int>(m_dwReadIndex));
            return 0;
        }
        if (m_adwReadHdr[0] == 0 || m_adwReadHdr[3] == 0) {
            DecPrintf(30, "<ReadFromFile>文件error:%d,%d:\n", static_cast<int>(m_adwReadHdr[0]),
                      static_cast<int>(m_adwReadHdr[3]));
            std::fclose(m_fRead);
            m_fRead = nullptr;
            return 0;
        }
        m_dwFramesLeft = m_adwReadHdr[3];
        m_dwReadStep = m_adwReadHdr[4];
    }
    if (m_dwFramesLeft == 0) {
        std::fclose(m_fRead);
        m_fRead = nullptr;
        std::remove(FileName(m_dwReadIndex).c_str());
        ++m_dwReadIndex;
        if (!openRead()) return 0;
        if (m_adwReadHdr[0] == 1 && m_adwReadHdr[3] != 0) {
            m_dwFramesLeft = m_adwReadHdr[3];
            m_dwReadStep = m_adwReadHdr[4];
        } else {
            // A complete but empty file is passed over; an unfinished one keeps the index and is
            // tried again by the next call.
            if (m_adwReadHdr[0] == 1) ++m_dwReadIndex;
            std::fclose(m_fRead);
            m_fRead = nullptr;
            return 0;
        }
    }
    const uint64_t n = uint64_t(m_adwReadHdr[1]) * m_adwReadHdr[2] * 3 / 2;
    // Nothing is consumed here, so a call with a larger buffer gets the same picture.
    if (n == 0 || n > dwCap) return 0;
    // Records of one file have equal size, so a slot number gives the offset. With 25 pictures the
    // slots run 24, 23 and down to 0; from speed 8 on, slot 0 is taken, the key picture that
    // opened the file.
    const uint64_t slot = m_fSpeed >= 8.0f ? 0 : m_dwFramesLeft - 1;
    const uint64_t off = kHeaderBytes + (kRecordBytes + n) * slot;
    u32 rec[5] = {};
    // Counted before the read, so a picture that cannot be read is passed over and not tried
    // again.
    --m_dwFramesLeft;
    if (fseeko(m_fRead, static_cast<off_t>(off), SEEK_SET) != 0 || std::fread(rec, sizeof(u32), 5, m_fRead) != 5 ||
        std::fread(pbyOut, 1, static_cast<size_t>(n), m_fRead) != n)
        return 0;
    *pdwLen = static_cast<u32>(n);
    if (pdwKey) *pdwKey = rec[4];
    if (pdwTimeStamp) *pdwTimeStamp = rec[1];
    if (pdwStep) *pdwStep = m_dwReadStep;
    return (rec[2] && rec[3]) ? 1 : 0;
}

void CVxvReverseFileStore::RemoveFiles() {
    if (m_strDir.empty()) return;
    // Goes by the highest index ever opened since the last reset; files the reader has already
    // removed are simply not found.
    for (u32 i = 0; i <= m_dwHighestIndex; ++i) std::remove(FileName(i).c_str());
    m_dwHighestIndex = 0;
}

void CVxvReverseFileStore::ResetReverseStore() {
    // The one place that takes both locks, read lock first; code that needs both must keep this
    // order to avoid a deadlock.
    std::lock_guard<std::mutex> readLock(m_readLock);
    std::lock_guard<std::mutex> storeLock(m_storeLock);
    if (m_fRead) std::fclose(m_fRead);
    if (m_fWrite) std::fclose(m_fWrite);
    m_fRead = m_fWrite = nullptr;
    m_dwFramesInWrite = m_dwFramesLeft = 0;
    m_dwWriteIndex = m_dwReadIndex = 0;
    RemoveFiles();
}
