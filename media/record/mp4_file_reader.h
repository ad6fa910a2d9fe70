// The MP4 record reader: opens an ISO base media file (the MP4 writer's, or another
// writer's within the sample entries it knows), maps its tracks to streams and hands out
// their samples in time order as frames; H.264 and H.265 samples go back to start-code
// form with the parameter sets in front of key frames that lack them. A recording still
// being written is read through the moov copy in its side files.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/vxm_file.h"

class CVxmMp4FileReader : public IVxmFileReader {
public:
    CVxmMp4FileReader();
    ~CVxmMp4FileReader() override;

    u16 Open(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head) override;
    u16 SetFrameCallBack(uintptr_t context, VxmFrameCallBack callback) override;
    u16 GetASFFileProperty(TAsfFileProperty* property) override;
    u16 GetStreamTotal(u16* total) override;
    u16 GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen) override;
    u16 GetStreamPropertyByIndex(u8 index, TStreamProperty* stream) override;
    u16 SetPlayRate(u16 mode, u32 factor) override;
    u16 Start(u32 timeMs, bool autoPlay, bool keySeek) override;
    u16 GetNextFrame(u32* state, TStreamDataPayload** frame) override;
    u16 Pause() override;
    u16 Resume() override;
    u16 Stop() override;
    u16 Close() override;
    u16 GetLastKeyFrameTime(u32* timeMs) override;
    // While a recording is still being written, the moov is read again once playback comes
    // within this time (ms, at least 20000; process-wide) of its end.
    u16 SetReloadTime(u32 timeMs) override;
    // The track the next Start takes its common time from (a track ID; 0 for none).
    u16 ChooseStream(u32 streamNumber) override;
    // (time ms, TStreamSeekInfo*): every track seeked to its key frame at or before the time.
    u16 GetStreamSeekInfo(u32 timeMs, void* info) override;

    // Opens a whole file held in memory (the fuzz target reads this way).
    u16 OpenMemory(const u8* data, size_t size);

    struct TTrack;
    static void OnTimer(uintptr_t context, u32 lateMs);

private:
    void Deliver();
    void Rebase();
    void CancelTimers();
    u16 OpenIndex(const std::vector<u8>& moov);
    u16 OpenPath(const std::string& path);
    void Reload();
    bool ReadMedia(u64 pos, void* out, size_t size);
    u16 NextFrameTime(s64* time);
    u16 NextFrameData();
    void Reset();

    std::recursive_mutex m_lock;
    FILE* m_media = nullptr;
    std::string m_path;
    bool m_growing = false;
    const u8* m_memory = nullptr;
    size_t m_memorySize = 0;
    bool m_inMemory = false;
    u64 m_mediaSize = 0;
    u64 m_indexLength = 0;
    u64 m_creationTime = 0;
    u64 m_duration = 0;  // 100 ns
    std::vector<std::unique_ptr<TTrack>> m_tracks;
    s64 m_position = 0;
    std::vector<u8> m_chosen;
    std::vector<TStreamSeekEntry> m_seekEntries;
    std::vector<u8> m_frame;
    TStreamDataPayload m_payload{};
    u16 m_state = VXMFILE_STATE_CLOSED;
    VxmFrameCallBack m_callback = nullptr;
    uintptr_t m_context = 0;
    bool m_running = false;
    u16 m_rateMode = 0;
    u32 m_rateFactor = 1;
    u64 m_startTick = 0;
    s64 m_baseTime = 0;
    s64 m_lastTime = 0;
    float m_schedule = 0;
};
