// CMonitorWnd: one video window of the control's grid, with its title bar and close
// button, and what is done per window over the SDK and the frame decoding library: live
// view, playback, stop, playback control, snapshot and local recording.
#pragma once

#include <string>

#include "compat/win32/win32.h"

namespace webctl {

constexpr int kTitleId = 202;
constexpr int kCloseId = 201;
constexpr int kTitleHeight = 20;
constexpr size_t kTitleBytes = 127;
constexpr size_t kSnapshotPathBytes = 63;
constexpr size_t kFileNameBytes = 127;

class CMonitorWnd {
public:
    CMonitorWnd(int index, HWND control);
    ~CMonitorWnd();
    CMonitorWnd(const CMonitorWnd&) = delete;
    CMonitorWnd& operator=(const CMonitorWnd&) = delete;

    bool IsCreated() const { return m_hWnd != nullptr; }
    HWND GetHwnd() const { return m_hWnd; }
    int Index() const { return m_nWndIndex; }
    int NvrId() const { return m_nNvrID; }
    int DvsId() const { return m_nDvsID; }
    bool HasDecoder() const { return m_hDecoder != kIdNone; }
    bool IsPlaying() const { return m_nStreamTaskId != kIdNone || m_nPlaybackTaskId != kIdNone; }
    int SpeedStep() const { return m_nSpeedStep; }
    const std::string& TitleText() const { return m_strTitle; }
    bool CloseEnabled() const;
    RECT m_rcCell{};

    int StartPreview(int nvrId, int dvsId, bool video, bool audio, bool mainStream, const std::string* title);
    int StartPlayback(int nvrId, int dvsId, const std::string& start, const std::string& end, const std::string* title);
    int StopPlay();
    int PlaybackControl(int cmd, int param);
    int Snapshot(const std::string& path);
    int StartLocalRecord(const std::string& folder, const std::string& name);
    int StopLocalRecord();

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleTitleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    static constexpr int kIdNone = 65535;
    void SetIdleTitle();
    void SetTitle(const std::string& text, bool closeEnabled);
    void PlaceTitle();
    // The device's name from the NVR, or false (with the SDK's error in *error).
    bool DeviceName(std::string* name, int* error) const;

    int m_nWndIndex;
    HWND m_hControl;
    HWND m_hWnd = nullptr;
    HWND m_hTitle = nullptr;
    HWND m_hClose = nullptr;
    int m_nNvrID = kIdNone;
    int m_nDvsID = kIdNone;
    int m_hDecoder = kIdNone;
    int m_nStreamTaskId = kIdNone;
    int m_nPlaybackTaskId = kIdNone;
    int m_nSpeedStep = 50;
    bool m_bMouseTrack = false;
    std::string m_strTitle;
};

// A name that may become part of a file name: no separators, "..", or control characters.
bool IsSafeFilePart(const std::string& part);
// A file or folder the page names, kept inside the user's picture and video folders and the
// download folder: the resolved absolute path, or false.
bool IsAllowedMediaPath(const std::string& path);

}  // namespace webctl
