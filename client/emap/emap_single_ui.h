// The e-map in a window of its own: a second, complete e-map page. While it is open it holds
// the data manager's observers, so that only its own views follow the maps; the main window
// hides its e-map function bar meanwhile and brings its page up to date when it closes.
#pragma once

#include <cstdint>

#include "client/emap/emap_body.h"
#include "client/emap/emap_messages.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/dialog_base.h"

class CNCDataEMapManagerEx;
class CEMapPaneEncoderUI;
class EMapUI;

class CEMapSingleUI : public CDialogBase, public IMDLDropWnd {
public:
    // Wide enough for the tree menu beside the whole mode bar.
    static constexpr int kWidth = 1000, kHeight = 800;

    // Takes over the data manager's observers; its device list starts as a copy of `devices`.
    CEMapSingleUI(CNCDataEMapManagerEx* manager, TEMapBodyEnv env, HWND mainWnd,
                  const CEMapPaneEncoderUI* devices = nullptr);
    ~CEMapSingleUI() override;
    const char* GetWindowClassName() const override { return "NCEMapSingle"; }
    LPCSTR GetSkinFile() override { return "EMapSingle.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM key) override;
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* cls) override;
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT pt) override;

    // A new window of its own for the e-map, shown centred on the screen; null when it
    // cannot be made (the observers stay with the main window then).
    static CEMapSingleUI* OpenSingleWindow(CNCDataEMapManagerEx* manager, TEMapBodyEnv env, HWND mainWnd,
                                           const CEMapPaneEncoderUI* devices = nullptr);

    EMapUI* Page() const { return m_pPage; }
    void* RegisteredView(int kind) const { return kind >= 0 && kind < EMAP_REG_KINDS ? m_apViews[kind] : nullptr; }

private:
    CNCDataEMapManagerEx* m_pData;
    TEMapBodyEnv m_env;
    HWND m_hMain;
    const CEMapPaneEncoderUI* m_pSourceDevices;
    uint32_t m_bInit = 0;
    EMapUI* m_pPage = nullptr;
    void* m_apViews[EMAP_REG_KINDS] = {};
    CMDLDropRegistration m_drop;
    bool m_bHolding = false;
};
