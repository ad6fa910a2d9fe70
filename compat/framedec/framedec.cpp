/*
 * Keeps up to 64 decoders in a fixed table and hands out table indexes as handles. The exported
 * calls, apart from the error query, hold one library mutex from start to end, while the internal
 * helpers expect it to be held already. A decoder is created after initialisation, given its
 * network parameters and then started; snapshots, recording and speed act on the same slot.
 * Deleting it or the last cleanup stops recording and streams before the slot is emptied.
 */
#include "compat/framedec/framedec.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "compat/framedec/local_record.h"
#include "media/codec/decoder.h"
#include "media/transport/medianet.h"

namespace {

constexpr int kSlots = 64;

// A slot is free exactly when decoder is null. The on flags are set after a stream has started
// completely, and tell StopSlot what to stop.
struct TSlot {
    std::unique_ptr<CVxvDecoder> decoder;
    std::unique_ptr<framedec::CLocalRecord> record;
    TDecNetParam net{};
    bool netSet = false;
    bool videoOn = false, audioOn = false;
};

struct TLibrary {
    std::mutex lock;
    int starts = 0;
    TSlot slots[kSlots];
};

// Allocated once and never freed, so decoders still open at process exit are not destroyed by
// static destruction.
TLibrary& Lib() {
    static TLibrary* l = new TLibrary();
    return *l;
}

thread_local int t_lastError = 0;

// Returns the code it stores, so callers can report and return in one statement. Successful calls
// leave the stored code as it was.
int Fail(int code) {
    t_lastError = code;
    return code;
}

// The slot of a handle under the library's lock; null when it names no decoder.
TSlot* Slot(int handle) {
    if (handle < 0 || handle >= kSlots) return nullptr;
    TSlot& s = Lib().slots[handle];
    return s.decoder ? &s : nullptr;
}

// RTCP takes the port after RTP on both sides: port 6000 with backPort 7000 gives 6001 and 7001. A
// backPort of 0 stays 0 instead of becoming port 1.
TLocalNetParam Local(uint32_t ip, uint16_t port, uint32_t backIp, uint16_t backPort) {
    TLocalNetParam p{};
    p.m_tLocalNet.m_dwRTPAddr = ip;
    p.m_tLocalNet.m_wRTPPort = port;
    p.m_tLocalNet.m_dwRTCPAddr = ip;
    p.m_tLocalNet.m_wRTCPPort = static_cast<uint16_t>(port + 1);
    p.m_dwRtcpBackAddr = backIp;
    p.m_wRtcpBackPort = backPort ? static_cast<uint16_t>(backPort + 1) : 0;
    return p;
}

// Ends a slot's recording: the tap first, so that no frame is being written as the file ends.
int StopRecord(TSlot& s) {
    if (!s.record) return 0;
    s.decoder->SetFrameTap(nullptr, 0);
    const int rc = s.record->Close();
    s.record.reset();
    return rc;
}

void StopSlot(TSlot& s) {
    StopRecord(s);
    if (s.videoOn) {
        s.decoder->StopRcvVideo();
        s.decoder->StopVideoDec();
    }
    if (s.audioOn) {
        s.decoder->StopRcvAudio();
        s.decoder->StopAudioDec();
    }
    s.videoOn = s.audioOn = false;
}

}  // namespace

// Starts are counted and the sockets come up with the first one. If that fails the count stays 0,
// so a later call tries again.
FRAMEDEC_API int FrameDec_Init(void) {
    TLibrary& l = Lib();
    std::lock_guard<std::mutex> g(l.lock);
    if (l.starts == 0 && VxvSocketStartup() != 0) return Fail(FRAMEDEC_E_STATE);
    l.starts++;
    return 0;
}

FRAMEDEC_API int FrameDec_Cleanup(void) {
    TLibrary& l = Lib();
    std::lock_guard<std::mutex> g(l.lock);
    if (l.starts == 0) return 0;
    // The last matching cleanup closes decoders that were never deleted; their handles then name
    // no decoder. Sockets go down after the streams using them.
    if (--l.starts == 0) {
        for (TSlot& s : l.slots) {
            if (!s.decoder) continue;
            StopSlot(s);
            s = TSlot();
        }
        VxvSocketCleanup();
    }
    return 0;
}

FRAMEDEC_API int FrameDec_GetLastError(void) { return t_lastError; }

FRAMEDEC_API int FrameDec_Create(const HWND* window, int) {
    TLibrary& l = Lib();
    std::lock_guard<std::mutex> g(l.lock);
    if (l.starts == 0) {
        Fail(FRAMEDEC_E_NOTINIT);
        return -1;
    }
    if (!window || !*window) {
        Fail(FRAMEDEC_E_PARAM);
        return -1;
    }
    // The lowest free index becomes the handle, so a deleted decoder's number can be given out
    // again.
    for (int h = 0; h < kSlots; h++) {
        TSlot& s = l.slots[h];
        if (s.decoder) continue;
        auto dec = std::make_unique<CVxvDecoder>();
        TVideoDecoder v{};
        v.m_nPriority = 15;
        v.m_nVideoPlayBufNum = 10;
        v.m_nVideoStartPlayBufNum = 4;
        v.m_hwPlayVideo = *window;
        v.m_byMask = 1;
        v.m_dbDecTimer = 40.0;
        TAudioDecoder a{};
        a.m_nAudioPlayBufNum = 8;
        a.m_nAudioStartPlayBufNum = 3;
        const u16 rc = dec->CreateDecoder(&v, &a, 0, 0, 1, 4);
        // A machine without sound still shows video.
        if (rc != 0 && !dec->VideoPart()) {
            // Prefers the decoder's own error code and falls back to rc when that is 0.
            u32 code = rc;
            dec->GetLastError(&code);
            Fail(code ? static_cast<int>(code) : rc);
            return -1;
        }
        // A failure here destroys the local decoder and leaves the slot free, as the slot is
        // filled last.
        if (dec->SetPlayHwnd(*window, 1) != 0) {
            Fail(FRAMEDEC_E_PARAM);
            return -1;
        }
        s = TSlot();
        s.decoder = std::move(dec);
        return h;
    }
    Fail(FRAMEDEC_E_FULL);
    return -1;
}

