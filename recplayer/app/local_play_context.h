// TLocalPlayContext: what the player plays now and how: the play state, the play mode and
// the decoder that plays a record file into the media window.
#pragma once

#include <memory>
#include <string>

#include "compat/win32/win32_types.h"
#include "media/codec/decoder.h"

// Posted to the main window by the decoder's report thread: wParam the played seconds.
constexpr UINT WM_PLAYER_PLAYTIME = 2200;
// The played file reached its end (wParam 0).
constexpr UINT WM_PLAYER_FILEEND = 2202;
// Posted by the main window to itself once it is built, to open the start path.
constexpr UINT WM_PLAYER_OPENFILE_START = 2203;

enum : int {
    kPlayStateNone = 0,
    kPlayStateReady = 1,
    kPlayStatePlaying = 2,
    kPlayStatePaused = 3,
};

enum : int {
    kPlayModeRecordFile = 0,
    kPlayModeBackup = 1,
    kPlayModePlayCtrl = 2,
};

// True for ".asf" and ".zrt" paths (without regard to case).
bool IsRecordFile(const std::string& path);

struct TLocalPlayContext {
    int m_nPlayState = kPlayStateNone;
    int m_nPlayMode = kPlayModeRecordFile;
    int m_nSpeed = 16;
    unsigned m_dwTotalSeconds = 0;

    // Opens a record file into `wnd` and starts it; reports go to `notify` as messages.
    // 0 on success, else the decoder's code (the decoder is freed at once on failure).
    int OpenAndPlay(const std::string& path, HWND wnd, HWND notify, int vStart, int vPlay, int aStart, int aPlay);
    int Pause();
    int Resume();
    int Stop();
    CVxvDecoder* Decoder() const { return m_pDecoder.get(); }

private:
    static void OnFileReport(u32 type, u32 value, uintptr_t context);
    std::unique_ptr<CVxvDecoder> m_pDecoder;
    HWND m_hNotify = nullptr;
};
