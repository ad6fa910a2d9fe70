// The map body view: the current picture map zoomed and panned, its cameras as icons that
// show their online and alarm states (alarm icons blink), and, in edit mode, the placing,
// moving and deleting of cameras and the moving and resizing of child-map zones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/emap/emap_dynamic_ui.h"
#include "client/emap/emap_pane_encoder.h"
#include "client/emap/emap_records.h"
#include "client/emap/emap_video_env.h"
#include "nvrlink/core/msg/user_records.h"
#include "client/uikit/subject.h"
#include "compat/uitk/container.h"
#include "compat/uitk/render_engine.h"

class CNCDataEMapManagerEx;
class CEMapAlarmUI;
class CEMapLittleMapUI;
class CEMapCameraInfoUI;
class CEMapMediaCtrlUI;
class CEMapVideoPlayerUI;
class CSliderUI;
class CLabelUI;

// What the view asks of the data centre and the client's boxes.
struct TEMapBodyEnv {
    // The camera's NVR (by local number): whether it is connected and logged in with the
    // channel in its list, and whether the device is online.
    std::function<bool(uint8_t nvr, uint8_t dev, uint8_t chn, bool* online)> cameraState;
    // The local number of the NVR at a position of the NVR table; -1 when empty.
    std::function<int(uint8_t ins)> nvrOfIns;
    std::function<std::string(uint8_t nvr, uint8_t dev, uint8_t chn)> channelName;
    std::function<std::string(uint8_t nvr)> nvrName;
    std::function<void(const std::string& text, const std::string& caption)> message;
    // A yes/no question; true for yes.
    std::function<bool(const std::string& text, const std::string& caption)> confirm;
    // The add map dialog for a new child map of `parent` whose zone is `zone`, at a screen
    // point; without a hook the view runs the dialog itself.
    // no owner: empty, the body runs the add-map dialog itself
    std::function<void(uint8_t parent, POINT screen, const TEMapRect& zone)> addMap;
    // The chooser of a map's new picture; without a hook the file dialog runs.
    std::function<bool(std::string* path)> choosePicture;
    // The add and edit dialogs of the tree menu (a dialog kind of the menu, the entry, the
    // point it appears at); returns the result and the dialog's record. Without it the menu
    // runs the dialogs itself.
    // no owner: empty, the tree menu runs its entry dialogs itself
    std::function<int(int kind, uint8_t id, POINT screen, TEMapAddInfo* out)> entryDialog;
    // The live video of a camera: the NVRs' world of its windows and their owner window.
    TEMapVideoEnv video;
    HWND videoOwner = nullptr;
    // The cancel of an alarm at its NVR (the NVR's local number, the record to send).
    std::function<void(uint8_t localNvr, const TNvrAlarmInfo& record)> cancelAlarm;
    // The client's NVR table as the device list reads it, and the data centre whose
    // disconnect news the list passes on.
    EMapNvrLookup listNvr;
    CSubject* dataCenter = nullptr;
};

// Drag codes of the e-map: kind in bits 24 to 31.
constexpr uint32_t EMAP_DRAG_NVR = 20, EMAP_DRAG_CAMERA = 21, EMAP_DRAG_MAP = 22;
inline uint32_t EMapDragCode(uint32_t kind, uint8_t ins, uint8_t dev, uint8_t chn) {
    return kind << 24 | uint32_t(ins) << 16 | uint32_t(dev) << 8 | chn;
}

