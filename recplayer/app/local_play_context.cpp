#include "recplayer/app/local_play_context.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "compat/playctrl/playctrl.h"
#include "compat/win32/win32.h"
#include "media/codec/file_play_types.h"
#include "media/record/file_facade.h"
#include "media/record/zrt_head.h"
#include "recplayer/engine/rps/rps.h"

namespace {

constexpr u16 kOk = 0;
constexpr u16 kErrParam = 10001;
constexpr u16 kErrNoDecoder = 10037;
constexpr int kErrPlayCtrl = 10039;
// The library's volume runs to 65535, the player's to 255.
constexpr int kPlayCtrlVolumeScale = 257;

// The decoder's modes: every frame, or key frames only (from four times normal speed).
constexpr s32 kDecodeAll = 2, kDecodeKeyFrames = 3;
constexpr int kKeyFrameSpeed = 64;

// A file can be shown when one of its video streams has a decoder, or, without video, one
// of its audio streams.
bool HasPlayableStream(const CVxvDecoder& dec) {
    bool video = false, videoOk = false, audioOk = false;
    for (u8 i = 0; i < dec.FileStreamCount(); ++i) {
        const TFileStreamInfo& s = dec.FileStream(i);
        const bool known = s.byMediaType != kDecMediaUnsupported;
        (s.bAudio ? audioOk : videoOk) |= known;
        video |= !s.bAudio;
    }
    return videoOk || (!video && audioOk);
}

// The header's play duration and preroll of a record file; false when it does not open.
bool ReadRecordTimes(const std::string& path, bool zrt, u64* playDuration100ns, u32* prerollMs) {
    IVxmFileReader* pReader = nullptr;
    if (CreateReaderByPath(path.c_str(), &pReader) != 0 || !pReader) return false;
    std::unique_ptr<IVxmFileReader> reader(pReader);
    TZrtFileHead head{};
    if (reader->Open(path.c_str(), nullptr, 0, zrt ? &head : nullptr) != 0) return false;
    TAsfFileProperty prop{};
    const bool ok = reader->GetASFFileProperty(&prop) == 0;
    reader->Close();
    if (!ok) return false;
    *playDuration100ns = prop.qwPlayDuration;
    *prerollMs = u32(std::min<u64>(prop.qwPreroll, prop.qwPlayDuration / 10000));
    return true;
}

int PlayCtrlResult(BOOL ok) { return ok ? kOk : kErrPlayCtrl; }

bool EndsWith(const std::string& path, const char* tail) {
    const size_t n = strlen(tail);
    return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, tail) == 0;
}

}  // namespace

bool IsRecordFile(const std::string& path) { return EndsWith(path, ".asf") || EndsWith(path, ".zrt"); }

bool TLocalPlayContext::CreateDecoder(HWND wnd, int vStart, int vPlay, int aStart, int aPlay) {
    m_tDecoder.m_hPlayWnd = wnd;
    m_tDecoder.m_tBufs = TDecoderBufs{vStart, vPlay, aStart, aPlay};
    if (!m_tDecoder.Adapter()) {
        if (!m_tDecoder.CreateAdapter()) {
            m_tDecoder.DeleteAdapter();
            return false;
        }
        m_bMute = false;
        m_tDecoder.Adapter()->SetAudioMute(FALSE);
    }
    return true;
}

void TLocalPlayContext::OnFileReport(u32 type, u32 value, uintptr_t context) {
    const auto* clock = reinterpret_cast<const TFileClock*>(context);
    if (type == DEC_FILE_REPORT_TIME) {
        // The file's second less the preroll, to the nearest second: a whole-second preroll
        // leaves the clock exact.
        const u64 ms = u64(value) * 1000;
        const u32 second = ms > clock->dwPrerollMs ? u32((ms - clock->dwPrerollMs + 500) / 1000) : 0;
        PostMessageA(clock->hNotify, WM_PLAYER_PLAYTIME, second, 0);
    } else if (type == DEC_FILE_REPORT_END && value == DEC_FILE_END_VALUE) {
        PostMessageA(clock->hNotify, WM_PLAYER_FILEEND, 0, 0);
    }
}

int TLocalPlayContext::OpenAndPlay(const std::string& path, HWND wnd, HWND notify, int vStart, int vPlay, int aStart,
                                   int aPlay) {
    Stop();
    if (!IsRecordFile(path)) return kErrNoDecoder;
    TDecFileParam req{};
    if (path.size() >= sizeof req.szFileName) return kErrNoDecoder;
    if (!CreateDecoder(wnd, vStart, vPlay, aStart, aPlay)) return kErrNoDecoder;
    CVxmDecAdapter* dec = m_tDecoder.Adapter();
    const bool zrt = EndsWith(path, ".zrt");
    u64 playDuration = 0;
    m_tFileClock = TFileClock{notify, 0};
    if (!ReadRecordTimes(path, zrt, &playDuration, &m_tFileClock.dwPrerollMs)) m_tFileClock.dwPrerollMs = 0;
    req.dwStatInterval = 1;
    req.dwContext = reinterpret_cast<uintptr_t>(&m_tFileClock);
    req.pfnFileCallBack = &TLocalPlayContext::OnFileReport;
    req.byFileType = zrt ? DEC_FILE_ZRT : DEC_FILE_ASF;
    snprintf(req.szFileName, sizeof req.szFileName, "%s", path.c_str());
    int rc = dec->OpenFile(&req);
    if (rc == kOk && !HasPlayableStream(*dec)) rc = kErrNoPlayableStream;
    if (rc == kOk) rc = dec->StartPlayFile();
    if (rc != kOk) {
        // Nothing plays: the decoder goes at once.
        m_tDecoder.Stop();
        m_bMute = true;
        return rc;
    }
    TDecFileInfo info{};
    // The length counts from the first frame: the play duration less the preroll.
    if (dec->GetFileInfo(&info) == kOk)
        m_dwTotalSeconds =
            playDuration ? u32((playDuration / 10000 - m_tFileClock.dwPrerollMs) / 1000) : info.dwDuration;
    m_nSpeed = kNormalSpeed;
    m_hNotify = notify;
    m_nPlayMode = kPlayModeRecordFile;
    m_nPlayState = kPlayStatePlaying;
    return kOk;
}

