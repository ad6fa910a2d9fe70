// CVideoPixelMosaic: the modal editor of a custom mosaic. It owns the editor model and the
// drag area on which the sources are placed, and offers the scaling, the per-source
// resolution steps, the fill mode, the arrow steps, the navigation map of the canvas, the
// crop frame and the apply that sends the regions to the NVR.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/settings/virtual/video_drag_model.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/drag_area.h"

class CNcLocalDataCenter;
class CPreViewMosaicWnd;
class CVideoDragAreaCtrl;
class CVideoWindowDragArea;

struct TMosaicEditorEnv {
    uint8_t byNvrIndex = 0;
    std::function<bool()> connected;
    std::function<bool(uint8_t devId, TDevInfo* out)> devInfo;
    std::function<int(const void* records, uint32_t size)> setVideoArea;
    std::function<void(HWND wnd, bool on)> registerWnd;
    std::function<int(HWND owner, const char* text, const char* caption, UINT flags)> messageBox;
    std::function<std::string(int code)> errorText;
    // The device id of the NVR's virtual device ("VXVIRTUAL-IPC", not 255), or 0 without one.
    std::function<uint8_t()> virtualDevice;
    // The data centre the source containers take the devices' names from (may be null).
    CNcLocalDataCenter* center = nullptr;
    // Runs the preview window of the virtual device's key (modal); the editor creates and
    // centres it when not given.
    // no owner: empty, the editor runs its preview window modally
    std::function<void(CPreViewMosaicWnd& preview, uintptr_t key, HWND owner)> runPreview;
};

class CVideoPixelMosaic : public CDialogBase, public CVideoDragPixelMgrObserver, public IDragAreaOwner {
public:
    static constexpr UINT kTimerHandOver = 291;
    static constexpr UINT kHandOverMs = 1000;

    CVideoPixelMosaic(uint16_t targetWidth, uint16_t targetHeight, TMosaicEditorEnv env);
    ~CVideoPixelMosaic() override;

    const char* GetWindowClassName() const override { return "VideoPixelMosaic"; }
    LPCSTR GetSkinFile() override { return "videopixelmosaic.xml"; }
    void InitWindow() override;
    CControlUI* CreateControl(const char* pstrClass) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) override;

    // Runs on the model's worker thread: hands the notification to the window's thread.
    void Update(int id, const TMosaicNotify* notify) override;
    int GetCurrentItem() const override { return int(m_dwSelected); }
    void OnAreaMoved(const int[3]) override {}

    // Computes the regions and sends them; false when the NVR refused them.
    bool Apply();
    // The selected source moves by one arrow step.
    void Step(int dx, int dy);
    void Select(uint32_t key);
    CVideoDragPixelMgrSubject* Model() { return m_pModel.get(); }
    CVideoWindowDragArea* DragArea() { return m_pDragWnd.get(); }
    bool IsCropShown() const { return m_bCropShown; }

    // Handed over by the virtual channel settings before the window is created.
    bool m_bPreview = false;
    uint8_t m_byMosaicType = 0;
    std::vector<TMosaicSource> m_vSources;
    bool m_bApplied = false;

private:
    void OnModelNotify(int id, const TMosaicNotify& n);
    void ApplyResolutionStep();
    void SetUpResolutionSlider();
    void PlaceMarker(uint32_t key);
    void SizeViewportBox(float scale);
    void MoveViewportBox(float fx, float fy);
    void Preview();

    TMosaicEditorEnv m_env;
    std::unique_ptr<CVideoDragPixelMgrSubject> m_pModel;
    // Declared after the model: the drag area, one of its observers, goes first.
    std::unique_ptr<CVideoWindowDragArea> m_pDragWnd;
    std::unique_ptr<CPreViewMosaicWnd> m_pPreview;
    CVideoDragAreaCtrl* m_pDragArea = nullptr;
    uint32_t m_dwSelected = 0;
    bool m_bFirstShow = true;
    bool m_bCropShown = false;
    bool m_bRegistered = false;
    CMosaicNoticeQueue m_notices;
};
