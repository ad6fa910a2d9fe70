// The MP4 record writer: ftyp, mdat boxes with the samples in arrival order and the moov at
// the end. While it records it can keep copies of the current moov in two side files (the
// path with ".dat" and ".bak" in place of its last four characters), from which FixFile
// repairs a recording that was cut off.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/mp4_track.h"
#include "media/record/vxm_file.h"

class CVxmMp4FileWriter : public IVxmFileWriter {
public:
    CVxmMp4FileWriter() = default;
    ~CVxmMp4FileWriter() override;

    u16 Open(const char* path, TZrtFileHead* head, u32 creationTime) override;
    u16 AddStream(TStreamProperty* stream) override;
    u16 SetMp4MdatSize(u32 size) override;
    u16 BeginWriting() override { return 0; }
    u16 WriteSample(u8 streamNumber, const u8* data, u32 size, bool key, u32 timeStamp, u16 duration,
                    u32* fileLength) override;
    u16 EndWriting() override;
    u16 Close() override;
    u16 AddDropFrameTime(u32 value) override;
    u16 SetMoovFreq(u32 frequency) override;
    u16 SetIndexBufSize(u32 size) override;
    u16 SetMp4BufferSize(u32 size) override;
    u16 UpdateIndex() override;
    u16 FixFile(const char* fileName, const char* moovName) override;

private:
    u16 WriteBackup();
    void BuildMoov(CBoxWriter& w, bool final);
    u16 Append(const void* data, size_t size);
    u16 PatchU32(u64 pos, u32 value);
    u16 FinishMdat();
    u16 EndLocked();
    void CloseLocked();

    std::mutex m_lock;
    FILE* m_file = nullptr;
    std::string m_path;
    std::string m_sideNames[2];  // ".dat", ".bak"
    FILE* m_side[2] = {nullptr, nullptr};
    int m_lastSide = 0;
    u64 m_fileEnd = 0;
    u64 m_filePos = 0;  // where the stream stands, ~0 when unknown
    u32 m_creationTime = 0;
    u32 m_mdatFixedSize = 0;
    u32 m_bufferSize = 0;
    std::vector<char> m_buffer;
    bool m_ftypWritten = false;
    bool m_mdatOpen = false;
    u64 m_mdatStart = 0;
    u64 m_containerLength = 0;
    bool m_ended = false;
    std::vector<std::unique_ptr<CWriterTrack>> m_tracks;
    u32 m_moovFrequency = 0;
    u32 m_moovCounter = 0;
    bool m_firstBackupPending = true;
    std::vector<u8> m_sample;
};

// The side file names of a recording: the path with ".dat" or ".bak" for its last four characters.
std::string Mp4SideFileName(const std::string& path, const char* extension);
