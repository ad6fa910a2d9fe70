// CMainFrame: the viewer's main window. Its title band, the map page in the web browser
// "ie" under which the alarm list lies, the device tree on the left and the control's column
// on the right.
#pragma once

#include <string>

#include "client/uikit/player_profile.h"
#include "client/uikit/wnd_base.h"
#include "mapdesk/app/emap_browser.h"
#include "mapdesk/app/emap_instance.h"

namespace mapdesk {

// The skin of the main window, in the skin folder.
constexpr char kMainFrameSkin[] = "EMapMainFrame.xml";
// The map page inside the instance path.
constexpr char kMapPage[] = "map/html/Map.html";

class CMainFrame : public CWndBase {
public:
    // The profile (which may be null) takes the language and skin chosen here.
    CMainFrame(std::string instancePath, const localplayer::CNcDataProfile* profile)
        : m_strInstancePath(std::move(instancePath)), m_pProfile(profile) {}
    ~CMainFrame() override;

    const char* GetWindowClassName() const override { return kMainFrameClass; }
    LPCSTR GetSkinFile() override { return kMainFrameSkin; }
    CDuiString GetSkinFolder() override { return CPaintManagerUI::GetResourcePath(); }
    CControlUI* CreateControl(const char* pstrClass) override;
    void InitWindow() override;
    // The window has gone: the frame goes with it, and its going ends the message loop.
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMenuNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Neither Enter nor Escape closes the window.
    LRESULT ResponseDefaultKeyEvent(WPARAM) override { return FALSE; }

    CWebBrowserUIEx* Browser() const { return m_pBrowser; }

private:
    void OnClick(TNotifyUI& msg);
    void ShowMaximisedButtons();
    void ShowLanguageMenu(TNotifyUI& msg);
    void ShowSkinChooser(TNotifyUI& msg);

    std::string m_strInstancePath;
    const localplayer::CNcDataProfile* m_pProfile = nullptr;
    CWebBrowserUIEx* m_pBrowser = nullptr;
};

}  // namespace mapdesk
