// The two host windows of a mosaic video window (the composed view of one source of the
// virtual-channel set-up): CPlayinfoContainerWnd frames it with the device's name on one side,
// CPreViewMosaicWnd is its preview with a close button. The mosaic window itself belongs to
// the virtual-channel set-up; the hosts reach it through IMosaicVideoWnd, made by the factory
// the set-up installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/uikit/drag_windows.h"
#include "client/uikit/dialog_base.h"

class CNcLocalDataCenter;
class IManagerDisp;
class CPlayControlUI;
class CShowDevNameControl;

class IMosaicVideoWnd {
public:
    virtual ~IMosaicVideoWnd() = default;
    virtual void SetMosaicId(uint8_t id) = 0;
    virtual void SetPreview(bool preview) = 0;
    // Made as a visible child of `parent`; its window, or null.
    virtual HWND CreateMosaic(HWND parent) = 0;
    virtual void DestroyMosaic() = 0;
};

// Makes the mosaic window object for an owner value.
using TMosaicFactory = std::function<std::unique_ptr<IMosaicVideoWnd>(uintptr_t owner)>;
void SetMosaicFactory(TMosaicFactory factory);

// The next container identifier: 101, 102, ... 120, then 101 again.
uint8_t NextMosaicContainerId();

class CPlayinfoContainerWnd : public CWindowAutomaticCloser {
public:
    CPlayinfoContainerWnd(uintptr_t owner, CNcLocalDataCenter* center);
    ~CPlayinfoContainerWnd() override;
    const char* GetWindowClassName() const override { return "playinfocontainerwnd"; }
    LPCSTR GetSkinFile() override { return "playinfocontainerwnd.xml"; }
    CControlUI* CreateControl(const char* cls) override;
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void Notify(TNotifyUI&) override {}

    // Set by the creator before the window is made.
    int m_nSide = 0;
    uint16_t m_wIns = 0;
    uint8_t m_byDev = 0;

    uint8_t MosaicId() const { return m_byMosaicId; }
    IMosaicVideoWnd* Mosaic() const { return m_pMosaic.get(); }
    CPlayControlUI* PlayControl() const { return m_pPlay; }
    CShowDevNameControl* NameLabel() const { return m_pName; }
    // Offsets of the video from the window's edges (the name strip's width on its side).
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;

private:
    CNcLocalDataCenter* m_pCenter;
    CPlayControlUI* m_pPlay = nullptr;
    CShowDevNameControl* m_pName = nullptr;
    std::unique_ptr<IMosaicVideoWnd> m_pMosaic;
    uint8_t m_byMosaicId = 0;
};

class CPreViewMosaicWnd : public CDialogBase {
public:
    CPreViewMosaicWnd(uintptr_t owner, CNcLocalDataCenter* center) : m_uOwner(owner), m_pCenter(center) {}
    const char* GetWindowClassName() const override { return "previewmosaicwnd"; }
    LPCSTR GetSkinFile() override { return "premosaicwnd.xml"; }
    CControlUI* CreateControl(const char* cls) override;
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    uint16_t m_wIns = 0;  // set by the creator

    IMosaicVideoWnd* Mosaic() const { return m_pMosaic.get(); }
    CPlayControlUI* PlayControl() const { return m_pPlay; }

private:
    IManagerDisp* ResultDispatcher() const;

    uintptr_t m_uOwner;
    CNcLocalDataCenter* m_pCenter;
    std::unique_ptr<IMosaicVideoWnd> m_pMosaic;
    CPlayControlUI* m_pPlay = nullptr;
};
