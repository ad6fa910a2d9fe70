// The face-recognition page of the main window: watching an NVR's cameras for faces, the
// ring of captures, the comparison with the blacklist and the alarm list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/intelligent/face_page_env.h"
#include "compat/uitk/container.h"
#include "client/uikit/sub_control.h"

class CFRMonitorImagePane;
class CFRContainerMonitorCtrl;
class IDialogBuilderCallback;

class CFaceRecognition : public CVerticalLayoutUI {
public:
    static constexpr char kTag[] = "FaceRecognition";
    static constexpr int kRingPanes = 24;
    static constexpr int kAlarmEntries = 12;
    static constexpr int kAlarmTimer = 4002;
    static constexpr int kAlarmMs = 8000;
    static constexpr size_t kResultBody = 512 + 5 * 1024;
    static constexpr float kThreshold = 0.81f;

    CFaceRecognition(TFacePageEnv env, CPaintManagerUI* manager);
    const char* GetClass() const override { return "FaceRecognitionUI"; }
    LPVOID GetInterface(const char* name) override;

    void InitPage();
    // The page was shown by the main window's tab: the play window follows the selected tab;
    // true when the automatic start is due (monitoring tab, not monitoring, a current NVR).
    bool OnPageShown();
    // The page was left: the monitor stops showing (the cameras keep being watched).
    void OnPageLeft();
    // Notifications of the page's controls; false for those of other controls.
    bool Notify(TNotifyUI& msg);
    void OnMonitorResult(WPARAM wParam, const uint8_t* body);
    void AutoStartMonitor();
    void Reset(int ins);

    bool StartCheckedMonitor();
    bool StopCheckedMonitor();
    int HandleCapture(const std::string& path, const std::string& fileName);
    // The dialogs of the page's buttons, modal over the main window.
    void OpenRecPlayback();
    void OpenArming();
    void OpenAddLocalImage();
    int AddAlarmRecord(const std::string& captured, const std::string& matched, float similarity,
                       const std::string& fileName);
    void ClearAlarmRecords();

    // The library tab: forty tiles a page over the live pictures of one library.
    static constexpr int kLibPanes = 40;
    void SwitchLibrary(int lib);
    void LoadLibrary(int lib);
    void ShowPage(int page);
    void ClearLibPanes();
    void SelectLibPane(CFRMonitorImagePane* pane, bool force);
    void ShowDetail(bool clear, CFRMonitorImagePane* pane);
    void ChooseSearchPicture();
    void DeleteDetailImage();
    int m_nPageCount = 0, m_nCurPage = 0;
    CFRMonitorImagePane* m_pSelLibPane = nullptr;
    // The live pictures of the loaded library, in slot order.
    std::vector<TFacePerson> m_libLive;

    // Fills "listIpc" with cameras: name and tag (instance in bits 16..23, device in 0..15).
    void SetCameras(const std::vector<std::pair<std::string, uint32_t>>& cameras);

    int m_nCurNvr = 255;
    bool m_bMonitoring = false;
    uint32_t m_nChecked = 0, m_nTotal = 0;
    int m_nCurLib = 0;

    // Callback of the page's skin for the face controls; the main window's factory uses it.
    static CControlUI* CreateFaceControl(const char* cls);

private:
    CFRMonitorImagePane* Pane(const std::string& name) const;
    std::vector<int> CheckedItems() const;
    // The start or stop requests of the ticked cameras that are online and allowed; false
    // when a tag names no NVR or a request fails.
    bool SendChecked(const std::vector<int>& checked, bool start);
    void ShowCount();
    void ShowAlarm(const std::string& captured, const std::string& fileName, const TFaceMatch& match);
    void SelectTab(bool monitoring);
    bool Owns(CControlUI* c) const;
    void FillLibPanes(size_t from);
    void ShowPagingTexts();
    bool OnPagingClick(const std::string& name);
    HWND PageHwnd() const;

    TFacePageEnv m_env;
    CFRContainerMonitorCtrl* m_pMonitorCtrl = nullptr;
    // The camera whose stream the page stopped when it was left (255: none).
    int m_nLeftIns = 255, m_nLeftDev = 255;
};

// Builds the three children of one alarm entry from its resource.
class CFaceRecognitionAlarmSection : public CVerticalLayoutUI {
public:
    static constexpr char kTag[] = "FRMonitorAlarmSection";
    explicit CFaceRecognitionAlarmSection(CPaintManagerUI* manager);
    const char* GetClass() const override { return "FaceRecognitionAlarmSectionUI"; }
};
