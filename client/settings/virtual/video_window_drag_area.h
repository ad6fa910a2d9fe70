// CVideoWindowDragArea: the part of the mosaic editor where the sources are seen and
// arranged. It makes one movable container per source (its live picture with the device's
// name on a 25-pixel bar), places the containers from the model's scale and shown part of
// the canvas, and gives the model every move the operator makes with the mouse or the arrow
// keys. It also carries the crop overlay over itself.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "client/settings/virtual/video_drag_model.h"
#include "client/uikit/dialog_base.h"

class CNcLocalDataCenter;
class CPlayinfoContainerWnd;
class CWindowAutomaticCloser;
class CWindowComposite;

// The side of a container's name bar: 0 left, 1 right, 2 top, 3 bottom.
int ContainerBarSide(int mosaicType, int position);

class CVideoWindowDragArea : public CDialogBase, public CVideoDragPixelMgrObserver {
public:
    static constexpr int kWidth = 1000, kHeight = 750;
    static constexpr int kBar = 25;

    CVideoWindowDragArea(CVideoDragPixelMgrSubject* model, CNcLocalDataCenter* center);
    ~CVideoWindowDragArea() override;

    const char* GetWindowClassName() const override { return "videowindowdragarea"; }
    UINT GetClassStyle() const override { return CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS; }
    LPCSTR GetSkinFile() override { return "VideoWindowDragArea.xml"; }
    void Notify(TNotifyUI&) override {}
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Runs on the model's worker thread: the work goes to the window's thread.
    void Update(int id, const TMosaicNotify* notify) override;

    // Shows the crop overlay over the area with the composite's outer rectangle, or hides it.
    void ShowComposite(bool show);
    CWindowComposite* Composite() const { return m_pComposite.get(); }

    // The container window of a source, or null.
    HWND ContainerOf(uint32_t key) const;
    size_t ContainerCount() const { return m_vContainers.size(); }
    int HorzPos() const { return m_nHPos; }
    int VertPos() const { return m_nVPos; }
    int HorzRange() const { return m_nHRange; }

private:
    struct TContainer;
    void OnModelNotify(int id, const TMosaicNotify& n);
    void CreateContainer(uint32_t key);
    void OnContainerMoved(CWindowAutomaticCloser* box);
    void Place(const TContainer& c);
    void SetAnchor(const TContainer& c, bool scrolled);
    void SetLook(const TContainer& c, bool selected);
    void OnScroll(bool vertical, int code, int track);
    void ReportShowArea();
    void MakeComposite();

    CVideoDragPixelMgrSubject* m_pModel;
    CNcLocalDataCenter* m_pCenter;
    std::vector<std::unique_ptr<TContainer>> m_vContainers;
    DWORD m_dwUiThread = 0;
    int m_nHPos = 0, m_nHRange = kHeight, m_nVPos = 0, m_nVRange = kWidth;
    std::unique_ptr<CWindowComposite> m_pComposite;
    CMosaicNoticeQueue m_notices;
};
