// The intelligent-tracking view of the main window: the history query and live monitor
// forms, their requests, the query's result file and the live pictures of a monitored
// camera, shown page by page in the picture grid.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/intelligent/tracking/it_download.h"
#include "client/uikit/lang_str.h"
#include "client/intelligent/tracking/it_playback_layout.h"
#include "client/intelligent/tracking/it_records.h"
#include "compat/uitk/container.h"
#include "client/uikit/sub_control.h"

class CPaintManagerUI;
class CComboUI;
class CUIITImageSelectBody;
class CUIITImageBrowseControl;
struct TNotifyUI;

// A camera of an NVR's list: its shown name and its device and channel numbers.
struct TITCamera {
    std::string name;
    uint16_t device = 0;
    uint16_t channel = 0;
};

// What the view asks of the rest of the client; the main window fills it, tests fake it.
struct TITEnv {
    std::function<bool(int ins)> nvrExists;
    std::function<uint32_t(int ins)> nvrVersion;
    std::function<int(int ins)> nvrModelCode;
    std::function<std::string(int ins)> nvrName;
    std::function<std::vector<TITCamera>(int ins)> cameras;
    // The model text of a camera (front-end device number).
    std::function<std::string(int ins, int dev)> cameraModel;
    // The model group of a camera's model text: 1, 2, 3 or 0 for none.
    std::function<int(const std::string& model)> modelGroup;
    std::function<bool(int ins, int dev)> deviceOnline;
    // Right 16 of the NVR's user; shows its own message when missing.
    std::function<bool(int ins)> hasRight;
    // The dispatcher's requests; false when the NVR has no dispatcher.
    std::function<bool(int ins, const TITRecord& rec, const std::array<uint32_t, 5>& plate, int* result)> query;
    std::function<bool(int ins, const TITRecord& rec, int flag, int* result)> monitor;
    // The result file's path the client library kept for the NVR.
    std::function<std::string(int ins)> resultPath;
    std::function<std::string(int ins)> nvrAddress;
    // Deletes a file: 0, or the system's error number of the failure.
    std::function<int(const std::string& path)> deleteFile;
    // The main window's wait animation over the content area.
    std::function<void(bool show)> wait;
    // A message box with title 168 over the main window.
    std::function<void(const std::string& text)> message;
    std::function<std::string(uint32_t code)> errorText;
    // Hands the loading of the shown page to the image-load thread.
    std::function<void()> postLoad;
    // The copy jobs: the snapshot folder, making a folder with its parents, handing a job
    // (kITJobAll, kITJobSelected) to the download thread.
    std::function<std::string()> snapshotFolder;
    std::function<bool(const std::string& path)> createDirs;
    std::function<void(int job)> postDownload;
    // A message box with its own title; a yes/no question with title 168.
    std::function<void(CTextNo title, const std::string& text)> messageTitled;
    std::function<bool(const std::string& text)> ask;
    // Puts a picture into the real-time face library; false with the error.
    std::function<bool(const std::string& path, uint32_t* error)> putInFaceLib;
    // The NVR's record detail of a result picture (its key and NVR folder) into `reply`;
    // false when the NVR has no dispatcher.
    std::function<bool(int ins, uint32_t key, const std::string& folder, uint8_t* reply, int* result)> imageDetail;
    // The main window's tracking playback: a sighting to play, and the record controls.
    std::function<void(int ins, const TITSighting& sighting, bool modelFlag)> playSighting;
    std::function<void()> recPlayPause, recStop, recDownload;
    std::function<void(bool dragging)> recSliderDragging;
    std::function<void(uint32_t seconds)> recSeek;
};

class CUIIntelligentTracking : public CContainerUI {
public:
    static constexpr char kTag[] = "IntelligentTracking";
    static constexpr int kSkinRes = 663;
    static constexpr uint16_t kQueryRight = 16;
    static constexpr int kResultTimeout = 1, kResultRefused = 10;
    static constexpr uint32_t kNvrBusyCode = 56300;

    CUIIntelligentTracking(TITEnv env, CPaintManagerUI* manager);
    ~CUIIntelligentTracking() override;
    const char* GetClass() const override { return "UIIntelligentTrackingUI"; }
    LPVOID GetInterface(const char* name) override;
    void Init() override;

    // Custom controls of the view's skin.
    static CControlUI* CreateTrackingControl(const char* cls);

