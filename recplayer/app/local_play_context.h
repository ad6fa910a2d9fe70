// TLocalPlayContext: what the player plays now and how: the play state, the play mode and
// the decoder that plays a record file into the media window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"
#include "media/codec/decoder.h"
#include "recplayer/app/rec_playback_decoder.h"
#include "recplayer/engine/store/rpdata.h"
#include "recplayer/app/local_play_file.h"

namespace localplayer {
class CNcDataProfile;
}
using localplayer::CNcDataProfile;

// Posted to the main window by the decoder's report thread: wParam the played seconds.
constexpr UINT WM_PLAYER_PLAYTIME = 2200;
// The played file reached its end (wParam 0).
constexpr UINT WM_PLAYER_FILEEND = 2202;
// Posted by the record engine's player of a backup folder: lParam the played time (seconds
// since 1970), 0 at the end of the data.
constexpr UINT WM_PLAYER_RECTIME = 2201;
// Posted by the other vendor's player library to the media window: the picture's size changed.
constexpr UINT WM_PLAYER_ENCCHANGE = 2024;

enum : int {
    kPlayStateNone = 0,
    kPlayStateReady = 1,
    kPlayStatePlaying = 2,
    kPlayStatePaused = 3,
};

// The open of a record file whose streams none of the decoders plays (another writer's
// codecs): nothing could be shown.
constexpr int kErrNoPlayableStream = 10040;

// Speed codes: 1 is a sixteenth of normal speed, 256 sixteen times it.
constexpr int kNormalSpeed = 16;

enum : int {
    kPlayModeRecordFile = 0,
    kPlayModeBackup = 1,
    kPlayModePlayCtrl = 2,
};

// True for ".asf" and ".zrt" paths (without regard to case).
bool IsRecordFile(const std::string& path);
// Starts the record/play service the backup folders play through (once; later calls say
// whether it runs). The program starts it with its play libraries.
bool StartRecordPlayService();
// True for the other vendor's ".g100_haikang" files (without regard to case).
bool IsPlayCtrlFile(const std::string& path);
// A file the player plays: a record file or one of the other vendor's.
bool IsPlayableFile(const std::string& path);

struct TLocalPlayContext {
    int m_nPlayState = kPlayStateNone;
    int m_nPlayMode = kPlayModeRecordFile;
    int m_nSpeed = kNormalSpeed;
    unsigned m_dwTotalSeconds = 0;
    int m_nVolume = 255;
    bool m_bMute = true;
    // The played picture's size, as the decoder last told it (352 x 288 until it does).
    int m_nPicWidth = kDefaultPicWidth;
    int m_nPicHeight = kDefaultPicHeight;
    static constexpr int kDefaultPicWidth = 352, kDefaultPicHeight = 288;

    // Opens a record file into `wnd` and starts it; reports go to `notify` as messages.
    // 0 on success, else the decoder's code, or kErrNoPlayableStream when the file holds
    // nothing the decoders play (the decoder is freed at once on failure).
    int OpenAndPlay(const std::string& path, HWND wnd, HWND notify, int vStart, int vPlay, int aStart, int aPlay);
    int Pause();
    int Resume();
    int Stop();
    // Seeks to a position in the file, in seconds.
    int SetPlayPos(unsigned seconds);
    // Applies a speed code (1 to 256, 16 normal); other codes are refused. While a backup
    // folder plays the decoder takes the code's decode mode and factor too.
    int SetPlaySpeed(int code);
    int SetVolume(int volume);
    int SetMute(bool mute);
    CVxmDecAdapter* Decoder() const { return m_tDecoder.Adapter(); }
    const CRecPlaybackDecoder& Holder() const { return m_tDecoder; }

