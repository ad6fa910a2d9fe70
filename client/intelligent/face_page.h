// The face-recognition page of the main window: its controls, what it asks of the NVRs and
// the face-comparison client, and the routing of the NVR's capture announcements to it (the
// tracking page takes them while it is shown). The page reaches the window that holds it
// only through TFacePageHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/core/nc_page_msgs.h"
#include "client/intelligent/face_page_env.h"
#include "compat/win32/win32_types.h"

class CControlUI;
class CFaceRecognition;
class CITTrackingPage;
class CNcLocalDataCenter;
class CPaintManagerUI;

// What the page asks of the main window.
struct TFacePageHost {
    std::function<HWND()> wnd;
    CPaintManagerUI* paintManager = nullptr;
    std::function<CNcLocalDataCenter*()> dataCenter;
    // The program's cfg.ini.
    std::function<std::string()> cfgIni;
    // The tracking page, which shares the NVR's monitor announcements.
    CITTrackingPage* tracking = nullptr;
};

class CFacePage {
public:
    // Once, on the main window: the page's automatic monitoring start after it was shown.
    static constexpr UINT kAutoStartTimer = 4001;

    explicit CFacePage(TFacePageHost host);

    // The page's controls of the skin: the page itself (made once), its alarm section and
    // the rest of its own classes; null for other classes.
    CControlUI* CreateFaceControl(const char* cls);
    CFaceRecognition* View() const { return m_pFaceRecognition; }
    TFacePageEnv FacePageEnv();
    // An NVR logged in: the page takes it as its current NVR with its cameras.
    void OnFaceNvrLoggedIn(uint16_t ins);
    // cfg.ini's "face_recogniton" of section "stream" offers the page (its option
    // "FaceRecognitionHor" in the caption) and the face-comparison client.
    bool FaceRecognitionOffered() const;
    void ApplyFaceRecognitionLayout();
    // The page's tab is chosen: the view lays itself out and, when it asks, the automatic
    // monitoring start follows shortly.
    void OnFacePageShown();
    // Another page is chosen: the monitor's play window, a window of its own that does not
    // follow the page, goes with the page.
    void OnFacePageLeft();
    // WM_NCLIB_ITMONITOR_RESULT_NTY and its timer, which the page takes from the main window's
    // messages.
    void OnFaceMonitorResult(WPARAM wParam, LPARAM lParam);

private:
    TFacePageHost m_host;
    CFaceRecognition* m_pFaceRecognition = nullptr;  // owned by the main window's controls
    CNcPageMsgs::Registration m_msgReg;
};
