// The overview map in the map body's lower right corner: the whole picture of the top map with
// its cameras, the zones of its sub-maps and a frame for the part the map body shows. A box
// dragged over it zooms the map body (or opens the sub-map that holds it); a double click
// centres the map body on the point (or opens the sub-map clicked). A button folds it to a
// small square and unfolds it again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/emap/emap_records.h"
#include "client/uikit/subject.h"
#include "compat/uitk/container.h"
#include "compat/uitk/render_engine.h"

class CNCDataEMapManagerEx;
class CButtonUI;
struct TNotifyUI;

class CEMapLittleMapUI : public CContainerUI, public CObserver {
public:
    // cameraShown: whether a camera's NVR is connected with the channel in its list.
    CEMapLittleMapUI(CNCDataEMapManagerEx* manager, std::function<bool(uint8_t, uint8_t, uint8_t)> cameraShown);
    ~CEMapLittleMapUI() override;
    const char* GetClass() const override { return "EMapLittleMapUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(CUiCanvas* dc) override;
    void Update(CObserver* sender, uint32_t event, uint32_t value, uint32_t) override;

    void SetBounds(int left, int top, int right, int bottom);
    void SetMapId(uint8_t topMap);
    // The hide button's click; true when taken.
    bool Notify(TNotifyUI& msg);
    void ReleaseManager();

    uint8_t MapShown() const { return m_byMapId; }
    bool Collapsed() const { return m_bCollapsed; }
    bool PictureLoaded() const { return m_pPicture != nullptr; }
    uint8_t HoveredMap() const { return m_byHoverId; }
    int RippleSteps(uint32_t key) const {
        auto it = m_mapRipple.find(key);
        return it == m_mapRipple.end() ? -1 : it->second;
    }
    int BlinkCounter() const { return m_nBlink; }
    // The marker image of a camera as the overview draws it.
    std::string MarkerImage(const TEMapCameraInfoEx& camera) const;
    // The pixel point of a fraction of the top map's picture (the markers' margin of 3).
    POINT ToPixel(float fx, float fy) const;

    static constexpr UINT kTimerLoad = 1, kTimerBlink = 2, kTimerZoom = 3, kTimerRipple = 4, kTimerRepaint = 5;
    static constexpr int kCollapsedSize = 27, kMinSize = 24, kMargin = 3, kMinBox = 10;

private:
    void LoadPicture();
    void Relayout();
    void UpdateHideButton();
    void OnTimer(UINT id);
    void OnAlarmAdded(uint32_t alarmId);
    void OnButtonDown(POINT pt);
    void OnMouseMove(POINT pt);
    void OnButtonUp(POINT pt);
    void OnDblClick(POINT pt);
    void ZoomAnimated(TEMapRect target);
    uint8_t HitTestZone(uint8_t id, float l, float r, float t, float b, int px, int py);
    RECT FractionRectToPixels(const TEMapRect& f) const;
    void StopTimers();
    void PaintBackground(CUiCanvas* dc);
    void PaintRipple(CUiCanvas* dc);
    void PaintCameras(CUiCanvas* dc);
    void PaintChildZones(CUiCanvas* dc);
    void PaintVisibleRect(CUiCanvas* dc);
    void PaintHoveredZone(CUiCanvas* dc, uint8_t id);
    void PaintZone(CUiCanvas* dc, const RECT& rc, DWORD fill, DWORD outline);
    // The zone of a map in the top map's picture; the whole square for the top map itself.
    bool ZoneInTop(uint8_t id, TEMapRect* out) const;
    bool PointUnderShownMap(const TEMapCameraInfoEx& c) const;

    CNCDataEMapManagerEx* m_pManager;
    std::function<bool(uint8_t, uint8_t, uint8_t)> m_fnCameraShown;
    CButtonUI* m_pHideButton = nullptr;
    int32_t m_nPicWidth = 1, m_nPicHeight = 1;
    std::string m_strSavedBk, m_strSavedNormal, m_strSavedHot, m_strSavedPushed;
    uint8_t m_byMapId = 0;
    bool m_bCollapsed = false;
    int m_nBlink = 0;
    std::map<uint32_t, int> m_mapRipple;
    int m_nZoomStep = 0;
    TEMapRect m_aZoomSteps[5];
    RECT m_rcBounds{};
    std::unique_ptr<TImageInfo> m_pPicture;
    uint8_t m_byHoverId = 0;
    // The box dragged with the left button, in window coordinates.
    bool m_bDragging = false;
    POINT m_ptDragStart{}, m_ptDragEnd{};
};
