// The one data object of the e-map: the logged-in client user's maps and areas, the cameras
// placed on them, the cameras' alarm records, the map data tree, the view state of the map
// body, the e-map settings and the queue that loads the map panes' pictures. Views read it
// and change it only through its operations; every change ends with an observer event.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/emap/emap_data_tree.h"
#include "client/emap/emap_map_file.h"
#include "client/emap/emap_records.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/subject.h"
#include "compat/win32/win32_types.h"

class CNcLocalDataCenter;

// The map-name font as the platform's font description gives it.
struct TEMapFont {
    int32_t lfHeight = 16, lfWidth = 10, lfEscapement = 0, lfOrientation = 0, lfWeight = 700;
    uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 134;
    uint8_t lfOutPrecision = 3, lfClipPrecision = 2, lfQuality = 1, lfPitchAndFamily = 0x32;
    char lfFaceName[32] = {};
};

// A pixel rectangle of the view.
struct TEMapPixRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CNCDataEMapManagerEx : public CSubject {
public:
    // Reads the settings from "dovivo.ini" in the given folder (default: the Windows folder),
    // where "ncemap.map" lives too.
    explicit CNCDataEMapManagerEx(HWND mainWnd = nullptr, CNcLocalDataCenter* dataCenter = nullptr,
                                  const std::string& configDir = {});
    ~CNCDataEMapManagerEx() override;
    CNCDataEMapManagerEx(const CNCDataEMapManagerEx&) = delete;
    CNCDataEMapManagerEx& operator=(const CNCDataEMapManagerEx&) = delete;

    // Lifecycle.
    int ReloadForUser(uint8_t userId);
    void ReleaseUserData();
    void ReleaseData();
    bool IsLoaded() const { return m_bLoaded != 0; }

    // Queries.
    int GetEMapInfo(uint32_t id, TEMapInfo* out) const;
    int GetCurrentMap(TEMapInfo* out) const;
    uint8_t GetTopMapId(uint8_t id) const;
    void GetAreaFamily(uint8_t id, uint8_t* ids, int* count) const;
    std::string GetConfigPath() const { return m_strConfigPath; }
    std::string GetConfigPathWithSlash() const { return m_strConfigPath + "/"; }
    int MapNameExists(uint8_t parentId, const char* name) const;
    uint8_t FindFreeMapId() const;
    int IsMultiScreenSet() const;
    std::vector<uint8_t> MapIds() const;

    // Map changes.
    int CreateMap(const TEMapAddInfo& info, uint8_t parentId);
    int AddEMap(const TEMapInfo& record);
    int ModifyMap(uint8_t id, const TEMapAddInfo& info);
    void UpdateMap(uint8_t id, const TEMapInfo& record);
    void InsertMap(uint8_t id, const TEMapInfo& record);
    void DeleteMap(uint8_t id);
    void ResetShowIndex();
    void SelectMap(uint8_t id);
    void NotifyCurrentMap();
    void NotifyViewType();
    int NotifyMapListChanged();
    uint8_t GetNextMapByShowIndex(const TEMapInfo& record) const;
    void SaveMaps();
    void SaveModifiedMapData();
    std::string MakeMapDataFileName(uint8_t parentId, const char* name) const;

    // Modes and windows.
    void SetEditMode(uint8_t mode);
    void SetChildMode(uint32_t flag);
    void SetActivePlayWindow(void* window, int32_t number);
    // The observers are held aside while the e-map has a window of its own (they hear
    // nothing), and attached again in their order when it closes. One that detaches in the
    // meantime leaves the held list too.
    void HoldObservers() {
        for (CObserver* o : std::exchange(m_aObservers, {})) m_aHeldObservers.push_back(o);
    }
    void ReleaseHeldObservers() {
        for (CObserver* o : std::exchange(m_aHeldObservers, {})) Attach(o);
    }
    size_t HeldObserverCount() const { return m_aHeldObservers.size(); }
    void Detach(CObserver* observer) override {
        CSubject::Detach(observer);
        std::erase(m_aHeldObservers, observer);
    }
    int NotifyCallState(int32_t number);
    int NotifyNvrChanged(uint16_t insId);

