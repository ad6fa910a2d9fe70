// CLocalRecord: a decoder's received frames written to an ASF record file. Writing starts at
// the first video key frame, so the file opens with a picture; the streams are the video one
// and, when its frames came before that key frame, the audio one. Times are the milliseconds
// since the first written frame.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "media/record/file_facade.h"
#include "media/transport/medianet_types.h"

namespace framedec {

class CLocalRecord {
public:
    CLocalRecord() = default;
    ~CLocalRecord();
    CLocalRecord(const CLocalRecord&) = delete;
    CLocalRecord& operator=(const CLocalRecord&) = delete;

    // Creates the file; 0 or the record layer's code.
    int Open(const std::string& path);
    // The decoder's frame tap; the context is the record.
    static void OnFrame(const TFrameHdr* frame, uintptr_t context);
    // Ends the file (a file that got no frame is removed); 0, or the record layer's code of the first failure while writing.
    int Close();
    // The frames written so far.
    unsigned Frames();

private:
    void Write(const TFrameHdr& frame);
    bool Begin(const TFrameHdr& key);

    std::mutex m_lock;
    std::string m_strPath;
    VXMFILEWRITER m_hWriter = nullptr;
    bool m_bBegun = false;
    bool m_bAudioSeen = false;
    u8 m_byAudioType = 0, m_byAudioMode = 0;
    u8 m_byVideoStream = 0, m_byAudioStream = 0;
    std::chrono::steady_clock::time_point m_tStart{};
    unsigned m_nFrames = 0;
    int m_nError = 0;
};

// The file of a recording: `file` in `folder`, with ".asf" added unless it ends so; empty
// when the folder is not a folder or the name is empty, "." or "..", or holds a separator.
std::string LocalRecordPath(const std::string& folder, const std::string& file);

}  // namespace framedec