    void BindImageControls();
    // The view's notifications; false for those of other controls.
    bool Notify(TNotifyUI& msg);
    bool OnKeyDown(UINT key);
    void AddNvr(int nvr);
    // True when the NVR lists hold the NVR.
    bool ListsNvr(int nvr) const;
    // The listed NVRs' entries take their NVRs' names as they are now (after a rename).
    void UpdateNvrNames();
    void RemoveNvr(int nvr);
    void RefreshIfCurrentNvr(int nvr);
    // The NVR's data synchronisation finished: the NVR lists take it when they do not hold it
    // yet, and the forms that show it reload its cameras.
    void OnSyncEnd(int nvr);
    void StopMonitor(int nvr);
    void ClearResults();

    void OnQueryNotify(UINT msg, int result, uintptr_t value);
    void OnMonitorNotify(int result, const uint8_t* body);
    bool ParseFile(const std::string& path);
    // Run by the image-load thread; `decoded` tells the window thread that pictures wait
    // for OnImagesDecoded.
    void OnImagesLoad(const std::atomic<bool>* quit, const std::function<void()>& decoded);
    // On the UI thread: the pictures the load thread decoded go into their panes.
    void OnImagesDecoded();
    // After the load thread finished a page (on the UI thread).
    void OnImagesLoaded();

    void StartQuery();
    void StartMonitor();
    void SetContentMode(int mode, bool updateOptions);
    void ShowQueryToolbar(bool show);
    void ShowPriorPage();
    void ShowNextPage();
    void GotoPage();
    void QuitSelectMode();
    void EnterSelectMode();
    void UpdateImageLayout(int nvr);
    void SetLivePaused(bool paused);
    void OnBigPictureDoubleClick(const std::string& path);
    // Plays the records of a result picture's sighting in the playback panes.
    void PlayImageRecord(const std::string& path);

    // The copy jobs: buttons on the UI thread, the copy on the download thread, the end of a
    // job back on the UI thread (the thread posts it).
    void OnBtnDownloadAll();
    void OnBtnDownloadSelected();
    void OnBtnCancelDownload();
    void OnBtnAddToFeatureLib();
    void OnDownloadJob(int job, const std::atomic<bool>* quit);
    void OnDownloadDone(int job);
    void OnTimer(UINT id, CControlUI* sender);
    static constexpr UINT kStatusTimer = 256, kStatusTimeMs = 5000;

    int m_nContentMode = 0;
    int m_nQueryNvr = -1;
    int m_nCurPage = 0;
    bool m_bQuerying = false;
    bool m_bSearchPaneShown = true;
    bool m_bImporting = false;
    int m_nMonitorDvs = -1;
    int m_nPeopleCount = 0, m_nCarCount = 0;

private:
    void ApplyFeatureLooks();
    void ApplySelAllWidth();
    void Show(const char* name, bool show);
    void SetText(const char* name, const std::string& text);
    void FillCameraList(int nvr, bool forQuery);
    void RefreshCameraList(int nvr);
    // Rebuilds the query or the monitor camera list, keeping the selected index when it is
    // still valid.
    void ReloadCameraList(int nvr, bool forQuery);
    void ApplyQueryFilters(int nvr, const std::string& model);
    void ApplyMonitorFilters(const std::string& model);
    void OnComboSelect(CControlUI* sender);
    int SelectedData(const char* combo) const;
    std::string SelectedModel(int nvr, const char* cameraCombo) const;
    bool Listable(int nvr) const;
    // A filter group's mask: counted when a selected option of it is visible.
    bool ReadGroup(const char* const* names, const uint32_t* bits, size_t count, uint32_t* mask) const;
    void ReadFilters(const char* prefix, TITQueryParam* p, bool withRegion) const;
    TITTime ReadTime(const char* dateName, const char* timeName) const;
    // The time controls of both forms: today's first and last second.
    void SetDayRange();
    void EnableSearch(bool enable);
    void ShowPageSteps(int page);
    void Refused(uintptr_t value);
    void Message(CTextNo title, const char* text, const std::string& arg = std::string());
    bool MakeJobFolder(bool selected, std::string* folder);
    void ShowStatus(const TITDownloadJob& job);

    TITEnv m_env;
    bool m_bDayRangeSet = false;
    CUIITImageSelectBody* m_pGrid = nullptr;
    CUIITImageBrowseControl* m_pBig = nullptr;
};