    // Settings of the section "EmapInfo".
    void InitSettings();
    void ReadConfigPath();
    void SetConfigPath(const char* path);
    void SetShowCameraName(uint32_t on);
    void SetShowNvrName(uint32_t on);
    void SetCameraFontHeight(uint32_t height);
    void SetCameraFontSet(const char* face);
    void SetCameraFontColorSet(uint32_t colour);
    void SetLittlemapShowCamera(uint32_t on);
    void SetLittlemapShowChildArea(uint32_t on);
    void SetEMapViewQuality(uint32_t quality);
    void SetAutoFindAlarmCamera(uint32_t on);

    // The per-user map configuration "ncemap.map".
    int LoadMapConfig(uint8_t userId);
    void SaveMapRecord(const TEMapInfo& record);
    void SaveMapConfig(uint8_t id);
    void DeleteMapConfig(uint8_t id);
    const std::string& MapConfigPath() const { return m_strMapConfigPath; }

    // The picture load queue of the map panes.
    void MarkAllAreaPics();
    void MoveToNextAreaLoadPic();
    int AreaPicLoaded(uint32_t showIndex);
    void ReloadAreaPic(uint32_t showIndex);
    int IsAreaPicPending() const;

    // Points and alarm records.
    int AddMonitorPoint(const TEMapCameraInfoEx& point);
    int SetMonitorPoint(uint32_t key, const TEMapCameraInfoEx& point);
    int DeleteMonitorPoint(uint32_t key);
    int GetMonitorPoint(uint32_t key, TEMapCameraInfoEx* out) const;
    uint8_t FindPointMap(uint32_t cameraKey) const;
    std::string GetPointMapName(uint32_t key) const;
    void DeleteMapPoints(uint8_t id);
    void LoadAllPoints();
    void LoadAreaPoints(uint8_t id);
    void LocateCamera(uint32_t key);
    void LocateCameraParts(uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn);
    std::vector<TEMapCameraInfoEx> MapPoints(uint8_t id) const;
    // The cameras of an NVR (its local number) placed on the maps take the names its channels
    // have now, `nameOf` (device, channel); an empty name leaves a camera's as it is. The maps
    // whose cameras changed are written; returns how many cameras changed.
    int FollowChannelNames(uint8_t nvr, const std::function<std::string(uint8_t dev, uint8_t chn)>& nameOf);
    // The map body's state refresh of a point: offline, shown and alarm, with no event.
    void RefreshPointState(uint32_t key, int32_t offline, int32_t shown, int32_t alarm);
    int MapPointCount(uint8_t id) const;
    int AddAlarmData(uint32_t alarmId, const TEMapAlarmInfo& info);
    int DisposeAlarmData(uint32_t alarmId, const TEMapAlarmInfo& info);
    int DelAlarmData(uint32_t alarmId);
    int GetAlarmData(uint32_t alarmId, TEMapAlarmInfo* out) const;
    // The alarm IDs held, in key order.
    std::vector<uint32_t> AlarmIds() const;
    uint8_t GetAlarmMapId(uint32_t cameraKey) const;
    int SetPointsAlarmState(uint32_t alarmId, int state);
    int ClearAlarmData();
    int ClearNvrAlarms(uint8_t nvrId);

    // The map data tree.
    void BuildDataTree(uint8_t parentId, EMapDataTree* node);
    void AddMapToDataTree(uint8_t id);
    void GetChildIds(uint8_t id, uint8_t* ids, int* count);
    void GetDescendantIds(uint8_t id, uint8_t* ids, int* count);
    EMapDataTree* DataTree() { return &m_tDataTree; }

    // View geometry.
    TEMapPixRect GetPictureRect() const;
    void SetView(float cx, float cy, float zoom);
    static float FitZoom(int32_t vw, int32_t vh, int32_t w, int32_t h);
    void SetZoom(float zoom);
    void SetCentre(float cx, float cy);
    void FitToView();
    void ZoomToRect(float left, float right, float top, float bottom);
    TEMapRect GetViewRect() const;
    TEMapRect GetVisibleRect() const;
    void SetVisibleRect(const TEMapRect* rect);
    int GetMapRectInAncestor(uint8_t ancestor, TEMapRect* out, uint8_t id) const;
    uint8_t HitTestArea(uint8_t start, float left, float right, float top, float bottom);
    int CheckNewZone(uint8_t parent, float left, float right, float top, float bottom);
    int CheckZone(uint8_t parent, uint32_t id, float left, float right, float top, float bottom);
    int FitZone(uint32_t id, float left, float right, float top, float bottom, TEMapRect* out);
    static void SplitRect3x3(const TEMapPixRect& rect, TEMapPixRect* cells);
    void SetPictureSize(int32_t w, int32_t h) { m_nPicWidth = w, m_nPicHeight = h; }
    void SetViewSize(int32_t w, int32_t h) { m_nViewWidth = w, m_nViewHeight = h; }