    // Play mode 1 (local_play_backup.cpp): a backup folder through the record engine.
    // 0 on success; the decoder and what the engine opened are closed again on failure.
    int OpenBackupAndPlay(const std::string& path, HWND wnd, HWND notify, int vStart, int vPlay, int aStart, int aPlay);
    // Play mode 2 (local_play_playctrl.cpp): the other vendor's file through its player
    // library, drawn into `wnd`; its end is posted to `notify`. 0 on success; a port taken
    // by a failing open is freed at once.
    int OpenPlayCtrlAndPlay(const std::string& path, HWND wnd, HWND notify);
    // The PlayCtrl port of the open mode 2 file, -1 when none.
    LONG PlayCtrlPort() const { return m_nPlayCtrlPort; }
    // A JPEG of the shown mode 2 picture into `path`; false when there is none to write.
    bool SavePlayCtrlSnapshot(const std::string& path) const;

    // Reads the folder's name into the fields below; false when it is no backup name.
    bool ParseBackupFolder(const std::string& path);
    // The records of the channel in the backed-up span.
    void SearchRecords();
    const std::vector<TRPDRecordInfo>& Records() const { return m_vRecords; }
    int m_nTimeZone = 0;
    u32 m_dwBackupStart = 0;  // seconds since 1970 UTC
    u32 m_dwBackupEnd = 0;
    unsigned m_nChannel = 0;  // from 1
    std::string m_strCameraName;

    // The play list, in order of addition (local_play_file_list.cpp).
    // 1 a new entry, 0 an existing one (the same path, letter case included), -1 a refused
    // path (empty, 260 bytes or more, or the list full); `id` is set unless refused.
    int AddFile(const std::string& path, u32* id);
    int RemoveFile(u32 id);
    int ClearFileList();
    TLocalPlayFile* FindFile(u32 id) const;
    bool SetCurrentFile(u32 id);
    TLocalPlayFile* GetCurrentFile() const;
    // The first entry after `id`, else the first entry; false only when the list is empty.
    bool GetNextFileId(u32 id, u32* next) const;
    // Next and previous wrap around the list; the automatic advance at a file's end uses
    // SelectFollowingFile, which stops at the last entry.
    bool SelectNextFile();
    bool SelectFileAfter(u32 id);
    bool SelectPrevFile();
    bool SelectFollowingFile();
    void LoadFileList(const CNcDataProfile& profile);
    void SaveFileList(const CNcDataProfile& profile) const;
    const std::vector<std::unique_ptr<TLocalPlayFile>>& Files() const { return m_vFiles; }

private:
    struct TBackupRelay {
        int fd = -1;
        u16 videoPort = 0, audioPort = 0;
    };
    struct TRecordData {
        uint32_t dwPlayer = 0;
        uint16_t wPartId = 0;
        bool bPartAdded = false, bPlayerOpen = false, bPlaying = false;
        std::string strFolder;
    };
    // The holder's adapter on `wnd` with the profile's buffers, sound on; false without one.
    bool CreateDecoder(HWND wnd, int vStart, int vPlay, int aStart, int aPlay);
    bool OpenRecordData(const std::string& path);
    bool CloseRecordData();
    static void SendFramePacks(TRpdFrameInfo* frame, uintptr_t context);
    TBackupRelay m_tRelay;
    TRecordData m_tRecordData;
    std::vector<TRPDRecordInfo> m_vRecords;
    // Where a record file's play reports go, and its start offset (the header's preroll, in
    // ms): the file's times and play duration count from it, the player's from the first frame.
    // Set while no file plays.
    struct TFileClock {
        HWND hNotify = nullptr;
        u32 dwPrerollMs = 0;
    };
    TFileClock m_tFileClock;
    static void OnFileReport(u32 type, u32 value, uintptr_t context);
    int StopPlayCtrl();
    LONG m_nPlayCtrlPort = -1;
    HWND m_hPlayWnd = nullptr;
    CRecPlaybackDecoder m_tDecoder;
    HWND m_hNotify = nullptr;
    std::vector<std::unique_ptr<TLocalPlayFile>> m_vFiles;
    u32 m_dwNextId = 0;
};