class CEMapBodyUI : public CContainerUI, public CObserver, public CEmapDynamicEnd {
public:
    CEMapBodyUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env);
    ~CEMapBodyUI() override;
    const char* GetClass() const override { return "EMapBodyUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void DoInit() override;
    void PaintStatusImage(CUiCanvas* dc) override;
    // A notification of the view's own controls (zoom, pan, parent map); true when taken.
    bool Notify(TNotifyUI& msg);
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;

    void ShowMap(uint8_t id);
    // The next load keeps the view the operator had (a second page opening on the same map).
    void KeepViewOnNextLoad() { m_bFitOnLoad = false; }
    // The data manager goes away before the view: the view forgets it and shows nothing.
    void ReleaseManager();
    // A drop of an e-map drag code (decimal text) at a point of the window.
    bool OnDrop(const char* text, POINT client);
    void PlaceDroppedCamera(uint32_t code, int x, int y);
    void GoToParentMap();
    // A double click on a child map's zone: the child's picture flies from the zone to the
    // view's middle, then the child map shows.
    void FlyIntoZone(uint8_t zone);
    void OnDynamicEnd(uint32_t value, uint32_t) override;

    // The live-video windows of cameras (at most 16, numbered 84 to 99).
    void OpenCameraVideo(uint32_t key);
    void CloseCameraVideo(uint32_t key);
    void CloseFirstVideo();
    void CloseAllVideos();
    CEMapMediaCtrlUI* FindVideoPlay(int number) const;
    // The live video of the camera window with that number, or null.
    CEMapVideoPlayerUI* FindVideoPlayer(int number) const;
    CEMapCameraInfoUI* VideoWindow(uint32_t key) const;
    // Opens the video of a camera that lies on the map shown (the alarm list's highlight).
    void FocusCamera(uint32_t key);
    // A camera to focus once the map that is loading shows (its key with the map in the top
    // byte); 0 for none.
    void SetPendingCamera(uint32_t key) { m_dwPendingCamera = key; }
    uint32_t PendingCamera() const { return m_dwPendingCamera; }
    // Closes the windows whose cameras can no longer be seen: a camera gone, moved off the
    // map shown or hidden, or its NVR no longer logged in with the channel.
    void CloseStaleVideos();
    // The first alarm of the alarm list starts the alarm display (the blinking) at once.
    void StartAlarmDisplay();
    // The alarm list's button shows whether the list is hidden or shown.
    void UpdateAlarmButton();
    // A video window is gone: it leaves the list unless another took its place.
    void OnVideoClosed(uint32_t key, CEMapCameraInfoUI* wnd);
    size_t VideoCount() const { return m_mapVideos.size(); }
    CEMapAlarmUI* AlarmList() const { return m_pAlarm.get(); }
    CEMapLittleMapUI* LittleMap() const { return m_pLittleMap; }
    static constexpr size_t kMaxVideos = 16;
    static constexpr int kFirstVideoNumber = 84, kLastVideoNumber = 99;

    // What a paint shows, for the tests and the benchmark.
    uint8_t MapShown() const { return m_byMapId; }
    bool PictureLoaded() const { return m_pPicture != nullptr; }
    int BlinkPhase() const { return m_nBlink; }
    bool DrawingNewZone() const { return m_eDrag == DRAG_NEW_ZONE; }
    uint8_t HoveredZone() const { return m_byHoverZone; }
    // The icon box of a camera in window coordinates.
    RECT CameraBox(uint32_t key) const;
    // The icon the camera shows now (its image name).
    std::string CameraIcon(const TEMapCameraInfoEx& camera) const;
    void LoadMapPicture();
    // The font and colour of the camera labels, from the settings.
    void BuildNameFont();
    int NameFont() const { return m_iNameFont; }
    DWORD NameColour() const { return m_dwNameColour; }

    static constexpr UINT kTimerLoad = 1, kTimerBlink = 5, kTimerRepaint = 6, kRepaintDelayMs = 100;
    static constexpr int kIconBox = 64;

private:
    enum EDragMode { DRAG_NONE, DRAG_CAMERA, DRAG_ZONE_MOVE, DRAG_ZONE_RESIZE, DRAG_PICTURE, DRAG_NEW_ZONE };
    POINT ToView(POINT p) const { return {p.x - m_rcItem.left, p.y - m_rcItem.top}; }
    POINT CameraPoint(const TEMapCameraInfoEx& camera) const;
    TEMapRect ZoneInView(const TEMapInfo& map) const;
    void ToFraction(int x, int y, float* fx, float* fy) const;
    void RefreshCameraStates();
    bool HitTestCamera(int x, int y, uint32_t* key, POINT* offset, bool* onDelete) const;
    uint8_t ZoneAt(int x, int y, int* handle) const;
    // The records of the child maps of the map shown, in the data tree's order.
    std::vector<TEMapInfo> ChildMaps() const;
    void DrawPicture(CUiCanvas* dc, const RECT& rcPaint);
    void DrawCameras(CUiCanvas* dc, const RECT& rcPaint);
    // The NVR's and the camera's names right of the icon at a view point.
    void DrawCameraLabels(CUiCanvas* dc, const TEMapCameraInfoEx& camera, POINT pt);
    void FocusPendingCamera();
    void DrawZones(CUiCanvas* dc);
    // View mode: the zone of the child map under the mouse, filled and framed.
    void DrawHoveredZone(CUiCanvas* dc);
    void OnButtonDown(POINT view);
    void OnMouseMove(POINT view, bool leftDown);
    void OnButtonUp(POINT view);
    // Drawing a new child-map zone: started on an empty spot of the picture while child-zone
    // editing is on, ended by the button going up (the add map dialog) or a right click.
    bool CanDrawNewZone() const;
    // Zones are hovered and new ones drawn only on a map with fewer than 8 levels above it.
    bool BelowZoneLevelLimit() const;
    // The pointer over the map: the open hand (over the map) or the closed one (dragging).
    enum class ECursor { Hand, Drag };
    static void SetMapCursor(ECursor which);
    // While a new zone is drawn the pointer stays in the view.
    void HoldPointerInView(bool hold);
    void EndNewZone(POINT view, bool cancelled);
    void DrawNewZone(CUiCanvas* dc);
    void OnWheel(POINT view, int delta);
    // The zoom label and slider follow the zoom.
    void ShowZoom();
    void DrawGrid(CUiCanvas* dc);
    void PlaceAlarmPanel();
    static constexpr int kAlarmPanelMargin = 8, kAlarmPanelWidth = 460, kAlarmPanelHeight = 170;

    CNCDataEMapManagerEx* m_pManager;
    TEMapBodyEnv m_env;
    uint8_t m_byMapId = 0;
    std::unique_ptr<TImageInfo> m_pPicture;
    int m_nBlink = 0;
    bool m_bBlinkRunning = false;
    // Editing.
    EDragMode m_eDrag = DRAG_NONE;
    uint32_t m_dwDragKey = 0;
    uint8_t m_byDragZone = 0;
    int m_nHandle = 0;
    POINT m_ptGrab{}, m_ptStart{}, m_ptDrag{};
    float m_fStartCx = 0.5f, m_fStartCy = 0.5f;
    TEMapRect m_tDragRect;
    uint32_t m_dwHotKey = 0;
    // The child map whose zone is under the mouse (0: none).
    uint8_t m_byHoverZone = 0;
    RECT m_rcBand{};
    TEMapRect m_tNewZone{0, 0, 0, 0};
    bool m_bControlsBuilt = false;
    static constexpr DWORD kParentJumpGapMs = 600;
    DWORD m_dwLastJump = 0;
    // Clear: the next picture load keeps the zoom and centre the data manager holds.
    bool m_bFitOnLoad = true;
    struct TVideoEntry {
        CEMapCameraInfoUI* pWnd;
        HWND hWnd;
    };
    std::map<uint32_t, TVideoEntry> m_mapVideos;
    std::unique_ptr<CEMapAlarmUI> m_pAlarm;
    void ForgetVideo(uint32_t key);
    // The overview map in the lower right third of the view: its box and its top map.
    void PlaceLittleMap();
    CEMapLittleMapUI* m_pLittleMap = nullptr;
    uint32_t m_dwPendingCamera = 0;
    bool m_bFlying = false;
    // The label font's number in the paint manager (-1: the default font) and colour.
    int m_iNameFont = -1;
    DWORD m_dwNameColour = 0xFF000000;
    int m_nNameFontCodePage = 0;
    CSliderUI* m_pZoomSlider = nullptr;
    CLabelUI* m_pZoomLabel = nullptr;
};