    // What the views read.
    float m_fZoom = 1.0f, m_fCenterX = 0.5f, m_fCenterY = 0.5f;
    int32_t m_nPicWidth = 0, m_nPicHeight = 0, m_nViewWidth = 0, m_nViewHeight = 0;
    uint8_t m_byCurUserId = 0;
    uint8_t m_byStartMapId = 0;
    uint8_t m_byCurMapId = 0;
    uint8_t m_byTopMapId = 0;
    int32_t m_nScreenThirdW = 0, m_nScreenThirdH = 0;
    TEMapFont m_tMapNameFont;
    uint32_t m_bShowCameraName = 1, m_bShowNvrName = 1, m_nCameraFontHeight = 10;
    std::string m_strCameraFontSet = "Arial";
    uint32_t m_dwCameraFontColor = 0;
    uint8_t m_abyAreaOrder[260] = {};
    uint8_t m_byEditMode = 0;
    uint8_t m_byViewType = 0;
    uint32_t m_bFitView = 1;
    uint32_t m_bChildMode = 0;
    TEMapRect m_tVisibleRect;
    int32_t m_nAreaViewType = 0;
    uint32_t m_bAreaLoading = 0;
    uint32_t m_abAreaPicMark[9] = {};
    uint32_t m_bAlarmShow = 0;
    uint32_t m_bLocateDuplicate = 1;
    uint32_t m_bAutoFindAlarmCamera = 1, m_bLittlemapShowCamera = 1, m_bLittlemapShowChildArea = 0;
    uint32_t m_bAnimation = 1;
    uint32_t m_bHoverZone = 1;
    uint32_t m_dwViewQuality = 0;
    int32_t m_nActivePlayWnd = -1;
    void* m_pActivePlayWnd = nullptr;
    int32_t m_nHoverPlayWnd = -1;
    std::vector<CObserver*> m_aHeldObservers;

protected:
    // The client's message box with texts by number; tests watch it.
    virtual void ShowMessage(CTextNo text, CTextNo caption);

public:
    // A message box of a text already formatted from text number textId, without caption.
    virtual void ShowMessageText(int textId, const std::string& text);

private:
    void Notify(uint32_t event, uint32_t value) { NotifyObservers(nullptr, event, value, 0); }
    // A setter's write of "EmapInfo", tried up to 9 times.
    void WriteSetting(const char* key, const char* text);
    void WriteSetting(const char* key, uint32_t value);
    // Keeps a number setting, writes it to the profile and tells the observers `hint`.
    void StoreSetting(uint32_t* member, uint32_t value, const char* key, uint32_t hint);
    void DeleteMapTree(uint8_t id);
    void EraseMapRecords(uint8_t id);
    // The sections of "ncemap.map" that carry "NCUserID" of the current user go.
    void DeleteForeignUserSections(class CEMapIniFile& ini);
    int WritePointsOf(const TEMapInfo& map);
    // A data file path directly inside the data folder, with a safe file name.
    bool IsPathInDataFolder(const char* path) const;

    HWND m_hMainWnd;
    CNcLocalDataCenter* m_pDataCenter;
    CNcDataProfile m_tProfile;
    std::map<uint32_t, TEMapInfo> m_mapMaps;
    TEMapPointList m_mapPoints;
    std::map<uint32_t, TEMapAlarmInfo> m_mapAlarms;
    mutable CRITICAL_SECTION_UI m_csMap, m_csPoint, m_csAlarm;
    uint32_t m_bLoaded = 0;
    std::string m_strMapConfigPath;
    std::string m_strConfigPath;
    EMapDataTree m_tDataTree;
};

// The program's one data manager, set by the main window that makes it.
extern CNCDataEMapManagerEx* g_pEMapManager;

// The map record of a section of the map configuration "ncemap.map".
TEMapInfo ReadEMapRecord(const class CEMapIniFile& ini, const std::string& section);

// Whether a map or file name stays inside its folder: no path separator, no "..".
bool IsSafeEMapName(const char* name);
// A stored map data file path: absolute, without "." or ".." steps, its file name safe.
bool IsStoredMapPath(const char* path);
