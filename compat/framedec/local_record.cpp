/*
 * Turns a decoder's frame callbacks into an ASF file. Frames enter through OnFrame, which takes
 * the lock and hands them to Write. Until the first video key frame no sample is stored and only
 * the audio format is noted; that key frame makes Begin declare the streams. The first failure
 * while writing stays in m_nError, stops further samples and comes back from Close. One mutex
 * covers the writer and this state, so Write and Begin expect it to be held already.
 */
#include "compat/framedec/local_record.h"

#include <sys/stat.h>

#include <strings.h>
#include <unistd.h>

#include "media/recorder/rp_media_type.h"

namespace framedec {
namespace {

constexpr u16 kFrameMs = 40;
constexpr char kExtension[] = ".asf";

bool IsAudio(u8 mediaType) {
    int audio = 0;
    return JdgAudio(mediaType, &audio) && audio;
}

}  // namespace

std::string LocalRecordPath(const std::string& folder, const std::string& file) {
    struct stat st {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) return "";
    std::string path = folder;
    if (path.back() != '/') path += '/';
    path += file;
    const size_t n = sizeof kExtension - 1;
    // A bare extension does not count as a name that ends so: ".asf" has 4 characters, not more
    // than n = 4, and becomes ".asf.asf", while "clip.ASF" stays as it is. The length test also
    // keeps the pointer inside the string.
    if (file.size() <= n || strcasecmp(file.c_str() + file.size() - n, kExtension) != 0) path += kExtension;
    return path;
}

CLocalRecord::~CLocalRecord() { Close(); }

int CLocalRecord::Open(const std::string& path) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_hWriter) return 0;
    // Close needs the path to remove a file that never began.
    m_strPath = path;
    return VxmFile_Open(path.c_str(), 0, 0, &m_hWriter);
}

void CLocalRecord::OnFrame(const TFrameHdr* frame, uintptr_t context) {
    auto* r = reinterpret_cast<CLocalRecord*>(context);
    if (!r || !frame || !frame->m_pData || frame->m_dwDataSize == 0) return;
    std::lock_guard<std::mutex> g(r->m_lock);
    r->Write(*frame);
}

bool CLocalRecord::Begin(const TFrameHdr& key) {
    TRpStreamDesc video{};
    video.m_dwStreamIdx = 0;
    video.m_byMediaType = key.m_byMediaType;
    video.m_byFrameRate = key.m_byFrameRate;
    video.m_dwWidth = key.m_wVideoWidth;
    video.m_dwHeight = key.m_wVideoHeight;
    TStreamProperty prop{};
    u16 rc = RPC_ConstructStreamProp(&prop, &video);
    if (rc == 0) rc = File_AddStream(&prop, m_hWriter);
    if (rc != 0) {
        m_nError = rc;
        return false;
    }
    m_byVideoStream = prop.byStreamNumber;
    if (m_bAudioSeen) {
        TRpStreamDesc audio{};
        audio.m_dwStreamIdx = 1;
        audio.m_byMediaType = m_byAudioType;
        audio.m_byAudioMode = m_byAudioMode;
        TStreamProperty a{};
        // A file without sound is still a recording: an audio type the file cannot hold is left out.
        if (RPC_ConstructStreamProp(&a, &audio) == 0 && File_AddStream(&a, m_hWriter) == 0)
            m_byAudioStream = a.byStreamNumber;
    }
    rc = File_BeginWriting(m_hWriter);
    if (rc != 0) {
        m_nError = rc;
        return false;
    }
    // The clock starts just before the key frame is written, so that frame gets a time near 0 and
    // one arriving 1.5 s later gets 1500.
    m_tStart = std::chrono::steady_clock::now();
    m_bBegun = true;
    return true;
}

void CLocalRecord::Write(const TFrameHdr& frame) {
    if (!m_hWriter || m_nError) return;
    const bool audio = IsAudio(frame.m_byMediaType);
    if (!m_bBegun) {
        if (audio) {
            m_bAudioSeen = true;
            m_byAudioType = frame.m_byMediaType;
            m_byAudioMode = frame.m_byAudioMode;
            return;
        }
        // Video before the first key frame is dropped. After Begin the same key frame goes on
        // below and becomes the first sample.
        if (!frame.m_bKeyFrame || !Begin(frame)) return;
    }
    const u8 stream = audio ? m_byAudioStream : m_byVideoStream;
    // Number 0 means that the file has no such stream: sound first heard after the key frame ends
    // here.
    if (stream == 0) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_tStart);
    const u16 rc = File_WriteSample(stream, frame.m_pData, frame.m_dwDataSize, !audio && frame.m_bKeyFrame,
                                    static_cast<u32>(ms.count()), kFrameMs, nullptr, m_hWriter);
    if (rc != 0)
        m_nError = rc;
    else
        m_nFrames++;
}

int CLocalRecord::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_hWriter) return m_nError;
    int rc = m_nError;
    if (m_bBegun) {
        const u16 end = File_EndWriting(m_hWriter);
        // A write failure outranks those of ending and closing, which still run so that the writer
        // is let go.
        if (rc == 0) rc = end;
    }
    const u16 closed = File_Close(m_hWriter);
    if (rc == 0) rc = closed;
    m_hWriter = nullptr;
    if (!m_bBegun) unlink(m_strPath.c_str());
    return rc;
}

unsigned CLocalRecord::Frames() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_nFrames;
}

}  // namespace framedec
