// The ASF record reader: opens an ASF file (optionally behind a ZRT head), reports its
// streams and properties and hands out its frames one by one, starting at any time through
// the simple index. It reads finished and unfinished files of the record writer and ASF
// files of other writers that keep to the format's packet rules.
#pragma once

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/asf_guid.h"
#include "media/record/asf_stream.h"
#include "media/record/vxm_file.h"

class CVxvASFFileReader : public IVxmFileReader {
public:
    CVxvASFFileReader() = default;
    ~CVxvASFFileReader() override;

    u16 Open(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head) override;
    u16 SetFrameCallBack(uintptr_t context, VxmFrameCallBack callback) override;
    // The dump of the ASF objects while they are parsed (asf_dump.h); 900 dumps nothing.
    u16 SetPrintLevel(u32 level) override;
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
    u16 GetHeaderObjectCount(u32* count) override;
    u16 GetContentDescriptionLength(u16* title, u16* author, u16* copyright, u16* description) override;
    u16 GetContentDescription(TContentDescriptionProperty* content) override;
    u16 GetErrorCorrectionType(u16* type) override;
    u16 GetErrorCorrectionDataLen(u32* length) override;
    u16 GetErrorCorrectionData(u8* data, u32 length) override;

    // Delivery by the timer thread (auto-play).
    static void OnTimer(uintptr_t context, u32 lateMs);

    // Opens from memory instead of a file (the fuzz target reads this way).
    u16 OpenMemory(const u8* data, size_t size, TZrtFileHead* head);

private:
    struct TFragment {
        u8 stream;
        u32 object;
        u32 offset;
        u32 objectSize;
        u32 time;
        bool key;
        std::vector<u8> data;
    };

    u16 OpenStream(TZrtFileHead* head);
    void Reset();
    bool ReadAt(u64 pos, void* out, size_t size);
    u16 ParseHeader(const std::vector<u8>& header);
    void CallBack(int kind);
    // With debug level 3, a line for the frame just delivered or pulled.
    void PrintFrame();
    void ReadSimpleIndex();
    // Reads and parses the next data packet into the fragment list; false at the end.
    bool ReadPacket();
    bool ParsePacket(const u8* p, u32 size);
    bool KnownStream(u8 stream) const;
    // Finds the start of the next frame at the front of the fragment list: 0 or 5 at the end.
    u16 FindNextFrame();
    // Assembles the frame at the front into the frame record; a frame whose parts do not all
    // arrive is dropped for the next one. 5 when no whole frame is left.
    u16 AssembleFrame();
    void Deliver();
    void Rebase();
    void CancelTimers();
    static u64 NowMs();

    std::recursive_mutex m_lock;
    FILE* m_file = nullptr;
    bool m_inMemory = false;
    const u8* m_memory = nullptr;
    size_t m_memorySize = 0;
    u64 m_fileSize = 0;
    std::string m_path;
    u32 m_headLength = 0;
    u32 m_printLevel = 900;

    u64 m_headerSize = 0;
    u32 m_headerObjects = 0;
    TAsfFileProperty m_props{};
    std::vector<TAsfStream> m_streams;
    struct TExtEntry {
        u16 stream;
        u32 dataBitrate;
        u64 timePerFrame;
    };
    std::vector<TExtEntry> m_ext;
    std::vector<std::pair<u8, u32>> m_bitrates;
    std::vector<u8> m_content[4];
    bool m_hasContent = false;
    // The file's Error Correction Object: its type (0 none, 1 audio spread, 2 other) and data.
    bool m_hasErrorCorrection = false;
    u16 m_errorCorrectionType = 0;
    std::vector<u8> m_errorCorrectionData;
    u32 m_packetSize = 0;
    u64 m_dataStart = 0;  // first packet
    u64 m_packetCount = 0;
    bool m_finished = false;
    std::vector<std::pair<u32, u16>> m_index;

    u64 m_nextPacket = 0;
    bool m_dataEnded = false;
    std::deque<TFragment> m_toc;
    std::vector<u8> m_frame;
    std::vector<u8> m_partial;  // the frame being assembled
    TStreamDataPayload m_payload{};
    u16 m_state = VXMFILE_STATE_CLOSED;
    u16 m_rateMode = 0;
    double m_rateFactor = 1.0;
    VxmFrameCallBack m_callback = nullptr;
    uintptr_t m_context = 0;
    bool m_running = false;
    u64 m_startTick = 0;
    u32 m_baseTime = 0;
    u32 m_lastTime = 0;
    double m_schedule = 0;
    u32 m_gapRemainder = 0;
};