FRAMEDEC_API int FrameDec_Delete(int handle) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    StopSlot(*s);
    *s = TSlot();
    return 0;
}

FRAMEDEC_API int FrameDec_SetNetParam(int handle, const TDecNetParam* param) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    if (!param || param->wLocalPort == 0) return Fail(FRAMEDEC_E_PARAM);
    // Copied, so the caller's structure need not outlive the call. A stream already running keeps
    // its ports, since FrameDec_Start reads them when it starts one.
    s->net = *param;
    s->netSet = true;
    // Only the NVR's datagrams are taken.
    s->decoder->SetNetRcvSender(param->dwRemoteIp);
    return 0;
}

// A stream that is already on is skipped, so audio can be added by a second call. Asking for audio
// on a decoder without an audio part still returns 0. If audio fails, video started before it
// keeps running.
FRAMEDEC_API int FrameDec_Start(int handle, int video, int audio) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    if (!s->netSet) return Fail(FRAMEDEC_E_STATE);
    CVxvDecoder& d = *s->decoder;
    const TDecNetParam& n = s->net;
    if (video && !s->videoOn) {
        const TLocalNetParam p = Local(n.dwLocalIp, n.wLocalPort, n.dwRemoteIp, n.wRemoteVideoPort);
        u16 rc = d.SetVideoNetRcvParam(&p);
        if (rc == 0) rc = d.StartVideoDec();
        if (rc == 0) rc = d.StartRcvVideo();
        if (rc != 0) return Fail(rc);
        d.SetDecodeMode(2, 1.0f);
        s->videoOn = true;
    }
    if (audio && !s->audioOn && d.AudioPart()) {
        const TLocalNetParam p =
            Local(n.dwLocalIp, static_cast<uint16_t>(n.wLocalPort + 2), n.dwRemoteIp, n.wRemoteAudioPort);
        u16 rc = d.SetAudioNetRcvParam(&p);
        if (rc == 0) rc = d.StartAudioDec();
        if (rc == 0) rc = d.StartRcvAudio();
        if (rc != 0) return Fail(rc);
        s->audioOn = true;
    }
    return 0;
}

FRAMEDEC_API int FrameDec_Snapshot(int handle, const char* file, int flag) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    if (!file || !*file) return Fail(FRAMEDEC_E_PARAM);
    // The picture shown last is taken first: the decoder writes only a taken picture.
    u16 rc = s->decoder->GrabPic(0, FALSE);
    if (rc == 0) rc = s->decoder->SaveLastFrameAsJpeg(file, static_cast<u8>(flag));
    return rc ? Fail(rc) : 0;
}

FRAMEDEC_API int FrameDec_StartLocalRecord(int handle, const char* folder, const char* file) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    if (!folder || !file) return Fail(FRAMEDEC_E_PARAM);
    if (s->record) return Fail(FRAMEDEC_E_STATE);
    const std::string path = framedec::LocalRecordPath(folder, file);
    // An empty path is how LocalRecordPath reports a folder or name it refuses.
    if (path.empty()) return Fail(FRAMEDEC_E_PARAM);
    auto record = std::make_unique<framedec::CLocalRecord>();
    if (const int rc = record->Open(path)) return Fail(rc);
    s->record = std::move(record);
    // The tap gets a raw pointer to the record, so the slot must own the record for as long as the
    // tap is set; StopRecord clears the tap before releasing it.
    s->decoder->SetFrameTap(&framedec::CLocalRecord::OnFrame, reinterpret_cast<uintptr_t>(s->record.get()));
    return 0;
}

FRAMEDEC_API int FrameDec_StopLocalRecord(int handle) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    const int rc = StopRecord(*s);
    return rc ? Fail(rc) : 0;
}

FRAMEDEC_API int FrameDec_SetKeyFrameOnly(int handle, int on) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    const u16 rc = s->decoder->SetDecKeyFrameOnly(on ? 1 : 0);
    return rc ? Fail(rc) : 0;
}

FRAMEDEC_API int FrameDec_SetSpeed(int handle, int mode, float factor) {
    std::lock_guard<std::mutex> g(Lib().lock);
    TSlot* s = Slot(handle);
    if (!s) return Fail(FRAMEDEC_E_HANDLE);
    // Written as a negated comparison so that a NaN factor is refused along with zero and negative
    // ones.
    if (mode < 1 || mode > 3 || !(factor > 0.0f)) return Fail(FRAMEDEC_E_PARAM);
    const u16 rc = s->decoder->SetDecodeMode(mode, factor);
    return rc ? Fail(rc) : 0;
}