int TLocalPlayContext::Pause() {
    if (m_nPlayMode == kPlayModePlayCtrl) return PlayCtrlResult(PlayM4_Pause(m_nPlayCtrlPort, 1));
    if (m_nPlayMode == kPlayModeBackup) return Decoder() ? RPPlyPause(m_tRecordData.dwPlayer) : kErrNoDecoder;
    return Decoder() ? Decoder()->PausePlayFile() : kErrNoDecoder;
}

int TLocalPlayContext::Resume() {
    if (m_nPlayMode == kPlayModePlayCtrl) return PlayCtrlResult(PlayM4_Pause(m_nPlayCtrlPort, 0));
    if (m_nPlayMode == kPlayModeBackup) return Decoder() ? RPPlyResume(m_tRecordData.dwPlayer) : kErrNoDecoder;
    return Decoder() ? Decoder()->ResumePlayFile() : kErrNoDecoder;
}

int TLocalPlayContext::Stop() {
    CVxmDecAdapter* dec = m_tDecoder.Adapter();
    if (m_nPlayMode == kPlayModePlayCtrl && m_nPlayCtrlPort >= 0) {
        // A failing step leaves the port as it is, and the caller its state.
        if (const int rc = StopPlayCtrl()) return rc;
    } else if (!dec) {
        return kOk;
    } else if (m_nPlayMode == kPlayModeBackup) {
        CloseRecordData();
    } else if (dec->FilePlayState() != DEC_FILE_STOPPED) {
        dec->StopPlayFile();
    }
    if (dec && m_tDecoder.m_hPlayWnd) dec->ClearWindow();
    m_tDecoder.Stop();
    m_nPlayMode = kPlayModeRecordFile;
    m_nSpeed = kNormalSpeed;
    m_dwTotalSeconds = 0;
    m_nPicWidth = kDefaultPicWidth;
    m_nPicHeight = kDefaultPicHeight;
    m_nVolume = 255;
    m_bMute = true;
    return kOk;
}

int TLocalPlayContext::SetPlayPos(unsigned seconds) {
    if (m_nPlayMode == kPlayModePlayCtrl)
        return PlayCtrlResult(PlayM4_SetPlayedTimeEx(m_nPlayCtrlPort, seconds * 1000));
    if (!Decoder()) return kErrNoDecoder;
    if (m_nPlayMode == kPlayModeBackup) return RPPlySetPos(m_tRecordData.dwPlayer, seconds);
    // The reader seeks in the file's own seconds, which start at the preroll.
    return Decoder()->SeekPlayFile(seconds + (m_tFileClock.dwPrerollMs + 500) / 1000);
}

int TLocalPlayContext::SetPlaySpeed(int code) {
    if (code < 1 || code > 256 || (code & (code - 1)) != 0) return kErrParam;
    CVxmDecAdapter* dec = m_tDecoder.Adapter();
    if (dec && m_tDecoder.m_bPlaying) {
        // Data the decoder receives (a backup folder): it decodes at the code's pace, only
        // key frames from four times normal speed, and sound is received at normal speed only.
        dec->SetDecodeMode(code >= kKeyFrameSpeed ? kDecodeKeyFrames : kDecodeAll, float(code) / kNormalSpeed);
        code == kNormalSpeed ? dec->StartRcvAudio() : dec->StopRcvAudio();
    }
    if (m_nPlayMode == kPlayModePlayCtrl) {
        // One step of the library per change: normal speed comes back with a play call.
        const LONG port = m_nPlayCtrlPort;
        const BOOL ok = code == kNormalSpeed  ? PlayM4_Play(port, m_hPlayWnd)
                        : code < kNormalSpeed ? PlayM4_Slow(port)
                                              : PlayM4_Fast(port);
        if (ok) m_nSpeed = code;
        return PlayCtrlResult(ok);
    }
    if (!dec) return kErrNoDecoder;
    if (m_nPlayMode == kPlayModeBackup) {
        const u16 rc = RPPlySetSpeed(m_tRecordData.dwPlayer, u32(code));
        if (rc == kOk) m_nSpeed = code;
        return rc;
    }
    const u16 rc = code <= kNormalSpeed ? dec->SetPlayFileSlow(u8(kNormalSpeed / code))
                                        : dec->SetPlayFileFast(u8(code / kNormalSpeed));
    if (rc == kOk) m_nSpeed = code;
    return rc;
}

int TLocalPlayContext::SetVolume(int volume) {
    m_nVolume = std::clamp(volume, 0, 255);
    if (m_nPlayMode == kPlayModePlayCtrl)
        return PlayCtrlResult(PlayM4_SetVolume(m_nPlayCtrlPort, WORD(m_nVolume * kPlayCtrlVolumeScale)));
    return Decoder() ? Decoder()->SetAudioVolume(u8(m_nVolume)) : kOk;
}

int TLocalPlayContext::SetMute(bool mute) {
    m_bMute = mute;
    if (m_nPlayMode == kPlayModePlayCtrl)
        return PlayCtrlResult(mute ? PlayM4_StopSoundShare(m_nPlayCtrlPort) : PlayM4_PlaySoundShare(m_nPlayCtrlPort));
    return !Decoder() || m_tDecoder.SetMute(mute) ? kOk : kErrNoDecoder;
}
