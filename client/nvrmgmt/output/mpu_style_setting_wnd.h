// CNVRMpuStyleSettingWnd: the output layout window of one connected NVR. The NVR's local
// video output is split by one of its output styles; the window shows the NVR's current
// style and, in its pane body, the camera each output pane shows. A style button asks the
// NVR for another style, a camera dragged from the list onto a pane asks the NVR to show it
// there; the window changes only when the NVR reports the change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/core/nc_nvr_gone.h"
#include "client/core/nvr_asker.h"
#include "client/monitor/monitor_wnds_mpu_style.h"
#include "client/nvrmgmt/output/mpu_style_layout.h"
#include "client/nvrmgmt/output/mpu_style_rows.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/drop_target.h"

class CNCLibData;
class INVRDisp;
class IVideoDisp;
class CNVRMpuStyleSettingWnd;
class CNVRMpuStyleBodyUI;

// What the window asks of its opener.
struct TMpuStyleEnv {
    // The NVR's cache and dispatchers, null while the NVR is not there.
    std::function<CNCLibData*(uint8_t insId)> lib;
    std::function<IVideoDisp*(uint8_t insId)> videoDisp;
    std::function<INVRDisp*(uint8_t insId)> nvrDisp;
    std::function<std::string(uint8_t insId)> nvrName;
    // A camera dropped on the window, for the layout window of every monitor window.
    std::function<void(uint32_t tag, int x, int y)> dropped;
    // The window is going; the opener forgets its pointer.
    std::function<void(CNVRMpuStyleSettingWnd*)> closed;
};

// The list's drag source and the window's drop target.
class CNVRMpuStyleDropSource : public CDropSource {};
class CNVRMpuStyleDropTarget : public CDropTarget {
public:
    explicit CNVRMpuStyleDropTarget(std::function<void(uint32_t, int, int)> dropped)
        : m_fnDropped(std::move(dropped)) {}
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

protected:
    HRESULT OnDrop(const char*, IDataObject*, POINTL) override { return S_OK; }

private:
    std::function<void(uint32_t, int, int)> m_fnDropped;
};

class CNVRMpuStyleSettingWnd : public CDialogBase, public IMonitorMpuStyleWnd {
public:
    static constexpr UINT kTimerTip = 21, kTimerStyleChange = 22;
    static constexpr UINT kTipMs = 5000, kStyleChangeMs = 2000;
    static constexpr uint32_t kCfgOutputLock = 17;

    explicit CNVRMpuStyleSettingWnd(TMpuStyleEnv env);

    const char* GetWindowClassName() const override { return "NVRMpuStyleSettingWnd"; }
    LPCSTR GetSkinFile() override { return "NVRMpuStyleSettingWnd.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;

    // IMonitorMpuStyleWnd: what the monitor windows hand over.
    void ShowMpuStyleResult(uint16_t insId) override { RefreshFromNvr(insId); }
    void ShowMpuStyleMessage(const std::string& text) override { ShowTip(m_byNvrInsId, text, true); }
    // A layout notice's upper 16 bits: the NVR instance (their low byte) whose output changed.
    void TakeMpuStyleValue(uint16_t value) override { RefreshFromNvr(uint16_t(value & 0xFF)); }
    void DropOnMpuStyle(uint32_t value, int x, int y) override { DropCamera(value, x, y); }
    void RefreshFromNvr(uint16_t insId) override;
    void ShowTip(uint16_t insId, const std::string& text, bool isError) override;

    void DropCamera(uint32_t tag, int x, int y);
    void ChangeStyle(uint8_t code);
    void ShowFirstScreen();
    void ShowSecondScreen();
    void ApplySecondScreen();
    void CancelPaneLive(const std::string& name);
    void CloseWindow();
    void OnCloseBtn();
    // Reads the NVR's output lock: only on the asker's thread.
    static bool IsOutputLocked(INVRDisp* nvr);
    void WhenOutputUnlocked(std::function<void()> unlocked);
    // The NVR's web-service switch and virtual-channel mode, or its output lock, are being
    // read: the style rows, the list and the panes take no input and the tip line says so.
    bool Loading() const { return m_pAsker && m_pAsker->Busy(); }

    uint8_t m_byNvrInsId = 0;
    bool m_bSecondScreen = false;
    bool m_bStyleChangeEnabled = true;
    // A change went to the NVR since the last refresh: the next refresh it answers says
    // "Saved." in the tip line for five seconds; a refusal shown meanwhile drops it.
    bool m_bTellSaved = false;
    void ShowSavedTip();

protected:
    void OnNotify(TNotifyUI& msg) override;

private:
    void BuildCameraList();
    void UpdateStyleRows();
    void TakeStyleRows(const TMpuRowInputs& in, bool answered);
    void ShowLoading(bool loading);
    void ApplyRegisterKind16Rows();
    void SetStyleRowVisible(const char* suffix, bool shown);
    void ApplyBodyStyle(uint8_t code);
    void FillPaneLabels();
    void UpdateScreenButtons();
    void SetPaneLabel(int pane, const std::string& text, bool online, bool camera);
    void OnListItem(TNotifyUI& msg, bool click);
    void OnTimerNotify(TNotifyUI& msg);
    void ReleaseDropObjects();
    std::array<uint8_t, kMpuSchemeLen> Scheme();
    CNCLibData* Lib();
    // The NVR's register acknowledgement at login carried the connection kind 16.
    bool RegisterKind16();
    IVideoDisp* Video();
    bool Connected();
    bool LacksPanes17And18();

    TMpuStyleEnv m_env;
    CNVRMpuStyleDropSource* m_pDropSource = nullptr;
    CNVRMpuStyleDropTarget* m_pDropTarget = nullptr;
    CNVRMpuStyleBodyUI* m_pBody = nullptr;
    // The connection of its NVR ends: it closes.
    CNcNvrGoneHooks::Registration m_nvrGoneReg{[this](uint16_t ins) {
        if (::IsWindow(GetHWND()) && m_byNvrInsId == ins) CloseWindow();
    }};
    // Asks the NVR away from the window thread, in the NVR's lane; declared last, so that it
    // ends first and no answer reaches a window being taken apart.
    std::unique_ptr<CNvrAsker> m_pAsker;
};
